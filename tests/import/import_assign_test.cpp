// The assign steps of the plain tables over a stand-in reader.
#include <gtest/gtest.h>

#include "data/ut_Global.h"
#include "import/import_assign.h"
#include "import/import_mode.h"
#include "platform/text/gbk.h"
#include "tests/import/import_test_support.h"

namespace morvex::importtest {
namespace {

using E = ExchangeTable;

// Runs the Assign step of one table after another against rows served by a FakeReader and compares
// the project list with the expected merge. A test first picks tender or bid mode with SetTender,
// fills the project list with AddRow and then calls Assign; the mode must be set first because the
// steps read it. File rows meet project rows through their UID, so Key(n) with the same n on both
// sides means a found row and an unknown n a new one. The FlagLock of a found row and the mode
// together decide what may be overwritten in several tables. The fixture shares one project and
// one scripted UI within a test, so loops clear the lists they reuse.
class AssignTest : public ImportTest {
 protected:
  // The steps write their title into the current progress, so one is opened here with an empty
  // title. Whatever ProgressText returns later was therefore set by a step.
  AssignTest() { ui.ShowProgress("", 100, false); }
  std::string ProgressText() const { return ui.Progress().Title(); }
};

// Collects one column in list order, so a single comparison checks row count, position and content
// together.
std::vector<std::string> Texts(const TDataList& list, const char* field) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Items(i)->GetText(field));
  return out;
}

// Pins down which FlagLock values let an import overwrite a row. The other tests build on it: they
// use lock 11 for a row open in tender mode and lock 6 for one open in bid mode.
TEST_F(AssignTest, IsImportTargetByLockAndMode) {
  struct Case {
    std::int32_t lock;
    bool tender, bid;
  };
  // Columns are lock, tender, bid. Locks -1 and 3 are open in both modes, 1, 11 and 20 in tender
  // mode alone, 2, 6 and 10 in bid mode alone. The rest, including the empty value NullInteger,
  // are open in neither.
  const Case cases[] = {{-2, false, false}, {-1, true, true},   {0, false, false},  {1, true, false},
                        {2, false, true},   {3, true, true},    {4, false, false},  {5, false, false},
                        {6, false, true},   {10, false, true},  {11, true, false},  {20, true, false},
                        {21, false, false}, {NullInteger, false, false}};
  // Both modes are asked for the same lock, so a rule that ignored the mode would fail on rows
  // such as 6 or 11.
  for (const Case& c : cases) {
    SetTender(true);
    EXPECT_EQ(IsImportTarget(c.lock), c.tender) << c.lock;
    SetTender(false);
    EXPECT_EQ(IsImportTarget(c.lock), c.bid) << c.lock;
  }
  g_SetInfo->MakSide = 2;  // any value but 0 is tender mode
  EXPECT_TRUE(IsTenderMode());
}

// In bid mode a new file row is placed behind the file row before it, not at the end of the list.
// The row handled last serves as the anchor, whether it was found or inserted.
TEST_F(AssignTest, GchzBidAnchoredMerge) {
  SetTender(false);
  TOOUnitDataList& list = project_->GCHZ();
  // Names come out as A, B and C for keys 1 to 3. Lock 6 makes the rows targets in bid mode, and
  // Level 2 differs from the file's 7 so that an unwanted overwrite shows.
  for (int k : {1, 2, 3})
    AddRow(list, {{"UID", Key(k)}, {"Name", std::string(1, static_cast<char>('A' + k - 1))},
                  {"FlagLock", 6.0}, {"Level", 2.0}});
  // The file alternates found and new keys: 1 is found, 24 is new, 2 is found, 25 is new. Project
  // row 3 is absent from the file and must survive.
  FakeReader reader({Row(E::GCHZ, 1, Key(1), {{"Name", "fileA"}, {"Total", "1"}, {"iLevel", "7"}}),
                     Row(E::GCHZ, 2, Key(24), {{"Name", "X"}, {"Total", "2"}, {"iLevel", "7"}}),
                     Row(E::GCHZ, 3, Key(2), {{"Name", "fileB"}, {"Total", "3"}}),
                     Row(E::GCHZ, 4, Key(25), {{"Name", "Y"}, {"Total", "4"}, {"Unit", "u"}})});
  TGCHZAssgin::Assign(list, *reader);
  // Row 1 anchors X behind A, then row 2 moves the anchor to B and Y follows it. C has no file row
  // and ends up last. The names A and B also show that fileA and fileB were not taken.
  EXPECT_EQ(Texts(list, "Name"), (std::vector<std::string>{"A", "X", "B", "Y", "C"}));
  EXPECT_EQ(Texts(list, "UID"), (std::vector<std::string>{Key(1), Key(24), Key(2), Key(25), Key(3)}));
  // Found and target in bid mode: only Total; inserted in bid mode: no Level.
  EXPECT_EQ(list.Items(0)->GetNumber("Total"), 1);
  // The file row for key 1 carries iLevel 7, yet the project row stays at 2: a found row does not
  // take the level in bid mode.
  EXPECT_EQ(list.Items(0)->GetNumber("Level"), 2);
  EXPECT_EQ(list.Items(0)->GetNumber("FlagLock"), 6);
  for (int i : {1, 3}) {
    // Lock 13 marks rows inserted in bid mode; the tender test below expects 9 for the same table.
    EXPECT_EQ(list.Items(i)->GetNumber("FlagLock"), 13);
    EXPECT_EQ(list.Items(i)->GetNumber("Level"), 0);
  }
  EXPECT_EQ(list.Items(3)->GetText("Unit"), "u");
  EXPECT_EQ(ProgressText(), "正在导入工程汇总.....");

  // A first file row that is new lands at the top.
  FakeReader second({Row(E::GCHZ, 1, Key(26), {{"Name", "Top"}}), Row(E::GCHZ, 2, Key(27), {{"Name", "Next"}})});
  // Neither key is in the list and no file row precedes Top, so it has no anchor and goes to index
  // 0. Top then becomes the anchor for Next, which keeps the file order at the head of the list.
  TGCHZAssgin::Assign(list, *second);
  EXPECT_EQ(Texts(list, "Name"), (std::vector<std::string>{"Top", "Next", "A", "X", "B", "Y", "C"}));
}

// Contrasts a locked and an open row in tender mode. Lock 6 is no target there, so the first row
// keeps every checked column; lock 11 is one, so the second row takes Unit and Level but keeps its
// own Name and Total.
TEST_F(AssignTest, GchzTenderTakesLevelAndNoTargetKeepsRow) {
  SetTender(true);
  TOOUnitDataList& list = project_->GCHZ();
  AddRow(list, {{"UID", Key(1)}, {"Name", "locked"}, {"FlagLock", 6.0}, {"Unit", "old"}});
  AddRow(list, {{"UID", Key(2)}, {"Name", "open"}, {"FlagLock", 11.0}, {"Unit", "old"}, {"Total", 5.0}});
  // Both found rows get the same new Unit and Name, so the difference in the result comes from the
  // lock alone.
  FakeReader reader({Row(E::GCHZ, 1, Key(1), {{"Unit", "new"}, {"Name", "file"}}),
                     Row(E::GCHZ, 2, Key(2), {{"Unit", "new"}, {"Name", "file"}, {"Total", "9"}, {"iLevel", "3"}}),
                     Row(E::GCHZ, 3, Key(3), {{"Name", "new"}, {"Total", "9"}, {"iLevel", "4"}})});
  TGCHZAssgin::Assign(list, *reader);
  // The third entry is empty because the file gives no Unit for the new row.
  EXPECT_EQ(Texts(list, "Unit"), (std::vector<std::string>{"old", "new", ""}));
  EXPECT_EQ(Texts(list, "Name"), (std::vector<std::string>{"locked", "open", "new"}));
  // An open row keeps its Total of 5 against the file's 9, whereas the new row below takes 9.
  EXPECT_EQ(list.Items(1)->GetNumber("Total"), 5);
  EXPECT_EQ(list.Items(1)->GetNumber("Level"), 3);
  EXPECT_EQ(list.Items(2)->GetNumber("Level"), 4);
  EXPECT_EQ(list.Items(2)->GetNumber("Total"), 9);
  EXPECT_EQ(list.Items(2)->GetNumber("FlagLock"), 9);
}

// New rows lose Price and Total in tender mode unless their Variable is YSST_QTXM_YLJ. The two
// classes differ in Quantity: TQTXMAssgin blanks it on ordinary rows, TQTXMAssgin_Tilvan keeps it.
TEST_F(AssignTest, QtxmTenderReserveRowBothVariants) {
  SetTender(true);
  // The flag selects the class: true runs TQTXMAssgin, false runs TQTXMAssgin_Tilvan.
  for (bool quantities : {true, false}) {
    TOOUnitDataList& list = project_->QTXM();
    list.Clear();
    // The rows differ in key and in the letter case of Variable. The lower-case one is treated as
    // an ordinary row, so the comparison must stay case-sensitive here, unlike in JbxxRules.
    FakeReader reader({Row(E::QTXM, 1, Key(1), {{"Variable", "YSST_QTXM_YLJ"}, {"Quantity", "2"}, {"Price", "3"}, {"Total", "6"}}),
                       Row(E::QTXM, 2, Key(2), {{"Variable", "ysst_qtxm_ylj"}, {"Quantity", "2"}, {"Price", "3"}, {"Total", "6"}})});
    if (quantities)
      TQTXMAssgin::Assign(list, *reader);
    else
      TQTXMAssgin_Tilvan::Assign(list, *reader);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->GetText("Quantity"), "2");
    EXPECT_EQ(list.Items(0)->GetNumber("Price"), 3);
    EXPECT_EQ(list.Items(0)->GetNumber("Total"), 6);
    EXPECT_EQ(list.Items(1)->GetNumber("Price"), 0);
    EXPECT_EQ(list.Items(1)->GetNumber("Total"), 0);
    EXPECT_EQ(list.Items(1)->GetText("Quantity"), quantities ? "" : "2");
    EXPECT_EQ(list.Items(1)->GetNumber("FlagLock"), 9);
  }
}

// Covers rows that already exist and are open in the mode under test, and shows which side wins
// for five columns.
TEST_F(AssignTest, QtxmFoundRowsByVariantAndMode) {
  struct Case {
    bool tender, quantities;
    const char* variable;
    std::vector<std::string> expect;  // Unit, Quantity, Price, Remark, Variable
  };
  // In tender mode Unit and Remark come from the file, and Price only for the reserve variable.
  // Quantity follows that rule in TQTXMAssgin, while the other class takes Quantity and Variable
  // as well. In bid mode both classes keep Unit and Variable and take Quantity, Price and Remark.
  const Case cases[] = {
      {true, true, "YSST_QTXM_YLJ", {"fu", "2", "3", "fr", "old"}},
      {true, true, "other", {"fu", "q", "1", "fr", "old"}},
      {true, false, "other", {"fu", "2", "1", "fr", "other"}},
      {false, true, "other", {"u", "2", "3", "fr", "old"}},
      {false, false, "other", {"u", "2", "3", "fr", "old"}},
  };
  for (const Case& c : cases) {
    SetTender(c.tender);
    TOOUnitDataList& list = project_->QTXM();
    list.Clear();
    // The lock follows the mode, 11 for tender and 6 for bid, so the row is a target in every
    // case. Its old values differ from the file's, which makes the origin of a value visible.
    AddRow(list, {{"UID", Key(1)}, {"FlagLock", c.tender ? 11.0 : 6.0}, {"Unit", "u"}, {"Quantity", "q"},
                  {"Price", 1.0}, {"Remark", "r"}, {"Variable", "old"}});
    FakeReader reader({Row(E::QTXM, 1, Key(1), {{"Unit", "fu"}, {"Quantity", "2"}, {"Price", "3"}, {"Remark", "fr"},
                                                {"Variable", c.variable}, {"iLevel", "4"}})});
    if (c.quantities)
      TQTXMAssgin::Assign(list, *reader);
    else
      TQTXMAssgin_Tilvan::Assign(list, *reader);
    const TDataItem& r = *list.Items(0);
    // Price goes through int because std::to_string on a double would give "3.000000" instead of
    // "3".
    EXPECT_EQ((std::vector<std::string>{r.GetText("Unit"), r.GetText("Quantity"),
                                        std::to_string(static_cast<int>(r.GetNumber("Price"))),
                                        r.GetText("Remark"), r.GetText("Variable")}),
              c.expect)
        << c.tender << c.quantities << c.variable;
    // Level is taken from iLevel in all five cases, whichever class and mode are used.
    EXPECT_EQ(r.GetNumber("Level"), 4);
  }
}

// Basic information is only updated, never extended. One file row is special: the one whose
// Variable is yssoftcode feeds g_PrjAttri->SoftCode instead of a list row.
TEST_F(AssignTest, JbxxRules) {
  // An empty list changes nothing, not even the software code.
  g_PrjAttri->SoftCode = "before";
  // The file does hold a software code, so the unchanged "before" shows that the step ends early
  // on an empty list.
  FakeReader soft({Row(E::JBXX, 1, Key(9), {{"Variable", "yssoftcode"}, {"Content", " SN-42\t"}})});
  TJBXXAssgin::Assign(project_->JBXX(), *soft);
  EXPECT_EQ(g_PrjAttri->SoftCode, "before");
  EXPECT_EQ(project_->JBXX().Count(), 0);

  struct Case {
    bool tender;
    double lock;
    const char* variable;
    bool taken;
  };
  // Lock 11 is closed in bid mode, yet YSST_GCHZ_HJ gets through, with spaces trimmed and case
  // ignored, while YSST_QTXM_HH does not. The exception does not hold in tender mode, where the
  // same variable on closed lock 6 is refused. With an open lock any variable is taken.
  const Case cases[] = {{false, 11, " ysst_gchz_hj ", true}, {false, 11, "YSST_QTXM_HH", false},
                        {true, 6, "YSST_GCHZ_HJ", false},    {true, 11, "any", true},
                        {false, 6, "any", true}};
  for (const Case& c : cases) {
    SetTender(c.tender);
    project_->JBXX().Clear();
    AddRow(project_->JBXX(), {{"UID", Key(1)}, {"FlagLock", c.lock}, {"Content", "old"}, {"Variable", "v"}});
    // The first file row shares its key with the project row. The second has an unknown key but
    // still delivers the software code, stripped of the blank and the tab around it.
    FakeReader reader({Row(E::JBXX, 1, Key(1), {{"Variable", c.variable}, {"Content", "new"}}),
                       Row(E::JBXX, 2, Key(2), {{"Variable", "yssoftcode"}, {"Content", " SN-42\t"}})});
    TJBXXAssgin::Assign(project_->JBXX(), *reader);
    ASSERT_EQ(project_->JBXX().Count(), 1);  // never adds a row
    EXPECT_EQ(project_->JBXX().Items(0)->GetText("Content"), c.taken ? "new" : "old") << c.variable;
    // The match goes by UID and only Content changes; the row keeps its own Variable even when the
    // file's content was taken.
    EXPECT_EQ(project_->JBXX().Items(0)->GetText("Variable"), "v");
    EXPECT_EQ(g_PrjAttri->SoftCode, "SN-42");
    // Cleared so that the next case cannot pass on the value left by this one.
    g_PrjAttri->SoftCode.clear();
  }
  EXPECT_EQ(ProgressText(), "正在导入基本信息.....");
}

// Follows the material tables through both modes: the tender part fills ZYCL, and the bid part
// merges a second file into those same rows. JGCL and JGJX then show how their treatment of locks
// and unknown keys differs.
TEST_F(AssignTest, MaterialsAppendByMode) {
  SetTender(true);
  TRCJUnitDataList& zycl = project_->ZYCL();
  // The file gives numbers on purpose, Quantity 5, Price 6 and MaterialsBC 7. They must all read 0
  // afterwards, since tender mode takes the texts and drops the amounts.
  FakeReader tenderFile({Row(E::ZYCL, 1, Key(1), {{"Code", "M1"}, {"Quantity", "5"}, {"Price", "6"}, {"Remark", "r"}}),
                         Row(E::ZYCL, 2, Key(2), {{"Code", "M2"}, {"MaterialsBC", "7"}})});
  TZYCLAssgin::Assign(zycl, *tenderFile);
  ASSERT_EQ(zycl.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const TDataItem& r = *zycl.Items(i);
    EXPECT_TRUE(r.GetFlag("PSCL"));
    EXPECT_EQ(r.GetNumber("FlagLock"), 9);
    for (const char* f : {"Quantity", "Price", "LimitedPrice", "MaterialsBC", "SupplyPrice", "YSPrice"})
      EXPECT_EQ(r.GetNumber(f), 0) << f;
  }
  EXPECT_EQ(Texts(zycl, "Code"), (std::vector<std::string>{"M1", "M2"}));
  EXPECT_EQ(zycl.Items(0)->GetText("UID"), Key(1));

  SetTender(false);
  // Row 1 is given lock 0, which is open in neither mode, and a SupplyPrice the file does not
  // have. It is the row that the bid file finds through Key(2).
  zycl.Items(0)->SetNumber("FlagLock", 6);
  zycl.Items(1)->SetNumber("FlagLock", 0);
  zycl.Items(1)->SetNumber("SupplyPrice", 4);
  FakeReader bidFile({Row(E::ZYCL, 1, Key(2), {{"Code", "file"}, {"Quantity", "5"}, {"Price", "6"},
                                               {"LimitedPrice", "7"}, {"MaterialsBC", "8"}}),
                      Row(E::ZYCL, 2, Key(3), {{"Code", "M3"}, {"Quantity", "1"}, {"Price", "2"}})});
  TZYCLAssgin::Assign(zycl, *bidFile);
  ASSERT_EQ(zycl.Count(), 3);
  // The numbers arrive although lock 0 is no import target, so this table does not guard them by
  // the lock. Code stays M2, and the lock itself is left alone.
  const TDataItem& found = *zycl.Items(1);
  EXPECT_EQ(found.GetText("Code"), "M2");
  EXPECT_EQ(found.GetNumber("Quantity"), 5);
  EXPECT_EQ(found.GetNumber("LimitedPrice"), 7);
  EXPECT_EQ(found.GetNumber("MaterialsBC"), 8);
  // The old value 4 does not survive: the file row has no SupplyPrice, and the column ends at 0.
  EXPECT_EQ(found.GetNumber("SupplyPrice"), 0);
  EXPECT_EQ(found.GetNumber("FlagLock"), 0);
  const TDataItem& added = *zycl.Items(2);
  EXPECT_EQ(added.GetText("Code"), "M3");
  EXPECT_EQ(added.GetNumber("Price"), 2);
  // A row appended in bid mode is told apart from a tender row by lock 13 instead of 9 and by a
  // PSCL flag that is not set.
  EXPECT_EQ(added.GetNumber("FlagLock"), 13);
  EXPECT_FALSE(added.GetFlag("PSCL"));

  // JGCL bid: a found row takes lock 13, an unknown one is skipped; JGJX keeps locks.
  TRCJUnitDataList& jgcl = project_->JGCL();
  // Price 3 has no counterpart in the file row, so the 0 expected below shows that an existing
  // number is reset and not kept.
  AddRow(jgcl, {{"UID", Key(1)}, {"FlagLock", 6.0}, {"Price", 3.0}});
  FakeReader jgclFile({Row(E::JGCL, 1, Key(1), {{"Quantity", "2"}, {"YSPrice", "9"}}), Row(E::JGCL, 2, Key(5))});
  TJGCLAssgin::Assign(jgcl, *jgclFile);
  ASSERT_EQ(jgcl.Count(), 1);
  EXPECT_EQ(jgcl.Items(0)->GetNumber("FlagLock"), 13);
  EXPECT_EQ(jgcl.Items(0)->GetNumber("YSPrice"), 9);
  EXPECT_EQ(jgcl.Items(0)->GetNumber("Price"), 0);
  TRCJUnitDataList& jgjx = project_->JGJX();
  // Same setup as for JGCL, but here the found row must keep lock 6 while its numbers change.
  // Key(5) is unknown and skipped in both tables.
  AddRow(jgjx, {{"UID", Key(1)}, {"FlagLock", 6.0}});
  FakeReader jgjxFile({Row(E::JGJX, 1, Key(1), {{"Quantity", "2"}, {"Price", "9"}}), Row(E::JGJX, 2, Key(5))});
  TJGJXAssgin::Assign(jgjx, *jgjxFile);
  ASSERT_EQ(jgjx.Count(), 1);
  EXPECT_EQ(jgjx.Items(0)->GetNumber("FlagLock"), 6);
  EXPECT_EQ(jgjx.Items(0)->GetNumber("Price"), 9);
  // Several steps ran in this test, and the title is the one set by the last of them.
  EXPECT_EQ(ProgressText(), "正在导入甲供机械.....");
}

// An unknown key is appended in tender mode, whereas the bid part above skips it. SupplyPrice and
// SupplyCondition are kept, while YSPrice 9 and Quantity 2 from the file are dropped to 0.
TEST_F(AssignTest, JgclTenderTakesSupplyPrice) {
  SetTender(true);
  FakeReader file({Row(E::JGCL, 1, Key(1), {{"SupplyPrice", "4"}, {"YSPrice", "9"}, {"Quantity", "2"},
                                            {"SupplyCondition", "sc"}, {"TC", "tc"}})});
  TJGCLAssgin::Assign(project_->JGCL(), *file);
  const TDataItem& r = *project_->JGCL().Items(0);
  EXPECT_EQ(r.GetNumber("SupplyPrice"), 4);
  EXPECT_EQ(r.GetNumber("YSPrice"), 0);
  EXPECT_EQ(r.GetNumber("Quantity"), 0);
  EXPECT_EQ(r.GetText("SupplyCondition"), "sc");
  EXPECT_EQ(r.GetNumber("FlagLock"), 9);
}

// Checks for the remaining tables which key, lock and empty-number value a row gets when it is
// appended in bid mode.
TEST_F(AssignTest, BidAppendsKeysLocksAndEmptyNumbers) {
  SetTender(false);
  auto& p = *project_;
  // One reader serves all ten tables, and each step must pick out its own rows. Keys equal
  // handles, so a row that landed in the wrong list would show by its UID.
  FakeReader file({Row(E::CJHZ, 1, Key(1), {{"Code", "R1"}, {"Price", "8.5"}, {"ResourceType", "3"}, {"ResourceMark", "true"}}),
                   Row(E::CJHZ, 2, Key(2), {{"Code", "R2"}}),
                   Row(E::PHB, 3, Key(3), {{"Code", "P"}, {"Cement", "1"}}),
                   Row(E::PHB_CL, 4, Key(4), {{"Code", "PC"}, {"Unit", "t"}}),
                   Row(E::JXTB, 5, Key(5), {{"Code", "J"}, {"Labour", "2"}}),
                   Row(E::JXTB_CL, 6, Key(6), {{"Code", "JC"}}),
                   Row(E::FDJ, 7, Key(7), {{"Code", "F"}}),
                   Row(E::SDJ, 8, Key(8), {{"Code", "S"}, {"Total", "0.5"}}),
                   Row(E::DDJ, 9, Key(9), {{"Code", "D"}}),
                   Row(E::SSL, 10, Key(10), {{"Code", "L"}, {"Ratio", "2"}}),
                   Row(E::SSLGX, 11, Key(11), {{"Code", "G"}, {"Price", "3"}})});
  TRCJHZAssgin::Assign(p.CJHZ(), *file);
  TPHBAssgin::Assign(p.PHB(), *file);
  TPHBCLAssgin::Assign(p.PHBCL(), *file);
  TJXTBAssgin::Assign(p.JXTB(), *file);
  TJXTBCLAssgin::Assign(p.JXTBCL(), *file);
  TFDJAssgin::Assign(p.FDJ(), *file);
  TSDJAssgin::Assign(p.SDJ(), *file);
  TDDJAssgin::Assign(p.DDJ(), *file);
  TSSLAssgin::Assign(p.SSL(), *file);
  TSSLGXAssgin::Assign(p.SSLGX(), *file);

  ASSERT_EQ(p.CJHZ().Count(), 2);
  const TDataItem& r1 = *p.CJHZ().Items(0);
  // ResourceType is stored as text while ResourceMark becomes a flag from the word "true".
  EXPECT_EQ(r1.GetText("ResourceType"), "3");
  EXPECT_TRUE(r1.GetFlag("ResourceMark"));
  EXPECT_EQ(r1.GetNumber("Price"), 8.5);
  EXPECT_EQ(r1.GetNumber("Quantity"), NullInteger);  // an empty passed number is kept empty
  const TDataItem& r2 = *p.CJHZ().Items(1);
  EXPECT_EQ(r2.GetText("ResourceType"), "");  // empty, not an error
  EXPECT_EQ(r2.GetNumber("MaterialsBC"), NullInteger);

  struct Keyed {
    TDataList* list;
    int key;
    double lock;
  };
  // The expected locks are spelled out per table because PHB is the exception: its rows get 11,
  // the others 13.
  for (const Keyed& k : {Keyed{&p.CJHZ(), 1, 13}, Keyed{&p.PHB(), 3, 11}, Keyed{&p.JXTB(), 5, 13},
                         Keyed{&p.FDJ(), 7, 13}, Keyed{&p.SDJ(), 8, 13}, Keyed{&p.DDJ(), 9, 13},
                         Keyed{&p.SSL(), 10, 13}, Keyed{&p.SSLGX(), 11, 13}}) {
    ASSERT_GE(k.list->Count(), 1) << k.key;
    EXPECT_EQ(k.list->Items(0)->GetText("UID"), Key(k.key));
    EXPECT_EQ(k.list->Items(0)->GetNumber("FlagLock"), k.lock);
  }
  // Content rows of PHBCL and JXTBCL do not take over the file's key and leave the lock empty.
  // Keys 4 and 6 are the ones the file gave them.
  for (TDataList* l : {static_cast<TDataList*>(&p.PHBCL()), static_cast<TDataList*>(&p.JXTBCL())}) {
    ASSERT_EQ(l->Count(), 1);
    EXPECT_NE(l->Items(0)->GetText("UID"), Key(4));
    EXPECT_NE(l->Items(0)->GetText("UID"), Key(6));
    EXPECT_EQ(l->Items(0)->GetNumber("FlagLock"), NullInteger);
  }
  EXPECT_EQ(p.PHBCL().Items(0)->GetText("Unit"), "t");
  EXPECT_EQ(p.PHB().Items(0)->GetNumber("Cement"), 1);
  // Both columns are missing from the file row, yet Pebble stays empty and Sand reads 0. The empty
  // value is kept per column, so the two must not be treated alike.
  EXPECT_EQ(p.PHB().Items(0)->GetNumber("Pebble"), NullInteger);
  EXPECT_EQ(p.PHB().Items(0)->GetNumber("Sand"), 0);
  EXPECT_EQ(p.JXTB().Items(0)->GetNumber("Labour"), 2);
  // FDJ keeps a missing Total as empty, whereas SSL below turns it into 0.
  EXPECT_EQ(p.FDJ().Items(0)->GetNumber("Total"), NullInteger);
  EXPECT_EQ(p.SDJ().Items(0)->GetNumber("Total"), 0.5);
  EXPECT_EQ(p.SSL().Items(0)->GetNumber("Total"), 0);
  EXPECT_EQ(p.SSLGX().Items(0)->GetNumber("Price"), 3);

  // Tender mode adds nothing.
  SetTender(true);
  // CJHZ is emptied first, so a count of 0 means nothing was added. FDJ keeps its row from the bid
  // pass, so its count of 1 also shows that the step removes nothing.
  p.CJHZ().Clear();
  TRCJHZAssgin::Assign(p.CJHZ(), *file);
  TFDJAssgin::Assign(p.FDJ(), *file);
  EXPECT_EQ(p.CJHZ().Count(), 0);
  EXPECT_EQ(p.FDJ().Count(), 1);
}

// Widths are counted in GBK bytes, not in characters or UTF-8 bytes, and a cut never leaves half a
// character behind.
TEST_F(AssignTest, LongTextsAreCutAtAWholeCharacter) {
  SetTender(true);
  // 150 two-byte characters: 300 GBK bytes.
  std::string text;
  for (int i = 0; i < 150; ++i) text += "中";
  text = "a" + text;  // 301 bytes: a cut at 255 would split a character
  FakeReader file({Row(E::GCHZ, 1, Key(1), {{"Name", text}, {"Remark", text}}),
                   Row(E::JBXX, 2, Key(2), {{"Content", text}})});
  TGCHZAssgin::Assign(project_->GCHZ(), *file);
  const std::string name = project_->GCHZ().Items(0)->GetText("Name");
  EXPECT_EQ(GbkLength(name), 255u);
  // One letter and 127 two-byte characters make 1 + 254 = 255 GBK bytes. The same characters take
  // three bytes each in the UTF-8 string, hence the factor 3 in substr.
  EXPECT_EQ(name, text.substr(0, 1 + 127 * 3));
  // The row has to exist beforehand because the JBXX step adds none, and lock 11 opens it in
  // tender mode.
  AddRow(project_->JBXX(), {{"UID", Key(2)}, {"FlagLock", 11.0}});
  TJBXXAssgin::Assign(project_->JBXX(), *file);
  // 1 + 124 * 2 = 249; one more character would give 251 and pass the limit of 250, so the text
  // ends one byte short of it.
  EXPECT_EQ(GbkLength(project_->JBXX().Items(0)->GetText("Content")), 249u);  // at most 250
}

// A file row must not be merged into a row that the same run has just added. The first of two
// equal keys keeps the file's key and the second gets another one, so keys stay unique in the
// list.
TEST_F(AssignTest, TwoFileRowsWithOneKeyGiveTwoKeys) {
  for (bool tender : {true, false}) {
    SetTender(tender);
    auto& p = *project_;
    // Both passes use the same lists; rows left from the tender pass would be found by key in the
    // bid pass.
    for (TDataList* l : {static_cast<TDataList*>(&p.GCHZ()), static_cast<TDataList*>(&p.ZYCL()),
                         static_cast<TDataList*>(&p.FDJ()), static_cast<TDataList*>(&p.LXXM())})
      l->Clear();
    FakeReader file({Row(E::GCHZ, 1, Key(1), {{"Name", "a"}}), Row(E::GCHZ, 2, Key(1), {{"Name", "b"}}),
                     Row(E::LXXM, 3, Key(1), {{"Name", "a"}}), Row(E::LXXM, 4, Key(1), {{"Name", "b"}}),
                     Row(E::ZYCL, 5, Key(1), {{"Code", "a"}}), Row(E::ZYCL, 6, Key(1), {{"Code", "b"}}),
                     Row(E::FDJ, 7, Key(1), {{"Code", "a"}}), Row(E::FDJ, 8, Key(1), {{"Code", "b"}})});
    TGCHZAssgin::Assign(p.GCHZ(), *file);
    TLXXMAssgin::Assign(p.LXXM(), *file);
    TZYCLAssgin::Assign(p.ZYCL(), *file);
    TFDJAssgin::Assign(p.FDJ(), *file);
    EXPECT_EQ(Texts(p.GCHZ(), "Name"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Texts(p.LXXM(), "Name"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Texts(p.ZYCL(), "Code"), (std::vector<std::string>{"a", "b"}));
    // FDJ adds rows in bid mode only, which is why its keys are compared under that condition
    // further down.
    EXPECT_EQ(p.FDJ().Count(), tender ? 0 : 2);
    for (TDataList* l : {static_cast<TDataList*>(&p.GCHZ()), static_cast<TDataList*>(&p.ZYCL()),
                         static_cast<TDataList*>(&p.LXXM())}) {
      EXPECT_EQ(l->Items(0)->GetText("UID"), Key(1));
      EXPECT_NE(l->Items(1)->GetText("UID"), Key(1));
    }
    if (!tender) {
      EXPECT_NE(p.FDJ().Items(1)->GetText("UID"), p.FDJ().Items(0)->GetText("UID"));
    }
  }
}

// A malformed key stops the step with an error instead of being replaced by a new key.
TEST_F(AssignTest, KeyThatIsNotAGuidFails) {
  SetTender(true);
  // The first row is valid, so the error is raised for a later row and not for the file as a
  // whole.
  FakeReader file({Row(E::GCHZ, 1, Key(1)), Row(E::GCHZ, 2, "{not-a-guid}")});
  try {
    TGCHZAssgin::Assign(project_->GCHZ(), *file);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The message carries the table name and the offending key unchanged, so the text is compared
    // in full and EXPECT_THROW would not be enough.
    EXPECT_STREQ(e.what(), "交换数据表[GCHZ]中的行标识“{not-a-guid}”不是有效的GUID");
  }
  // An error raised inside the reader passes through Assign to the caller.
  FakeReader failing({}, "ReadZYCL");
  EXPECT_THROW(TZYCLAssgin::Assign(project_->ZYCL(), *failing), std::runtime_error);
}

}  // namespace
}  // namespace morvex::importtest
