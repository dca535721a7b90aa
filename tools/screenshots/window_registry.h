// The windows that the screenshot tool renders, and that the check of the golden list of
// object names walks: one entry per kind of window, each making its windows, filled from
// sample data, for one side.
//
// A window added to the program gets its entry in Windows() (window_registry.cpp): a
// function that makes its windows into a ShotSet. The tool then renders each as
// "tender-<name>.png" and "bid-<name>.png", and the object-name test walks it.
#pragma once

#include <QSize>
#include <QWidget>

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

// The windows an entry made, with whatever they show, kept alive until rendered.
class ShotSet {
 public:
  struct Shot {
    std::string name;  // the file is "<side>-" + name + ".png"
    std::unique_ptr<QWidget> window;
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
  // Adds a top-level window to render at its current size.
  void Add(std::string name, std::unique_ptr<QWidget> window);

  const std::vector<Shot>& Shots() const { return shots_; }

 private:
  std::vector<std::shared_ptr<void>> kept_;  // declared first: freed after the windows
  std::vector<Shot> shots_;
};

// One kind of window.
struct WindowEntry {
  std::string_view name;  // for messages: "grids"
  void (*make)(const ShotContext& context, ShotSet& shots);
};

// Every kind of window, in the order they are rendered and walked.
std::span<const WindowEntry> Windows();

}  // namespace morvex::screenshots
