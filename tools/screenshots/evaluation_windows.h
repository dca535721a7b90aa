// The screenshot entry of the evaluation-items dialog.
#pragma once

#include "tools/screenshots/window_registry.h"

namespace morvex::screenshots {

// The dialog over the screenshot project with a bill item of 建筑工程 and a main material
// ticked, pictured on its tabs 建筑工程 ("dialog-set-evaluate-jzgc") and 主要材料
// ("dialog-set-evaluate-zycl"). Its OK would go to a project window that records it.
void MakeEvaluationWindows(const ShotContext& context, ShotSet& shots);

}  // namespace morvex::screenshots
