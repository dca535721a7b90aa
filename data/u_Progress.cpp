// The shared progress window's free functions, over the installed IUi.
#include "data/u_Progress.h"

#include "platform/ui/iui.h"

namespace morvex {

void ShowProgress(const std::string& title, int maximum, bool animate) {
  CurrentUi().ShowProgress(title, maximum, animate);
}
void SetProgressText(const std::string& text) { CurrentUi().SetProgressText(text); }
void StepProgress(int delta) { CurrentUi().StepProgress(delta); }
void CloseProgress() { CurrentUi().CloseProgress(); }

}  // namespace morvex
