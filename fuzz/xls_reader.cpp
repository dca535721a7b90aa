// Fuzz target of the .xls reader: any bytes put into an in-memory file (libfreexl reads
// only from a path), opened through libfreexl and our adapter, every sheet read. Cells
// must come inside the sheet's limits; a refusal must leave no cells.
#include <cstdint>
#include <memory>

#include "fuzz/memory_input_file.h"
#include "fuzz/workbook_checks.h"
#include "platform/xlsx/xls_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static morvex::fuzz::InputFile input;
  input.Set(data, size);
  morvex::WorkbookFailure failure;
  const std::unique_ptr<morvex::Workbook> book = morvex::OpenXlsWorkbook(input.path, failure);
  morvex::fuzz::CheckWorkbook(book, failure, {});
  return 0;
}
