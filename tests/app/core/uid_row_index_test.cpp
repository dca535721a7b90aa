// The UID look-up of a grid: its rows in order, kept while only other cells change and
// dropped whenever the rows or the UID cells change.
#include "app/core/uid_row_index.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/grid/grid_model.h"

namespace morvex {
namespace {

using Rows = std::vector<int>;

// A grid of the columns "UID" and "flag" with the UID texts `uids`.
std::unique_ptr<GridModel> MakeGrid(const std::vector<std::string>& uids) {
  std::vector<GridColumn> columns(2);
  columns[0].name = columns[0].caption = "UID";
  columns[1].name = columns[1].caption = "flag";
  auto grid = std::make_unique<GridModel>("DataViewTest", columns);
  grid->InsertRows(0, static_cast<int>(uids.size()));
  for (std::size_t r = 0; r < uids.size(); ++r) grid->SetCellText(static_cast<int>(r), 0, uids[r]);
  return grid;
}

Rows Found(UidRowIndex& index, const std::string& uid) {
  const std::span<const int> rows = index.Rows(0, uid);
  return {rows.begin(), rows.end()};
}

TEST(UidRowIndexTest, GivesEveryRowOfAUidInOrder) {
  const auto grid = MakeGrid({"a", "b", "a", "", "c", "a"});
  UidRowIndex index(*grid);
  EXPECT_FALSE(index.Built());
  EXPECT_EQ(Found(index, "a"), (Rows{0, 2, 5}));
  EXPECT_TRUE(index.Built());
  EXPECT_EQ(Found(index, "c"), (Rows{4}));
  EXPECT_EQ(Found(index, ""), (Rows{3}));
  EXPECT_EQ(Found(index, "A"), Rows{});  // exact text
  EXPECT_EQ(Found(index, "x"), Rows{});
  // Another column's cells leave the index as it is.
  grid->SetCellFlag(0, 1, true);
  EXPECT_TRUE(index.Built());
  // A look-up over another column builds it over that one.
  const std::span<const int> byFlag = index.Rows(1, "True");
  EXPECT_EQ(Rows(byFlag.begin(), byFlag.end()), (Rows{0}));
}

TEST(UidRowIndexTest, ChangesOfTheRowsOrOfTheUidCellsDropIt) {
  const struct {
    const char* change;
    std::function<void(GridModel&)> apply;
    Rows rowsOfA;
  } cases[] = {
      {"insert", [](GridModel& g) { g.InsertRows(0, 1); }, {2, 4}},
      {"remove", [](GridModel& g) { g.RemoveRow(0); }, {0, 2}},
      {"remove several",
       [](GridModel& g) {
         g.RemoveRows(std::vector<int>{0, 2});
       },
       {0, 1}},
      {"move", [](GridModel& g) { g.MoveRow(3, 0); }, {0, 2}},
      {"clear", [](GridModel& g) { g.Clear(); }, {}},
      {"uid cell", [](GridModel& g) { g.SetCellText(0, 0, "a"); }, {0, 1, 3}},
      {"uid fill", [](GridModel& g) { g.FillRow(2).Empty(0); }, {1, 3}},
      {"update",
       [](GridModel& g) {
         GridUpdateScope update(g);
         g.InsertRows(0, 1);
       },
       {2, 4}},
      {"columns",
       [](GridModel& g) {
         std::vector<GridColumn> columns = {g.Column(1), g.Column(0)};
         const int from[] = {1, 0};
         g.ArrangeColumns(columns, from);
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    const auto grid = MakeGrid({"b", "a", "c", "a"});
    UidRowIndex index(*grid);
    EXPECT_EQ(Found(index, "a"), (Rows{1, 3}));
    c.apply(*grid);
    EXPECT_FALSE(index.Built());
    EXPECT_EQ(Found(index, "a"), c.rowsOfA);
  }
}

TEST(UidRowIndexTest, InUpdateModeEveryLookUpReadsTheGrid) {
  const auto grid = MakeGrid({"a", "b"});
  UidRowIndex index(*grid);
  GridUpdateScope update(*grid);
  EXPECT_EQ(Found(index, "b"), (Rows{1}));
  grid->InsertRows(0, 1);  // told to nobody in update mode
  EXPECT_EQ(Found(index, "b"), (Rows{2}));
}

TEST(UidRowIndexTest, LeavesTheGridWhenFreed) {
  const auto grid = MakeGrid({"a"});
  {
    UidRowIndex index(*grid);
    EXPECT_EQ(Found(index, "a"), (Rows{0}));
  }
  grid->InsertRows(0, 1);  // no listener left to tell
  grid->SetCellText(0, 0, "a");
  UidRowIndex again(*grid);
  EXPECT_EQ(Found(again, "a"), (Rows{0, 1}));
}

}  // namespace
}  // namespace morvex
