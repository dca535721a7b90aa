// The shared progress window, through the installed IUi.
#pragma once

#include <string>

namespace morvex {

// Creates or reuses the one progress window with a title and bar maximum and shows
// it without making it modal; with `animate` a 500 ms timer advances the bar by 5.
void ShowProgress(const std::string& title, int maximum, bool animate);
// Sets the title, repaints and lets pending events run; nothing when closed.
void SetProgressText(const std::string& text);
// Advances the bar by `delta` (kept within 0..maximum; at the maximum it wraps to
// 0), repaints and lets pending events run; nothing when closed.
void StepProgress(int delta);
// Stops the timer, hides and frees the window; harmless when closed.
void CloseProgress();

}  // namespace morvex
