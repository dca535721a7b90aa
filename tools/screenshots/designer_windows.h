// The screenshot entry of the report designer.
#pragma once

#include "tools/screenshots/window_registry.h"

namespace morvex::screenshots {

// The designer on "投标报表/表2-11 工程量清单单价组织表.fr3" of the program folder, opened
// by the design run of its kind (GCLQD) over the template tests' fixture project:
// pictured as "designer" (the design tab, a text selected with its properties) and
// "designer-preview" (the preview tab); and its four dialogs on that page and text:
// "designer-band", "designer-page-settings", "designer-report-settings" and
// "designer-expression".
void MakeDesignerWindow(const ShotContext& context, ShotSet& shots);

}  // namespace morvex::screenshots
