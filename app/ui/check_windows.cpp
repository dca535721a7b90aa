// The check windows of the main window.
#include "app/ui/check_windows.h"

#include <QWidget>

#include <utility>

#include "app/core/pending_commands.h"
#include "app/ui/frm_check_result.h"
#include "app/ui/project_window.h"
#include "platform/ui/iui.h"

namespace morvex {

CheckWindows::CheckWindows(QWidget& mainWindow, IUi& ui,
                           std::function<std::string(std::string_view item)> caption)
    : mainWindow_(mainWindow), ui_(ui), caption_(std::move(caption)) {}

void CheckWindows::ShowCheckResult(ProjectController& project, int kind) {
  ProjectSubWindow* window = nullptr;
  for (ProjectSubWindow* w : mainWindow_.findChildren<ProjectSubWindow*>())
    if (&w->Project() == &project) window = w;
  morvex::ShowCheckResult(window, kind);
}

void CheckWindows::ShowSetEvaluate(TMXDataBase&, IChildD&) {
  ui_.ShowMessage(MsgKind::kInfo, PendingCommandText(caption_("TspSetPS")), "提示");
}

}  // namespace morvex
