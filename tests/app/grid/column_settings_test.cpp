// Tests of the column settings of one grid: the rows, the choice texts, the order, the one
// rewrite of "GridColumns.ini" and the warning about captions that code looks columns up by.
#include "app/grid/column_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/grid/field_keys.h"
#include "app/grid/grid_designs.h"
#include "app/grid/grid_model.h"
#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
using E = ColumnSettingsEditor;

// The bill grid as designed, with widths 10, 11, ... on screen.
ColumnSource BillSource() {
  ColumnSource source;
  source.grid = "DataViewJZGC";
  source.rowHeight = 22;
  // Every column gets a different width, so a width that lands in the wrong row cannot go
  // unnoticed.
  int width = 10;
  for (const DesignedColumn& column : DesignedColumns("DataViewJZGC"))
    source.columns.push_back({column.name, column.caption, width++});
  return source;
}

TEST(ColumnSettingsTest, ChoicesShowStoredNumbersAndWriteTypedTexts) {
  const auto types = ColumnTypeChoices();
  struct Case {
    const char* text;
    int number;
  };
  // A full list entry gives its number, and a bare integer passes through even when the list lacks
  // it. Everything else gives -1: "2-浮点" begins with a listed number but is not the whole entry
  // "2-浮点型", so the leading 2 is not picked out.
  for (const Case& c : {Case{"0-字符型", 0}, Case{"3-自动增长", 3}, Case{"X", -1}, Case{"7", 7},
                        Case{"-1", -1}, Case{"", -1}, Case{"2-浮点", -1}}) {
    EXPECT_EQ(ChoiceNumber(types, c.text), c.number) << c.text;
  }
  EXPECT_EQ(ChoiceText(types, 2), "2-浮点型");
  // A number outside the list is shown as plain digits, which ChoiceNumber reads back as the same
  // number, so such a value survives a round trip.
  EXPECT_EQ(ChoiceText(types, 7), "7");
  EXPECT_EQ(ChoiceText(types, -1), "-1");
  EXPECT_EQ(ChoiceText(HorizontalAlignmentChoices(), 2), "居中");
  EXPECT_EQ(ChoiceText(VerticalAlignmentChoices(), 1), "下对齐");
}

TEST(ColumnSettingsTest, RowsFollowTheGridWithDefaultsForMissingKeys) {
  TempDir dir;
  const ColumnSource source = BillSource();
  // Nothing has been written to the new directory, so every stored key is missing. Name, caption
  // and width then come from the source, and the remaining cells show their defaults.
  const E editor(source, IniFile(dir / "GridColumns.ini"));
  const SettingsRows& rows = editor.Rows();
  // Children(-1) gives the top-level rows in display order. The size is asserted because the loop
  // below indexes 36 rows.
  ASSERT_EQ(rows.Children(-1).size(), 36u);
  for (int row = 0; row < 36; ++row) {
    EXPECT_EQ(rows.Text(row, E::kName), source.columns[row].name);
    EXPECT_EQ(rows.Text(row, E::kCaption), source.columns[row].caption);
    EXPECT_EQ(rows.Text(row, E::kWidth), std::to_string(10 + row));
    for (int check : {E::kZbVisible, E::kZbLock, E::kTbVisible, E::kTbLock})
      EXPECT_EQ(rows.TickOf(row, check), Tick::kUnchecked);
    EXPECT_EQ(rows.Text(row, E::kType), "0-字符型");
    EXPECT_EQ(rows.Text(row, E::kAlignment), "左对齐");
    EXPECT_EQ(rows.Text(row, E::kVerticalAlignment), "上对齐");
    EXPECT_EQ(rows.Text(row, E::kField), "");
  }
  std::vector<std::string> bill;
  for (const FieldKey& key : KeyList(KeyListId::BILL)) bill.emplace_back(key.key);
  EXPECT_EQ(editor.FieldChoices(), bill);
  EXPECT_EQ(editor.RowHeight, 22);
  EXPECT_EQ(editor.DefaultRows, 0);
}

TEST(ColumnSettingsTest, TheSourceOfAGridModelIsItsColumnsOnScreen) {
  std::vector<GridColumn> columns(2);
  columns[0].name = "CxA";
  columns[0].caption = "甲";
  columns[0].width = 40;
  columns[1].name = "CxB";
  columns[1].caption = "乙";
  // A width of 0 does not drop the column: the source still has to list both.
  columns[1].width = 0;
  const GridModel grid("Foo", columns);
  const ColumnSource source = ColumnSourceOf(grid, 30);
  EXPECT_EQ(source.grid, "Foo");
  EXPECT_EQ(source.rowHeight, 30);
  ASSERT_EQ(source.columns.size(), 2u);
  EXPECT_EQ(source.columns[1].name, "CxB");
  EXPECT_EQ(source.columns[0].caption, "甲");
  EXPECT_EQ(source.columns[0].width, 40);
}

TEST(ColumnSettingsTest, TheLastRowMovedUpTwiceIsWrittenInItsNewPlaceInOneRewrite) {
  TempDir dir;
  const std::string path = dir / "GridColumns.ini";
  // The section name differs from the grid's only in letter case. Ini sections match without
  // regard to case, so the save has to extend this section and not add a second one.
  WriteBytes(path, "; kept\r\n[Other]\r\nA=1\r\n[dataviewjzgc]\r\nX=1\r\n");
  const ColumnSource source = BillSource();
  E editor(source, IniFile(path));
  const int last = 35;
  // Row numbers are stable handles: a move changes the place in Children(-1), not the number. Row
  // 35 passes 34 and then 33, which leaves the end of the order as 32, 35, 33, 34.
  EXPECT_TRUE(editor.Rows().MoveUp(last));
  EXPECT_TRUE(editor.Rows().MoveUp(last));
  EXPECT_EQ(editor.Rows().Children(-1)[33], last);
  // The row now at the bottom cannot go down and the one at the top cannot go up; both calls
  // report false.
  EXPECT_FALSE(editor.Rows().MoveDown(editor.Rows().Children(-1).back()));
  EXPECT_FALSE(editor.Rows().MoveUp(editor.Rows().Children(-1).front()));
  editor.Save(path);

  const IniFile written(path);
  EXPECT_EQ(written.ReadSections(), (std::vector<std::string>{"Other", "dataviewjzgc"}));
  const auto order = [&](int column) {
    // The default of -9 is no possible position, so a key that was never written fails the
    // comparison.
    return written.ReadInteger("DataViewJZGC", source.columns[column].name + "_Order", -9);
  };
  // `_Order` holds the position after the moves, not the row number: column 35 is written as 33,
  // and the two it passed each shift down by one.
  EXPECT_EQ(order(35), 33);
  EXPECT_EQ(order(33), 34);
  EXPECT_EQ(order(34), 35);
  EXPECT_EQ(order(0), 0);
  EXPECT_EQ(written.ReadInteger("DataViewJZGC", "DefaultRowHeight", 0), 22);

  // Every row's keys in order, the grid's three numbers last.
  std::vector<std::string> keys = {"X"};
  // The expected keys follow the order on screen, so the whole block of column 35 comes before
  // that of 33. The older key X stays in front of them all.
  for (const int row : editor.Rows().Children(-1))
    for (const char* suffix : {"_Caption", "_ZBVisibled", "_ZBLock", "_TBVisibled", "_TBLock", "_Type",
                               "_Width", "_Alignment", "_Alignment_Vert", "_Order", "_FlagSave"})
      keys.push_back(source.columns[row].name + suffix);
  keys.insert(keys.end(), {"DefaultRows", "DetailDefaultRows", "DefaultRowHeight"});
  EXPECT_EQ(written.ReadSection("DataViewJZGC"), keys);
  // rfind with position 0 tests for a prefix: the comment, the other section and the old spelling
  // of the section name must come through the rewrite byte for byte.
  EXPECT_EQ(ReadBytes(path).rfind("; kept\r\n[Other]\r\nA=1\r\n[dataviewjzgc]\r\nX=1\r\n", 0), 0u);
}

TEST(ColumnSettingsTest, StoredValuesOutsideTheListsAreShownAndWrittenAsNumbers) {
  TempDir dir;
  const std::string path = dir / "GridColumns.ini";
  // Converted to GBK because that is the encoding the ini file's Chinese text is read in.
  WriteBytes(path, ToGbk("[Foo]\r\nCxA_Type=7\r\nCxA_Alignment=-1\r\nCxA_Alignment_Vert=2\r\n"
                         "CxA_FlagSave=序号\r\nCxA_ZBLock=1\r\nDefaultRows=5\r\n"));
  ColumnSource source;
  source.grid = "Foo";
  source.rowHeight = 22;
  source.columns = {{"CxA", "甲", 50}, {"CxB", "乙", 60}};
  {
    E editor(source, IniFile(path));
    // "Foo" has no key list to offer, yet the stored 序号 is still shown in the field cell below and
    // written back.
    EXPECT_TRUE(editor.FieldChoices().empty());
    EXPECT_EQ(editor.Rows().Text(0, E::kType), "7");
    EXPECT_EQ(editor.Rows().Text(0, E::kAlignment), "-1");
    EXPECT_EQ(editor.Rows().Text(0, E::kVerticalAlignment), "居中");
    EXPECT_EQ(editor.Rows().Text(0, E::kField), "序号");
    EXPECT_TRUE(editor.Rows().Checked(0, E::kZbLock));
    EXPECT_EQ(editor.DefaultRows, 5);
    // "X" is neither a list entry nor a number, so the save writes -1, and that is what the
    // reopened editor shows.
    editor.Rows().SetText(1, E::kType, "X");
    editor.Save(path);
  }
  const IniFile written(path);
  EXPECT_EQ(written.ReadString("Foo", "CxA_Type", ""), "7");
  EXPECT_EQ(written.ReadString("Foo", "CxA_Alignment", ""), "-1");
  EXPECT_EQ(written.ReadString("Foo", "CxA_Alignment_Vert", ""), "2");
  EXPECT_EQ(written.ReadString("Foo", "CxA_FlagSave", ""), "序号");
  EXPECT_EQ(written.ReadString("Foo", "CxB_Type", ""), "-1");
  // No width for CxB was in the file, so the 60 comes from the source.
  EXPECT_EQ(written.ReadString("Foo", "CxB_Width", ""), "60");
  const E reopened(source, written);
  EXPECT_EQ(reopened.Rows().Text(1, E::kType), "-1");
}

TEST(ColumnSettingsTest, RenamingALookedUpCaptionIsAskedAbout) {
  TempDir dir;
  const ColumnSource source = BillSource();
  int main = -1;
  int plain = -1;
  for (int i = 0; i < 36; ++i) {
    if (source.columns[i].caption == "主要清单") main = i;
    if (source.columns[i].caption == "单位") plain = i;
  }
  // Both indexes are used as row numbers below, so a missing caption has to end the test here.
  ASSERT_NE(main, -1);
  ASSERT_NE(plain, -1);
  E editor(source, IniFile(dir / "GridColumns.ini"));
  // 单位 is not a caption that code looks up, so renaming it to another such caption raises no
  // warning.
  editor.Rows().SetText(plain, E::kCaption, "计量单位");
  EXPECT_EQ(editor.Warning(), "");
  editor.Rows().SetText(main, E::kCaption, "主要");
  // Only the looked-up column is listed, although the other one has been renamed by now as well.
  EXPECT_EQ(editor.Warning(), "以下列标题是程序查找列所用的标题，修改后有关功能将找不到该列：\n[" +
                                  source.columns[main].name + "] 主要清单 → 主要\n是否仍然保存？");
  // Another column taking the caption changes the set too.
  editor.Rows().SetText(main, E::kCaption, "主要清单");
  editor.Rows().SetText(plain, E::kCaption, "类别");
  // 类别 is a looked-up caption, so taking it over counts as a change. The old text in the message
  // is 单位 from the source, not the 计量单位 typed in between.
  EXPECT_EQ(editor.Warning(), "以下列标题是程序查找列所用的标题，修改后有关功能将找不到该列：\n[" +
                                  source.columns[plain].name + "] 单位 → 类别\n是否仍然保存？");
}

}  // namespace
}  // namespace morvex
