// The spreadsheet import and export of the bill pages: the import dialog's logic without
// the window, and the two entry points the project window calls.
//
// The import dialog "导入Excel" opens a workbook, shows one sheet in a preview, lets the
// person map seven bill fields to preview columns and choose which kinds of rows to
// take, and then replaces the page's bill table with the rows taken. The export writes a
// grid into a new .xlsx workbook. No spreadsheet program is ever started.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "import/spreadsheet/sheet_preview.h"
#include "platform/xlsx/workbook_reader.h"

namespace morvex {

class GridModel;
class IUi;
class TDataControl;
class TFBFXDataList;
class TMXDataBase;

// The logic of the import dialog `ImportData`. The view shows its state and calls its
// operations; every box goes through the IUi given.
class ImportDataLogic {
 public:
  // The seven mapping rows in their fixed order.
  static constexpr int kMappings = 7;
  static const std::array<const char*, kMappings> kMappingNames;  // "项目编码" … "备注"
  // Rows read or exported beyond which the progress window shows.
  static constexpr int kProgressRows = 5000;

  // The dialog over the bill grid `grid` of the page, its binding `control`, the project
  // `database` and the page's `kind` (0 JZGC, 1 JDGC, 2 JSGC, 3 CSXM). `tenderSide` gives
  // the imported rows' FlagLock (8 tender, 11 bid).
  ImportDataLogic(IUi& ui, GridModel* grid, TDataControl* control, TMXDataBase* database,
                  int kind, bool tenderSide);
  ~ImportDataLogic();

  // ---- state the view shows --------------------------------------------------------
  const std::string& Path() const { return path_; }                   // edtPath
  const std::vector<std::string>& Sheets() const { return sheets_; }  // cbbsheet
  int SheetIndex() const { return sheetIndex_; }                      // -1: none
  const SheetPreview& Preview() const { return preview_; }            // CxSheet

  // edtStart and edtEnd: "2" and "0" when the dialog is shown; at most nine digits.
  std::string startText = "2";
  std::string endText = "0";
  // The "对应列" of the mapping rows, as typed.
  std::array<std::string, kMappings> mapping{};
  // The focused mapping row (-1: none).
  int focusedMapping = -1;
  // chkfb "分部" and chkqd "清单".
  bool takeSections = false;
  bool takeBills = false;

  // True when `text` may stand in edtStart or edtEnd: at most nine ASCII digits.
  static bool IsRowNumberText(const std::string& text);

  // ---- operations ------------------------------------------------------------------
  // "打开": asks for a file ("打开Excel"), opens it and reads its first sheet into the
  // preview. A refusal shows "无法读取Excel文件“" + path + "”：" + reason (caption "提示"),
  // writes the detail to the log and leaves path, sheets and preview as they were.
  void Open();
  // Opens the workbook at `path` as Open does after the file request.
  bool OpenPath(const std::string& path);
  // A sheet chosen in cbbsheet: reads it from the opened workbook into the preview. A
  // refusal is shown as for Open; the sheet shown stays the one before. False then.
  bool ChooseSheet(int index);
  // A click on preview column `column`: columns 1 to 34 fill the focused mapping row with
  // their caption; column 0 and no focused row do nothing.
  void PreviewClicked(int column);
  // "确定": checks the input in order (a sheet, start and end, every mapping naming a
  // preview column, a kind of row), showing the first refusal; then replaces the bill
  // table with the rows taken and reloads the grid. True when the dialog closes with OK.
  bool Confirm();

 private:
  bool ShowSheet(Workbook& book, int index, const std::string& path);
  void Refuse(const std::string& path, const WorkbookFailure& failure);
  TFBFXDataList* Table() const;

  IUi& ui_;
  GridModel* grid_;
  TDataControl* control_;
  TMXDataBase* database_;
  int kind_;
  bool tenderSide_;
  std::unique_ptr<Workbook> workbook_;
  std::string path_;
  std::vector<std::string> sheets_;
  int sheetIndex_ = -1;
  SheetPreview preview_;
};

// Shows the import dialog for `logic` modally; true when it closed with OK. The program
// installs the Qt dialog; tests install one that acts as a person would.
using ImportDataRunner = std::function<bool(ImportDataLogic& logic)>;
void SetImportDataRunner(ImportDataRunner runner);

// The import of bill rows from a spreadsheet into the bill table of `kind` (0 JZGC, 1
// JDGC, 2 JSGC, 3 CSXM) of `database`, through the installed dialog runner, over the
// page's grid and binding. The side comes from g_SetInfo. Nothing happens without a
// runner.
void ImportBillFromExcel(GridModel& grid, TDataControl& control, TMXDataBase& database, int kind,
                         IUi& ui);

// Writes `grid` into a new .xlsx workbook chosen in a save request ("保存Excel"): row 1 the
// visible columns' captions, each at its column's place in the collection (hidden ones
// leave theirs empty), then every row. Cells of columns typed 1 or 2 whose text reads as
// a finite number are numbers, other non-empty cells texts. The target is the chosen name
// with ".xlsx" (".xls" becomes ".xlsx"); an existing one is replaced only after
// "文件已存在，是否要履盖?". Returns true in every case.
bool ExportGridToExcel(const GridModel& grid, IUi& ui);

// The file an export writes for the chosen `name`.
std::string ExportTarget(const std::string& name);

}  // namespace morvex
