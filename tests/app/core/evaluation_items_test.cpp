// The evaluation-items dialog's lists of a project and the hand-over of its OK.
#include "app/core/evaluation_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/uMXData.h"
#include "platform/guid.h"
#include "tests/support/fake_child.h"
#include "tests/support/project_builder.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::AddSampleMaterial;
using testsupport::AddSampleRow;
using testsupport::FakeChild;
using testsupport::TempDir;
using Strings = std::vector<std::string>;

// This is the lowest 32-bit signed value, held as a double. A number field with this value must
// come out as an empty cell, just as a 0 does: a quantity of kEmptyNumber and a quantity of 0 both
// expect "" in the bill list.
constexpr double kEmptyNumber = -2147483648.0;

// One bill row of `type` with its texts, quantity and main-bill flag.
TFBFXDataItem& AddRow(TFBFXDataList& list, std::string_view type, std::string_view code = "",
                      std::string_view name = "", std::string_view attr = "", double quantity = 0,
                      bool mainflag = false) {
  TFBFXDataItem& item =
      AddSampleRow(list, {.type = type, .code = code, .name = name, .quantity = quantity});
  // Attr and Mainflag are not passed to the sample helper, so they are set on the finished row.
  // The row is returned by reference so that a test can read its UID or change it further.
  item.Data()->Attr.Set(attr);
  item.Data()->Mainflag.Set(mainflag);
  return item;
}

// A row's cells with its flag at the flag column ("checked" or "unchecked").
Strings Shown(const EvaluationList& list, std::size_t row) {
  // This works on a copy, so the list stays as built. The flag lives beside the cells, and the
  // cell at flagColumn is overwritten, so the text the builder leaves there is not part of the
  // comparison.
  Strings cells = list.rows[row].cells;
  cells[static_cast<std::size_t>(list.flagColumn)] = list.rows[row].flag ? "checked" : "unchecked";
  return cells;
}

class EvaluationItemsTest : public ::testing::Test {
 protected:
  // dir is declared before db, so the folder exists when the database is built and outlives it.
  TempDir dir;
  TMXDataBase db{dir / "ATemp.dat"};
};

TEST_F(EvaluationItemsTest, BillListsHoldTheBillRowsNumberedFromOneOnEachList) {
  // Rows of types 1, 2 and 10 stand between and before the bills to show that the first cell
  // counts listed rows, not table positions: the type 9 row is sixth in the table and is numbered
  // 3.
  TFBFXDataList& jz = db.JZGC();
  AddRow(jz, "1", "", "建筑工程");
  AddRow(jz, "2", "", "土方工程");
  const Guid first = AddRow(jz, "8", "010101001001", "土方开挖", "一类土", 120.5, true).Data()->UID;
  const Guid second = AddRow(jz, "8", "010101002001", "土方回填", "", 0).Data()->UID;
  AddRow(jz, "10", "F0001", "定额");
  const Guid third = AddRow(jz, "9", "", "其他费用", "", kEmptyNumber).Data()->UID;
  // A second table with one heading and one bill shows that the numbering starts again at 1 on
  // each list.
  AddRow(db.JDGC(), "2", "", "水泵");
  AddRow(db.JDGC(), "8", "500201001001", "水泵安装", "", 5);

  const EvaluationLists lists = BuildEvaluationLists(db);
  const EvaluationList& jzgc = lists[0];
  EXPECT_EQ(jzgc.table, EvaluationTable::kJZGC);
  EXPECT_EQ(jzgc.captions,
            (Strings{"序号", "编号", "名称", "项目特征", "工程量", "是否设置为评审项目", "UID"}));
  EXPECT_EQ(jzgc.flagColumn, 5);
  EXPECT_EQ(jzgc.uidColumn, 6);
  ASSERT_EQ(jzgc.rows.size(), 3u);
  EXPECT_EQ(Shown(jzgc, 0), (Strings{"1", "010101001001", "土方开挖", "一类土", "120.5", "checked",
                                     GuidToString(first)}));
  EXPECT_EQ(Shown(jzgc, 1),
            (Strings{"2", "010101002001", "土方回填", "", "", "unchecked", GuidToString(second)}));
  EXPECT_EQ(Shown(jzgc, 2),
            (Strings{"3", "", "其他费用", "", "", "unchecked", GuidToString(third)}));

  const EvaluationList& jdgc = lists[1];
  EXPECT_EQ(jdgc.table, EvaluationTable::kJDGC);
  // The caption of this list ends in a blank, unlike the same column of the other bill lists, so
  // the comparison must keep it.
  EXPECT_EQ(jdgc.captions[2], "名称 ");
  ASSERT_EQ(jdgc.rows.size(), 1u);
  EXPECT_EQ(jdgc.rows[0].cells[0], "1");
  EXPECT_EQ(jdgc.rows[0].cells[4], "5");
  // A table without rows still gives a list with its captions, so the five lists keep their fixed
  // places in the array.
  for (std::size_t i : {2u, 3u}) {
    EXPECT_EQ(lists[i].captions[2], "名称");
    EXPECT_TRUE(lists[i].rows.empty());
  }
  EXPECT_EQ(lists[2].table, EvaluationTable::kJSGC);
  EXPECT_EQ(lists[3].table, EvaluationTable::kCSXM);
}

TEST(EvaluationBillRowTest, WholeNumbersEightAndNineAndTheKindTextsAreBillRows) {
  // The number may have a leading zero, blank or plus sign, but nothing after it: "08" and " 9"
  // pass, "8 " and "8.0" do not. The kind texts must match exactly, so a blank on either side of 清
  // rules it out.
  const struct {
    const char* type;
    bool listed;
  } cases[] = {
      {"8", true},   {"9", true},     {"08", true},   {" 9", true},   {"+8", true},
      {"清", true},  {"费", true},    {"清费", true}, {"1", false},   {"2", false},
      {"7", false},  {"10", false},   {"11", false},  {"-8", false},  {"部", false},
      {"定", false}, {"清 ", false},  {" 清", false}, {"8.0", false}, {"8 ", false},
      {"", false},   {"清清", false},
  };
  // The brackets make leading and trailing blanks visible in a failure message.
  for (const auto& c : cases)
    EXPECT_EQ(IsEvaluationBillRow(c.type), c.listed) << "[" << c.type << "]";
}

TEST_F(EvaluationItemsTest, BillListsFollowTheRowKind) {
  // The type is also used as the code, so cell 1 of each listed row tells which type got through.
  for (const char* type : {"清", "费", "清费", "08", "部", "定", "清 ", "8.0", ""})
    AddRow(db.CSXM(), type, type);
  const EvaluationLists lists = BuildEvaluationLists(db);
  Strings listed;
  for (const EvaluationRow& row : lists[3].rows) listed.push_back(row.cells[1]);
  EXPECT_EQ(listed, (Strings{"清", "费", "清费", "08"}));
}

TEST_F(EvaluationItemsTest, MaterialListHoldsEveryRowWithItsPrices) {
  TRCJUnitDataList& zycl = db.ZYCL();
  // The three numbers are quantity, price and limit price. Here the 0 is the price, in the next
  // row it is the quantity, and both become empty cells.
  const Guid cement = AddSampleMaterial(zycl, "C001", "水泥", "t", 100, 0, 35.5).Data()->UID;
  zycl.Items(0)->Data()->Spe.Set("P.O 42.5");
  TRCJUnitDataItem& steel = AddSampleMaterial(zycl, "C002", "钢筋", "t", 0, 4000.25, kEmptyNumber);
  // A material's flag comes from PS, while a bill row's flag comes from Mainflag.
  steel.Data()->PS.Set(true);

  const EvaluationLists lists = BuildEvaluationLists(db);
  const EvaluationList& list = lists[4];
  EXPECT_EQ(list.table, EvaluationTable::kZYCL);
  EXPECT_EQ(list.captions, (Strings{"序号", "编号", "名称", "型号规格", "数量", "单价", "限价",
                                    "是否设置为评审项目", "UID"}));
  // Materials have three number columns where the bills have one, which moves the flag from column
  // 5 to 7 and the UID from 6 to 8.
  EXPECT_EQ(list.flagColumn, 7);
  EXPECT_EQ(list.uidColumn, 8);
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(Shown(list, 0), (Strings{"1", "C001", "水泥", "P.O 42.5", "100", "", "35.5",
                                     "unchecked", GuidToString(cement)}));
  EXPECT_EQ(Shown(list, 1), (Strings{"2", "C002", "钢筋", "", "", "4000.25", "", "checked",
                                     GuidToString(steel.Data()->UID)}));
}

TEST_F(EvaluationItemsTest, HandOverCallsEveryListedRowInListAndRowOrder) {
  AddRow(db.JZGC(), "8", "A1", "", "", 1, true);
  // This heading row gets no call, and the row after it is therefore row 1 of the list although it
  // is third in the table.
  AddRow(db.JZGC(), "2");
  AddRow(db.JZGC(), "9", "A2", "", "", 1, true);
  AddRow(db.JDGC(), "清", "B1");
  AddRow(db.CSXM(), "8", "D1", "", "", 1, true);
  AddSampleMaterial(db.ZYCL(), "E1", "", "", 1, 1, 1).Data()->PS.Set(true);
  AddSampleMaterial(db.ZYCL(), "E2", "", "", 1, 1, 1);

  EvaluationLists lists = BuildEvaluationLists(db);
  // Only the built list changes here; the database row still has its flag set. The expected 0 in
  // the first call proves that the hand-over reads the list and not the database.
  lists[0].rows[0].flag = false;  // the person unticks the first JZGC row
  FakeChild child;
  HandOverEvaluation(lists, child);

  const auto uid = [&](std::size_t list, std::size_t row) { return lists[list].Uid(row); };
  // Rows without a flag are handed over too, with 0, so an earlier tick can be taken back. The
  // empty JSGC list makes no call.
  EXPECT_EQ(child.Calls(), (Strings{
                               "SetJZGCMainBills " + uid(0, 0) + " 0",
                               "SetJZGCMainBills " + uid(0, 1) + " 1",
                               "SetJDGCMainBills " + uid(1, 0) + " 0",
                               "SetCSXMMainBills " + uid(3, 0) + " 1",
                               "SetZYCLEvaluateItems " + uid(4, 0) + " 1",
                               "SetZYCLEvaluateItems " + uid(4, 1) + " 0",
                           }));

  TMXDataBase empty(dir / "empty.dat");
  FakeChild none;
  HandOverEvaluation(BuildEvaluationLists(empty), none);
  EXPECT_TRUE(none.Calls().empty());
}

}  // namespace
}  // namespace morvex
