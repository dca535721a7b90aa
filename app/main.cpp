// The entry of the morvex program: folders, settings, fonts, the Qt user interface
// and the main window.
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "app/ui/application.h"
#include "app/ui/fonts.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_designer_ui.h"
#include "app/ui/qt_preview_ui.h"
#include "app/ui/qt_ui.h"
#include "checks/check_engine.h"
#include "data/ut_Global.h"
#include "reports/engine/output.h"
#include "reports/preview/preview_window.h"
#include "reports/runtime/ut_reportfactory.h"

namespace {

// The folder of the running executable, ending with "/"; "" when it cannot be found.
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  // Start-up step 1: the registries (the check factory, the check and calculation managers).
  morvex::StartCheckEngine();
  const std::string appPath = ProgramFolder();
  // Before Qt reads its font database, so that its fallbacks see the aliases too.
  if (!appPath.empty()) morvex::LoadFontAliases(morvex::FontAliasFile(appPath));

  morvex::Application app(argc, argv);
  morvex::QtUi ui;
  morvex::InstallUi(&ui);
  rpt::QtPrintUi printUi;
  rpt::InstallPrintUi(&printUi);
  morvex::QtPreviewUi previewUi;
  rpt::InstallPreviewUi(&previewUi);
  morvex::QtDesignerUi designerUi;
  rpt::InstallDesignerUi(&designerUi);
  int result = 1;
  try {
    if (appPath.empty()) throw std::runtime_error("the program folder is unknown");
    morvex::InitGlobals(appPath);
    morvex::InstallFontSubstitutions();
    // The report registry and the early binding of the PDF library need the folders.
    reports::initialise();

    morvex::TfrmMain window;
    ui.SetOwner(&window);
    window.show();
    result = app.exec();
    ui.CloseProgress();
    ui.SetOwner(nullptr);
  } catch (...) {
    morvex::ShowUnhandledError();
  }
  reports::finalise();
  rpt::InstallDesignerUi(nullptr);
  rpt::InstallPreviewUi(nullptr);
  rpt::InstallPrintUi(nullptr);
  morvex::InstallUi(nullptr);
  morvex::StopCheckEngine();
  return result;
}
