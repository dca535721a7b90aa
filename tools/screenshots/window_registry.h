// The windows that the screenshot tool renders, and that the check of the golden list of
// object names walks: one entry per kind of window, each making its windows, filled from
// sample data, for one side.
//
// A window added to the program gets its entry in Windows() (window_registry.cpp): a
// function that makes its windows into a ShotSet. The tool then renders each as
// "tender-<name>.png" and "bid-<name>.png", and the object-name test walks it.
#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvex::screenshots {

// What every entry is given. The program's globals are set up for the program folder
// (InitGlobals) and a QApplication exists.
struct ShotContext {
  std::string programDir;  // the program folder (GridColumns.ini ...), ending with "/"
  std::string workDir;     // an empty folder of the run's own, ending with "/"
  bool tenderSide = true;  // the side the windows are made for
};

// The windows an entry made, with whatever they show, kept alive until rendered, and
// the pictures to take of them: one window may be taken several times, set up anew
// before each picture (another page shown).
class ShotSet {
 public:
  struct Shot {
    std::string name;  // the file is "<side>-" + name + ".png"
    QWidget* window;   // one of the set's windows
    // Sets the window up for this picture (shows a page); may be empty.
    std::function<void()> prepare;
  };

  ShotSet() = default;
  // Frees the windows first, then what they show, the last kept first.
  ~ShotSet();
  ShotSet(const ShotSet&) = delete;
  ShotSet& operator=(const ShotSet&) = delete;

  // Keeps `object` (a project, its grids) alive as long as the windows; returns it.
  template <class T>
  T& Keep(std::unique_ptr<T> object) {
    T& kept = *object;
    kept_.emplace_back(std::shared_ptr<T>(std::move(object)));
    return kept;
  }
  // Adds a top-level window and its first picture, taken at the window's current size
  // after `prepare` ran; returns the window.
  template <class W>
  W& Add(std::string name, std::unique_ptr<W> window, std::function<void()> prepare = {}) {
    W& added = *window;
    windows_.push_back(std::move(window));
    AddPicture(std::move(name), added, std::move(prepare));
    return added;
  }
  // Adds another picture of a window added before.
  void AddPicture(std::string name, QWidget& window, std::function<void()> prepare);

  const std::vector<Shot>& Shots() const { return shots_; }
  // The windows, each once, in the order they were added.
  std::vector<QWidget*> Windows() const;

 private:
  std::vector<std::shared_ptr<void>> kept_;  // declared first: freed after the windows
  std::vector<std::unique_ptr<QWidget>> windows_;
  std::vector<Shot> shots_;
};

// One kind of window.
struct WindowEntry {
  std::string_view name;  // for messages: "grids"
  void (*make)(const ShotContext& context, ShotSet& shots);
  // False when the component names of these windows stand in another entry's windows
  // too (the grids in the project window, the opened project's window in the new
  // project's), which the check of the golden list walks.
  bool walked = true;
};

// Every kind of window, in the order they are rendered and walked.
std::span<const WindowEntry> Windows();

// The picture of `shot`: its window set up (`prepare`), polished and, after the events
// it put off to the next turn of the event loop (a property panel's refresh after a
// selection), rendered at its current size.
QImage Picture(const ShotSet::Shot& shot);

}  // namespace morvex::screenshots
