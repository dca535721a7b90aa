// The bill family: works reports, GCLQD with its compositions, GCLQDEX, JOINPSQD and
// GCHZ_SPECIAL, on the contents of their data sets.
#include <gtest/gtest.h>

#include <cstring>

#include "reports/kinds/bill_item_reports.h"
#include "reports/kinds/bill_list_reports.h"
#include "reports/kinds/joined_reports.h"
#include "tests/reports/kinds/kinds_test_support.h"

namespace morvex {
namespace {

using kindstest::At;
using kindstest::Bill;
using kindstest::Column;
using kindstest::OnlySet;
using Strings = std::vector<std::string>;

// Builds small projects row by row, runs one report filler on them and compares whole columns of
// the result with literal lists. A test adds rows with Bill, hands the three sets to a Fill
// function through refs(), and reads cells back with At, Column or OnlySet. Bill lines land in
// bill, while the detail rows of a line land in dehl and deqf and point back to it through PID.
// The fillers write into the sets of the Sets object itself, so it has to stay alive until the
// checks are done, and a fresh one is used for each fill.
struct Sets {
  rpt::ReportDataSet bill, deqf, dehl;
  BillDataSets refs() { return {bill, deqf, dehl}; }
};

TEST(BillDataSets, FieldOrderAndTypes) {
  Sets s;
  kindstest::Project p;
  FillWorksReport(*p, WorksTable::kJZGC, s.refs());
  EXPECT_EQ(kindstest::FieldNames(s.bill),
            (Strings{"UID", "FlagLock", "序号", "项目编码", "类别", "名称", "项目特征", "单位", "计算公式",
                     "系数", "数量", "建安单价", "建安合价", "设备费单价", "设备费合价", "人工费", "材料费",
                     "机械费", "其他费", "措施费", "管理费", "规费", "利润", "材料补差", "人工补差", "税金",
                     "单价优惠", "备注", "变量", "主要清单", "单价组合", "定额ID", "取费类别",
                     "主要技术条款编码", "ID"}));
  EXPECT_EQ(kindstest::FieldNames(s.deqf),
            (Strings{"UID", "FlagLock", "序号", "费率名称", "单位", "费率值", "金额", "备注", "PID"}));
  EXPECT_EQ(kindstest::FieldNames(s.dehl),
            (Strings{"UID", "FlagLock", "序号", "编码", "材料名称", "型号规格", "计量单位", "数量", "单价",
                     "限价", "备注", "人材机类别", "PID"}));
  // The indexes below count along the name list above: 0 is UID, 1 FlagLock, 2 序号, 5 名称, 9 系数, 29
  // 主要清单 and 34 ID. A field inserted in the middle shifts all that follow, so both parts must
  // change together.
  const auto& f = s.bill.fields();
  EXPECT_EQ(f[0].width, 38);
  EXPECT_EQ(f[2].width, 255);
  EXPECT_EQ(f[5].kind, rpt::ReportFieldKind::kMemo);
  EXPECT_EQ(f[1].kind, rpt::ReportFieldKind::kInt32);
  EXPECT_EQ(f[9].kind, rpt::ReportFieldKind::kFloat64);
  EXPECT_EQ(f[29].kind, rpt::ReportFieldKind::kBool);
  EXPECT_EQ(f[34].kind, rpt::ReportFieldKind::kInt32);
}

TEST(WorksReports, KindsTakenAndCategories) {
  // The order matters, because the expected IDs are positions in this list. "0", "10", "11", "12",
  // "", "根" and "清费" stand at 6 to 12 and are left out, which explains the jump from 5 to 13 in
  // the ID column. " 8" with its leading space is taken and shown as 清, just like "8".
  const Strings kinds = {"1", "2", "6", "7", "8", "9", "0", "10", "11", "12", "", "根", "清费",
                         "部", "清", "暂", "费", " 8"};
  struct Case {
    WorksTable table;
    Strings categories;
  };
  // The four tables take the same rows and differ only in the category. For kJZGC the stored words
  // 部, 清, 暂 and 费 are shown as they are; for the other three the row stays but its category is
  // empty.
  const Case cases[] = {
      {WorksTable::kJZGC, {"根", "部", "部", "暂", "清", "清费", "部", "清", "暂", "费", "清"}},
      {WorksTable::kJDGC, {"根", "部", "部", "暂", "清", "清费", "", "", "", "", "清"}},
      {WorksTable::kJSGC, {"根", "部", "部", "暂", "清", "清费", "", "", "", "", "清"}},
      {WorksTable::kCSXM, {"根", "部", "部", "暂", "清", "清费", "", "", "", "", "清"}},
  };
  for (const Case& c : cases) {
    kindstest::Project p;
    TFBFXDataList& list = c.table == WorksTable::kJZGC   ? p->JZGC()
                          : c.table == WorksTable::kJDGC ? p->JDGC()
                          : c.table == WorksTable::kJSGC ? p->JSGC()
                                                         : p->CSXM();
    for (const std::string& k : kinds) Bill(list, k);
    Sets s;
    FillWorksReport(*p, c.table, s.refs());
    EXPECT_EQ(Column(s.bill, "类别"), c.categories);
    EXPECT_EQ(Column(s.bill, "ID"), (Strings{"0", "1", "2", "3", "4", "5", "13", "14", "15", "16", "17"}));
    EXPECT_EQ(s.deqf.recordCount(), 0);
    EXPECT_EQ(s.dehl.recordCount(), 0);
  }
}

TEST(WorksReports, EmptyTablesGiveBlankBillLines) {
  // An empty table still gives a form to fill in by hand: 12 blank lines for kJZGC and 18 for each
  // of the others, with nothing set but the category 清.
  for (auto [table, rows] : {std::pair{WorksTable::kJZGC, 12}, std::pair{WorksTable::kJDGC, 18},
                             std::pair{WorksTable::kJSGC, 18}, std::pair{WorksTable::kCSXM, 18}}) {
    kindstest::Project p;
    Sets s;
    FillWorksReport(*p, table, s.refs());
    ASSERT_EQ(s.bill.recordCount(), rows);
    for (int r = 0; r < rows; ++r) {
      EXPECT_TRUE(OnlySet(s.bill, r, {"类别"}));
      EXPECT_EQ(At(s.bill, r, "类别").text(), "清");
    }
  }
  // The table has rows here, although none of them is taken. Blank lines depend on the table being
  // empty, not on the result being empty.
  kindstest::Project p;
  Bill(p->JZGC(), "10");
  Bill(p->JZGC(), "11");
  Sets s;
  FillWorksReport(*p, WorksTable::kJZGC, s.refs());
  EXPECT_EQ(s.bill.recordCount(), 0) << "only quotas: no rows and no blank lines";
}

TEST(WorksReports, ValuesPassAsStored) {
  kindstest::Project p;
  TFBFXDataItem& item = Bill(p->JZGC(), "8", 100, 50);
  TFBFXRecord& r = *item.Data();
  // The bytes 0 to 15 make the byte order visible: the first three groups of the text form are
  // read low byte first (03020100, 0504, 0706), and the last eight bytes keep their order.
  for (int i = 0; i < 16; ++i) r.UID[i] = static_cast<std::uint8_t>(i);
  // The expectations below pin where these two go: Machine (5) is read back under 材料费 and Material
  // (7) under 机械费. The values differ so that a changed mapping shows up.
  r.Machine = 5;
  r.Material = 7;
  r.Materialreserve = 1.5;
  r.LaborReserve = 2.5;
  // NullInteger gets no special treatment: it arrives as the plain number -2147483648 in both a
  // float and an integer column, not as a null cell.
  r.Quantity = NullInteger;
  r.DEID = NullInteger;
  // 2 shows that a non-zero raw value other than 1 also reads as true; the second row, with 0,
  // gives the false case.
  r.Mainflag.Raw = 2;
  r.FlagLock = 13;
  r.RateGroup.Set("组合");
  // A name that fills all 2048 bytes, and characteristics ending in a lone lead byte.
  std::string full;
  for (int i = 0; i < 1024; ++i) full += "\xD6\xD0";
  // The two-byte character 中 repeated 1024 times is exactly 2048 bytes, so no terminating zero is
  // left and reading has to stop at the end of the field.
  std::memcpy(r.Name.Bytes, full.data(), 2048);
  std::string cut;
  for (int i = 0; i < 1023; ++i) cut += "\xD6\xD0";
  // 1023 characters of two bytes plus "a" plus one lead byte again make 2048. The lead byte has no
  // second half, so the expected text ends at "a".
  cut += "a\xD6";
  std::memcpy(r.Attr.Bytes, cut.data(), 2048);
  Bill(p->JZGC(), "8").Data()->Mainflag.Raw = 0;

  Sets s;
  FillWorksReport(*p, WorksTable::kJZGC, s.refs());
  ASSERT_EQ(s.bill.recordCount(), 2);
  EXPECT_EQ(At(s.bill, 0, "UID").text(), "{03020100-0504-0706-0809-0A0B0C0D0E0F}");
  EXPECT_EQ(At(s.bill, 0, "FlagLock").intValue(), 13);
  EXPECT_EQ(At(s.bill, 0, "材料费").floatValue(), 5);
  EXPECT_EQ(At(s.bill, 0, "机械费").floatValue(), 7);
  EXPECT_EQ(At(s.bill, 0, "材料补差").floatValue(), 1.5);
  EXPECT_EQ(At(s.bill, 0, "人工补差").floatValue(), 2.5);
  EXPECT_EQ(At(s.bill, 0, "数量").floatValue(), -2147483648.0);
  EXPECT_EQ(At(s.bill, 0, "定额ID").intValue(), -2147483648LL);
  EXPECT_TRUE(At(s.bill, 0, "主要清单").boolValue());
  EXPECT_FALSE(At(s.bill, 1, "主要清单").boolValue());
  EXPECT_EQ(At(s.bill, 0, "单价组合").text(), "组合");
  std::string fullUtf8, cutUtf8;
  for (int i = 0; i < 1024; ++i) fullUtf8 += "中";
  for (int i = 0; i < 1023; ++i) cutUtf8 += "中";
  cutUtf8 += "a";
  EXPECT_EQ(At(s.bill, 0, "名称").text(), fullUtf8);
  EXPECT_EQ(At(s.bill, 0, "项目特征").text(), cutUtf8);
}

// Rows of the composition cases: kind, Total, EquipmentTotal, DEID, Ratio, Unit.
struct Item {
  std::string kind;
  double total = 0, equipment = 0;
  // With 0 a quota has no identifier to show, so its amount is added to the composition as a
  // number instead of "(id)".
  int deid = 0;
  double ratio = 1;
  std::string unit;
};

// Puts the items into JZGC and returns the composition of each row, quotas included. Each row is
// given the stored text "存" plus its kind, so a result such as "存8" proves that the stored text
// was kept, while "安装费:" at the start proves that a new one was built.
std::vector<std::string> Compositions(const std::vector<Item>& items, bool dealDJZC = false,
                                      std::vector<std::string>* categories = nullptr) {
  kindstest::Project p;
  for (const Item& i : items) {
    Bill(p->JZGC(), i.kind, i.total, i.equipment, i.deid, i.ratio, i.unit).Data()->RateGroup.Set("存" + i.kind);
  }
  Sets s;
  FillBillListReport(*p, s.refs(), dealDJZC);
  if (categories) *categories = Column(s.bill, "类别");
  return Column(s.bill, "单价组合");
}

// A composition starts at a bill row with a non-zero equipment total, collects the quota rows
// after it and is written when the next bill row or the end of the list comes. A quota enters the
// 安装费 part when its Total is positive and the 设备费 part when its EquipmentTotal is, so one quota
// can appear in both. A ratio other than 1 is written behind the identifier, as in "(456)*0.5".
TEST(BillList, CompositionCases) {
  struct Case {
    const char* name;
    std::vector<Item> items;
    std::string expected;  // "单价组合" of row 0
    bool dealDJZC = false;
  };
  // In the worked example the third quota has no identifier, so it counts as 150 * 2 / 100 = 3,
  // where 100 is the number at the front of "100m3". In the last case the sums are 3 * 0.5 / 2 =
  // 0.75 and 8 * 1 / 4 = 2; they stand behind "(7)" although their quotas come first, since
  // numbers are added up and written after the identifiers.
  const Case cases[] = {
      {"worked example",
       {{"8", 100, 50}, {"10", 80, 0, 123, 1}, {"10", 20, 50, 456, 0.5}, {"10", 150, 0, 0, 2, "100m3"}, {"2"}},
       "安装费:(123)+(456)*0.5+3\r\n设备费:(456)*0.5"},
      {"no equipment total", {{"8", 100, 0}, {"10", 80, 0, 123, 1}, {"2"}}, "存8"},
      {"no quota after it", {{"8", 100, 50}, {"2"}}, "安装费:\r\n设备费:"},
      {"divisor 1 for m3", {{"8", 100, 50}, {"10", 40, 0, 0, 1, "m3"}}, "安装费:40\r\n设备费:"},
      {"divisor 1 for no unit", {{"8", 100, 50}, {"10", 40, 0, 0, 1, ""}}, "安装费:40\r\n设备费:"},
      {"divisor 10 for 10t", {{"8", 100, 50}, {"10", 40, 0, 0, 1, "10t"}}, "安装费:4\r\n设备费:"},
      {"divisor 0 adds nothing", {{"8", 100, 50}, {"10", 40, 0, 0, 1, "0m"}}, "安装费:\r\n设备费:"},
      {"divisor beyond 32 bits adds nothing",
       {{"8", 100, 50}, {"10", 40, 0, 0, 1, "99999999999m"}}, "安装费:\r\n设备费:"},
      {"negative quota total adds nothing", {{"8", 100, 50}, {"10", -5, 0, 9, 1}}, "安装费:\r\n设备费:"},
      {"negative bill total still starts", {{"8", -100, 50}, {"10", 5, 0, 9, 1}}, "安装费:(9)\r\n设备费:"},
      {"NullInteger totals count as non-zero",
       {{"9", NullInteger, NullInteger}, {"11", 5, 5, 3, 2}}, "安装费:(3)*2\r\n设备费:(3)*2"},
      {"pending after the last item", {{"7", 1, 1}, {"10", 1, 0, 5, 0.25}}, "安装费:(5)*0.25\r\n设备费:"},
      {"IsDealDJZC keeps RateGroup", {{"8", 100, 50}, {"10", 80, 0, 123, 1}}, "存8", true},
      {" 8 starts nothing", {{" 8", 100, 50}, {"10", 80, 0, 123, 1}}, "存 8"},
      {"sums beside identifiers",
       {{"8", 10, 10}, {"10", 3, 0, 0, 0.5, "2"}, {"10", 0, 8, 0, 1, "4"}, {"10", 1, 1, 7, 1}},
       "安装费:(7)+0.75\r\n设备费:(7)+2"},
  };
  for (const Case& c : cases) {
    const auto got = Compositions(c.items, c.dealDJZC);
    // Stops the test before got[0] is read from an empty vector.
    ASSERT_FALSE(got.empty()) << c.name;
    EXPECT_EQ(got[0], c.expected) << c.name;
  }
  // The quota rows keep their own RateGroup.
  const auto rows = Compositions(
      {{"8", 100, 50}, {"10", 80, 0, 123, 1}, {"10", 20, 50, 456, 0.5}, {"10", 150, 0, 0, 2, "100m3"}, {"2"}});
  EXPECT_EQ(rows, (Strings{"安装费:(123)+(456)*0.5+3\r\n设备费:(456)*0.5", "存10", "存10", "存10", "存2"}));
}

TEST(BillList, CategoriesJoinedIdsAndDetails) {
  std::vector<std::string> categories;
  // Unlike the works reports, this list drops no kind here. "8", "9" and "10" become 清, 清费 and 定,
  // " 8" counts as "8", and "1", "7" and "11" are shown as stored.
  Compositions({{"1"}, {"7"}, {"8"}, {"9"}, {"10"}, {"11"}, {"部"}, {" 8"}}, false, &categories);
  EXPECT_EQ(categories, (Strings{"1", "7", "清", "清费", "定", "11", "部", "清"}));

  kindstest::Project p;
  // The tables are joined in the order JZGC, JDGC, JSGC, CSXM with 3, 2, 4 and 5 rows, so IDs run
  // from 0 to 13. Items(1) of JDGC is therefore row 3 + 1 = 4, the PID expected for its details,
  // and CSXM starts at 9.
  for (int i = 0; i < 3; ++i) Bill(p->JZGC(), "8");
  for (int i = 0; i < 2; ++i) Bill(p->JDGC(), "8");
  for (int i = 0; i < 4; ++i) Bill(p->JSGC(), "8");
  // The loop counter serves as quota identifier, so the five differ and the quota list below keeps
  // them all.
  for (int i = 0; i < 5; ++i) Bill(p->CSXM(), "10", 0, 0, i);
  TFBFXDataItem& withDetails = *p->JDGC().Items(1);
  for (const char* code : {"C1", "C2"}) {
    TDEHLDataItem& c = kindstest::Row(withDetails.DEHL());
    c.Data()->Code.Set(code);
  }
  kindstest::Row(withDetails.DEQF()).Data()->Name.Set("F1");
  Sets s;
  FillBillListReport(*p, s.refs(), false);
  EXPECT_EQ(Column(s.bill, "ID"),
            (Strings{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}));
  EXPECT_EQ(Column(s.dehl, "编码"), (Strings{"C1", "C2"}));
  EXPECT_EQ(Column(s.dehl, "PID"), (Strings{"4", "4"}));
  EXPECT_EQ(Column(s.deqf, "费率名称"), (Strings{"F1"}));
  EXPECT_EQ(Column(s.deqf, "PID"), (Strings{"4"}));

  Sets ex;
  FillQuotaListReport(*p, ex.refs());
  // The quota list keeps the row numbers of the joined list and does not count its own rows from
  // 0.
  EXPECT_EQ(Column(ex.bill, "ID"), (Strings{"9", "10", "11", "12", "13"}));
  EXPECT_EQ(Column(ex.bill, "类别"), (Strings{"定", "定", "定", "定", "定"}));
}

TEST(BillList, EmptyJzgcGivesTwoBlankPasses) {
  kindstest::Project p;
  Sets s;
  FillBillListReport(*p, s.refs(), false);
  // An empty JZGC adds two blank lines, one 清 and one 定, which together bring 22 blank dehl rows
  // and 2 blank deqf rows.
  EXPECT_EQ(Column(s.bill, "类别"), (Strings{"清", "定"}));
  EXPECT_EQ(s.dehl.recordCount(), 22);
  EXPECT_EQ(s.deqf.recordCount(), 2);
  for (int r = 0; r < 2; ++r) EXPECT_TRUE(OnlySet(s.bill, r, {"类别"}));
  for (int r = 0; r < 22; ++r) EXPECT_TRUE(OnlySet(s.dehl, r, {}));

  Bill(p->CSXM(), "8");  // rows elsewhere come first, the passes follow
  Sets t;
  // The CSXM row is no quota and so does not appear, but JZGC is still empty and the two blank
  // lines come anyway.
  FillQuotaListReport(*p, t.refs());
  EXPECT_EQ(Column(t.bill, "类别"), (Strings{"清", "定"}));
  Sets u;
  FillBillListReport(*p, u.refs(), false);
  EXPECT_EQ(Column(u.bill, "类别"), (Strings{"清", "清", "定"}));
  // markNull is needed to tell the real row, whose ID is 0, from the blank lines, whose ID is
  // null.
  EXPECT_EQ(Column(u.bill, "ID", true), (Strings{"0", "<null>", "<null>"}));
}

// A quota identifier is listed once, across all the joined tables: the 77 in CSXM is dropped
// because JZGC had it first. NullInteger counts as an identifier like any other, so row 3 stays
// and row 4 goes. Only the exact kind "10" is taken; " 10" and "11" are passed over but still use
// up IDs 1 and 2.
TEST(QuotaList, FirstRowPerIdentifier) {
  kindstest::Project p;
  Bill(p->JZGC(), "10", 0, 0, 77).Data()->RateGroup.Set("甲");
  Bill(p->JZGC(), " 10", 0, 0, 78);
  Bill(p->JZGC(), "11", 0, 0, 79);
  Bill(p->JZGC(), "10", 0, 0, NullInteger);
  Bill(p->JZGC(), "10", 0, 0, NullInteger);
  Bill(p->CSXM(), "10", 0, 0, 77);
  Bill(p->CSXM(), "10", 0, 0, 80);
  Sets s;
  FillQuotaListReport(*p, s.refs());
  EXPECT_EQ(Column(s.bill, "定额ID"), (Strings{"77", "-2147483648", "80"}));
  EXPECT_EQ(Column(s.bill, "ID"), (Strings{"0", "3", "6"}));
  EXPECT_EQ(Column(s.bill, "单价组合"), (Strings{"甲", "", ""}));
}

// The three headings are there even for an empty project. Below each, 序号 is the position in its
// own table counted from 1, including rows that are left out: the two "8" rows of JZGC are third
// and fifth, hence "3" and "5". The CSXM row adds nothing.
TEST(JoinedItems, HeadingsNumbersAndKinds) {
  kindstest::Project p;
  Sets empty;
  FillJoinedItemsReport(*p, empty.bill);
  EXPECT_EQ(Column(empty.bill, "序号"), (Strings{"一", "二", "三"}));
  EXPECT_EQ(Column(empty.bill, "名称"), (Strings{"建筑工程", "机电设备及安装工程", "金属结构设备及安装工程"}));
  EXPECT_EQ(Column(empty.bill, "变量"), (Strings{"JZGC", "JDGC", "JSGC"}));
  EXPECT_EQ(Column(empty.bill, "主要清单"), (Strings{"True", "True", "True"}));
  for (int r = 0; r < 3; ++r) EXPECT_TRUE(OnlySet(empty.bill, r, {"序号", "名称", "变量", "主要清单"}));
  // This report is given the bill set alone, so the other sets do not even get their fields.
  EXPECT_EQ(empty.deqf.fields().size(), 0u);

  for (const char* k : {"1", "2", "8", "10", "8"}) Bill(p->JZGC(), k);
  for (const char* k : {"9", "清", " 清费 ", "7", "10", "11", "部"}) Bill(p->JDGC(), k);
  Bill(p->CSXM(), "8");
  Sets s;
  FillJoinedItemsReport(*p, s.bill);
  EXPECT_EQ(Column(s.bill, "序号"), (Strings{"一", "3", "5", "二", "1", "2", "3", "三"}));
  EXPECT_EQ(Column(s.bill, "类别"), (Strings{"", "清", "清", "", "9", "清", " 清费 ", ""}));
  EXPECT_EQ(Column(s.bill, "ID", true), Strings(8, "<null>"));
  EXPECT_EQ(Column(s.bill, "主要清单"), (Strings{"True", "False", "False", "True", "False", "False", "False", "True"}));
}

// Rows of kind "2" are taken from JZGC alone and keep their positions 1 and 3. When JZGC is empty,
// 12 blank 清 lines appear, even though JDGC holds a row of kind "2".
TEST(SpecialSummary, KindTwoRowsOfJzgc) {
  kindstest::Project p;
  for (const char* k : {"1", "2", "3", "2", "部", ""}) Bill(p->JZGC(), k);
  Bill(p->JDGC(), "2");
  Sets s;
  FillSpecialSummaryReport(*p, s.refs());
  EXPECT_EQ(Column(s.bill, "ID"), (Strings{"1", "3"}));
  EXPECT_EQ(Column(s.bill, "类别"), (Strings{"2", "2"}));
  EXPECT_EQ(s.dehl.recordCount() + s.deqf.recordCount(), 0);

  kindstest::Project q;
  Bill(q->JDGC(), "2");
  Sets t;
  FillSpecialSummaryReport(*q, t.refs());
  EXPECT_EQ(Column(t.bill, "类别"), Strings(12, "清"));
}

}  // namespace
}  // namespace morvex
