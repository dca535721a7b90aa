// The preview of one worksheet: the texts of its cells from A1 to the last that hold a
// value, in the 34 columns the import dialog shows and maps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/workbook_reader.h"

namespace morvex {

class SheetPreview {
 public:
  // The captioned columns: 1 to 34, "A" … "Z", then "A1" … "A8".
  static constexpr int kColumns = 34;

  // The caption of preview column `column` (1 to 34); "" for column 0, the row numbers.
  static std::string Caption(int column);
  // The preview column captioned `caption` (exactly), or -1.
  static int ColumnOfCaption(std::string_view caption);

  // Fills the preview from a sheet's cells (in row order, as Workbook::ReadSheet gives
  // them): rows from 1 to the last row holding a value, columns from 1 to the last of the
  // 34 holding one; cells further right are left out. Numbers read as FormatGeneral
  // gives them, texts as they are. `rowsDone` hears of every 1,000 rows filled.
  void Fill(const std::vector<SheetCell>& cells,
            const std::function<void(std::uint32_t rows)>& rowsDone = {});
  void Clear();

  // The number of rows (sheet rows 1 to RowCount()) and of shown columns (1 to
  // ColumnCount(), at most 34).
  int RowCount() const { return static_cast<int>(rowStart_.empty() ? 0 : rowStart_.size() - 1); }
  int ColumnCount() const { return columns_; }
  // The text of the cell in preview row `row` (from 0) and column `column` (1 to 34); ""
  // for an empty cell, a column beyond the shown ones or a row outside the preview.
  std::string_view Text(int row, int column) const;

 private:
  struct Cell {
    std::uint16_t column;
    std::string text;
  };
  std::vector<std::uint32_t> rowStart_;  // RowCount() + 1 offsets into cells_
  std::vector<Cell> cells_;
  int columns_ = 0;
};

}  // namespace morvex
