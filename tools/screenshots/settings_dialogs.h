// The screenshot entry of the configuration mode's settings dialogs: the tab and button
// settings, the column settings of the building-works bill grid and the menu settings.
#pragma once

#include "tools/screenshots/window_registry.h"

namespace morvex::screenshots {

// The three dialogs as they open over the program folder's "Config.ini", "GridColumns.ini"
// and "MenuSet.ini": "dialog-set-tab-sheet" over the page table, "dialog-set-columns" over
// the designed columns of "DataViewJZGC", "dialog-set-menu" over the menu table (the
// report submenus empty).
void MakeSettingsDialogs(const ShotContext& context, ShotSet& shots);

}  // namespace morvex::screenshots
