// Writing one worksheet into a new .xlsx file, all or nothing, with libxlsxwriter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct lxw_workbook;
struct lxw_worksheet;

namespace morvex {

// Writes the worksheet "Sheet1" of a new workbook. The workbook goes to a temporary file
// in the target's folder (libxlsxwriter writes exactly the name it is given), which
// Commit fsyncs and renames over the target; until then the target is unchanged, and a
// writer destroyed uncommitted removes its temporary file. Texts go to the shared-strings
// table (libxlsxwriter's default mode, which keeps the sheet in memory until Commit).
class XlsxSheetWriter {
 public:
  explicit XlsxSheetWriter(std::string target);
  ~XlsxSheetWriter();
  XlsxSheetWriter(const XlsxSheetWriter&) = delete;
  XlsxSheetWriter& operator=(const XlsxSheetWriter&) = delete;

  // Creates the temporary file and the workbook. False with `reason` (the system's or
  // the library's, UTF-8) when that fails.
  bool Begin(std::string& reason);
  // Writes a number into the cell at `row`, `column` (from 0).
  void WriteNumber(std::uint32_t row, std::uint16_t column, double value);
  // Writes a text, never a formula: control characters but TAB, LF and CR are left out,
  // and a literal "_xHHHH_" is escaped as "_x005F_xHHHH_" so that it reads back as
  // written. An empty text (after the filtering) writes nothing.
  void WriteText(std::uint32_t row, std::uint16_t column, std::string_view text);
  // Closes the workbook and makes it the target. False with `reason` when a write failed
  // here or earlier; the temporary file is then removed and the target unchanged.
  bool Commit(std::string& reason);

  // The path of the temporary file while one exists (for tests), else empty.
  const std::string& TemporaryPath() const { return temp_; }

 private:
  void Remember(int error);
  void Abandon();

  std::string target_;
  std::string temp_;
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  int firstError_ = 0;  // the first lxw_error of a cell write
  std::string scratch_;
};

// The text written for `text`: control characters but TAB, LF and CR left out, "_xHHHH_"
// escaped as "_x005F_xHHHH_".
std::string XlsxCellText(std::string_view text);

}  // namespace morvex
