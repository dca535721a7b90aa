// Test helper: answers the next modal window of a kind from inside the event loop that
// the window runs, as a person would.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

namespace morvex::testsupport {

// From construction on, polls the event loop until the active modal window is a
// visible T, then runs `act` on it once (which must answer it). Polling stops when
// that happens or when the object goes, whichever comes first, so that a test never
// answers a later test's window. There is no time limit: a window that never shows
// leaves the test waiting, which the test run reports.
template <class T>
class WhenModal {
 public:
  explicit WhenModal(std::function<void(T*)> act) : state_(std::make_shared<State>()) {
    state_->act = std::move(act);
    Poll(state_, 0);
  }
  ~WhenModal() { state_->stopped = true; }
  WhenModal(const WhenModal&) = delete;
  WhenModal& operator=(const WhenModal&) = delete;

  // True once `act` ran.
  bool Seen() const { return state_->seen; }

 private:
  struct State {
    std::function<void(T*)> act;
    bool seen = false;
    bool stopped = false;
  };

  static void Poll(std::shared_ptr<State> state, int delayMs) {
    QTimer::singleShot(delayMs, [state] {
      if (state->stopped) return;
      T* window = qobject_cast<T*>(QApplication::activeModalWidget());
      if (window == nullptr || !window->isVisible()) {
        Poll(state, 10);
        return;
      }
      state->seen = true;
      state->stopped = true;
      state->act(window);
    });
  }

  std::shared_ptr<State> state_;
};

}  // namespace morvex::testsupport
