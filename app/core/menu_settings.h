// The menu settings without the dialog: the rows the menu settings dialog "frmMenu" shows
// for the items of the main window's menu bar and toolbar, the warning about unnamed items
// and the one rewrite of "MenuSet.ini".
//
// For an item named N: "_Caption" N + "Caption", and in each of the four profile sections
// "Zb_initialize", "Zb_New", "Tb_initialize" and "tb_new" N + "Visible" and N + "Enabled"
// (truth values, default false). An item without a name (a report item made at run time)
// is written under the name " ".
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/grid/settings_rows.h"

namespace morvex {

class IniFile;

// One item as the main window holds it now, in the order the dialog lists items: every
// item of the menu bar depth first (a submenu before its items; a separator directly on the
// menu bar included, separators inside menus left out), then the toolbar's buttons (its
// separators left out). The Qt side fills these from its live actions.
struct MenuItemSource {
  std::string name;     // component name; empty for an item made at run time
  std::string caption;  // the caption shown now
  int parent = -1;      // the index of the submenu it is in, -1 for a top-level item
};

class MenuSettingsEditor {
 public:
  // The columns: CxTLMenu_Name, CxTLMenu_Caption and the eight flag columns, two a
  // profile in the order of the profile sections.
  enum Column { kName, kCaption, kFirstFlag };
  static std::span<const SettingsColumn> Columns();
  // The four profile sections, spelled as written.
  static std::span<const std::string_view> ProfileSections();

  // One row per item of `items` (each parent listed before its items), flags read from
  // `menuSet`.
  MenuSettingsEditor(const std::vector<MenuItemSource>& items, const IniFile& menuSet);

  SettingsRows& Rows() { return rows_; }
  const SettingsRows& Rows() const { return rows_; }

  // The question asked before saving when the caption of an item without a name was
  // changed (such items are run by caption and nothing applies it); empty otherwise.
  std::string Warning() const;
  // Writes every row in depth-first order: its caption (TspImport's only when it was
  // changed: the side gives that caption), then the eight flags (ticked "1", else "0"),
  // into the file at `path` in one rewrite. Throws morvex::Error when the file cannot be
  // written; it is then unchanged.
  void Save(const std::string& path) const;

 private:
  std::vector<std::string> captions_;  // each row's caption when the dialog opened
  SettingsRows rows_;
};

}  // namespace morvex
