// The screenshot entry of the settings dialogs.
#include "tools/screenshots/settings_dialogs.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/menu_model.h"
#include "app/core/menu_settings.h"
#include "app/core/tab_settings.h"
#include "app/grid/column_settings.h"
#include "app/grid/grid_designs.h"
#include "app/ui/frm_set_columns.h"
#include "app/ui/frm_set_menu.h"
#include "app/ui/frm_set_tab_sheet.h"
#include "app/ui/grid_view.h"
#include "app/ui/qt_ui.h"
#include "platform/ini/ini_file.h"

namespace morvex::screenshots {
namespace {

// The items of the menu table as the main window lists them.
std::vector<MenuItemSource> MenuTableItems(bool tenderSide) {
  std::vector<MenuItemSource> items;
  // Maps a submenu's name to its index in `items`, which its children use as their parent.
  std::map<std::string, int, std::less<>> submenus;
  for (const MenuEntry& entry : MainMenuEntries()) {
    if (entry.kind == MenuKind::kToolbarSeparator) continue;
    const bool top = entry.parent == kMenuBarName || entry.parent == kToolbarName;
    // Separators inside submenus are dropped, while those directly on the menu bar or toolbar stay
    // as items.
    if (entry.kind == MenuKind::kMenuSeparator && !top) continue;
    std::string caption(entry.caption);
    if (entry.name == "TspImport") caption = tenderSide ? "导入招标清单" : "导入组价文件";
    // Top-level entries get -1. For the others the submenu must come earlier in the menu table, as
    // the lookup expects to find it: children of a submenu stored at index 2 get parent 2.
    const int parent = top ? -1 : submenus.find(entry.parent)->second;
    // Has to run before the push_back, while the size of `items` is still the index this entry is
    // about to take.
    if (entry.kind == MenuKind::kSubmenu) submenus.emplace(entry.name, static_cast<int>(items.size()));
    items.push_back({std::string(entry.name), caption, parent});
  }
  return items;
}

}  // namespace

void MakeSettingsDialogs(const ShotContext& context, ShotSet& shots) {
  QtUi& ui = shots.Keep(std::make_unique<QtUi>());

  const std::string config = context.programDir + "Config.ini";
  // `shots` keeps the editor because the dialog is built on a reference to it; the other two
  // dialogs follow the same pattern. The settings are read straight from the program folder, not
  // from a copy in the work folder.
  auto& tabs = shots.Keep(std::make_unique<TabSettingsEditor>(MainPages(), WindowLayout{}, IniFile(config)));
  shots.Add("dialog-set-tab-sheet", std::make_unique<TfrmSetTabSheet>(tabs, config, ui));

  const std::string gridColumns = context.programDir + "GridColumns.ini";
  // Stands in for a live grid: the columns come from the design table with their designed captions
  // and widths, so no project or main window is needed.
  ColumnSource source;
  source.grid = "DataViewJZGC";
  source.rowHeight = GridView::kRowHeight;
  for (const DesignedColumn& column : DesignedColumns(source.grid))
    source.columns.push_back({column.name, column.caption, column.width});
  auto& columns = shots.Keep(std::make_unique<ColumnSettingsEditor>(source, IniFile(gridColumns)));
  shots.Add("dialog-set-columns", std::make_unique<TfrmSetColumns>(columns, gridColumns, ui));

  const std::string menuSet = context.programDir + "MenuSet.ini";
  // The side matters just for the caption of "TspImport"; the other two dialogs do not depend on
  // it.
  auto& menus = shots.Keep(
      std::make_unique<MenuSettingsEditor>(MenuTableItems(context.tenderSide), IniFile(menuSet)));
  shots.Add("dialog-set-menu", std::make_unique<TfrmMenu>(menus, menuSet, ui));
}

}  // namespace morvex::screenshots
