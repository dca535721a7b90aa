// The UID look-up of one grid.
#include "app/core/uid_row_index.h"

namespace morvex {

UidRowIndex::UidRowIndex(GridModel& grid) : grid_(grid) { grid_.AddListener(this); }

UidRowIndex::~UidRowIndex() { grid_.RemoveListener(this); }

void UidRowIndex::Drop() {
  column_ = -1;
  rows_.clear();
}

void UidRowIndex::OnCellsChanged(int, int firstColumn, int lastColumn) {
  if (column_ >= firstColumn && column_ <= lastColumn) Drop();
}

std::span<const int> UidRowIndex::Rows(int uidColumn, const std::string& uid) {
  if (column_ != uidColumn || grid_.InUpdate()) {
    Drop();
    rows_.reserve(static_cast<std::size_t>(grid_.RowCount()));
    for (int r = 0; r < grid_.RowCount(); ++r) rows_[grid_.CellText(r, uidColumn)].push_back(r);
    column_ = uidColumn;
  }
  const auto found = rows_.find(uid);
  if (found == rows_.end()) return {};
  return found->second;
}

}  // namespace morvex
