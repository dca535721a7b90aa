// Tests of the fee-rate page over a fee grid as designed: the lists, the rates of a
// window's creation, the nature and region choices, the saved choices and the enabled
// state.
#include "app/core/fee_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/grid/grid_model.h"
#include "platform/text/gbk.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::TempDir;
using testsupport::WriteBytes;
using Strings = std::vector<std::string>;

constexpr const char* kSettings =
    "[FlszItems]\r\n"
    "工程性质=甲,乙,\r\n"
    "工程类别=一类,二类,\r\n"
    "计税施工地区=R,S,\r\n"
    "[管理费]\r\n3=8.5\r\n4=9\r\n"
    "[规费]\r\n3=1.2\r\n"
    "[甲(上)]\r\n3=1.5\r\n"
    "[甲(下)]\r\n3=0.5\r\n"
    "[R]\r\n3=9\r\n";

class FeePageTest : public ::testing::Test {
 protected:
  // The grid is a member with its own initializer, so it is ready when this body runs and Col can
  // already search it.
  FeePageTest() {
    // Two fee rows, 费率ID 3 and 4, with a typed 利润 and limits that a handler replaces.
    for (const char* id : {"3", "4"}) {
      // The row count before the insertion is the index of the row that is added at the end.
      const int r = grid->RowCount();
      grid->InsertRows(r, 1);
      grid->SetCellText(r, Col("费率ID"), id);
      grid->SetCellText(r, Col("利润"), "99");
      grid->SetCellText(r, Col("措施费（上限）"), "7");
      grid->SetCellText(r, Col("税金"), "7");
    }
  }

  int Col(std::string_view caption) const {
    const int c = grid->FindColumnByCaption(caption);
    // A missing caption is reported but does not stop the test, because the fatal gtest checks
    // cannot be used in a function that returns a value.
    EXPECT_GE(c, 0) << caption;
    return c;
  }
  // The cells of the column captioned `caption`, row by row.
  Strings Column(std::string_view caption) const {
    Strings cells;
    for (int r = 0; r < grid->RowCount(); ++r) cells.push_back(grid->CellText(r, Col(caption)));
    return cells;
  }
  // A test that does not call this runs without a settings file, which is a case of its own below.
  void WriteSettings(const std::string& text = kSettings) const {
    WriteBytes(dir / "费率设置.ini", ToGbk(text));
  }
  // Each page works on the fixture's one grid, so cells set through one page are still there for
  // the next.
  FeePage MakePage() const { return FeePage(*grid, dir / "费率设置.ini", dir / "FLSZ.ini"); }

  TempDir dir;
  std::unique_ptr<GridModel> grid = MakeGridModel("DataViewflsz");
};

TEST(FeePageItemsTest, EveryItemIsFollowedByAComma) {
  // An item counts only when a comma closes it: "甲,乙" gives 甲 alone, "," gives one empty item, and
  // "甲,,乙," gives three items with an empty one in the middle.
  const struct {
    const char* list;
    Strings items;
  } cases[] = {
      {"甲,乙,", {"甲", "乙"}},
      {"甲,乙", {"甲"}},
      {"", {}},
      {"甲", {}},
      {",", {""}},
      {"甲,,乙,", {"甲", "", "乙"}},
  };
  for (const auto& c : cases) EXPECT_EQ(FeePage::SplitItems(c.list), c.items) << c.list;
}

TEST_F(FeePageTest, CreationFillsTheListsAndTheFeeRatesOverTypedValues) {
  WriteSettings();
  FeePage page = MakePage();
  int changes = 0;
  page.SetChangedHandler([&] { ++changes; });
  // With false the saved choices are not read, so the selections stay empty although the lists are
  // filled. The whole fill is announced by a single change call.
  page.FillFeeSelections(false);
  EXPECT_EQ(page.NatureItems(), (Strings{"甲", "乙"}));
  EXPECT_EQ(page.CategoryItems(), (Strings{"一类", "二类"}));
  EXPECT_EQ(page.RegionItems(), (Strings{"R", "S"}));
  EXPECT_EQ(page.Selections(), FeeSelections{});
  EXPECT_EQ(changes, 1);

  EXPECT_EQ(Column("管理费"), (Strings{"8.5", "9"}));
  EXPECT_EQ(Column("规费"), (Strings{"1.2", ""}));
  EXPECT_EQ(Column("利润"), (Strings{"", ""}));  // no section: typed values go too
  // The limits and the tax rate wait for a choice.
  EXPECT_EQ(Column("措施费（上限）"), (Strings{"7", "7"}));
  EXPECT_EQ(Column("税金"), (Strings{"7", "7"}));
}

TEST_F(FeePageTest, NatureAndRegionSetTheirColumnsByTheFeeRateId) {
  WriteSettings();
  FeePage page = MakePage();
  page.FillFeeSelections(false);

  // The rates are looked up under the picked name: [甲(上)] has 3=1.5 and no key 4, so the first row
  // gets 1.5 and the 7 in the second is emptied.
  page.PickNature("甲");
  EXPECT_EQ(Column("措施费（上限）"), (Strings{"1.5", ""}));
  EXPECT_EQ(Column("措施费（下限）"), (Strings{"0.5", ""}));
  EXPECT_EQ(page.Selections().nature, "甲");

  page.PickRegion("R");
  EXPECT_EQ(Column("税金"), (Strings{"9", ""}));

  // A category sets no cell; an empty choice and the same choice again change nothing.
  grid->SetCellText(0, Col("措施费（上限）"), "typed");
  // The word "typed" marks cells that a repeated lookup would overwrite.
  grid->SetCellText(0, Col("税金"), "typed");
  page.PickCategory("二类");
  EXPECT_EQ(page.Selections().category, "二类");
  // 甲 is already chosen, so no rates are fetched and the marked cells stay. The empty choice that
  // follows clears the selection without touching a cell.
  page.PickNature("甲");
  page.PickNature("");
  page.PickRegion("");
  EXPECT_EQ(Column("措施费（上限）"), (Strings{"typed", ""}));
  EXPECT_EQ(Column("税金"), (Strings{"typed", ""}));
  EXPECT_EQ(page.Selections(), (FeeSelections{"", "二类", ""}));

  // A choice without sections empties its columns.
  page.PickNature("乙");
  // The selection was empty before this pick, so it counts as a new choice. The settings have no
  // section for 乙, and the marked text goes.
  EXPECT_EQ(Column("措施费（上限）"), (Strings{"", ""}));
  EXPECT_EQ(Column("措施费（下限）"), (Strings{"", ""}));
}

TEST_F(FeePageTest, SavedChoicesAreRestoredWithoutAnyHandler) {
  WriteSettings();
  WriteBytes(dir / "FLSZ.ini",
             ToGbk("[费率设置]\r\n工程性质=甲\r\n工程类别=二类\r\n施工地区=R\r\n"));
  FeePage page = MakePage();
  page.FillFeeSelections(true);
  EXPECT_EQ(page.Selections(), (FeeSelections{"甲", "二类", "R"}));
  // Restoring 甲 does not run the pick's lookup, which would have put 1.5 in the first row. Limits
  // and tax in the grid may have been edited since the choice was made and must survive.
  EXPECT_EQ(Column("措施费（上限）"), (Strings{"7", "7"}));  // as saved
  EXPECT_EQ(Column("税金"), (Strings{"7", "7"}));
  EXPECT_EQ(Column("管理费"), (Strings{"8.5", "9"}));       // from the settings

  // Without "FLSZ.ini" the texts are empty.
  FeePage fresh(*grid, dir / "费率设置.ini", dir / "missing.ini");
  fresh.FillFeeSelections(true);
  EXPECT_EQ(fresh.Selections(), FeeSelections{});
}

TEST_F(FeePageTest, WithoutSettingsNothingIsFilledAndALaterChoiceEmptiesItsColumns) {
  // A saved choice exists here, yet it is not restored: without the settings file the fill ends
  // early, with no lists, no selections and no change call.
  WriteBytes(dir / "FLSZ.ini", ToGbk("[费率设置]\r\n工程性质=甲\r\n"));
  FeePage page = MakePage();
  int changes = 0;
  page.SetChangedHandler([&] { ++changes; });
  page.FillFeeSelections(true);
  EXPECT_TRUE(page.NatureItems().empty());
  EXPECT_TRUE(page.CategoryItems().empty());
  EXPECT_TRUE(page.RegionItems().empty());
  EXPECT_EQ(page.Selections(), FeeSelections{});
  EXPECT_EQ(Column("利润"), (Strings{"99", "99"}));
  EXPECT_EQ(changes, 0);

  // A pick is accepted even though the lists are empty. It finds no rates, so its columns are
  // emptied, and each of the two picks is announced once.
  page.PickNature("甲");
  page.PickRegion("R");
  EXPECT_EQ(Column("措施费（上限）"), (Strings{"", ""}));
  EXPECT_EQ(Column("税金"), (Strings{"", ""}));
  EXPECT_EQ(changes, 2);
}

TEST_F(FeePageTest, WithoutAFeeRateIdColumnNoRateIsSet) {
  WriteSettings();
  std::vector<GridColumn> columns;
  for (int c = 0; c < grid->ColumnCount(); ++c) columns.push_back(grid->Column(c));
  // The index is fetched before the caption changes, because afterwards the column can no longer
  // be found by that name.
  const int id = Col("费率ID");
  columns[id].caption = "编号";
  grid->SetColumns(columns);

  FeePage page = MakePage();
  page.FillFeeSelections(false);
  page.PickNature("甲");
  page.PickRegion("R");
  EXPECT_EQ(page.NatureItems(), (Strings{"甲", "乙"}));
  EXPECT_EQ(Column("利润"), (Strings{"99", "99"}));
  // The fixture never fills this column, so empty cells mean here that the rate 8.5 was not
  // written.
  EXPECT_EQ(Column("管理费"), (Strings{"", ""}));
  EXPECT_EQ(Column("措施费（上限）"), (Strings{"7", "7"}));
  EXPECT_EQ(Column("税金"), (Strings{"7", "7"}));
}

TEST_F(FeePageTest, TheChoicesAreEnabledOnTheTenderSideAndInConfigurationMode) {
  FeePage page = MakePage();
  int changes = 0;
  page.SetChangedHandler([&] { ++changes; });
  // The choices are disabled only when neither flag is set.
  const struct {
    bool configMode, tenderSide, enabled;
  } cases[] = {{false, true, true}, {false, false, false}, {true, false, true}, {true, true, true}};
  for (const auto& c : cases) {
    page.ApplyEnabled(c.configMode, c.tenderSide);
    EXPECT_EQ(page.Enabled(), c.enabled) << c.configMode << c.tenderSide;
  }
  // The page starts enabled, so the first case changes nothing. The second disables it, the third
  // enables it again and the fourth leaves it so, which makes two calls for four cases.
  EXPECT_EQ(changes, 2);  // disabled, enabled again
}

}  // namespace
}  // namespace morvex
