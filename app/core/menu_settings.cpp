// The menu settings of the main window.
#include "app/core/menu_settings.h"

#include <array>

#include "platform/ini/ini_file.h"

namespace morvex {
namespace {

// Turns the main window's items into an editable grid and writes the grid back to an INI file. The
// constructor lays down one row per item, keeps each starting caption in `captions_` and reads the
// flags; `Warning` and `Save` later compare the grid with those captions. Flags are located by
// arithmetic: section p of `kProfiles` owns column kFirstFlag + 2p (visible) and the next one
// (enabled), so this array and `kColumns` must keep the same profile order.
constexpr std::array<std::string_view, 4> kProfiles = {"Zb_initialize", "Zb_New", "Tb_initialize",
                                                       "tb_new"};

using K = SettingsCellKind;
constexpr std::array<SettingsColumn, 10> kColumns = {{
    {"CxTLMenu_Name", "", "名称", K::kLabel},
    {"CxTLMenu_Caption", "", "标题", K::kText},
    {"CxTLMenu_ZIV", "招标（初始化）", "可见", K::kCheck},
    {"CxTLMenu_ZIE", "招标（初始化）", "可用", K::kCheck},
    {"CxTLMenu_ZNV", "招标（新建）", "可见", K::kCheck},
    {"CxTLMenu_ZNE", "招标（新建）", "可用", K::kCheck},
    {"CxTLMenu_TVisible", "投标（初始化）", "可见", K::kCheck},
    {"CxTLMenu_Tlock", "投标（初始化）", "可用", K::kCheck},
    {"CxTLMenu_TNV", "投标（新建）", "可见", K::kCheck},
    {"CxTLMenu_TNE", "投标（新建）", "可用", K::kCheck},
}};

// The item whose caption the side sets when the main window is made.
constexpr std::string_view kSideCaptionItem = "TspImport";

// The name an item is written under.
std::string KeyName(const std::string& name) { return name.empty() ? " " : name; }

}  // namespace

std::span<const SettingsColumn> MenuSettingsEditor::Columns() { return kColumns; }
std::span<const std::string_view> MenuSettingsEditor::ProfileSections() { return kProfiles; }

MenuSettingsEditor::MenuSettingsEditor(const std::vector<MenuItemSource>& items,
                                       const IniFile& menuSet)
    : rows_(kColumns) {
  // `captions_` is later indexed by row, so this relies on `AddRow` numbering rows from 0 in call
  // order; `item.parent`, an index into `items`, serves as a row number on the same terms.
  for (const MenuItemSource& item : items) {
    const int row = rows_.AddRow(item.parent);
    rows_.SetText(row, kName, item.name);
    rows_.SetText(row, kCaption, item.caption);
    captions_.push_back(item.caption);
    const std::string name = KeyName(item.name);
    for (std::size_t p = 0; p < kProfiles.size(); ++p) {
      // With kFirstFlag = 2, "tb_new" (p = 3) gets columns 8 and 9.
      const int column = kFirstFlag + 2 * static_cast<int>(p);
      rows_.SetChecked(row, column, menuSet.ReadBool(kProfiles[p], name + "Visible", false));
      rows_.SetChecked(row, column + 1, menuSet.ReadBool(kProfiles[p], name + "Enabled", false));
    }
  }
}

std::string MenuSettingsEditor::Warning() const {
  std::string text;
  for (const int row : rows_.DepthFirst()) {
    if (!rows_.Text(row, kName).empty() || rows_.Text(row, kCaption) == captions_[row]) continue;
    text += "\n" + captions_[row] + " → " + rows_.Text(row, kCaption);
  }
  return SaveAnywayWarning("以下菜单项没有名称，修改的标题不会生效：", text);
}

void MenuSettingsEditor::Save(const std::string& path) const {
  RewriteIniFile(path, [this](IniFile& ini) {
    for (const int row : rows_.DepthFirst()) {
      // Unnamed rows all share the keys of the single blank name.
      const std::string name = KeyName(rows_.Text(row, kName));
      const std::string& caption = rows_.Text(row, kCaption);
      // An untouched TspImport caption came from the side, so writing it would fix it in the file;
      // its flags are still written below.
      if (name != kSideCaptionItem || caption != captions_[row])
        ini.WriteString("_Caption", name + "Caption", caption);
      for (std::size_t p = 0; p < kProfiles.size(); ++p) {
        const int column = kFirstFlag + 2 * static_cast<int>(p);
        ini.WriteBool(kProfiles[p], name + "Visible", rows_.Checked(row, column));
        ini.WriteBool(kProfiles[p], name + "Enabled", rows_.Checked(row, column + 1));
      }
    }
  });
}

}  // namespace morvex
