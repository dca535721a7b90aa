// Fuzz target of the .xlsx reader: any bytes opened from memory as a workbook, its sheet
// names listed and every sheet read. A sheet read must give its cells in order, each at
// most once and inside XFD1048576; a refusal must leave no cells.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/xlsx/xlsx_reader.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  morvex::WorkbookFailure failure;
  std::unique_ptr<morvex::Workbook> book =
      morvex::OpenXlsxWorkbook(std::make_unique<morvex::MemoryByteSource>(bytes), failure);
  if (!book) {
    Require(failure.error != morvex::WorkbookError::kNone);
    return 0;
  }
  Require(!book->SheetNames().empty());
  std::vector<morvex::SheetCell> cells;
  for (std::size_t i = 0; i < book->SheetNames().size(); ++i) {
    if (!book->ReadSheet(i, cells, failure)) {
      Require(cells.empty() && failure.error != morvex::WorkbookError::kNone);
      continue;
    }
    for (std::size_t k = 0; k < cells.size(); ++k) {
      const morvex::SheetCell& c = cells[k];
      Require(c.row >= 1 && c.row <= morvex::kMaxSheetRow);
      Require(c.column >= 1 && c.column <= morvex::kMaxSheetColumn);
      Require(c.isNumber || !c.text.empty());
      if (k > 0) {
        const morvex::SheetCell& p = cells[k - 1];
        Require(p.row < c.row || (p.row == c.row && p.column < c.column));
      }
    }
  }
  return 0;
}
