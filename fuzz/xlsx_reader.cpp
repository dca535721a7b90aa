// Fuzz target of the .xlsx reader: any bytes opened from memory as a workbook, its sheet
// names listed and every sheet read. A sheet read must give its cells in order, each at
// most once and inside XFD1048576; a refusal must leave no cells.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "fuzz/workbook_checks.h"
#include "platform/xlsx/xlsx_reader.h"

namespace {

using morvex::SheetCell;
using morvex::fuzz::Require;

// Each cell holds a number or a text, and follows the one before it in row, then column order.
void CheckCellOrder(const std::vector<SheetCell>& cells) {
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const SheetCell& c = cells[k];
    Require(c.isNumber || !c.text.empty());
    if (k > 0) {
      const SheetCell& p = cells[k - 1];
      Require(p.row < c.row || (p.row == c.row && p.column < c.column));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  morvex::WorkbookFailure failure;
  const std::unique_ptr<morvex::Workbook> book =
      morvex::OpenXlsxWorkbook(std::make_unique<morvex::MemoryByteSource>(bytes), failure);
  morvex::fuzz::CheckWorkbook(book, failure, {true, CheckCellOrder});
  return 0;
}
