// A look-up from the "UID" texts of one grid to its rows, for the project window's marking
// operations: built on first use, dropped whenever the grid's rows or its UID cells change.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/grid/grid_model.h"

namespace morvex {

class UidRowIndex final : private GridModelListener {
 public:
  // Listens to `grid`, which must outlive the index.
  explicit UidRowIndex(GridModel& grid);
  ~UidRowIndex() override;
  UidRowIndex(const UidRowIndex&) = delete;
  UidRowIndex& operator=(const UidRowIndex&) = delete;

  // The rows, in grid order, whose cell in `uidColumn` shows exactly `uid`; empty when
  // none does. Builds the index over `uidColumn` when there is none for that column
  // (in update mode, where the grid tells nothing, on every call). The span is valid until
  // the grid changes.
  std::span<const int> Rows(int uidColumn, const std::string& uid);

  // True while an index is built (for tests).
  bool Built() const { return column_ >= 0; }

 private:
  void Drop();
  void OnAboutToReset() override { Drop(); }
  void OnReset() override { Drop(); }
  void OnRowsInserted(int, int) override { Drop(); }
  void OnRowsRemoved(int, int) override { Drop(); }
  void OnRowMoved(int, int) override { Drop(); }
  void OnColumnsChanged() override { Drop(); }
  void OnCellsChanged(int row, int firstColumn, int lastColumn) override;

  GridModel& grid_;
  int column_ = -1;  // the column the index was built over; -1: none built
  std::unordered_map<std::string, std::vector<int>> rows_;
};

}  // namespace morvex
