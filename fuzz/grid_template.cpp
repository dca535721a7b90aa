// Fuzz target of the grid templates (the template folder and the import button read
// files from anywhere): any bytes read into a basic-information grid. A file that loads
// must write a template that loads again to the same cells; one that does not must leave
// the grid as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/grid/grid_template.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool SameCells(const morvex::GridModel& a, const morvex::GridModel& b) {
  if (a.RowCount() != b.RowCount() || a.ColumnCount() != b.ColumnCount()) return false;
  for (int r = 0; r < a.RowCount(); ++r)
    for (int c = 0; c < a.ColumnCount(); ++c)
      if (a.CellText(r, c) != b.CellText(r, c)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvex;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto grid = MakeGridModel("DataViewjbxx");
  grid->InsertRows(0, 1);
  grid->SetCellText(0, 1, "before");
  const std::string before = WriteGridTemplate(*grid);

  if (ReadGridTemplate(bytes, *grid) != GridTemplateStatus::kLoaded) {
    Check(WriteGridTemplate(*grid) == before);
    return 0;
  }
  const std::string written = WriteGridTemplate(*grid);
  auto back = MakeGridModel("DataViewjbxx");
  Check(ReadGridTemplate(written, *back) == GridTemplateStatus::kLoaded);
  Check(SameCells(*grid, *back));
  Check(WriteGridTemplate(*back) == written);
  return 0;
}
