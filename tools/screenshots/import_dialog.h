// The screenshot entry of the spreadsheet import dialog, with a sample sheet previewed.
#pragma once

#include "tools/screenshots/window_registry.h"

namespace morvex::screenshots {

void MakeImportDialog(const ShotContext& context, ShotSet& shots);

}  // namespace morvex::screenshots
