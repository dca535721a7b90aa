// The main window's check windows: the check result window and the evaluation-items
// dialog, opened by the check commands once they have done their own steps.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/core/later_commands.h"

class QWidget;

namespace morvex {

class IUi;

class CheckWindows final : public ICheckWindows {
 public:
  // `mainWindow` parents the windows; `ui` reaches a person; `caption` gives the current
  // caption of a named menu entry ("TspSetPS"). All must outlive the object.
  CheckWindows(QWidget& mainWindow, IUi& ui,
               std::function<std::string(std::string_view item)> caption);

  // The check result window (ShowCheckResult) for the project window of `project`.
  void ShowCheckResult(ProjectController& project, int kind) override;
  // Not available yet: shows PendingCommandText of the entry's caption (caption "提示").
  void ShowSetEvaluate(TMXDataBase& database, IChildD& child) override;

 private:
  QWidget& mainWindow_;
  IUi& ui_;
  std::function<std::string(std::string_view)> caption_;
};

}  // namespace morvex
