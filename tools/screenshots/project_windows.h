// The screenshot entries of the project window: a new project, the opened sample and a
// new project in the configuration mode.
#pragma once

#include <string>

#include "tools/screenshots/window_registry.h"

namespace morvex::screenshots {

// The project window of a new project "工程A" made from the templates of the program
// folder (its "模板数据", "费率设置.ini" and "GridColumns.ini"), pictured on the pages
// of kPicturedPages as "project-new-<page>".
void MakeNewProjectWindow(const ShotContext& context, ShotSet& shots);

// The project window of the sample project (BuildScreenshotProject) as an opened package
// leaves the working folder: its "ATemp.dat", the notes template as "ATemp.zb" and saved
// fee choices in "FLSZ.ini"; pictured as "project-opened-<page>", the bill grid of
// 建筑工程 focusing the row whose details the grid pictures show.
void MakeOpenedProjectWindow(const ShotContext& context, ShotSet& shots);

// The project window of a new project made and laid out in the configuration mode (every
// column, button, panel and detail area shown), pictured as "project-mode-<page>" on
// 建筑工程 and 风单价.
void MakeConfigModeProjectWindow(const ShotContext& context, ShotSet& shots);

// All three make their project in a program folder of their own under the context's work
// folder, with copies of the program folder's settings and templates, and set the
// program's folders (g_AppPath ...) to it while they make it; g_SetInfo->MakSide is set
// to the side.

// The pages pictured, as the page of CxPCMain and its inner page ("" for none).
struct PicturedPage {
  const char* page;
  const char* inner;
};
inline constexpr PicturedPage kPicturedPages[] = {
    {"CxTSjbxx", ""},
    {"CxTSflsz", ""},
    {"CxTSfbfx", "CxTSfbfxjzgc"},
    {"CxTSrcj", "CxTSrcjzycl"},
    {"CxTSzbsm", ""},
};

}  // namespace morvex::screenshots
