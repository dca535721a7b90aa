// The screenshot entry of the check result window.
#include "tools/screenshots/check_windows.h"

#include <QTabWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/core/check_result_controller.h"
#include "app/ui/frm_check_result.h"
#include "checks/check_engine.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "tests/support/null_ui.h"
#include "tests/support/sample_project.h"
#include "tools/screenshots/program_folder.h"

namespace morvex::screenshots {
namespace {

// Installs `ui` while the object lives, then puts back the one installed before.
class UiScope {
 public:
  explicit UiScope(IUi& ui) {
    try {
      previous_ = &CurrentUi();
    } catch (const std::logic_error&) {
      previous_ = nullptr;
    }
    InstallUi(&ui);
  }
  ~UiScope() { InstallUi(previous_); }
  UiScope(const UiScope&) = delete;
  UiScope& operator=(const UiScope&) = delete;

 private:
  IUi* previous_;
};

// A window of the calculation check, opened, with `prepare` run on its controller.
TfrmCheckResult& Opened(ShotSet& shots, IUi& ui, const std::string& name,
                        const std::function<void(CheckResultController&)>& prepare = {}) {
  CheckResultController::Setup setup;
  setup.ui = &ui;
  auto controller = std::make_unique<CheckResultController>(std::move(setup));
  if (!controller->Open(0, nullptr, nullptr))
    throw std::runtime_error("the calculation check's rule file is missing");
  if (prepare) prepare(*controller);
  return shots.Add(name, std::make_unique<TfrmCheckResult>(std::move(controller)));
}

// Shows page `index` of the window's page control.
std::function<void()> ShowPage(TfrmCheckResult& window, int index) {
  return [&window, index] {
    window.findChild<QTabWidget*>(QStringLiteral("cxPageControl1"))->setCurrentIndex(index);
  };
}

}  // namespace

namespace {

// The program folder, the silent interface and the engine of an entry, kept by `shots`,
// with the seeded sample project as the open project; then `make` with the interface.
void WithEngine(const ShotContext& context, ShotSet& shots, const std::string& folder,
                const std::function<void(IUi&)>& make) {
  g_SetInfo->MakSide = context.tenderSide ? 1 : 0;
  const std::string name = (context.tenderSide ? "tender-" : "bid-") + folder;
  const ProgramFolderScope folders(MakeProgramFolder(context, name, {"工程资源", "Rule", "RuleSpecial"}));
  IUi& ui = shots.Keep(std::make_unique<testsupport::NullUi>());
  const UiScope installed(ui);
  TCheckEngine& engine = shots.Keep(std::make_unique<TCheckEngine>());
  engine.Install();
  std::filesystem::create_directories(g_TempDir);
  {
    TMXDataBase db(g_TempDir + "ATemp.dat");
    testsupport::BuildSampleProject(db, testsupport::SampleVariant::SeededCalculation);
    db.SaveAll();
  }
  make(ui);
}

}  // namespace

void MakeCheckResultWindow(const ShotContext& context, ShotSet& shots) {
  WithEngine(context, shots, "check", [&](IUi& ui) { Opened(shots, ui, "check-initial"); });
}

void MakeCheckResultRuns(const ShotContext& context, ShotSet& shots) {
  WithEngine(context, shots, "check-runs", [&](IUi& ui) {
    TfrmCheckResult& run =
        Opened(shots, ui, "check-run", [](CheckResultController& c) { c.RunCheck(); });
    run.findChild<QTabWidget*>(QStringLiteral("cxPageControl1"))->setCurrentIndex(0);
    shots.AddPicture("check-run-info", run, ShowPage(run, 1));
    Opened(shots, ui, "check-failed", [](CheckResultController& c) {
      std::filesystem::remove(g_CheckConfigFile);
      c.RunCheck();
    });
  });
}

}  // namespace morvex::screenshots
