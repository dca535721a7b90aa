// The screenshot entry of the project window's 28 grids.
#pragma once

#include "tools/screenshots/window_registry.h"

namespace morvex::screenshots {

// Makes a GridView of each of the 28 grids, in data-view order, named after its grid:
// the sample project (BuildScreenshotProject) in ProjectGrids, set up from the program
// folder's "GridColumns.ini" for the context's side outside the configuration mode and
// filled; each bill grid focuses the row of kDetailRows, so that its two detail grids
// show that row's quota contents and charges. Each view is sized to show all its
// visible columns and up to kShotRows rows. Sets g_SetInfo->MakSide to the side.
void MakeGridWindows(const ShotContext& context, ShotSet& shots);

// The most rows a grid's picture shows.
inline constexpr int kShotRows = 20;

}  // namespace morvex::screenshots
