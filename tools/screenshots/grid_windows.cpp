// The screenshot entry of the project window's 28 grids.
#include "tools/screenshots/grid_windows.h"

#include <QHeaderView>

#include <algorithm>
#include <string>

#include "app/grid/field_keys.h"
#include "app/grid/project_grids.h"
#include "app/ui/grid_view.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "platform/ini/ini_file.h"
#include "tools/screenshots/sample_grid_project.h"

namespace morvex::screenshots {
namespace {

// Loads the sample project into one set of grids, prepares their columns and rows, then wraps each
// model in a sized view for `shots`. The database and grids are kept there because the views are
// pictured after the function returns. Entry i here pairs with kDetailRows[i].
constexpr std::string_view kBillGrids[4] = {"DataViewJZGC", "DataViewJDGC", "DataViewJSGC",
                                            "DataViewCSXM"};

// A size that shows every visible column and up to kShotRows rows.
QSize ShotSize(GridView& view) {
  // Applies the style first, so that the size hints below are measured with the final look.
  view.ensurePolished();
  int width = 2 * view.frameWidth() + view.verticalHeader()->sizeHint().width();
  for (int c = 0; c < view.model()->columnCount(); ++c)
    if (!view.isColumnHidden(c)) width += view.columnWidth(c);
  // An empty grid still gets the height of one row, and 35 rows are cut to 20.
  const int rows = std::clamp(view.model()->rowCount(), 1, kShotRows);
  const int height =
      2 * view.frameWidth() + view.horizontalHeader()->sizeHint().height() + rows * view.RowHeight();
  return {width, height};
}

}  // namespace

void MakeGridWindows(const ShotContext& context, ShotSet& shots) {
  g_SetInfo->MakSide = context.tenderSide ? 1 : 0;
  const std::string file =
      context.workDir + (context.tenderSide ? "grids-tender.dat" : "grids-bid.dat");
  TMXDataBase& db = shots.Keep(std::make_unique<TMXDataBase>(file));
  BuildScreenshotProject(db);
  ProjectGrids& grids = shots.Keep(std::make_unique<ProjectGrids>(db));
  const IniFile ini(context.programDir + "GridColumns.ini");
  grids.BindAll(ini);
  grids.ApplyColumns(ini, false, context.tenderSide);
  grids.ReloadAll();
  // Focus is set once the rows are loaded and before the views are built.
  for (int i = 0; i < 4; ++i) grids.Model(kBillGrids[i])->SetFocusedRow(kDetailRows[i]);

  for (const DataView& view : DataViews()) {
    auto widget = std::make_unique<GridView>(*grids.Model(view.grid), *grids.Binding(view.grid));
    // Sized while `widget` still owns the view; the next line moves it away.
    widget->resize(ShotSize(*widget));
    shots.Add(std::string(view.grid), std::move(widget));
  }
}

}  // namespace morvex::screenshots
