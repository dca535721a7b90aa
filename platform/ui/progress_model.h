// The state and rules of the shared progress window, apart from any view.
#pragma once

#include <string>

namespace morvex {

// The progress window's bar and title. The view (Qt or scripted) shows what the
// model holds; the model keeps the position within 0 to the maximum, so that a
// view's own clamping never changes the numbers.
class ProgressModel {
 public:
  // Opens (or reuses, keeping the position) with a new title, maximum and
  // animation setting.
  void Show(const std::string& title, int maximum, bool animate);
  // Sets the title when open; does nothing when closed.
  void SetText(const std::string& text);
  // Adds `delta` clamped to 0..maximum; a position equal to the maximum becomes 0.
  // Does nothing when closed.
  void Step(int delta);
  // One tick of the 500 ms animation timer: a position at the maximum becomes 0,
  // then 5 is added, clamped to the maximum. Does nothing when closed or not
  // animated.
  void Tick();
  // Closes; harmless when already closed. The position starts at 0 again on the
  // next Show. The cancel button goes and a cancel request is forgotten.
  void Close();

  // Offers the cancel button until Close; does nothing when closed.
  void EnableCancel();
  // The person pressed the cancel button: remembered until Close. Does nothing while
  // the button is not offered.
  void RequestCancel();

  bool IsOpen() const { return open_; }
  bool Animated() const { return open_ && animate_; }
  const std::string& Title() const { return title_; }
  int Maximum() const { return maximum_; }
  int Position() const { return position_; }
  bool CancelEnabled() const { return open_ && cancelEnabled_; }
  bool CancelRequested() const { return open_ && cancelRequested_; }

  // Interval of the animation timer.
  static constexpr int kTimerIntervalMs = 500;

 private:
  bool open_ = false;
  bool animate_ = false;
  std::string title_;
  int maximum_ = 0;
  int position_ = 0;
  bool cancelEnabled_ = false;
  bool cancelRequested_ = false;
};

}  // namespace morvex
