// The checks the workbook fuzz targets share: what opening a workbook gave, and what each
// of its sheets gives when read. A failed check aborts, as every fault of a fuzz target does.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/xlsx/workbook_reader.h"

namespace morvex::fuzz {

inline void Require(bool condition) {
  if (!condition) std::abort();
}

// What the reader of a workbook kind promises beyond the shared checks.
struct WorkbookPromises {
  // A refused sheet read names its failure.
  bool refusalNamed = false;
  // Checks the cells of one sheet read, in the order given; may be empty.
  std::function<void(const std::vector<SheetCell>& cells)> cells;
};

// No book only with a failure named; a book has at least one sheet. Every sheet is read: a
// refusal leaves no cells, each cell read lies inside XFD1048576; then `promises`.
inline void CheckWorkbook(const std::unique_ptr<Workbook>& book, WorkbookFailure& failure,
                          const WorkbookPromises& promises) {
  if (!book) {
    Require(failure.error != WorkbookError::kNone);
    return;
  }
  Require(!book->SheetNames().empty());
  std::vector<SheetCell> cells;
  for (std::size_t i = 0; i < book->SheetNames().size(); ++i) {
    if (!book->ReadSheet(i, cells, failure)) {
      Require(cells.empty());
      if (promises.refusalNamed) Require(failure.error != WorkbookError::kNone);
      continue;
    }
    for (const SheetCell& c : cells) {
      Require(c.row >= 1 && c.row <= kMaxSheetRow);
      Require(c.column >= 1 && c.column <= kMaxSheetColumn);
    }
    if (promises.cells) promises.cells(cells);
  }
}

}  // namespace morvex::fuzz
