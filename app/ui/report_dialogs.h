// The main window's report list: the dialog "批量打印设置" over the open project.
#pragma once

#include "app/core/later_commands.h"

class QWidget;

namespace morvex {

class IUi;

class ReportDialogs final : public IReportDialogs {
 public:
  // `mainWindow` parents the dialog; `ui` reaches a person. Both must outlive the object.
  ReportDialogs(QWidget& mainWindow, IUi& ui) : mainWindow_(mainWindow), ui_(ui) {}

  // Makes a TPrintReport for the project window `child` and its project `database` with
  // the disc drives of this machine, shows the dialog modally, and frees both.
  void ShowReportList(IChildD& child, TMXDataBase& database, int generatedCount) override;

 private:
  QWidget& mainWindow_;
  IUi& ui_;
};

}  // namespace morvex
