// The screenshot entry of the check result window.
#pragma once

#include "tools/screenshots/window_registry.h"

namespace morvex::screenshots {

// The calculation check's result window before a run ("check-initial").
void MakeCheckResultWindow(const ShotContext& context, ShotSet& shots);
// The same after a run over the seeded sample project, on both pages ("check-run",
// "check-run-info"), and after a run that could not finish because its rule file went
// ("check-failed").
void MakeCheckResultRuns(const ShotContext& context, ShotSet& shots);

}  // namespace morvex::screenshots
