// The screenshot entry of the splash window.
#pragma once

#include "tools/screenshots/window_registry.h"

namespace morvex::screenshots {

// The splash `Tfm_start` with the picture of the program folder's setup archive
// ("start.jpg", extracted into the context's work folder), pictured as "splash". It is
// not shown, so its show step does not run.
void MakeSplashWindow(const ShotContext& context, ShotSet& shots);

}  // namespace morvex::screenshots
