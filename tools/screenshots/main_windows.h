// The screenshot entries of the main window: without a project, and with a new project
// open.
#pragma once

#include "tools/screenshots/window_registry.h"

namespace morvex::screenshots {

// The main window of the side made over a program folder of its own (the settings,
// "MenuSet.ini" and the background picture), restored to 1024 × 565, as it shows after
// creation: the initial profile, the version and the state in the status bar. Pictured
// as "main-initial".
void MakeMainWindow(const ShotContext& context, ShotSet& shots);

// The same main window holding the project window of a new project "工程A" with the
// project-open profile of the side, pictured as "main-project".
void MakeMainWindowWithProject(const ShotContext& context, ShotSet& shots);

}  // namespace morvex::screenshots
