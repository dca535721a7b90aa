// The screenshot entry of the report list dialog.
#pragma once

#include "tools/screenshots/window_registry.h"

namespace morvex::screenshots {

// "dialog-print-all": the report list dialog over the program folder's report templates,
// opened on "投标报表"; on the tender side also "dialog-print-all-tender-page", the page
// "招标报表".
void MakePrintAllWindows(const ShotContext& context, ShotSet& shots);

}  // namespace morvex::screenshots
