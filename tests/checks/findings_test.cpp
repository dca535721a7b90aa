// Tests of AddCheckResult (findings of every row class) and of the factory as the
// engine fills it.
#include <gtest/gtest.h>

#include <string>

#include "checks/u_Expression.h"
#include "engine_fixture.h"
#include "platform/error.h"

namespace morvex::checktest {
namespace {

using testsupport::AddBill;
using testsupport::AddContent;

// A check that records findings on rows its test hands it.
class RowCheck : public TCheckBase {
 public:
  using TCheckBase::TCheckBase;
  // Reads the UID from the first bytes of the row's buffer, so the UID text is right only for
  // records that begin with their UID. The null test comes first because a null row has no buffer.
  // A rowIndex of -1 leaves the row number to the row's own position; other values are zero-based
  // walk positions.
  void Find(std::string_view key, TDataItem* row, int rowIndex = -1) {
    const Guid uid = row != nullptr ? *reinterpret_cast<const Guid*>(row->Buffer()) : Guid{};
    AddCheckResult(key, uid, row, "1", "2", rowIndex);
  }
  // Takes a UID unrelated to the row, so a test can tell which of the two ends up in the finding.
  void FindWithUid(const Guid& uid, TFBFXDataItem* row) { AddCheckResult("JZBF", uid, row, "v", "c"); }
};

// Findings recorded by the check turn up in the engine's manager, which the base fixture installs
// before the members here are built.
class FindingsTest : public EngineTest {
 protected:
  // The check keeps a reference to the item, so the item is declared before it: built earlier and
  // destroyed later.
  FindingsTest() : db(dir / "f.dat"), check(item, nullptr) {}
  TCheckResults& Results() { return engine.Manager().GetResults(); }

  TMXDataBase db;
  TCheckConfigItem item{"FBFXDEBMKZ", "描述", "", true, "名称"};
  RowCheck check;
};

TEST_F(FindingsTest, ThirdQuotaContentOfABillItem) {
  // With another bill ahead of the tested one, the expected row number 3 can only be the position
  // in the bill's own content list, counted from 1.
  AddBill(db.JZGC(), "1", 0);
  TFBFXDataItem& bill = AddBill(db.JZGC(), "8", 0, 0, "500101001001", "土方开挖");
  AddContent(bill, "C1", "人工");
  AddContent(bill, "C2", "机械");
  TDEHLDataItem& third = AddContent(bill, "C3", "水泥 42.5");
  check.Find("JZBF", &third);
  ASSERT_EQ(Results().Count(), 1);
  const TCheckResult& r = *Results().Result(0);
  EXPECT_EQ(Results().Key(0), "JZBF");
  EXPECT_EQ(r.RowNumber, 3);
  EXPECT_EQ(r.Code, "C3");
  EXPECT_EQ(r.Name, "水泥 42.5");
  EXPECT_EQ(r.CheckType, "FBFXDEBMKZ");
  EXPECT_EQ(r.Value, "1");
  EXPECT_EQ(r.CalValue, "2");
  EXPECT_TRUE(r.MustRepear);
  EXPECT_EQ(r.UIDText, GuidToString(third.Data()->UID));
  // 32 hex digits, 4 hyphens and 2 braces make 38 characters; the last check of this test demands
  // upper-case hex letters.
  EXPECT_EQ(r.UIDText.size(), 38u);
  EXPECT_EQ(r.UIDText.front(), '{');
  EXPECT_EQ(r.UIDText.find_first_of("abcdef"), std::string::npos);
}

TEST_F(FindingsTest, CodeAndNameOfEveryRowClass) {
  struct Case {
    TDataItem* row;
    const char* code;
    const char* name;
  };
  TJBXXDataItem& jbxx = *db.JBXX().Items(db.JBXX().Add());
  jbxx.Data()->OrdCode.Set("J1");
  jbxx.Data()->Name.Set("工程名称");
  TFeeCalDataItem& flsz = *db.FLSZ().Items(db.FLSZ().Add());
  flsz.Data()->XH.Set("F1");
  flsz.Data()->Name.Set("费率");
  // Longer than the field can hold, to show which part of the name reaches the finding.
  TFBFXDataItem& bill = AddBill(db.JZGC(), "8", 0, 0, "B1", std::string(3000, 'n'));
  TDEQFDataItem& charge = testsupport::AddCharge(bill, "Q1", "其他直接费");
  TPHBDataItem& phb = *db.PHB().Items(db.PHB().Add());
  phb.Data()->Code.Set("P1");
  TRCJUnitDataItem& zycl = *db.ZYCL().Items(db.ZYCL().Add());
  zycl.Data()->Code.Set("R1");
  zycl.Data()->Name.Set("钢筋");
  TOOUnitDataItem& gchz = testsupport::AddSummary(db.GCHZ(), "YSST_GCHZ_HJ", 0, "合计");
  gchz.Data()->OrdCode.Set("G1");
  TConstructDataItem& jxtb = *db.JXTB().Items(db.JXTB().Add());
  jxtb.Data()->Code.Set("X1");
  jxtb.Data()->Name.Set("挖掘机");
  // Findings keep the order of this table, so index i pairs a case with its result. The null name
  // marks the bill at index 3, whose long name is compared separately after the loop.
  const Case cases[] = {{&jbxx, "J1", "工程名称"}, {&flsz, "F1", "费率"},
                        {&charge, "Q1", "其他直接费"}, {&bill, "B1", nullptr},
                        {&phb, "P1", ""},          {&zycl, "R1", "钢筋"},
                        {&gchz, "G1", "合计"},      {&jxtb, "X1", "挖掘机"}};
  for (const Case& c : cases) check.Find("K", c.row);
  ASSERT_EQ(Results().Count(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Results().Result(i)->Code, cases[i].code);
    if (cases[i].name != nullptr) {
      EXPECT_EQ(Results().Result(i)->Name, cases[i].name);
    }
  }
  EXPECT_EQ(Results().Result(3)->Name, std::string(2047, 'n'));  // up to the field's end
}

TEST_F(FindingsTest, RowsOfOtherClassesAndNoRowRecordNothing) {
  // Row classes that AddCheckResult does not handle are passed over without an error, just like a
  // null row, so eight calls leave the list empty.
  TDataItem* rows[] = {db.PHBCL().Items(db.PHBCL().Add()), db.JXTBCL().Items(db.JXTBCL().Add()),
                       db.FDJ().Items(db.FDJ().Add()),     db.SDJ().Items(db.SDJ().Add()),
                       db.DDJ().Items(db.DDJ().Add()),     db.SSL().Items(db.SSL().Add()),
                       db.SSLGX().Items(db.SSLGX().Add()), nullptr};
  for (TDataItem* row : rows) check.Find("X", row);
  EXPECT_EQ(Results().Count(), 0);
}

TEST_F(FindingsTest, UidComesFromTheArgumentAndRowNumberFromTheWalk) {
  AddBill(db.JZGC(), "1", 0);
  TFBFXDataItem& second = AddBill(db.JZGC(), "2", 0);
  const Guid other = NewGuid();
  check.FindWithUid(other, &second);
  // The walk position 41 takes precedence over the row's own place in the table: the finding gets
  // 41 + 1 = 42, where the call before it got 2.
  check.Find("JZBF", &second, 41);
  ASSERT_EQ(Results().Count(), 2);
  EXPECT_EQ(Results().Result(0)->UIDText, GuidToString(other));
  EXPECT_EQ(Results().Result(0)->RowNumber, 2);
  EXPECT_EQ(Results().Result(1)->RowNumber, 42);
}

TEST_F(EngineTest, FactoryOfTheEngine) {
  TCheckConfigItem item{"x", "", "", false, ""};
  auto error = [&](const std::string& name) -> std::string {
    try {
      engine.Factory().CreateCheck(name, item, nullptr);
    } catch (const Error& e) {
      return e.what();
    }
    return "(created)";
  };
  EXPECT_EQ(error("expression5"), "CheckType [expression5] not exist.");
  // The numbered names run from 1 to 100; 101, 0 and the bare prefix fall outside and are refused
  // like any unknown name.
  EXPECT_EQ(error("Expression101"), "CheckType [Expression101] not exist.");
  EXPECT_EQ(error("Expression0"), "CheckType [Expression0] not exist.");
  EXPECT_EQ(error("Expression"), "CheckType [Expression] not exist.");
  // "Expression22" is the built-in measures check, registered first.
  for (const char* name : {"Expression1", "Expression5", "Expression21", "Expression100"}) {
    auto check = engine.Factory().CreateCheck(name, item, nullptr);
    EXPECT_NE(dynamic_cast<TExpression*>(check.get()), nullptr) << name;
  }
  class Other : public TCheckBase {
   public:
    using TCheckBase::TCheckBase;
  };
  // The engine has already registered this name, so its own class still answers, while the list of
  // pairs grows by one.
  engine.Factory().RegisterCheck<Other>("Expression5");
  auto check = engine.Factory().CreateCheck("Expression5", item, nullptr);
  EXPECT_NE(dynamic_cast<TExpression*>(check.get()), nullptr);
  // The 100 are the numbered expressions, the 1 is the class registered just above, and the 49 are
  // the engine's other checks.
  EXPECT_EQ(engine.Factory().Pairs().size(), 49u + 100u + 1u);
}

TEST_F(EngineTest, InstalledGlobalsReachTheEngine) {
  EXPECT_EQ(CheckFactory, &engine.Factory());
  // The cast converts the object's address to that of its interface part, so both sides have the
  // same pointer type.
  EXPECT_EQ(CalculatorManager, static_cast<ICalculatorManager*>(&engine.Calculators()));
  EXPECT_EQ(CheckManager, static_cast<ICheckManager*>(&engine.Manager()));
  EXPECT_EQ(CheckManager->ReservedCheckMethod(), 0);
  EXPECT_EQ(CheckManager->GetData(), nullptr);
  EXPECT_FALSE(CheckManager->IsRunning());
  void* out = nullptr;
  EXPECT_EQ(engine.Manager().QueryInterface(kIID_ICheckManager, &out), kResultOk);
  EXPECT_EQ(out, static_cast<ICheckManager*>(&engine.Manager()));
  // Gives back the reference that the successful QueryInterface took.
  engine.Manager().Release();
}

TEST_F(EngineTest, AddAndRemoveResultThroughTheInterface) {
  auto* a = new TCheckResult("{}", "A", 1, "", "", "", "", false);
  CheckManager->AddResult("JZBF", a);
  CheckManager->AddResult("JZBF", a);
  EXPECT_EQ(CheckManager->GetResults().Count(), 1);
  // This finding lives on the stack and was never added, so the list must leave it alone. Both
  // removals return 0, so the return value does not tell whether anything was removed; only the
  // count does.
  TCheckResult outside("{}", "B", 1, "", "", "", "", false);
  EXPECT_EQ(CheckManager->RemoveResult(&outside), 0);
  EXPECT_EQ(CheckManager->GetResults().Count(), 1);
  EXPECT_EQ(CheckManager->RemoveResult(a), 0);
  EXPECT_EQ(CheckManager->GetResults().Count(), 0);
}

}  // namespace
}  // namespace morvex::checktest
