// The screenshot entry of the disc-burning dialog, written to by a fake burner.
#include "tools/screenshots/burn_windows.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/core/burn_controller.h"
#include "app/ui/burn_dialog.h"
#include "app/ui/qt_ui.h"
#include "data/ut_Global.h"
#include "tests/support/fake_check_manager.h"
#include "tests/support/fake_disc_burner.h"
#include "tests/support/fake_child.h"

namespace morvex::screenshots {

void MakeBurnWindows(const ShotContext& context, ShotSet& shots) {
  QtUi& ui = shots.Keep(std::make_unique<QtUi>());
  auto& window = shots.Keep(std::make_unique<testsupport::FakeChild>());
  window.bidderName = "江河建设公司";
  auto burner = std::make_unique<testsupport::FakeDiscBurner>();
  auto& controller =
      shots.Keep(std::make_unique<BurnController>(nullptr, &window, std::move(burner), ui));

  // The write runs now, in a burn folder of the run's own, with the open project's
  // attributes and the check manager of the sample.
  const std::string projectDir = g_ProjectDir;
  std::unique_ptr<TPrjAttri> attributes = std::move(g_PrjAttri);
  g_ProjectDir = context.workDir + "burn/";
  g_PrjAttri = std::make_unique<TPrjAttri>();
  g_PrjAttri->ProjectName = "工程A";
  g_PrjAttri->StatusText = context.tenderSide ? "[招标文件]工程A" : "{0A1B2C3D-0000-4000-8000-000000000001}";
  const std::uint8_t side = g_SetInfo->MakSide;
  g_SetInfo->MakSide = context.tenderSide ? 1 : 0;
  const std::string folder = BurnController::BurnFolder();
  std::filesystem::create_directories(folder);
  std::ofstream(folder + (context.tenderSide ? "[招标文件]工程A.SL" : "投标文件.SL")) << "package";
  {
    testsupport::FakeCheckManager checks;
    testsupport::InstalledCheckManager installed(&checks);
    controller.InitializeDevices();
    controller.FormShow();
    controller.BurnClicked();
    while (controller.Writing()) controller.OnTimer();
  }
  g_SetInfo->MakSide = side;
  g_PrjAttri = std::move(attributes);
  g_ProjectDir = projectDir;

  shots.Add("dialog-burn-cd", std::make_unique<TfrmCD>(controller));
}

}  // namespace morvex::screenshots
