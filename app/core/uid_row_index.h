// A look-up from the "UID" texts of one grid to its rows, for the project window's marking
// operations: built on first use, dropped whenever the grid's rows or its UID cells change.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/grid/grid_model.h"
#include "platform/guid.h"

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
  // The rows of one row key: keyRows_[first, first + count).
  struct KeyRows {
    Guid key;
    int first = 0;
    int count = 0;
  };

  void Build(int uidColumn);
  // The slot of `key` in slots_: the one holding it, or the empty one where it belongs.
  std::size_t SlotOf(const Guid& key) const;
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
  // Cells that hold a row key, or a text that is one's braced upper-case text, by key:
  // an open-addressing table (a power of two long) of indexes into keys_ plus one (0:
  // empty), the keys in the order first seen, and their rows grouped by key in grid order.
  std::vector<std::uint32_t> slots_;
  std::vector<KeyRows> keys_;
  std::vector<int> keyRows_;
  // Every other cell by its text (in the project's grids, none).
  std::unordered_map<std::string, std::vector<int>> textRows_;
};

}  // namespace morvex
