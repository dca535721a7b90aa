// The screenshot entries of the project window.
#include "tools/screenshots/project_windows.h"

#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "app/core/project_controller.h"
#include "app/ui/nav_dock.h"
#include "app/ui/project_window.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"
#include "tools/screenshots/program_folder.h"
#include "tools/screenshots/sample_grid_project.h"

namespace morvex::screenshots {
namespace {

namespace fs = std::filesystem;

// The project of `dataFile` (empty: a new one) for the side, kept in `shots`.
ProjectController& MakeProject(const ShotContext& context, ShotSet& shots,
                               const std::string& dataFile) {
  g_SetInfo->MakSide = context.tenderSide ? 1 : 0;
  // The controller is handed a bare pointer to these attributes, so `shots` keeps them alive
  // beside it.
  TPrjAttri& attributes = shots.Keep(std::make_unique<TPrjAttri>());
  attributes.ProjectName = "工程A";
  std::unique_ptr<ProjectController> project =
      CreateProjectController({&attributes, dataFile, {}, nullptr});
  // A null result ends the entry with an exception, so callers can use the returned reference
  // unchecked.
  if (project == nullptr) throw std::runtime_error("no project window: GridColumns.ini is missing");
  return shots.Keep(std::move(project));
}

// The inner page names the picture when there is one, otherwise the page does: with
// "project-new-", {"CxTSfbfx", "CxTSfbfxjzgc"} gives "project-new-CxTSfbfxjzgc" and {"CxTSjbxx",
// ""} gives "project-new-CxTSjbxx".
std::string PictureName(const std::string& prefix, const PicturedPage& pictured) {
  return prefix + (*pictured.inner != '\0' ? pictured.inner : pictured.page);
}

// The window of `project` (not attached as its view: nothing runs on the project while
// it is pictured) laid out by the project's settings, with its navigation tree, pictured
// on each of `pages`.
void AddPictures(ProjectController& project, const std::string& prefix, ShotSet& shots,
                 std::span<const PicturedPage> pages = kPicturedPages) {
  auto made = std::make_unique<ProjectWindow>(project.Grids(), project.TenderNotes(),
                                              project.BidNotes(), project.Fees());
  made->ShowProjectName(project.Attributes().ProjectName);
  made->ApplyLayout(project.ApplyWindowSettings());
  made->resize(1280, 800);
  // Taken before `made` is moved into `shots`; the page functions and the later AddPicture calls
  // still need the window after that.
  ProjectWindow* window = made.get();
  // Builds the function that brings one page up. It holds its own copy of the page entry, so it
  // does not depend on the `pages` span, but the window must still exist when it runs.
  const auto showPage = [window](const PicturedPage& pictured) {
    return [window, pictured] {
      // Through the navigation tree, as a person switches pages, so that its current node
      // is the page's.
      if (const QWidget* page = window->findChild<QWidget*>(QString::fromLatin1(pictured.page)))
        if (NavDock* nav = window->Navigation()) nav->SelectNavNode(page->windowTitle().toStdString());
      // Runs even when the page widget or the navigation tree is not found, and also selects the
      // inner page, which the tree step does not name.
      window->ShowPage(pictured.page, pictured.inner);
    };
  };
  // `pages` must not be empty. The first page goes in together with the window and the rest are
  // further pictures of that same window: the five kPicturedPages make one Add and four AddPicture
  // calls.
  shots.Add(PictureName(prefix, pages[0]), std::move(made), showPage(pages[0]));
  for (const PicturedPage& pictured : pages.subspan(1))
    shots.AddPicture(PictureName(prefix, pictured), *window, showPage(pictured));
}

}  // namespace

void MakeNewProjectWindow(const ShotContext& context, ShotSet& shots) {
  // Must come before MakeProject, which then runs with the global folders pointing at the copy.
  // They are set back when this function returns.
  const ProgramFolderScope folders(
      MakeProgramFolder(context, context.tenderSide ? "tender-new" : "bid-new"));
  AddPictures(MakeProject(context, shots, ""), "project-new-", shots);
}

void MakeOpenedProjectWindow(const ShotContext& context, ShotSet& shots) {
  const ProgramFolderScope folders(
      MakeProgramFolder(context, context.tenderSide ? "tender-opened" : "bid-opened"));
  fs::create_directories(g_TempDir);
  {
    // The inner block closes the database once it is saved, before MakeProject below is given the
    // same file.
    TMXDataBase db(g_TempDir + "ATemp.dat");
    BuildScreenshotProject(db);
    db.SaveAll();
  }
  fs::copy_file(g_AppPath + "模板数据/招标说明.rtf", g_TempDir + "ATemp.zb",
                fs::copy_options::overwrite_existing);
  // The choices are converted to GBK with CRLF line ends, and must be on disk before the project
  // is made.
  WriteFileAtomic(
      g_TempDir + "FLSZ.ini",
      ToGbk("[费率设置]\r\n工程性质=枢纽工程\r\n工程类别=一类工程\r\n施工地区=市区\r\n"));
  ProjectController& project = MakeProject(context, shots, g_TempDir + "ATemp.dat");
  // kDetailRows[0] is 4, so the fifth row gets the focus. It is the row BuildScreenshotProject
  // gives quota contents to.
  project.Grids().Model("DataViewJZGC")->SetFocusedRow(kDetailRows[0]);
  AddPictures(project, "project-opened-", shots);
}

void MakeConfigModeProjectWindow(const ShotContext& context, ShotSet& shots) {
  const ProgramFolderScope folders(
      MakeProgramFolder(context, context.tenderSide ? "tender-mode" : "bid-mode"));
  // The flag has to be on both while the project is made and while AddPictures lays the window
  // out. A destructor clears it, so an exception on the way does not leave the mode on.
  struct ModeScope {
    ModeScope() { g_ConfigMode = true; }
    ~ModeScope() { g_ConfigMode = false; }
  } mode;
  static constexpr PicturedPage kPages[] = {{"CxTSfbfx", "CxTSfbfxjzgc"}, {"CxTSFB", "CxTFDJ"}};
  AddPictures(MakeProject(context, shots, ""), "project-mode-", shots, kPages);
}

}  // namespace morvex::screenshots
