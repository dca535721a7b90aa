// The screenshot entry of the project window.
#pragma once

#include <string>

#include "tools/screenshots/window_registry.h"

namespace morvex::screenshots {

// Makes the project window over the sample project (BuildScreenshotProject), its grids
// set up from the program folder's "GridColumns.ini" for the context's side outside the
// configuration mode and filled (the bill grid of 建筑工程 focusing the row whose details
// the grid pictures show), the notes of "招标说明" from the program folder's
// "模板数据/招标说明.rtf"; pictures "project-<page>" of the pages 基本信息, 费率设置,
// 建筑工程 and 招标说明, named after their pages. Sets g_SetInfo->MakSide to the side.
void MakeProjectWindows(const ShotContext& context, ShotSet& shots);

// The pages pictured, as the page of CxPCMain and its inner page ("" for none).
struct PicturedPage {
  const char* page;
  const char* inner;
};
inline constexpr PicturedPage kPicturedPages[] = {
    {"CxTSjbxx", ""},
    {"CxTSflsz", ""},
    {"CxTSfbfx", "CxTSfbfxjzgc"},
    {"CxTSzbsm", ""},
};

// The picture's name of a page: "project-" + the inner page's name, or the page's when
// it has no inner page ("project-CxTSfbfxjzgc", "project-CxTSjbxx").
std::string PictureName(const PicturedPage& pictured);

}  // namespace morvex::screenshots
