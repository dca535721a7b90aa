// Reading spreadsheet workbooks (.xlsx and .xls) chosen by their content.
//
// Workbooks come from outside: every reader checks what it reads and refuses a file it
// cannot read whole, with one of a few reasons for the user and a detail for the log.
// Cells come out as numbers or texts; dates are their serial numbers, styles are not
// read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace morvex {

// Why a workbook could not be opened or a sheet of it read.
enum class WorkbookError {
  kNone,
  kNotWorkbook,  // the bytes are no .xlsx and no .xls
  kDamaged,      // the file is of a known kind but cannot be read
  kTooLarge,     // a part is beyond the reading limits (docs/spreadsheets.md)
  kNoWorksheet,  // the workbook holds no worksheet
};

// The reason shown to the user: "不是Excel文件", "文件已损坏", "文件过大，超出读取限制" or
// "工作簿中没有工作表"; empty for kNone.
const char* WorkbookErrorText(WorkbookError error);

// A refusal: its reason and a detail (UTF-8) for the log.
struct WorkbookFailure {
  WorkbookError error = WorkbookError::kNone;
  std::string detail;
};

// One cell that holds a value. Rows and columns count from 1 (A1 is row 1, column 1).
struct SheetCell {
  std::uint32_t row = 0;
  std::uint32_t column = 0;
  bool isNumber = false;
  double number = 0;  // when isNumber
  std::string text;   // otherwise: a text, "True"/"False" for a boolean, an error's text
};

// The largest row and column of a worksheet: XFD1048576.
inline constexpr std::uint32_t kMaxSheetRow = 1048576;
inline constexpr std::uint32_t kMaxSheetColumn = 16384;

// An opened workbook: the names of its worksheets and their cells. The file stays open
// while the workbook lives, so every sheet is read from the file that was opened.
class Workbook {
 public:
  virtual ~Workbook() = default;
  // The worksheets' names in workbook order, hidden ones included, chart sheets left out.
  // Never empty.
  virtual const std::vector<std::string>& SheetNames() const = 0;
  // Reads the worksheet at `index` (from 0): its cells that hold a value, in row order and
  // within a row in column order, a cell at most once. False with `failure` set when the
  // sheet cannot be read; `cells` is then empty.
  virtual bool ReadSheet(std::size_t index, std::vector<SheetCell>& cells,
                         WorkbookFailure& failure) = 0;
};

// Opens the workbook at `path` by its first bytes: "PK\3\4" is read as .xlsx, the
// compound-file signature D0 CF 11 E0 A1 B1 1A E1 as .xls, anything else is kNotWorkbook.
// Returns nothing with `failure` set when it cannot be opened.
std::unique_ptr<Workbook> OpenWorkbook(const std::string& path, WorkbookFailure& failure);

// The serial number of a date in the 1900 date system (days since 1899-12-30, plus the
// day's fraction) for "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS[.fff]", "YYYY-MM-DD HH:MM:SS"
// or "HH:MM:SS" (a time of day alone is its fraction). False for any other text.
bool DateTextToSerial(const std::string& text, double& serial);

}  // namespace morvex
