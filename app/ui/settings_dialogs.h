// The settings dialogs of the main window's configuration mode, as the main controller
// reaches them (ISettingsDialogs): the menu settings over the window's live menu bar and
// toolbar, the tab settings over the project window's pages and the column settings over
// one of its grids as shown.
#pragma once

#include <vector>

#include "app/core/later_commands.h"
#include "app/core/menu_settings.h"

class QMenuBar;
class QToolBar;

namespace morvex {

class IUi;
class TfrmMain;

// The items of `bar` depth first (a separator directly on the bar included, separators in
// its menus left out), then the buttons of `toolbar` (its separators left out), with their
// object names and captions as they are now.
std::vector<MenuItemSource> WalkMenus(const QMenuBar& bar, const QToolBar& toolbar);

class QtSettingsDialogs final : public ISettingsDialogs {
 public:
  // `window` (whose commands these are) and `ui` (the confirmations' questions and
  // messages) must outlive the object.
  QtSettingsDialogs(TfrmMain& window, IUi& ui);

  // "frmMenu" over g_AppPath + "MenuSet.ini", centred on the screen.
  void ShowMenuSet() override;
  // "插页设置" over g_AppPath + "Config.ini", centred on the main window.
  bool ShowSetTabSheet(ProjectController& project) override;
  // "网格列设置" over g_AppPath + "GridColumns.ini" for the project's grid `grid` with the
  // widths its view shows, centred on the screen; false, showing nothing, for no grid.
  bool ShowSetColumns(ProjectController& project, const std::string& grid) override;

 private:
  TfrmMain& window_;
  IUi& ui_;
};

}  // namespace morvex
