// The program's start-up sequence and its end.
#include "app/ui/program.h"

#include <QPointer>
#include <QThread>
#include <QTimer>

#include <memory>
#include <optional>
#include <stdexcept>

#include "app/core/burn_controller.h"
#include "app/core/single_instance.h"
#include "app/core/startup.h"
#include "app/ui/application.h"
#include "app/ui/burn_dialog.h"
#include "app/ui/fm_start.h"
#include "app/ui/fonts.h"
#include "app/ui/form1.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_designer_ui.h"
#include "app/ui/qt_preview_ui.h"
#include "app/ui/qt_ui.h"
#include "checks/cgs_keywords.h"
#include "checks/check_engine.h"
#include "data/ut_Global.h"
#include "import/ui/import_data_dialog.h"
#include "platform/disc/libburn_burner.h"
#include "reports/engine/output.h"
#include "reports/preview/preview_window.h"
#include "reports/runtime/ut_reportfactory.h"

namespace morvex {
namespace {

// The splash's pause, in which no event is handled.
constexpr unsigned long kSplashPauseMs = 1000;

// What step 4 makes of the Qt side, alive until the program's end.
struct QtSide {
  // Each installed pointer and the burn runner's `this` refer to this object's own members, so a
  // QtSide has to stay at its address while it is installed.
  QtSide(int& argc, char** argv) : app(argc, argv) {
    InstallUi(&ui);
    rpt::InstallPrintUi(&printUi);
    rpt::InstallPreviewUi(&previewUi);
    rpt::InstallDesignerUi(&designerUi);
    InstallBurnDialogRunner([this](BurnController& controller) { RunBurnDialog(controller, ui.Owner()); });
    InstallImportDataDialog();
  }
  // Takes the hooks out in the reverse order. The body runs before the members are destroyed, so
  // no hook is left pointing at a dead interface.
  ~QtSide() {
    SetImportDataRunner({});
    InstallBurnDialogRunner({});
    rpt::InstallDesignerUi(nullptr);
    rpt::InstallPreviewUi(nullptr);
    rpt::InstallPrintUi(nullptr);
    InstallUi(nullptr);
  }
  // Declared first so that the application object is built before the interfaces and destroyed
  // after them.
  Application app;
  QtUi ui;
  rpt::QtPrintUi printUi;
  QtPreviewUi previewUi;
  QtDesignerUi designerUi;
};

// Steps 4 (after the application object) to 9 and the main window's end. Returns the
// event loop's result.
int RunWindows(QtSide& qt, const std::string& appPath,
               const std::function<void(StartupStep)>& notify) {
  // Stays 1 when an exception comes before exec() has returned.
  int result = 1;
  std::unique_ptr<TfrmMain> window;
  std::unique_ptr<TForm1> bidLetter;  // made hidden, kept for the run
  try {
    if (appPath.empty()) throw std::runtime_error("the program folder is unknown");
    reports::initialise();
    InstallFontSubstitutions();
    notify(StartupStep::kUiInstalled);

    // The QPointer turns null if the splash is destroyed while events are handled; the repaint is
    // then skipped and the later delete does nothing.
    QPointer<Tfm_start> splash = new Tfm_start;
    splash->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (splash) splash->repaint();
    notify(StartupStep::kSplashPainted);
    QThread::msleep(kSplashPauseMs);
    notify(StartupStep::kSplashPauseEnded);

    window = std::make_unique<TfrmMain>();
    qt.ui.SetOwner(window.get());
    bidLetter = std::make_unique<TForm1>();
    window->SetBidLetterForm(bidLetter.get());
    notify(StartupStep::kMainWindowMade);
    delete splash.data();
    notify(StartupStep::kSplashFreed);

    window->show();
    notify(StartupStep::kMainWindowShown);
    // A zero timer fires from the running event loop, so the observer is told only once exec()
    // handles events.
    QTimer::singleShot(0, &qt.app, [&] { notify(StartupStep::kEventLoopRunning); });
    result = qt.app.exec();
    notify(StartupStep::kEventLoopEnded);
  } catch (...) {
    ShowUnhandledError();
  }
  // Reached after a normal end and after a caught error alike, so both windows may still be null
  // here.
  qt.ui.CloseProgress();
  qt.ui.SetOwner(nullptr);
  // The main window was given a plain pointer to the bid-letter form, so it is destroyed before
  // that form.
  window.reset();
  bidLetter.reset();
  EmptyProjectFolder();
  notify(StartupStep::kProjectFolderEmptied);
  return result;
}

}  // namespace

int RunProgram(int argc, char** argv, const std::string& appPath, const StartupObserver& observer) {
  // Calling an empty std::function would throw, hence the test for a missing observer.
  const auto notify = [&](StartupStep step) {
    if (observer) observer(step);
  };
  StartCheckEngine();
  RegisterKeywords();
  notify(StartupStep::kRegistriesMade);

  int result = 0;
  // Declared outside the branch so that the Qt side outlives the releases below; it stays empty on
  // a second start.
  std::optional<QtSide> qt;
  SingleInstanceGuard guard;
  if (guard.AnotherInstanceRuns()) {
    notify(StartupStep::kAnotherInstanceRuns);
  } else {
    if (!appPath.empty()) {
      InitGlobals(appPath);
      PrepareStartupFolders();
    }
    notify(StartupStep::kFoldersPrepared);
    // Before Qt reads its font database, so that its fallbacks see the aliases too.
    if (!appPath.empty()) LoadFontAliases(FontAliasFile(appPath));
    qt.emplace(argc, argv);
    result = RunWindows(*qt, appPath, notify);
    // By now RunWindows has emptied the project folder, so the guard is still held during that
    // work.
    guard.Release();
    notify(StartupStep::kGuardReleased);
  }

  // From here on a second start takes the same path, although it never reached
  // reports::initialise.
  reports::finalise();
  notify(StartupStep::kReportsReleased);
  UnregisterKeywords();
  notify(StartupStep::kKeywordsReleased);
  StopCheckEngine();
  notify(StartupStep::kCheckEngineStopped);
  disc::FinishDiscLibraries();
  // The application object and the user interfaces go last, as the program's end.
  qt.reset();
  return result;
}

}  // namespace morvex
