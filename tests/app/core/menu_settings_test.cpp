// Tests of the menu settings over a description of menu items: the rows, the one rewrite of
// "MenuSet.ini", the side's import caption and the unnamed-item warning.
#include "app/core/menu_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// A small menu: a file menu with a three-level submenu, an item made at run time, a
// separator on the menu bar, the import item and two toolbar buttons.
std::vector<MenuItemSource> Items() {
  // The third field is the parent's index in this same list, -1 for the top level. The tests use
  // these indices as row numbers, so inserting an item shifts both.
  return {
      {"TbxFile", "文件(&F)", -1},     // 0
      {"TbxOpen", "打开(&O)", 0},      // 1
      {"TbxSub", "子菜单", 0},         // 2
      {"TbxSubSub", "二级", 2},        // 3
      {"TbxDeep", "三级", 3},          // 4
      {"", "表2-01 a", 2},             // 5: a report item
      {"TbxSep", "", -1},              // 6: a separator on the menu bar
      {"TspImport", "导入招标清单", -1},  // 7
      {"TspNew", "新建", -1},          // 8
  };
}

TEST(MenuSettingsTest, RowsKeepTheTreeOfTheItems) {
  TempDir dir;
  const MenuSettingsEditor editor(Items(), IniFile(dir / "MenuSet.ini"));
  const SettingsRows& rows = editor.Rows();
  EXPECT_EQ(rows.Children(-1), (std::vector<int>{0, 6, 7, 8}));
  // Direct children only: row 4 hangs below row 3 and is not listed here.
  EXPECT_EQ(rows.Children(2), (std::vector<int>{3, 5}));
  EXPECT_EQ(rows.Parent(4), 3);
  // The depth-first order equals the list order only because each subtree is listed right after
  // its parent. Reordering Items() would change this expectation.
  EXPECT_EQ(rows.DepthFirst(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // No "MenuSet.ini" was written to the folder, so every flag column has to start unticked.
  for (int row = 0; row < rows.RowCount(); ++row)
    for (int flag = MenuSettingsEditor::kFirstFlag; flag < rows.ColumnCount(); ++flag)
      EXPECT_EQ(rows.TickOf(row, flag), Tick::kUnchecked);
}

TEST(MenuSettingsTest, SavingANewFileWritesEveryKeyOfEveryRow) {
  TempDir dir;
  const std::string path = dir / "MenuSet.ini";
  const MenuSettingsEditor editor(Items(), IniFile(path));
  editor.Save(path);

  const IniFile written(path);
  // The comparison is exact, so it fixes the order of the sections and their mixed spelling, such
  // as "Zb_New" beside "tb_new".
  EXPECT_EQ(written.ReadSections(),
            (std::vector<std::string>{"_Caption", "Zb_initialize", "Zb_New", "Tb_initialize", "tb_new"}));
  std::vector<std::string> captionKeys;
  std::vector<std::string> flagKeys;
  for (const MenuItemSource& item : Items()) {
    // An unnamed item is stored under a single blank as its name, so row 5 yields the keys "
    // Caption", " Visible" and " Enabled".
    const std::string name = item.name.empty() ? " " : item.name;
    // The import item's caption is left out unless it was edited; its two flags are still written.
    if (name != "TspImport") captionKeys.push_back(name + "Caption");
    if (flagKeys.end() == std::find(flagKeys.begin(), flagKeys.end(), name + "Visible")) {
      flagKeys.push_back(name + "Visible");
      flagKeys.push_back(name + "Enabled");
    }
  }
  EXPECT_EQ(written.ReadSection("_Caption"), captionKeys);
  for (std::string_view section : MenuSettingsEditor::ProfileSections()) {
    EXPECT_EQ(written.ReadSection(section), flagKeys) << section;
    // The default "" differs from "0", so a missing key fails instead of passing as unticked.
    for (const std::string& key : flagKeys) EXPECT_EQ(written.ReadString(section, key, ""), "0");
  }
  EXPECT_EQ(written.ReadString("_Caption", " Caption", ""), "表2-01 a");
}

// Each case prepares a file, makes at most one edit, saves, and reads one key back. The flag
// column kFirstFlag + 7 is 3 * 2 + 1: the Enabled flag of the fourth profile section, "tb_new".
TEST(MenuSettingsTest, EditsAndExistingSectionsAreWrittenWhereTheyBelong) {
  struct Case {
    const char* what;
    std::string before;    // the file before (UTF-8)
    int row;               // the row edited, -1 none
    const char* caption;   // its new caption, nullptr for none
    int flag;              // a flag ticked, -1 none
    const char* section;   // what is read back
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"a caption", "", 1, "打开工程", -1, "_Caption", "TbxOpenCaption", "打开工程"},
      {"an existing upper-case section takes the keys", "[TB_NEW]\r\nTspNewVisible=1\r\n", -1,
       nullptr, -1, "TB_NEW", "TspNewVisible", "1"},
      {"the side's import caption stays when not edited", "[_Caption]\r\nTspImportCaption=导入\r\n",
       -1, nullptr, -1, "_Caption", "TspImportCaption", "导入"},
      {"an edited import caption is written", "", 7, "导入清单", -1, "_Caption", "TspImportCaption",
       "导入清单"},
      {"a ticked flag", "", 8, nullptr, MenuSettingsEditor::kFirstFlag + 7, "tb_new",
       "TspNewEnabled", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir / "MenuSet.ini";
    // The case texts are UTF-8 in the source, while the settings file is stored in GBK.
    if (!c.before.empty()) WriteBytes(path, ToGbk(c.before));
    MenuSettingsEditor editor(Items(), IniFile(path));
    if (c.caption != nullptr) editor.Rows().SetText(c.row, MenuSettingsEditor::kCaption, c.caption);
    // The flag goes to row 8 (TspNew) whatever c.row holds; c.row serves the caption edit alone.
    if (c.flag >= 0) editor.Rows().SetChecked(8, c.flag, true);
    editor.Save(path);
    const IniFile written(path);
    // No case expects "?", so a key that was not written cannot match by accident.
    EXPECT_EQ(written.ReadString(c.section, c.key, "?"), c.value);
    // Position 0 means that the saved file starts with its first section's header, with nothing
    // put before it.
    if (!c.before.empty())
      EXPECT_EQ(FromGbk(ReadBytes(path)).find("[" + written.ReadSections().front() + "]"), 0u);
    // "_Caption" and the four profile sections make five. With "[TB_NEW]" already in the file, a
    // sixth would mean that "tb_new" was added beside it instead of being matched regardless of
    // case.
    const std::vector<std::string> sections = written.ReadSections();
    EXPECT_EQ(sections.size(), 5u);
  }
}

TEST(MenuSettingsTest, AnEditedCaptionOfAnUnnamedItemIsAskedAbout) {
  TempDir dir;
  MenuSettingsEditor editor(Items(), IniFile(dir / "MenuSet.ini"));
  editor.Rows().SetText(1, MenuSettingsEditor::kCaption, "打开工程");
  // Row 1 has a name to store its caption under, so editing it gives no warning. It also stays out
  // of the text expected below, which lists only row 5 with its old and new captions.
  EXPECT_EQ(editor.Warning(), "");
  editor.Rows().SetText(5, MenuSettingsEditor::kCaption, "表2-01 b");
  EXPECT_EQ(editor.Warning(),
            "以下菜单项没有名称，修改的标题不会生效：\n表2-01 a → 表2-01 b\n是否仍然保存？");
}

TEST(MenuSettingsTest, StoredFlagsAreShown) {
  TempDir dir;
  const std::string path = dir / "MenuSet.ini";
  // The section spellings differ from the editor's own, "x" is no tick, and the blank before
  // "Enabled" is part of the key: it belongs to the unnamed row 5.
  WriteBytes(path, "[zb_NEW]\r\nTbxOpenVisible=1\r\nTbxOpenEnabled=x\r\n[Tb_initialize]\r\n Enabled=1\r\n");
  const MenuSettingsEditor editor(Items(), IniFile(path));
  // Each profile section takes two columns, Visible then Enabled. "Zb_New" is the second section,
  // so its pair starts at 1 * 2 = 2.
  const int zbNew = MenuSettingsEditor::kFirstFlag + 2;
  EXPECT_TRUE(editor.Rows().Checked(1, zbNew));
  EXPECT_FALSE(editor.Rows().Checked(1, zbNew + 1));
  // Column 5 is 2 * 2 + 1: the Enabled flag of the third section, "Tb_initialize".
  EXPECT_TRUE(editor.Rows().Checked(5, MenuSettingsEditor::kFirstFlag + 5));
  // Row 0 has no key in the file and stays unticked although its section exists.
  EXPECT_FALSE(editor.Rows().Checked(0, zbNew));
}

}  // namespace
}  // namespace morvex
