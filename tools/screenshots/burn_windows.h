// The screenshot entry of the disc-burning dialog.
#pragma once

#include "tools/screenshots/window_registry.h"

namespace morvex::screenshots {

// "dialog-burn-cd": the dialog after clean checks, a package added to its burn folder and
// a finished write on a fake burner with two recorders.
void MakeBurnWindows(const ShotContext& context, ShotSet& shots);

}  // namespace morvex::screenshots
