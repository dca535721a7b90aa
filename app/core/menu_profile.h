// The menu profiles: which of the main window's items are shown and enabled, and their
// captions, for a state and side of the menu message, read from "MenuSet.ini".
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/menu_model.h"
#include "app/core/menu_side.h"

namespace morvex {

// The states of the menu message's first parameter that choose a profile (2 acts as 0).
inline constexpr int kMenuStateInitial = 0;
inline constexpr int kMenuStateProjectOpen = 1;

// What a profile sets of one item.
struct MenuItemState {
  std::string caption;
  bool visible = false;
  bool enabled = false;

  friend bool operator==(const MenuItemState&, const MenuItemState&) = default;
};

// The entries a profile sets (every entry of MainMenuEntries but the menu separators), in
// menu order: the 48 items of the menu bar and the toolbar.
std::span<const MenuEntry* const> ProfileEntries();

// The six items side 3 disables: TspSave, TspImport, TspCalCheck, TspCheck, TbxExport, TbxSave.
bool InFixedSet(std::string_view name);

struct MenuPlan {
  // True when the report submenus are rebuilt before the items are set (the view fills them
  // only while a project window is active).
  bool rebuild_report_menus = false;
  // The new state of each entry of ProfileEntries(), in that order.
  std::vector<MenuItemState> items;
  // True when every other item of the menu bar (menu separators and report items) is made
  // shown and enabled too; false leaves them as they are.
  bool show_all_others = false;
};

// The plan of one menu message with first parameter `state` and second `side`, given the
// current `current` state of every entry of ProfileEntries() (same order and size; another
// size throws std::invalid_argument).
//
// - Side 3 reads no file: the fixed set is disabled, everything else stays as it is.
// - Sides 0 and 1 with state 0 or 2 choose "Zb_initialize" / "Tb_initialize", with state 1
//   "Zb_New" / "tb_new" (state 1 also rebuilds the report menus). The file `menu_set_path` is
//   read anew: each item's caption is "_Caption" [name + "Caption"] (default the current
//   caption), its visibility and enabled state the profile's [name + "Visible"] and
//   [name + "Enabled"], each shown or enabled when it is a non-zero integer text (decimal, or
//   "0x" and hexadecimal digits) and hidden or disabled otherwise. A missing file hides and
//   disables every item, keeps the captions and writes "缺少菜单配置文件[" + path + "]" to the
//   log (a log that cannot be written is ignored).
// - Side 2 shows and enables every item (captions kept) and rebuilds the report menus; sides
//   0 and 1 with any other state, and sides 4 and above, do the same without the rebuild.
MenuPlan ComputeMenuPlan(const std::string& menu_set_path, int state, MenuSide side,
                         std::span<const MenuItemState> current);

// The truth of an integer text of "MenuSet.ini": true for a non-zero decimal 32-bit integer
// (blanks allowed in front) or "0x" followed by hexadecimal digits of a non-zero 32-bit
// value; every other text is false.
bool MenuFlagValue(std::string_view text);

}  // namespace morvex
