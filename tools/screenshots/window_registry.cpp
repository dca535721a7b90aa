// The windows that the screenshot tool renders.
#include "tools/screenshots/window_registry.h"

#include <array>

#include <QApplication>
#include <QPixmap>

#include "tools/screenshots/burn_windows.h"
#include "tools/screenshots/check_windows.h"
#include "tools/screenshots/designer_windows.h"
#include "tools/screenshots/evaluation_windows.h"
#include "tools/screenshots/grid_windows.h"
#include "tools/screenshots/import_dialog.h"
#include "tools/screenshots/main_windows.h"
#include "tools/screenshots/print_all_windows.h"
#include "tools/screenshots/project_windows.h"
#include "tools/screenshots/settings_dialogs.h"
#include "tools/screenshots/small_dialogs.h"
#include "tools/screenshots/start_windows.h"

namespace morvex::screenshots {

// Clearing by hand fixes an order that the members' own destruction would not fully give: a vector
// does not promise to destroy its elements last to first, hence the pop_back loop for the kept
// objects.
ShotSet::~ShotSet() {
  // The prepare functions may capture references to windows or kept objects, so they are destroyed
  // while both still exist.
  shots_.clear();
  windows_.clear();
  while (!kept_.empty()) kept_.pop_back();  // the last kept first: it may refer to the earlier
}

// Stores only the window's address, so the window must already belong to this set; Add() moves it
// into windows_ before calling here.
void ShotSet::AddPicture(std::string name, QWidget& window, std::function<void()> prepare) {
  shots_.push_back({std::move(name), &window, std::move(prepare)});
}

// Built from windows_, not shots_: a window with one extra AddPicture() call has two shots but
// appears here once. The pointers stay owned by the set.
std::vector<QWidget*> ShotSet::Windows() const {
  std::vector<QWidget*> windows;
  for (const auto& window : windows_) windows.push_back(window.get());
  return windows;
}

QImage Picture(const ShotSet::Shot& shot) {
  if (shot.prepare) shot.prepare();
  // A window that was never shown may not have its final style yet, and processing events comes
  // after prepare() so that updates it queued reach the picture.
  shot.window->ensurePolished();
  QApplication::processEvents();
  return shot.window->grab().toImage();
}

std::span<const WindowEntry> Windows() {
  // Static storage keeps the returned span valid after the call. Entries without a third value
  // take the default walked = true.
  static constexpr std::array kWindows = {
      WindowEntry{"grids", &MakeGridWindows, false},
      WindowEntry{"new project", &MakeNewProjectWindow},
      WindowEntry{"opened project", &MakeOpenedProjectWindow, false},
      WindowEntry{"project in the configuration mode", &MakeConfigModeProjectWindow, false},
      WindowEntry{"small dialogs", &MakeSmallDialogs},
      WindowEntry{"burn dialog", &MakeBurnWindows},
      WindowEntry{"spreadsheet import dialog", &MakeImportDialog},
      WindowEntry{"settings dialogs", &MakeSettingsDialogs},
      WindowEntry{"report designer", &MakeDesignerWindow},
      WindowEntry{"check result window", &MakeCheckResultWindow},
      WindowEntry{"check result window after runs", &MakeCheckResultRuns, false},
      WindowEntry{"main window", &MakeMainWindow},
      WindowEntry{"main window with a project", &MakeMainWindowWithProject, false},
      WindowEntry{"splash", &MakeSplashWindow},
      WindowEntry{"evaluation-items dialog", &MakeEvaluationWindows},
      WindowEntry{"report list dialog", &MakePrintAllWindows},
  };
  return kWindows;
}

}  // namespace morvex::screenshots
