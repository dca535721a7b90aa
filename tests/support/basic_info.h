// Test helper: the basic-information grid of a project window filled as a person types
// into its "内容" column.
#pragma once

#include <string>

#include "app/core/project_controller.h"
#include "app/grid/grid_model.h"

namespace morvex::testsupport {

// Sets the "内容" of every basic-information row of `project` whose "名称" is `name`.
inline void SetBasicInfo(ProjectController& project, const std::string& name,
                         const std::string& content) {
  GridModel& jbxx = *project.Grids().Model("DataViewjbxx");
  const int names = jbxx.FindColumnByName("CxTLCName");
  const int contents = jbxx.FindColumnByName("CxTLCContent");
  for (int r = 0; r < jbxx.RowCount(); ++r)
    if (jbxx.CellText(r, names) == name) jbxx.SetCellText(r, contents, content);
}

}  // namespace morvex::testsupport
