// The assign of bill items, with their quota contents and charges, over a stand-in reader.
#include <gtest/gtest.h>

#include "data/ut_Global.h"
#include "import/import_assign.h"
#include "platform/text/gbk.h"
#include "tests/import/import_test_support.h"

namespace morvex::importtest {
namespace {

using E = ExchangeTable;

// Runs TFBFXAssgin::AssignBillItems over file rows that form a small tree: a JZBF row is a
// heading, a bill or a quota depending on its Type, and DEHL and DEQF rows hang on it through the
// parent handle. The last argument selects the section and with it the tables that are read. In
// tender mode the tests expect rows of type 10 and above to be dropped along with their contents;
// in bid mode such rows are inserted behind the bill they follow. Most tests fill Bills() first,
// call the step once and then compare order, prices and nested lists.
class BillAssignTest : public ImportTest {
 protected:
  // The step sets the title of an open progress, so one is opened before it is called.
  BillAssignTest() { ui.ShowProgress("", 100, false); }
  TFBFXDataList& Bills() { return project_->JZGC(); }
};

// Reads one column in list order, which checks order and count in the same comparison.
std::vector<std::string> Texts(const TDataList& list, const char* field) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Items(i)->GetText(field));
  return out;
}

// The handle doubles as the link target: content rows name it as their parent. Type is added last,
// so callers list just the columns they care about.
FakeExchangeRow Bill(int handle, int key, const std::string& type,
                     std::vector<std::pair<std::string, std::string>> values = {}) {
  values.emplace_back("Type", type);
  return Row(E::JZBF, handle, Key(key), std::move(values));
}

// Every column holds a value other than 0 or empty, so a column that the step drops is
// recognisable by its default.
const std::vector<std::pair<std::string, std::string>> kPriced = {
    {"Quantity", "12.5"}, {"Fomulas", "10+2.5"}, {"Rate", "5"},          {"Total", "62.5"},
    {"EquipmentRate", "1"}, {"EquipmentTotal", "2"}, {"LimitedRate", "6"}, {"Mainflag", "true"},
    {"Labor", "3"},        {"DEID", "7"},            {"RateClass", "4"}};

// Types 10 and 11 vanish in tender mode, and the content row with parent 4 goes with them. The
// remaining rows differ by kind: headings lose the quantity, bills keep it.
TEST_F(BillAssignTest, TenderKeepsBillRowsBelowKindTen) {
  SetTender(true);
  // Bill 6 follows the two dropped rows and must still arrive, so dropping a row does not end the
  // read.
  FakeReader file({Bill(1, 1, "1", kPriced), Bill(2, 2, "2", kPriced), Bill(3, 3, "8", kPriced),
                   Bill(4, 4, "10", kPriced), Bill(5, 5, "11"), Bill(6, 6, "8", kPriced),
                   Row(E::JZBF_DEHL, 7, Key(7), {}, 4)});
  TFBFXAssgin::AssignBillItems(Bills(), *file, 0);
  EXPECT_EQ(Texts(Bills(), "Type"), (std::vector<std::string>{"1", "2", "8", "8"}));
  EXPECT_EQ(Texts(Bills(), "UID"), (std::vector<std::string>{Key(1), Key(2), Key(3), Key(6)}));
  for (int i = 0; i < 4; ++i) {
    const TFBFXDataItem& r = *Bills().Items(i);
    // Rows 0 and 1 have types 1 and 2, rows 2 and 3 have type 8.
    const bool bill = i >= 2;
    EXPECT_EQ(r.GetNumber("FlagLock"), 9);
    EXPECT_EQ(r.DEHL().Count() + r.DEQF().Count(), 0);
    EXPECT_EQ(r.GetNumber("Quantity"), bill ? 12.5 : 0);
    EXPECT_EQ(r.GetText("Fomulas"), bill ? "10+2.5" : "");
    EXPECT_EQ(r.GetFlag("Mainflag"), bill);
    // The file gives values for all of these, Rate 5 and Labor 3 for example, yet they read 0 for
    // headings and bills alike. LimitedRate is the price column that passes.
    for (const char* f : {"Rate", "Total", "EquipmentRate", "EquipmentTotal", "Labor", "DEID", "RateClass"})
      EXPECT_EQ(r.GetNumber(f), 0) << f;
    EXPECT_EQ(r.GetNumber("LimitedRate"), 6);
    EXPECT_EQ(r.GetNumber("LimitedEquipmentRate"), 0);
  }
  EXPECT_EQ(ui.Progress().Title(), "正在导入分部分项.....");
}

// Shows when a tender import takes unit prices: type 8 depends on g_IsImportQDUnitPrice, and type
// 7 takes them even with the setting off.
TEST_F(BillAssignTest, TenderPricesByKindAndSetting) {
  SetTender(true);
  struct Case {
    std::string type;
    bool unitPrice;
    double rate, quantity;
  };
  // Type 9 takes the rate but no quantity. A leading blank in " 8" does not matter. Texts that are
  // not numbers get neither price nor quantity, even with the setting on.
  const Case cases[] = {{"8", false, 0, 12.5}, {"8", true, 5, 12.5}, {"7", false, 5, 12.5},
                        {"9", true, 5, 0},     {" 8", false, 0, 12.5}, {"abc", true, 0, 0},
                        {"部", false, 0, 0}};
  for (const Case& c : cases) {
    g_IsImportQDUnitPrice = c.unitPrice;
    Bills().Clear();
    FakeReader file({Bill(1, 1, c.type, kPriced)});
    TFBFXAssgin::AssignBillItems(Bills(), *file, 0);
    ASSERT_EQ(Bills().Count(), 1);
    EXPECT_EQ(Bills().Items(0)->GetNumber("Rate"), c.rate) << c.type << c.unitPrice;
    // The equipment prices go together with Rate: either both are taken, giving 5 and 2, or both
    // stay 0.
    EXPECT_EQ(Bills().Items(0)->GetNumber("EquipmentTotal"), c.rate == 0 ? 0 : 2) << c.type;
    EXPECT_EQ(Bills().Items(0)->GetNumber("Quantity"), c.quantity) << c.type;
  }
}

// Traces a complete bid merge: two headings and one bill are found, and two quotas with their
// contents are inserted behind the bill.
TEST_F(BillAssignTest, BidInsertsQuotaRowsAfterTheirBill) {
  SetTender(false);
  AddRow(Bills(), {{"UID", Key(1)}, {"Type", "1"}, {"FlagLock", 6.0}});
  AddRow(Bills(), {{"UID", Key(2)}, {"Type", "2"}, {"FlagLock", 6.0}});
  AddRow(Bills(), {{"UID", Key(3)}, {"Type", "8"}, {"FlagLock", 6.0}, {"Quantity", 4.0},
                   {"Fomulas", "2*2"}, {"Name", "own"}, {"LimitedRate", 8.0}});
  // Handles, not keys, tie contents to quotas: parent 4 is Q1 and parent 7 is Q2. The content rows
  // come from separate tables, so their place between the bills carries no meaning.
  FakeReader file({Bill(1, 1, "1"), Bill(2, 2, "2"), Bill(3, 3, "8", kPriced),
                   Bill(4, 10, "10", {{"Name", "Q1"}, {"DEID", "7"}}),
                   Row(E::JZBF_DEHL, 5, Key(11), {{"Code", "R1"}, {"Quantity", "0.5"}, {"ResourceType", "1"}}, 4),
                   Row(E::JZBF_DEQF, 6, Key(12), {{"Name", "费"}, {"FeeID", "4"}}, 4),
                   Bill(7, 20, "11", {{"Name", "Q2"}}),
                   Row(E::JZBF_DEHL, 8, Key(21), {{"Code", "R2"}}, 7),
                   Row(E::JZBF_DEHL, 9, Key(22), {{"Code", "R3"}}, 7)});
  TFBFXAssgin::AssignBillItems(Bills(), *file, 0);
  // The bill is the anchor for Q1, and Q1 in turn for Q2, which keeps the file order. "own" shows
  // that a found bill keeps its name.
  EXPECT_EQ(Texts(Bills(), "Name"), (std::vector<std::string>{"", "", "own", "Q1", "Q2"}));
  const TFBFXDataItem& b = *Bills().Items(2);
  // The project's own quantity and formula win over 12.5 and 10+2.5, while Rate, Labor and DEID
  // are filled from the file.
  EXPECT_EQ(b.GetNumber("Quantity"), 4);
  EXPECT_EQ(b.GetText("Fomulas"), "2*2");
  EXPECT_EQ(b.GetNumber("Rate"), 5);
  EXPECT_EQ(b.GetNumber("Labor"), 3);
  EXPECT_EQ(b.GetNumber("DEID"), 7);
  // RateClass is 4 in the file but is not carried over, and LimitedRate stays at the project's 8
  // instead of 6.
  EXPECT_EQ(b.GetNumber("RateClass"), 0);
  EXPECT_EQ(b.GetNumber("LimitedRate"), 8);
  EXPECT_EQ(b.GetNumber("FlagLock"), 6);
  const TFBFXDataItem& q1 = *Bills().Items(3);
  // Inserted quotas and their content rows get lock 13, while the found bill keeps lock 6.
  EXPECT_EQ(q1.GetNumber("FlagLock"), 13);
  EXPECT_EQ(q1.GetNumber("DEID"), 7);
  ASSERT_EQ(q1.DEHL().Count(), 1);
  EXPECT_EQ(q1.DEHL().Items(0)->GetText("Code"), "R1");
  EXPECT_EQ(q1.DEHL().Items(0)->GetText("UID"), Key(11));
  EXPECT_EQ(q1.DEHL().Items(0)->GetText("ResourceType"), "1");
  EXPECT_EQ(q1.DEHL().Items(0)->GetNumber("FlagLock"), 13);
  ASSERT_EQ(q1.DEQF().Count(), 1);
  EXPECT_EQ(q1.DEQF().Items(0)->GetNumber("FeeID"), 4);
  EXPECT_EQ(q1.DEQF().Items(0)->GetNumber("FlagLock"), 13);
  const TFBFXDataItem& q2 = *Bills().Items(4);
  // Both rows with parent 7 arrive in handle order, and R1 from the other quota is not among them.
  EXPECT_EQ(Texts(q2.DEHL(), "Code"), (std::vector<std::string>{"R2", "R3"}));
  EXPECT_EQ(q2.DEQF().Count(), 0);
  EXPECT_EQ(q2.GetNumber("LimitedRate"), 0);
}

// Type 7 differs from the type 8 bill above: the found row keeps its own Rate of 1 instead of
// taking 5. Labor is still filled from the file.
TEST_F(BillAssignTest, BidFoundProvisionalSumKeepsPricesAndQuantity) {
  SetTender(false);
  AddRow(Bills(), {{"UID", Key(1)}, {"Type", "7"}, {"Quantity", 4.0}, {"Fomulas", "f"}, {"Rate", 1.0}});
  FakeReader file({Bill(1, 1, "7", kPriced)});
  TFBFXAssgin::AssignBillItems(Bills(), *file, 0);
  const TFBFXDataItem& r = *Bills().Items(0);
  EXPECT_EQ(r.GetNumber("Quantity"), 4);
  EXPECT_EQ(r.GetText("Fomulas"), "f");
  EXPECT_EQ(r.GetNumber("Rate"), 1);
  EXPECT_EQ(r.GetNumber("Labor"), 3);
}

// The anchor sits at index 0, the position easiest to confuse with having no anchor. N and M must
// land between R and B.
TEST_F(BillAssignTest, BidAnchorAtTheFirstRow) {
  SetTender(false);
  AddRow(Bills(), {{"UID", Key(1)}, {"Name", "R"}});
  AddRow(Bills(), {{"UID", Key(2)}, {"Name", "B"}});
  FakeReader file({Bill(1, 1, "1"), Bill(2, 3, "10", {{"Name", "N"}}), Bill(3, 4, "10", {{"Name", "M"}})});
  TFBFXAssgin::AssignBillItems(Bills(), *file, 0);
  EXPECT_EQ(Texts(Bills(), "Name"), (std::vector<std::string>{"R", "N", "M", "B"}));

  // Without an anchor a new row is appended at the end.
  Bills().Clear();
  AddRow(Bills(), {{"UID", Key(1)}, {"Name", "R"}});
  // No file row is found, so there is nothing to insert behind. The rows go to the end, unlike in
  // GCHZ, where such rows go to the top.
  FakeReader fresh({Bill(1, 5, "10", {{"Name", "N"}}), Bill(2, 6, "10", {{"Name", "M"}})});
  TFBFXAssgin::AssignBillItems(Bills(), *fresh, 0);
  EXPECT_EQ(Texts(Bills(), "Name"), (std::vector<std::string>{"R", "N", "M"}));
}

// An empty UID acts as the end of the table in both modes and is not an error.
TEST_F(BillAssignTest, EmptyUidEndsTheSection) {
  for (bool tender : {true, false}) {
    SetTender(tender);
    Bills().Clear();
    // Row 3 is valid and must not arrive. Row 4 has a malformed key that would raise if it were
    // reached, so the clean return shows that reading stopped at row 2.
    FakeReader file({Bill(1, 1, "1"), Row(E::JZBF, 2, "", {{"Type", "2"}}), Bill(3, 3, "2"),
                     Row(E::JZBF, 4, "{bad}", {{"Type", "2"}})});
    TFBFXAssgin::AssignBillItems(Bills(), *file, 0);
    EXPECT_EQ(Texts(Bills(), "UID"), (std::vector<std::string>{Key(1)}));
  }
}

// The key check covers the bill rows and both kinds of content rows.
TEST_F(BillAssignTest, KeysThatAreNotGuidsFail) {
  SetTender(false);
  // In the second and third file the bill itself is valid, and its type 10 is what makes the step
  // go on to the contents with parent 1.
  const std::vector<FakeExchangeRow> files[] = {
      {Bill(1, 1, "8"), Row(E::JZBF, 2, "{bad}", {{"Type", "8"}})},
      {Bill(1, 1, "10"), Row(E::JZBF_DEHL, 2, "x", {}, 1)},
      {Bill(1, 1, "10"), Row(E::JZBF_DEQF, 2, "x", {}, 1)},
  };
  for (const auto& rows : files) {
    Bills().Clear();
    FakeReader file(rows);
    EXPECT_THROW(TFBFXAssgin::AssignBillItems(Bills(), *file, 0), std::runtime_error);
  }
}

TEST_F(BillAssignTest, MachineAndMaterialKeepTheirColumns) {
  SetTender(false);
  // The two values differ, so swapping the columns on the way into the record would show.
  FakeReader file({Bill(1, 1, "8", {{"Machine", "1"}, {"Material", "2"}})});
  TFBFXAssgin::AssignBillItems(Bills(), *file, 0);
  EXPECT_EQ(Bills().Items(0)->Data()->Machine, 1);  // the 材料费 column
  EXPECT_EQ(Bills().Items(0)->Data()->Material, 2);
}

// The section number selects the tables: 1 reads JDBF with its contents and 3 reads CSXM. The
// target list is a separate argument, and the caller has to pass the one that belongs to the
// number.
TEST_F(BillAssignTest, SectionsReadTheirOwnTables) {
  SetTender(false);
  FakeReader file({Row(E::JDBF, 1, Key(1), {{"Type", "10"}, {"Name", "jd"}}),
                   Row(E::JDBF_DEHL, 2, Key(2), {{"Code", "c"}}, 1),
                   Row(E::CSXM, 3, Key(3), {{"Type", "8"}, {"Name", "cs"}}),
                   Row(E::JZBF, 4, Key(4), {{"Type", "8"}})});
  TFBFXAssgin::AssignBillItems(project_->JDGC(), *file, 1);
  TFBFXAssgin::AssignBillItems(project_->CSXM(), *file, 3);
  TFBFXAssgin::AssignBillItems(project_->JSGC(), *file, 2);
  // JZBF has a row under section 0, so the empty list below shows that an unknown number reads
  // nothing and does not fall back to another section.
  TFBFXAssgin::AssignBillItems(project_->JZGC(), *file, 4);  // no such section
  EXPECT_EQ(Texts(project_->JDGC(), "Name"), (std::vector<std::string>{"jd"}));
  EXPECT_EQ(project_->JDGC().Items(0)->DEHL().Count(), 1);
  EXPECT_EQ(Texts(project_->CSXM(), "Name"), (std::vector<std::string>{"cs"}));
  EXPECT_EQ(project_->JSGC().Count(), 0);
  EXPECT_EQ(project_->JZGC().Count(), 0);
}

// Two equal keys in one file must give two rows, as in the plain tables, and the rule also holds
// for the contents below a bill.
TEST_F(BillAssignTest, TwoFileRowsWithOneKeyGiveTwoRows) {
  for (bool tender : {true, false}) {
    SetTender(tender);
    Bills().Clear();
    // Both content rows share Key(9) and the same parent, so they meet in one nested list.
    FakeReader file({Bill(1, 1, "8", {{"Name", "a"}}), Bill(2, 1, "8", {{"Name", "b"}}),
                     Row(E::JZBF_DEHL, 3, Key(9), {}, 2), Row(E::JZBF_DEHL, 4, Key(9), {}, 2)});
    TFBFXAssgin::AssignBillItems(Bills(), *file, 0);
    ASSERT_EQ(Texts(Bills(), "Name"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Bills().Items(0)->GetText("UID"), Key(1));
    EXPECT_NE(Bills().Items(1)->GetText("UID"), Key(1));
    // Tender mode drops the contents, so their keys can be compared in bid mode alone.
    if (!tender) {
      const TDEHLDataList& contents = Bills().Items(1)->DEHL();
      ASSERT_EQ(contents.Count(), 2);
      EXPECT_NE(contents.Items(0)->GetText("UID"), contents.Items(1)->GetText("UID"));
    }
  }
}

TEST_F(BillAssignTest, LongNamesHoldAtMost2047Bytes) {
  SetTender(true);
  std::string name = "a";
  // The text comes to 1 + 1500 * 2 = 3001 GBK bytes, well above the limit.
  for (int i = 0; i < 1500; ++i) name += "中";  // 3001 GBK bytes
  FakeReader file({Bill(1, 1, "8", {{"Name", name}, {"Attr", "特征"}})});
  TFBFXAssgin::AssignBillItems(Bills(), *file, 0);
  const std::string stored = Bills().Items(0)->GetText("Name");
  EXPECT_EQ(GbkLength(stored), 2047u);
  // 1 + 1023 * 2 = 2047, so the limit is met exactly at a character boundary. In UTF-8 that is 1 +
  // 1023 * 3 = 3070 bytes.
  EXPECT_EQ(stored, name.substr(0, 1 + 1023 * 3));
  EXPECT_EQ(Bills().Items(0)->GetText("Attr"), "特征");
}

}  // namespace
}  // namespace morvex::importtest
