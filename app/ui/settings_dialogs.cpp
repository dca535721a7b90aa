// The settings dialogs of the configuration mode.
#include "app/ui/settings_dialogs.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <functional>
#include <utility>

#include "app/core/project_controller.h"
#include "app/core/tab_settings.h"
#include "app/grid/column_settings.h"
#include "app/grid/project_grids.h"
#include "app/ui/frm_set_columns.h"
#include "app/ui/frm_set_menu.h"
#include "app/ui/frm_set_tab_sheet.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/project_window.h"
#include "data/ut_Global.h"
#include "platform/ini/ini_file.h"

namespace morvex {
namespace {

// Opens the three settings dialogs, building for each a fresh editor from the running program's
// state and an ini file in g_AppPath, and passing it on with that file's path. Menus are flattened
// into one list whose items name their parent by row, and column widths come from the open project
// window where it shows the grid.
MenuItemSource Item(const QAction& action, int parent) {
  return {action.objectName().toStdString(), action.text().toStdString(), parent};
}

// The items of `menu` under the row `parent`, depth first, separators left out.
void WalkMenu(const QMenu& menu, int parent, std::vector<MenuItemSource>& items) {
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    // Taken before the push, so it is the index the item gets and its children name as parent. A
    // first menu with two plain items fills rows 0, 1 and 2, the items with parent 0; the next
    // menu is row 3.
    const int row = static_cast<int>(items.size());
    items.push_back(Item(*action, parent));
    if (const QMenu* sub = action->menu()) WalkMenu(*sub, row, items);
  }
}

}  // namespace

std::vector<MenuItemSource> WalkMenus(const QMenuBar& bar, const QToolBar& toolbar) {
  std::vector<MenuItemSource> items;
  for (const QAction* action : bar.actions()) {
    const int row = static_cast<int>(items.size());
    items.push_back(Item(*action, -1));
    if (const QMenu* menu = action->menu()) WalkMenu(*menu, row, items);
  }
  // Toolbar items follow all menu items as top-level rows, so an action found in both places is
  // listed twice.
  for (const QAction* action : toolbar.actions())
    if (!action->isSeparator()) items.push_back(Item(*action, -1));
  return items;
}

QtSettingsDialogs::QtSettingsDialogs(TfrmMain& window, IUi& ui) : window_(window), ui_(ui) {}

void QtSettingsDialogs::ShowMenuSet() {
  // Joined without a separator, so g_AppPath must end in one.
  const std::string path = g_AppPath + "MenuSet.ini";
  MenuSettingsEditor editor(WalkMenus(*window_.menuBar(), window_.Toolbar()), IniFile(path));
  RunSetMenu(&window_, editor, path, ui_);
}

bool QtSettingsDialogs::ShowSetTabSheet(ProjectController& project) {
  const std::string path = g_AppPath + "Config.ini";
  TabSettingsEditor editor(MainPages(), project.Layout(), IniFile(path));
  return RunSetTabSheet(&window_, editor, path, ui_);
}

bool QtSettingsDialogs::ShowSetColumns(ProjectController& project, const std::string& grid) {
  // No dialog opens for an empty or unknown grid name, and false is returned.
  if (grid.empty()) return false;
  const GridModel* model = project.Grids().Model(grid);
  if (model == nullptr) return false;
  ColumnSource source = ColumnSourceOf(*model, GridView::kRowHeight);
  // The widths on screen: the view's, for the columns it shows.
  if (ProjectSubWindow* sub = window_.ProjectWindow()) {
    // Finds the view because each one carries its grid's name as object name; without a view, the
    // model's widths and the default row height stand.
    if (const auto* view = sub->findChild<GridView*>(QString::fromStdString(grid))) {
      source.rowHeight = view->RowHeight();
      const QHeaderView& header = *view->horizontalHeader();
      // Column i of the source is section i of the header. A hidden section reports size 0, so it
      // keeps the model's width.
      for (int i = 0; i < static_cast<int>(source.columns.size()) && i < header.count(); ++i)
        if (!header.isSectionHidden(i)) source.columns[i].width = header.sectionSize(i);
    }
  }
  const std::string path = g_AppPath + "GridColumns.ini";
  // The source is moved away here, so its widths have to be final by now.
  ColumnSettingsEditor editor(std::move(source), IniFile(path));
  return RunSetColumns(&window_, editor, path, ui_);
}

}  // namespace morvex
