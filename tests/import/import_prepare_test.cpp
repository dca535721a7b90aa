// The prepare steps over both modes.
#include <gtest/gtest.h>

#include <functional>

#include "import/import_prepare.h"
#include "tests/import/import_test_support.h"

namespace morvex::importtest {
namespace {

// Fills lists of the fixture's project by hand, calls the Prepare function of each table directly,
// without an exchange file, and checks which rows and fields survive. The flag passed in decides
// the outcome: true for tender, false for bid. Tender mode clears the lists tested here except
// JBXX, which loses only its contents. Bid mode differs by table: it empties the list, drops the
// quota rows, resets some fields, or leaves everything alone.
class PrepareTest : public ImportTest {};

// One entry per row in list order, so a single comparison covers count, order and values.
std::vector<std::string> Texts(const TDataList& list, const char* field) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Items(i)->GetText(field));
  return out;
}

// A bill item with one quota charge and one quota content.
void AddBill(TFBFXDataList& list, const std::string& type) {
  // The name is derived from the type, "8" giving "n8", so that a surviving row can be recognised
  // as the one it was before.
  auto& item = AddRow(list, {{"Type", type}, {"Name", "n" + type}});
  AddRow(item.DEQF(), {{"Name", "charge"}});
  AddRow(item.DEHL(), {{"Name", "content"}});
}

// Rows go when their type is exactly "10", "11" or empty. The comparison does not trim or convert:
// " 10", "010" and "11 " all stay.
TEST_F(PrepareTest, BidBillKeepsAllButQuotaRowsInTheirOrder) {
  struct Case {
    std::vector<std::string> types, kept;
  };
  // The last two cases are the edges: a list in which every row goes, and one that is empty to
  // begin with.
  const Case cases[] = {
      {{"8", "10", "", "11", "9"}, {"8", "9"}},
      {{" 10", "010", "10", "11 ", "1"}, {" 10", "010", "11 ", "1"}},
      {{"10", "11", "10"}, {}},
      {{}, {}},
  };
  SetTender(false);
  for (const Case& c : cases) {
    TFBFXDataList& list = project_->JZGC();
    list.Clear();
    for (const auto& t : c.types) AddBill(list, t);
    TFBFXPerpare::Prepare(list, false);
    EXPECT_EQ(Texts(list, "Type"), c.kept);
    // The rows that stay keep their own quota rows and the rest of their record.
    for (int i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.Items(i)->GetText("Name"), "n" + c.kept[static_cast<std::size_t>(i)]);
      // Fatal on a mismatch, because the next line reads the first entry.
      ASSERT_EQ(list.Items(i)->DEQF().Count(), 1);
      EXPECT_EQ(list.Items(i)->DEQF().Items(0)->GetText("Name"), "charge");
      ASSERT_EQ(list.Items(i)->DEHL().Count(), 1);
    }
  }
}

// The type makes no difference in tender mode: the row of type 8, which bid mode would keep, goes
// together with the one of type 10.
TEST_F(PrepareTest, TenderBillIsClearedWithItsSubLists) {
  AddBill(project_->JDGC(), "8");
  AddBill(project_->JDGC(), "10");
  TFBFXPerpare::Prepare(project_->JDGC(), true);
  EXPECT_EQ(project_->JDGC().Count(), 0);
}

// Of the three locks only 6 lets the row be reset; the rows with 11 and with the empty number keep
// their values. Quantity is a text in this list, so its reset value is an empty string and not 0.
TEST_F(PrepareTest, QtxmBidResetsOnlyImportTargets) {
  SetTender(false);
  TOOUnitDataList& list = project_->QTXM();
  for (double lock : {6.0, 11.0, static_cast<double>(NullInteger)})
    AddRow(list, {{"FlagLock", lock}, {"Price", 2.0}, {"Quantity", "3"}, {"Total", 6.0}, {"Name", "x"}});
  TQTXMPerpare::Prepare(list, false);
  EXPECT_EQ(list.Items(0)->GetNumber("Price"), 0);
  EXPECT_EQ(list.Items(0)->GetText("Quantity"), "");
  EXPECT_EQ(list.Items(0)->GetNumber("Total"), 0);
  EXPECT_EQ(list.Items(0)->GetText("Name"), "x");
  for (int i : {1, 2}) {
    EXPECT_EQ(list.Items(i)->GetNumber("Price"), 2);
    EXPECT_EQ(list.Items(i)->GetText("Quantity"), "3");
    EXPECT_EQ(list.Items(i)->GetNumber("Total"), 6);
  }
}

// Bid-mode resets of the summary and the material tables: every row, whatever its lock.
TEST_F(PrepareTest, BidResetsOfSummaryAndMaterials) {
  struct Case {
    TDataList* list;
    std::function<void(TDataList&)> prepare;
    std::vector<const char*> zeroed, kept;
  };
  // The tables differ in what they reset: JGCL loses Quantity and YSPrice but keeps Price and
  // LimitedPrice, while ZYCL and JGJX do the reverse with the prices. Each cast has to name the
  // real class of the list in the same entry.
  const Case cases[] = {
      {&project_->GCHZ(), [](TDataList& l) { TGCHZPerpare::Prepare(static_cast<TOOUnitDataList&>(l), false); },
       {"Total"}, {"Price"}},
      {&project_->ZYCL(), [](TDataList& l) { TZYCLPerpare::Prepare(static_cast<TRCJUnitDataList&>(l), false); },
       {"Quantity", "Price", "LimitedPrice"}, {"MaterialsBC", "SupplyPrice", "YSPrice"}},
      {&project_->JGCL(), [](TDataList& l) { TJGCLPerpare::Prepare(static_cast<TRCJUnitDataList&>(l), false); },
       {"Quantity", "YSPrice"}, {"Price", "LimitedPrice", "MaterialsBC", "SupplyPrice"}},
      {&project_->JGJX(), [](TDataList& l) { TJGJXPerpare::Prepare(static_cast<TRCJUnitDataList&>(l), false); },
       {"Quantity", "Price", "LimitedPrice"}, {"MaterialsBC", "SupplyPrice", "YSPrice"}},
  };
  SetTender(false);
  for (const Case& c : cases) {
    // Lock 11 shields a row in QTXM but has no effect here, so all three rows are expected to be
    // reset.
    for (double lock : {6.0, 11.0, 0.0}) {
      TDataItem& item = *c.list->Items(c.list->Add());
      item.SetNumber("FlagLock", lock);
      // Both groups start at 7, so a 0 afterwards can only come from the prepare step, and a 7
      // shows that the field was left alone.
      for (const char* f : c.zeroed) item.SetNumber(f, 7);
      for (const char* f : c.kept) item.SetNumber(f, 7);
    }
    c.prepare(*c.list);
    ASSERT_EQ(c.list->Count(), 3);
    for (int i = 0; i < 3; ++i) {
      for (const char* f : c.zeroed) EXPECT_EQ(c.list->Items(i)->GetNumber(f), 0) << f;
      for (const char* f : c.kept) EXPECT_EQ(c.list->Items(i)->GetNumber(f), 7) << f;
    }
  }
}

TEST_F(PrepareTest, JbxxTenderEmptiesEveryContentAndNothingElse) {
  TJBXXDataList& list = project_->JBXX();
  AddRow(list, {{"Variable", "X"}, {"Content", "old"}, {"Name", "n"}, {"FlagLock", 6.0}});
  AddRow(list, {{"Variable", "Y"}, {"Content", "old2"}, {"FlagLock", 11.0}});
  // Taken before either call and used twice: bid mode must leave it equal at once, tender mode
  // once the contents are put back.
  std::string before = ProjectImage(*project_);
  TJBXXPerpare::Prepare(list, false);
  EXPECT_EQ(ProjectImage(*project_), before);  // bid mode: nothing
  TJBXXPerpare::Prepare(list, true);
  EXPECT_EQ(Texts(list, "Content"), (std::vector<std::string>{"", ""}));
  // With the old contents restored, an equal image proves that nothing but Content was changed,
  // without naming the other fields.
  for (int i = 0; i < 2; ++i) list.Items(i)->SetText("Content", i == 0 ? "old" : "old2");
  EXPECT_EQ(ProjectImage(*project_), before);
}

// The lists that end empty in both modes, and those that tender mode clears.
TEST_F(PrepareTest, ListsThatEndEmpty) {
  auto& p = *project_;
  // `emptyInBid` tells the lists that bid mode clears as well from those whose rows it keeps and
  // at most resets.
  struct Case {
    TDataList* list;
    std::function<void(bool)> prepare;
    bool emptyInBid;
  };
  const Case cases[] = {
      {&p.LXXM(), [&](bool t) { TLXXMPerpare::Prepare(p.LXXM(), t); }, true},
      {&p.CJHZ(), [&](bool t) { TRCJHZPerpare::Prepare(p.CJHZ(), t); }, true},
      {&p.PHB(), [&](bool t) { TPHBPerpare::Prepare(p.PHB(), t); }, true},
      {&p.PHBCL(), [&](bool t) { TPHBCLPerpare::Prepare(p.PHBCL(), t); }, true},
      {&p.JXTB(), [&](bool t) { TJXTBPerpare::Prepare(p.JXTB(), t); }, true},
      {&p.JXTBCL(), [&](bool t) { TJXTBCLPerpare::Prepare(p.JXTBCL(), t); }, true},
      {&p.FDJ(), [&](bool t) { TFDJPerpare::Prepare(p.FDJ(), t); }, true},
      {&p.SDJ(), [&](bool t) { TSDJPerpare::Prepare(p.SDJ(), t); }, true},
      {&p.DDJ(), [&](bool t) { TDDJPerpare::Prepare(p.DDJ(), t); }, true},
      {&p.SSL(), [&](bool t) { TSSLPerpare::Prepare(p.SSL(), t); }, true},
      {&p.SSLGX(), [&](bool t) { TSSLGXPerpare::Prepare(p.SSLGX(), t); }, true},
      {&p.QTXM(), [&](bool t) { TQTXMPerpare::Prepare(p.QTXM(), t); }, false},
      {&p.GCHZ(), [&](bool t) { TGCHZPerpare::Prepare(p.GCHZ(), t); }, false},
      {&p.ZYCL(), [&](bool t) { TZYCLPerpare::Prepare(p.ZYCL(), t); }, false},
      {&p.JGCL(), [&](bool t) { TJGCLPerpare::Prepare(p.JGCL(), t); }, false},
      {&p.JGJX(), [&](bool t) { TJGJXPerpare::Prepare(p.JGJX(), t); }, false},
      {&p.JZGC(), [&](bool t) { TFBFXPerpare::Prepare(p.JZGC(), t); }, false},
  };
  for (bool tender : {true, false}) {
    SetTender(tender);
    for (const Case& c : cases) {
      // Bid mode leaves rows in some lists, and the project is shared by both rounds, so each case
      // starts from an empty list.
      c.list->Clear();
      for (int i = 0; i < 2; ++i) {
        TDataItem& item = *c.list->Items(c.list->Add());
        // A row without a type would be dropped from the bill in bid mode, and the expected count
        // of 2 would not be met.
        if (c.list == &p.JZGC()) item.SetText("Type", "8");
      }
      c.prepare(tender);
      // The condition covers both operands of the or: LXXM ends with 0 rows in either mode, QTXM
      // with 0 in tender mode and 2 in bid mode.
      EXPECT_EQ(c.list->Count(), tender || c.emptyInBid ? 0 : 2) << (tender ? "tender " : "bid ") << c.list->Layout().name;
    }
  }
}

}  // namespace
}  // namespace morvex::importtest
