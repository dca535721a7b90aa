// The main window's check windows: the check result window and the evaluation-items
// dialog, opened by the check commands once they have done their own steps.
#pragma once

#include "app/core/later_commands.h"

class QWidget;

namespace morvex {

class CheckWindows final : public ICheckWindows {
 public:
  // `mainWindow` parents the windows and must outlive the object.
  explicit CheckWindows(QWidget& mainWindow);

  // The check result window (ShowCheckResult) for the project window of `project`.
  void ShowCheckResult(ProjectController& project, int kind) override;
  // The evaluation-items dialog (ShowSetEvaluate) for `database` and `child`, modal over
  // the main window.
  void ShowSetEvaluate(TMXDataBase& database, IChildD& child) override;

 private:
  QWidget& mainWindow_;
};

}  // namespace morvex
