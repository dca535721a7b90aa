// The parts of the main window's commands that other parts of the program carry out: the
// hand-over commands (bid-file generation, export, burning, import, tender-bill export),
// the check windows, the report list and the settings dialogs. The main controller runs
// each command's own steps (the busy guard, the test for an open project and its message,
// storing the grids, the progress window) and then calls these. HandOverCommands
// (handover_commands.h) carries out the hand-over commands; the check windows, the report
// list and the settings dialogs are the main window's own (app/ui/check_windows.h,
// app/ui/report_dialogs.h, app/ui/settings_dialogs.h).
#pragma once

#include <string>
#include <string_view>

namespace morvex {

class IChildD;
class MainController;
class ProjectController;
class TMXDataBase;

// The hand-over commands. Each is called with a project open and not while busy; it
// reaches the project, the status path, GeneratedCount and the bid-letter dialog through
// `main`.
class IHandOverCommands {
 public:
  virtual void GenerateBidFile(MainController& main) = 0;  // `TBXBS` "生成标书"
  virtual void ExportBidFile(MainController& main) = 0;    // `TbxExport` "导出标书"
  // `TbxWrite` or `TspKL` "刻录", named by `item`.
  virtual void Burn(MainController& main, std::string_view item) = 0;
  virtual void ImportFile(MainController& main) = 0;        // `TspImport`
  virtual void ExportTenderBill(MainController& main) = 0;  // `TspExport` "导出招标清单"

 protected:
  ~IHandOverCommands() = default;
};

// The check result window and the evaluation-items dialog.
class ICheckWindows {
 public:
  // Opens the check result window for `project` with the check `kind` (0 the
  // calculation check `TspCalCheck`, 1 the conformity check `TspCheck`).
  virtual void ShowCheckResult(ProjectController& project, int kind) = 0;
  // The evaluation-items dialog (`TspSetPS`) for the project database and its window.
  virtual void ShowSetEvaluate(TMXDataBase& database, IChildD& child) = 0;

 protected:
  ~ICheckWindows() = default;
};

// The report list dialog (`TspReport`), modal.
class IReportDialogs {
 public:
  virtual void ShowReportList(IChildD& child, TMXDataBase& database, int generatedCount) = 0;

 protected:
  ~IReportDialogs() = default;
};

// The settings dialogs, each shown only in the configuration mode.
class ISettingsDialogs {
 public:
  // The menu settings dialog (`TbxMeunSet`) for the menu bar and the toolbar.
  virtual void ShowMenuSet() = 0;
  // The tab settings dialog (`TbxFrmSet`) for the project window's page control; true on
  // OK (the window's settings are then applied again).
  virtual bool ShowSetTabSheet(ProjectController& project) = 0;
  // The column settings dialog (`TbxRowSet`) for the project's grid `grid` (its
  // ActiveGrid, empty when none); true on OK (that grid's columns are then applied again).
  virtual bool ShowSetColumns(ProjectController& project, const std::string& grid) = 0;

 protected:
  ~ISettingsDialogs() = default;
};

}  // namespace morvex
