// The preview's texts, held row by row for the rows that have cells.
#include "import/spreadsheet/sheet_preview.h"

#include <algorithm>

#include "platform/text/number_format.h"

namespace morvex {

std::string SheetPreview::Caption(int column) {
  if (column < 1 || column > kColumns) return {};
  // Columns 1 to 26 take one letter, so 26 gives "Z". From 27 on the caption is "A" plus a number
  // from 1: 27 gives "A1" and 34 gives "A8".
  if (column <= 26) return std::string(1, static_cast<char>('A' + column - 1));
  return "A" + std::to_string(column - 26);
}

int SheetPreview::ColumnOfCaption(std::string_view caption) {
  for (int c = 1; c <= kColumns; ++c)
    if (Caption(c) == caption) return c;
  return -1;
}

void SheetPreview::Clear() {
  rowStart_.clear();
  cells_.clear();
  columns_ = 0;
}

void SheetPreview::Fill(const std::vector<SheetCell>& cells,
                        const std::function<void(std::uint32_t)>& rowsDone) {
  Clear();
  std::uint32_t lastRow = 0;
  for (const SheetCell& c : cells) lastRow = std::max(lastRow, c.row);
  rowStart_.reserve(static_cast<std::size_t>(lastRow) + 1);
  // The leading 0 lets row r span offsets r to r + 1. With no cells it stays the only entry, and
  // RowCount() is 0.
  rowStart_.push_back(0);
  std::size_t next = 0;
  for (std::uint32_t row = 1; row <= lastRow; ++row) {
    // `next` only moves forward, so the cells must arrive in ascending row order.
    for (; next < cells.size() && cells[next].row == row; ++next) {
      const SheetCell& c = cells[next];
      // A skipped cell still counted towards lastRow, so a row whose cells all lie beyond column
      // 34 remains as an empty row.
      if (c.column > static_cast<std::uint32_t>(kColumns)) continue;
      columns_ = std::max(columns_, static_cast<int>(c.column));
      cells_.push_back({static_cast<std::uint16_t>(c.column),
                        c.isNumber ? FormatGeneral(c.number) : c.text});
    }
    // Pushed for rows without cells too: the offset repeats, which makes their range empty.
    rowStart_.push_back(static_cast<std::uint32_t>(cells_.size()));
    if (rowsDone && row % 1000 == 0) rowsDone(row);
  }
}

std::string_view SheetPreview::Text(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 1 || column > columns_) return {};
  const auto first = cells_.begin() + rowStart_[static_cast<std::size_t>(row)];
  const auto last = cells_.begin() + rowStart_[static_cast<std::size_t>(row) + 1];
  // The binary search relies on each row's cells standing in ascending column order, as Fill
  // received them.
  const auto it = std::lower_bound(first, last, column,
                                   [](const Cell& c, int col) { return c.column < col; });
  // The view points into cells_, so it holds only until the next Fill or Clear.
  return it != last && it->column == column ? std::string_view(it->text) : std::string_view();
}

}  // namespace morvex
