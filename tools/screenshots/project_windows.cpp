// The screenshot entry of the project window.
#include "tools/screenshots/project_windows.h"

#include <memory>
#include <span>
#include <string>

#include "app/core/fee_page.h"
#include "app/grid/project_grids.h"
#include "app/ui/project_window.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "platform/fs/atomic_file.h"
#include "platform/ini/ini_file.h"
#include "platform/rtf/notes_document.h"
#include "tools/screenshots/sample_grid_project.h"

namespace morvex::screenshots {

std::string PictureName(const PicturedPage& pictured) {
  return std::string("project-") + (*pictured.inner != '\0' ? pictured.inner : pictured.page);
}

void MakeProjectWindows(const ShotContext& context, ShotSet& shots) {
  g_SetInfo->MakSide = context.tenderSide ? 1 : 0;
  const std::string file =
      context.workDir + (context.tenderSide ? "project-tender.dat" : "project-bid.dat");
  TMXDataBase& db = shots.Keep(std::make_unique<TMXDataBase>(file));
  BuildScreenshotProject(db);
  ProjectGrids& grids = shots.Keep(std::make_unique<ProjectGrids>(db));
  const IniFile ini(context.programDir + "GridColumns.ini");
  grids.BindAll(ini);
  grids.ApplyColumns(ini, false, context.tenderSide);
  grids.ReloadAll();
  grids.Model("DataViewJZGC")->SetFocusedRow(kDetailRows[0]);
  NotesDocument& tenderNotes = shots.Keep(std::make_unique<NotesDocument>());
  if (const auto rtf = ReadFileBytes(context.programDir + "模板数据/招标说明.rtf"))
    tenderNotes.load(*rtf);
  NotesDocument& bidNotes = shots.Keep(std::make_unique<NotesDocument>());

  FeePage& fees = shots.Keep(std::make_unique<FeePage>(*grids.Model("DataViewflsz"),
                                                       context.programDir + "费率设置.ini",
                                                       context.workDir + "FLSZ.ini"));
  fees.FillFeeSelections(false);

  auto made = std::make_unique<ProjectWindow>(grids, tenderNotes, bidNotes, fees);
  made->resize(1280, 800);
  ProjectWindow* window = made.get();
  const auto showPage = [window](const PicturedPage& pictured) {
    return [window, pictured] { window->ShowPage(pictured.page, pictured.inner); };
  };
  shots.Add(PictureName(kPicturedPages[0]), std::move(made), showPage(kPicturedPages[0]));
  for (const PicturedPage& pictured : std::span(kPicturedPages).subspan(1))
    shots.AddPicture(PictureName(pictured), *window, showPage(pictured));
}

}  // namespace morvex::screenshots
