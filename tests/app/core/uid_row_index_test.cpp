// The UID look-up of a grid: its rows in order, kept while only other cells change and
// dropped whenever the rows or the UID cells change.
#include "app/core/uid_row_index.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "app/grid/grid_model.h"
#include "platform/guid.h"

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

// Row-key cells are found by the braced upper-case text they show, together with text
// cells showing that same text, in grid order; any other spelling finds only the text
// cells that show it exactly.
TEST(UidRowIndexTest, FindsRowKeyCellsByTheTextTheyShow) {
  Guid k1{}, k2{};
  k1[0] = 0xAB;
  k2[15] = 0x0C;
  const std::string upper = GuidToString(k1);
  std::string lower = upper;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  ASSERT_NE(lower, upper);
  const auto grid = MakeGrid({"", upper, "", lower, "", "x", ""});
  for (const int r : {0, 4}) grid->FillRowKey(r, 0, k1);
  for (const int r : {2, 6}) grid->FillRowKey(r, 0, k2);
  UidRowIndex index(*grid);
  const struct {
    std::string uid;
    Rows rows;
  } cases[] = {
      {upper, {0, 1, 4}},
      {lower, {3}},
      {GuidToString(k2), {2, 6}},
      {"x", {5}},
      {"", {}},
      {GuidToString(Guid{}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uid);
    EXPECT_EQ(Found(index, c.uid), c.rows);
  }
}

// Many keys share the table's slots: each one still finds its own rows.
TEST(UidRowIndexTest, KeepsManyKeysApart) {
  constexpr int kKeys = 3000;
  std::vector<GridColumn> columns(1);
  columns[0].name = columns[0].caption = "UID";
  GridModel grid("DataViewTest", columns);
  grid.InsertRows(0, 2 * kKeys);
  const auto keyOf = [](int k) {
    Guid key{};
    key[0] = static_cast<std::uint8_t>(k);  // keys alike but in few bytes
    key[9] = static_cast<std::uint8_t>(k >> 8);
    return key;
  };
  for (int r = 0; r < 2 * kKeys; ++r) grid.FillRowKey(r, 0, keyOf(r % kKeys));
  UidRowIndex index(grid);
  for (int k = 0; k < kKeys; ++k)
    ASSERT_EQ(Found(index, GuidToString(keyOf(k))), (Rows{k, k + kKeys})) << k;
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
