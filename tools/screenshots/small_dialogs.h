// The screenshot entry of the small dialogs: the password prompt, the bid-letter choice,
// the about box and the project attributes dialog.
#pragma once

#include "tools/screenshots/window_registry.h"

namespace morvex::screenshots {

// The four dialogs as they open: "dialog-input" with a typed password, "dialog-form1"
// reading the program folder's "Config.ini", "dialog-about" with sample edition texts
// and a home page, "dialog-prj-attr" with sample fields.
void MakeSmallDialogs(const ShotContext& context, ShotSet& shots);

}  // namespace morvex::screenshots
