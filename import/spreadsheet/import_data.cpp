// The import dialog's logic, the import of bill rows and the export of a grid.
#include "import/spreadsheet/import_data.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>

#include "app/core/path_guard.h"
#include "app/grid/data_control.h"
#include "app/grid/grid_model.h"
#include "data/mx_database.h"
#include "data/mx_lists.h"
#include "data/ut_Global.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"
#include "platform/ui/iui.h"
#include "platform/xlsx/xlsx_writer.h"

namespace morvex {
namespace {

// Reads a workbook sheet into a preview, maps its columns to bill fields by caption, and on
// Confirm replaces one bill list with the rows taken. OpenPath has to succeed first: ChooseSheet
// and Confirm both refuse while no sheet names are stored. ImportBillFromExcel builds the dialog
// logic for a single call and hands it to the installed runner, which drives it. In the other
// direction, ExportGridToExcel writes the visible grid columns to an .xlsx file. Workbook failures
// in either direction reach the user as messages.
constexpr const char* kHint = "提示";

// The bill fields the mapping rows fill, in their order.
enum Mapping { kCode, kType, kName, kAttr, kUnit, kQuantity, kRemark };

// The number fields an imported bill item carries as 0.
constexpr const char* kZeroFields[] = {
    "Ratio",    "Rate",   "Total",    "EquipmentRate", "EquipmentTotal",  "Labor",
    "Machine",  "Material", "Other",  "Measures",      "Overhead",        "Fees",
    "Profit",   "Materialreserve", "Taxes", "RatePrivilege", "LaborReserve", "DEID",
    "RateClass",
};

// The function-local static is built on first use, so a runner can be installed during static
// initialization whatever the order of the source files.
ImportDataRunner& Runner() {
  static ImportDataRunner runner;
  return runner;
}

std::string Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Whether a candidate row of kind `kind` and code `code` is taken.
bool Taken(const std::string& kind, const std::string& code, bool sections, bool bills) {
  std::int32_t number = 0;
  const bool isNumber = TryStrToInt(Trim(kind), number);
  const bool section = isNumber ? number >= 1 && number <= 6 : kind == "部";
  if (sections && bills) {
    // With both options on, the code's length picks the test: 9 or 12 asks for a bill row (8 or
    // 清), other lengths for a section (1 to 6 or 部). Type 3 with code 010101001 is therefore
    // passed over, while type 3 with code 0101 is taken.
    const std::size_t length = GbkLength(code);
    if (length == 9 || length == 12) return isNumber ? number == 8 : kind == "清";
    return section;
  }
  if (sections) return section;
  // Reached with bills alone, because Confirm refuses to run when neither option is set.
  return kind == "8" || kind == "清";
}

// Only `text` is folded to lower case, so `suffix` has to be given in lower case.
bool EndsWithAscii(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = text[text.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  // lstat examines the link itself, so a symbolic link whose target is gone still counts as
  // existing and the overwrite question is asked.
  return ::lstat(path.c_str(), &st) == 0;
}

// Shows the progress window over `rows` rows when they are more than kProgressRows.
class RowProgress {
 public:
  RowProgress(IUi& ui, const char* title, std::uint64_t rows)
      : ui_(ui), shown_(rows > static_cast<std::uint64_t>(ImportDataLogic::kProgressRows)) {
    // The range is in thousands of rows, matching the export's one step per 1000: 25400 rows give
    // a range of 25 and 25 steps.
    if (shown_) ui_.ShowProgress(title, static_cast<int>(rows / 1000), false);
  }
  // Closing here covers each way out of the scope, exceptions included; `shown_` is fixed at
  // construction, so open and close stay paired.
  ~RowProgress() {
    if (shown_) ui_.CloseProgress();
  }
  void Step() {
    if (shown_) ui_.StepProgress(1);
  }

 private:
  IUi& ui_;
  bool shown_;
};

}  // namespace

// The order must match the Mapping enum, as Confirm uses one index for the caption, this name and
// the column found.
const std::array<const char*, ImportDataLogic::kMappings> ImportDataLogic::kMappingNames = {
    "项目编码", "类别", "项目名称", "项目特征", "单位", "数量", "备注"};

ImportDataLogic::ImportDataLogic(IUi& ui, GridModel* grid, TDataControl* control,
                                 TMXDataBase* database, int kind, bool tenderSide)
    : ui_(ui), grid_(grid), control_(control), database_(database), kind_(kind),
      tenderSide_(tenderSide) {}

ImportDataLogic::~ImportDataLogic() = default;

// Empty text passes, so a caller must rule it out before std::stoll, which throws on it; Confirm
// does so. Nine digits keep the value at 999999999 or below.
bool ImportDataLogic::IsRowNumberText(const std::string& text) {
  if (text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The log line carries the failure's detail, while the user sees only the text for its error code.
void ImportDataLogic::Refuse(const std::string& path, const WorkbookFailure& failure) {
  WriteLog("无法读取Excel文件“" + path + "”：" + failure.detail);
  ui_.ShowMessage(MsgKind::kInfo,
                  "无法读取Excel文件“" + path + "”：" + WorkbookErrorText(failure.error), kHint);
}

bool ImportDataLogic::ShowSheet(Workbook& book, int index, const std::string& path) {
  std::vector<SheetCell> cells;
  WorkbookFailure failure;
  if (!book.ReadSheet(static_cast<std::size_t>(index), cells, failure)) {
    Refuse(path, failure);
    return false;
  }
  // The last cell's row serves as the row extent, which relies on the cells coming in row order;
  // it affects only the progress window.
  RowProgress progress(ui_, "正在读取Excel文件......", cells.empty() ? 0 : cells.back().row);
  preview_.Fill(cells, [&](std::uint32_t) { progress.Step(); });
  return true;
}

void ImportDataLogic::Open() {
  FileRequest request;
  request.title = "打开Excel";
  request.filter = "Excel(*.xls)|*.xls|Excel(*.xlsx)|*.xlsx";
  request.mustExist = true;
  const std::optional<std::string> chosen = GuardedOpenFile(ui_, request);
  // No value ends quietly, whereas an empty path gets a message.
  if (!chosen) return;
  if (chosen->empty()) {
    ui_.ShowMessage(MsgKind::kInfo, "请指定文件路径", kHint);
    return;
  }
  OpenPath(*chosen);
}

bool ImportDataLogic::OpenPath(const std::string& path) {
  WorkbookFailure failure;
  std::unique_ptr<Workbook> book = OpenWorkbook(path, failure);
  if (!book) {
    Refuse(path, failure);
    return false;
  }
  // The preview changes only when the first sheet was read whole.
  SheetPreview kept = std::move(preview_);
  // The move above leaves `preview_` with content not to be relied on, so a fresh preview is
  // assigned before ShowSheet fills it.
  preview_ = SheetPreview();
  if (!ShowSheet(*book, 0, path)) {
    preview_ = std::move(kept);
    return false;
  }
  // Book, path, sheet names and index change together and only after the first sheet was read, so
  // a refused file leaves the earlier workbook in use.
  workbook_ = std::move(book);
  path_ = path;
  sheets_ = workbook_->SheetNames();
  sheetIndex_ = 0;
  return true;
}

bool ImportDataLogic::ChooseSheet(int index) {
  if (!workbook_ || index < 0 || index >= static_cast<int>(sheets_.size())) return false;
  if (index == sheetIndex_) return true;
  SheetPreview kept = std::move(preview_);
  preview_ = SheetPreview();
  if (!ShowSheet(*workbook_, index, path_)) {
    preview_ = std::move(kept);
    return false;
  }
  // Set only after a successful read, so the index keeps naming the sheet the preview shows.
  sheetIndex_ = index;
  return true;
}

void ImportDataLogic::PreviewClicked(int column) {
  if (column < 1 || column > SheetPreview::kColumns) return;
  if (focusedMapping < 0 || focusedMapping >= kMappings) return;
  mapping[static_cast<std::size_t>(focusedMapping)] = SheetPreview::Caption(column);
}

// Gives nullptr without a database or for a kind outside 0 to 3; Confirm turns that into a
// std::logic_error.
TFBFXDataList* ImportDataLogic::Table() const {
  if (database_ == nullptr) return nullptr;
  switch (kind_) {
    case 0: return &database_->JZGC();
    case 1: return &database_->JDGC();
    case 2: return &database_->JSGC();
    case 3: return &database_->CSXM();
    default: return nullptr;
  }
}

// The list is cleared only after all checks have passed, so a false return leaves the bill rows as
// they were. A confirmed import drops the former rows even when no sheet row is taken.
bool ImportDataLogic::Confirm() {
  if (sheets_.empty()) {
    ui_.ShowMessage(MsgKind::kInfo, "请指定工作表!", kHint);
    return false;
  }
  if (startText.empty()) {
    ui_.ShowMessage(MsgKind::kInfo, "请指定起始行", kHint);
    return false;
  }
  if (endText.empty()) {
    ui_.ShowMessage(MsgKind::kInfo, "请指定末尾行", kHint);
    return false;
  }
  std::array<int, kMappings> columns{};
  for (int m = 0; m < kMappings; ++m) {
    // Trimming and upper-casing let a typed " b" match column B; a negative result means no such
    // column, and the first mapping without one stops the import.
    columns[static_cast<std::size_t>(m)] =
        SheetPreview::ColumnOfCaption(UpperAscii(Trim(mapping[static_cast<std::size_t>(m)])));
    if (columns[static_cast<std::size_t>(m)] < 0) {
      ui_.ShowMessage(MsgKind::kInfo,
                      std::string("请指定【") + kMappingNames[static_cast<std::size_t>(m)] + "】对应的列！",
                      kHint);
      return false;
    }
  }
  if (!takeSections && !takeBills) {
    ui_.ShowMessage(MsgKind::kInfo, "当前参数设置为空,请选择！", kHint);
    return false;
  }
  TFBFXDataList* table = Table();
  if (table == nullptr) throw std::logic_error("the import dialog has no bill table");

  // Digits only, at most nine: both read as whole numbers.
  const long long start = IsRowNumberText(startText) ? std::stoll(startText) : 0;
  const long long end = IsRowNumberText(endText) ? std::stoll(endText) : 0;
  const long long rowCount = preview_.RowCount();
  const auto text = [&](int row, Mapping m) {
    return std::string(preview_.Text(row, columns[m]));
  };

  table->Clear();
  for (int i = 0; i < preview_.RowCount(); ++i) {
    // `start` counts from 1 and `i` from 0: a start of 3 passes over i = 0 and 1. A start text
    // that is not a number became 0 and passes over nothing.
    if (i < start - 1 || i > rowCount - end + 1) continue;
    const std::string kind = text(i, kType);
    const std::string code = text(i, kCode);
    if (!Taken(kind, code, takeSections, takeBills)) continue;
    TDataItem& item = *table->Items(table->Add());
    item.SetText("Code", code);
    item.SetText("Type", kind);
    item.SetText("Name", text(i, kName));
    item.SetText("Attr", text(i, kAttr));
    item.SetText("Unit", text(i, kUnit));
    double quantity = 0;
    // An empty or unreadable quantity does not reject the row; it is stored as 0, whatever the
    // failed parse left in the variable.
    if (!TryStrToFloat(text(i, kQuantity), quantity)) quantity = 0;
    item.SetNumber("Quantity", quantity);
    item.SetText("Remark", text(i, kRemark));
    for (const char* field : kZeroFields) item.SetNumber(field, 0);
    // By IsImportTarget, code 8 may be changed in bid mode only and code 11 in tender mode only,
    // so rows entered here on one side are open to file imports on the other.
    item.SetNumber("FlagLock", tenderSide_ ? 8 : 11);
  }
  if (control_ != nullptr) control_->LoadToGrid();
  return true;
}

void SetImportDataRunner(ImportDataRunner runner) { Runner() = std::move(runner); }

void ImportBillFromExcel(GridModel& grid, TDataControl& control, TMXDataBase& database, int kind,
                         IUi& ui) {
  if (!Runner()) return;
  const bool tenderSide = g_SetInfo && g_SetInfo->MakSide != 0;
  // The logic lives on this stack frame, so the runner must be finished with the reference when it
  // returns.
  ImportDataLogic logic(ui, &grid, &control, &database, kind, tenderSide);
  Runner()(logic);
}

// The result ends in .xlsx in each case: "a.XLS" becomes "a.xlsx", "a.b" becomes "a.b.xlsx", and
// "a.XLSX" stays as it is.
std::string ExportTarget(const std::string& name) {
  if (EndsWithAscii(name, ".xlsx")) return name;
  if (EndsWithAscii(name, ".xls")) return name.substr(0, name.size() - 4) + ".xlsx";
  return name + ".xlsx";
}

// Returns true on every path, cancelled and failed exports included; the outcome is told only
// through the messages.
bool ExportGridToExcel(const GridModel& grid, IUi& ui) {
  FileRequest request;
  request.title = "保存Excel";
  request.filter = "Excel(*.xlsx)|*.xlsx";
  const std::optional<std::string> chosen = GuardedSaveFile(ui, request);
  if (!chosen || chosen->empty()) return true;
  const std::string target = ExportTarget(*chosen);
  // The question concerns the final name, not the chosen one: choosing "a.xls" asks about
  // "a.xlsx".
  if (FileExists(target) &&
      ui.ShowMessage(MsgKind::kOkCancel, "文件已存在，是否要履盖?", kHint) != kIdOk)
    return true;

  XlsxSheetWriter writer(target);
  std::string reason;
  bool ok = writer.Begin(reason);
  if (ok) {
    const int columns = std::min(grid.ColumnCount(), static_cast<int>(kMaxSheetColumn));
    for (int k = 0; k < columns; ++k)
      if (grid.Column(k).visible) writer.WriteText(0, static_cast<std::uint16_t>(k), grid.Column(k).caption);
    RowProgress progress(ui, "正在导出Excel文件......", static_cast<std::uint64_t>(grid.RowCount()));
    // The captions occupy sheet row 0 and grid row r goes to r + 1, so one grid row fewer fits;
    // rows beyond the limit are left out.
    const int rows = std::min(grid.RowCount(), static_cast<int>(kMaxSheetRow) - 1);
    for (int r = 0; r < rows; ++r) {
      for (int k = 0; k < columns; ++k) {
        const GridColumn& column = grid.Column(k);
        // Columns are not renumbered: with column 1 hidden, columns 0 and 2 land in A and C, and B
        // stays empty.
        if (!column.visible) continue;
        const std::string cell = grid.CellText(r, k);
        if (cell.empty()) continue;
        double number = 0;
        // A cell that does not parse, or parses to infinity or NaN, which a number cell cannot
        // hold, is written as text and so keeps its content.
        if ((column.type == 1 || column.type == 2) && TryStrToFloat(cell, number) &&
            std::isfinite(number))
          writer.WriteNumber(static_cast<std::uint32_t>(r + 1), static_cast<std::uint16_t>(k), number);
        else
          writer.WriteText(static_cast<std::uint32_t>(r + 1), static_cast<std::uint16_t>(k), cell);
      }
      if ((r + 1) % 1000 == 0) progress.Step();
    }
    ok = writer.Commit(reason);
  }
  // A failed Begin and a failed Commit both arrive here, with `reason` filled by whichever failed.
  if (!ok) {
    ui.ShowMessage(MsgKind::kInfo, "无法写入文件“" + target + "”：" + reason, kHint);
    return true;
  }
  ui.ShowMessage(MsgKind::kInfo, "数据导出成功！", "Excel导出");
  return true;
}

}  // namespace morvex
