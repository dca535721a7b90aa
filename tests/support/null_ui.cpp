// The answers of the user-interaction interface that nobody watches.
#include "tests/support/null_ui.h"

namespace morvex::testsupport {

int NullUi::ShowMessage(MsgKind kind, const std::string&, const std::string&) {
  switch (kind) {
    case MsgKind::kInfo:
    case MsgKind::kWarning: return kIdOk;
    case MsgKind::kOkCancel:
    case MsgKind::kYesNoCancel: return kIdCancel;
    case MsgKind::kYesNo:
    case MsgKind::kYesNoDefaultNo: return kIdNo;
  }
  return kIdCancel;
}

}  // namespace morvex::testsupport
