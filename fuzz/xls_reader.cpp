// Fuzz target of the .xls reader: any bytes put into an in-memory file (libfreexl reads
// only from a path), opened through libfreexl and our adapter, every sheet read. Cells
// must come inside the sheet's limits; a refusal must leave no cells.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz/memory_input_file.h"
#include "platform/xlsx/xls_reader.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static morvex::fuzz::InputFile input;
  input.Set(data, size);
  morvex::WorkbookFailure failure;
  std::unique_ptr<morvex::Workbook> book = morvex::OpenXlsWorkbook(input.path, failure);
  if (!book) {
    Require(failure.error != morvex::WorkbookError::kNone);
    return 0;
  }
  Require(!book->SheetNames().empty());
  std::vector<morvex::SheetCell> cells;
  for (std::size_t i = 0; i < book->SheetNames().size(); ++i) {
    if (!book->ReadSheet(i, cells, failure)) {
      Require(cells.empty());
      continue;
    }
    for (const morvex::SheetCell& c : cells) {
      Require(c.row >= 1 && c.row <= morvex::kMaxSheetRow);
      Require(c.column >= 1 && c.column <= morvex::kMaxSheetColumn);
    }
  }
  return 0;
}
