// The screenshot entries of the main window.
#include "tools/screenshots/main_windows.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "app/core/main_controller.h"
#include "app/core/project_controller.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_ui.h"
#include "data/ut_Global.h"
#include "tools/screenshots/program_folder.h"

namespace morvex::screenshots {
namespace {

// A main window of the side in a program folder `name` of its own, restored, with a Qt
// user interface that the set keeps (nothing asks a person while it is pictured).
TfrmMain& MakeWindow(const ShotContext& context, ShotSet& shots, const std::string& name) {
  g_SetInfo->MakSide = context.tenderSide ? 1 : 0;
  const ProgramFolderScope folders(
      MakeProgramFolder(context, name, {"MenuSet.ini", "Setting.ini", "工程资源"}));
  QtUi& ui = shots.Keep(std::make_unique<QtUi>());
  MainSetup setup;
  setup.ui = &ui;
  auto made = std::make_unique<TfrmMain>(setup);
  made->setWindowState(Qt::WindowNoState);
  made->resize(1024, 565);
  return *made.release();
}

}  // namespace

void MakeMainWindow(const ShotContext& context, ShotSet& shots) {
  TfrmMain& window = MakeWindow(context, shots, context.tenderSide ? "tender-main" : "bid-main");
  shots.Add("main-initial", std::unique_ptr<TfrmMain>(&window));
}

void MakeMainWindowWithProject(const ShotContext& context, ShotSet& shots) {
  const std::string name = context.tenderSide ? "tender-main-project" : "bid-main-project";
  TfrmMain& window = MakeWindow(context, shots, name);
  const ProgramFolderScope folders(context.workDir + name + "/");
  TPrjAttri& attributes = shots.Keep(std::make_unique<TPrjAttri>());
  attributes.ProjectName = "工程A";
  MainController& controller = window.Controller();
  ProjectSetup setup;
  setup.attributes = &attributes;
  setup.menuCallback = [&controller](int state, MenuSide side) {
    controller.ApplyMenuProfile(state, side);
  };
  if (window.OpenProjectWindow(setup) == nullptr)
    throw std::runtime_error("no project window: GridColumns.ini is missing");
  controller.ApplyMenuProfile(1, MenuSideOf(*g_SetInfo));
  controller.SetStatusPath(g_AppPath + (context.tenderSide ? "招标文件/" : "投标文件/") +
                           "工程A.SL");
  shots.Add("main-project", std::unique_ptr<TfrmMain>(&window));
}

}  // namespace morvex::screenshots
