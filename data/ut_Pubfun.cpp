// Shared helpers: message boxes, money text, rounding, text and folder helpers.
#include "data/ut_Pubfun.h"

namespace morvex {

void ShowInfoMsg(const std::string& text, const std::string& caption) {
  CurrentUi().ShowMessage(MsgKind::kInfo, text, caption);
}
int ShowOkCancelMsg(const std::string& text, const std::string& caption) {
  return CurrentUi().ShowMessage(MsgKind::kOkCancel, text, caption);
}
int ShowYesNoCancelMsg(const std::string& text, const std::string& caption) {
  return CurrentUi().ShowMessage(MsgKind::kYesNoCancel, text, caption);
}
int ShowYesNoMsg(const std::string& text, const std::string& caption) {
  return CurrentUi().ShowMessage(MsgKind::kYesNo, text, caption);
}

}  // namespace morvex
