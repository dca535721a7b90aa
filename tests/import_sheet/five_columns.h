// Test helper: a small grid of five columns for the export tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/grid/grid_model.h"

namespace morvex::testsupport {

// Five columns, the second hidden; the third typed 2 (floating), the others text.
inline std::unique_ptr<GridModel> FiveColumns() {
  std::vector<GridColumn> columns;
  for (const char* caption : {"编码", "隐藏", "数量", "名称", "备注"}) {
    GridColumn c;
    c.name = std::string("col") + caption;
    c.caption = caption;
    columns.push_back(c);
  }
  columns[1].visible = false;
  columns[2].type = 2;
  auto grid = std::make_unique<GridModel>("DataViewTest", std::move(columns));
  grid->InsertRows(0, 3);
  const char* cells[3][5] = {
      {"500101001001", "不导出", "12.5", "=1+1", "_x0041_"},
      {"2", "", "约10", "名", ""},
      {"", "", "", "", "a\x01" "b"},
  };
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) grid->SetCellText(r, c, cells[r][c]);
  return grid;
}

}  // namespace morvex::testsupport
