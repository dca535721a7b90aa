// The progress window's bar and title rules.
#include "platform/ui/progress_model.h"

#include <algorithm>

namespace morvex {

// Holds the state behind one progress window. Show opens it, or reuses it with the position kept
// but cut to the new maximum; Step and Tick move the bar while it is open, and Close drops the
// cancel state.
void ProgressModel::Show(const std::string& title, int maximum, bool animate) {
  if (!open_) position_ = 0;
  open_ = true;
  title_ = title;
  maximum_ = std::max(0, maximum);
  animate_ = animate;
  position_ = std::clamp(position_, 0, maximum_);
}

void ProgressModel::SetText(const std::string& text) {
  if (open_) title_ = text;
}

void ProgressModel::Step(int delta) {
  if (!open_) return;
  // Added in 64 bits, so that a large delta cannot overflow int before the clamp.
  long long next = static_cast<long long>(position_) + delta;
  position_ = static_cast<int>(std::clamp<long long>(next, 0, maximum_));
  if (position_ == maximum_) position_ = 0;
}

void ProgressModel::Tick() {
  if (!open_ || !animate_) return;
  // With a maximum of 12 the ticks give 5, 10, 12, then 5 again.
  if (position_ == maximum_) position_ = 0;
  position_ = std::min(position_ + 5, maximum_);
}

void ProgressModel::Close() {
  open_ = false;
  animate_ = false;
  cancelEnabled_ = false;
  cancelRequested_ = false;
}

void ProgressModel::EnableCancel() {
  if (open_) cancelEnabled_ = true;
}

void ProgressModel::RequestCancel() {
  if (open_ && cancelEnabled_) cancelRequested_ = true;
}

}  // namespace morvex
