// The message box of an error that no command handled.
#include "app/core/unhandled_error.h"

#include <cstdio>
#include <string>

namespace morvex {

void ShowUnhandledErrorBox(IUi& ui) {
  try {
    ui.ShowMessage(MsgKind::kInfo, std::string(kUnhandledErrorText), "提示");
  } catch (...) {
    // No way left to tell the user: at least leave a trace for whoever started us.
    std::fputs("morvex: unhandled error\n", stderr);
  }
}

}  // namespace morvex
