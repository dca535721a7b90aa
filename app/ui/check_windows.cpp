// The check windows of the main window.
#include "app/ui/check_windows.h"

#include <QWidget>

#include "app/ui/frm_check_result.h"
#include "app/ui/frm_set_evaluate.h"
#include "app/ui/project_window.h"

namespace morvex {

// Opens the check windows by forwarding to free functions of the same names, first finding the
// sub-window that belongs to the given project.
CheckWindows::CheckWindows(QWidget& mainWindow) : mainWindow_(mainWindow) {}

void CheckWindows::ShowCheckResult(ProjectController& project, int kind) {
  // Stays null when no sub-window matches; with several matches the last one found wins.
  ProjectSubWindow* window = nullptr;
  for (ProjectSubWindow* w : mainWindow_.findChildren<ProjectSubWindow*>())
    if (&w->Project() == &project) window = w;
  morvex::ShowCheckResult(window, kind);
}

void CheckWindows::ShowSetEvaluate(TMXDataBase& database, IChildD& child) {
  morvex::ShowSetEvaluate(database, child, &mainWindow_);
}

}  // namespace morvex
