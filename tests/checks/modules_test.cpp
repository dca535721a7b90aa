// Tests of the seven calculation modules run through CalculateAll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/calc_modules.h"
#include "engine_fixture.h"

namespace morvex::checktest {
namespace {

using testsupport::AddBill;
using testsupport::AddSummary;

// Each test starts with its own empty database. The base fixture supplies `dir` and `engine`, and
// it is constructed first, so the folder path is ready when `db` is built.
class ModulesTest : public EngineTest {
 protected:
  ModulesTest() : db(dir / "calc.dat") {}

  std::vector<ProgressCall> Calculate() {
    std::vector<ProgressCall> calls;
    engine.Calculators().CalculateAll(nullptr, &db, Recorder(calls));
    return calls;
  }
  // "(none)" keeps a key that was not published apart from one published with the value "0". When
  // several variables share a key, this reads the first of them.
  std::string Value(const std::string& key) {
    TVariable* v = engine.Calculators().FindVariable(key);
    return v == nullptr ? "(none)" : v->ValueText;
  }
  // Lookup by key yields one variable, so duplicates can only be seen by walking the whole list.
  int CountOf(const std::string& key) {
    int n = 0;
    const TVariables& vars = engine.Calculators().GetVariables();
    for (int i = 0; i < vars.Count(); ++i) n += vars.Items(i)->Key == key;
    return n;
  }

  TMXDataBase db;
};

// The count is made up of four bill modules with 4 variables each, 9 from QTXM and 7 from LXGZ: 16
// + 9 + 7 = 32. GCHZ adds nothing here because it publishes only for rows it finds.
TEST_F(ModulesTest, EmptyDatabasePublishesThe32VariablesInOrder) {
  const auto calls = Calculate();
  const std::vector<std::string> expected = {
      "JZBF.JAHJ", "JZBF.SBHJ", "JZBF.JAHJ~", "JZBF.SBHJ~", "JDBF.JAHJ", "JDBF.SBHJ",
      "JDBF.JAHJ~", "JDBF.SBHJ~", "JSBF.JAHJ", "JSBF.SBHJ", "JSBF.JAHJ~", "JSBF.SBHJ~",
      "LSBF.JAHJ", "LSBF.SBHJ", "LSBF.JAHJ~", "LSBF.SBHJ~", "QTXM.HJ", "QTXM.HJ~",
      "QTXM.AQSGFHJ", "QTXM.AQSGFDJ", "QTXM.AQSGFSL", "QTXM.BXFHJ", "QTXM.BXFHJ~",
      "QTXM.BXFDJ", "QTXM.BXFSL", "LXGZ.HJ", "LXGZ.RG", "LXGZ.RG~", "LXGZ.CL", "LXGZ.CL~",
      "LXGZ.JX", "LXGZ.JX~"};
  const TVariables& vars = engine.Calculators().GetVariables();
  // An assertion rather than an expectation, because the loop below indexes `expected` by the real
  // count and would run past its end if there were more variables.
  ASSERT_EQ(vars.Count(), 32);
  for (int i = 0; i < vars.Count(); ++i) {
    const TVariable& v = *vars.Items(i);
    EXPECT_EQ(v.Key, expected[static_cast<std::size_t>(i)]);
    // The group is the module's four-letter name, so it equals the part of the key before the dot.
    EXPECT_EQ(v.Group, v.Key.substr(0, 4));
    EXPECT_EQ(vars.Group(i), v.Group);
    // With no row to read, a variable still exists with value "0", a null row pointer and an
    // all-zero row key, so rules that name it still find something.
    EXPECT_EQ(v.ValueText, "0");
    EXPECT_EQ(v.DataItem, nullptr);
    EXPECT_EQ(v.RowUID, Guid{});
  }
  // Each module reports twice, with its index from 0 to 6 and the last index, 6, as the maximum.
  // Empty tables add no calls per row in between.
  std::vector<ProgressCall> expectedCalls;
  for (int i = 0; i < 7; ++i) {
    expectedCalls.emplace_back(i, 6, "计算初始化...");
    expectedCalls.emplace_back(i, 6, "模块计算中...");
  }
  EXPECT_EQ(calls, expectedCalls);
}

TEST_F(ModulesTest, NoDatabaseStillPublishes) {
  engine.Calculators().CalculateAll(nullptr, nullptr, {});
  EXPECT_EQ(engine.Calculators().GetVariables().Count(), 32);
}

// The plain variables come from the table's first row, and those ending in "~" add up the later
// rows of kind "2": 1000 + 234.5 = 1234.5 and 4 + 6 = 10. The row of kind "8" counts in neither.
TEST_F(ModulesTest, BillSectionTotalsAndSums) {
  TFBFXDataItem& root = AddBill(db.JZGC(), "1", 1234.5, 10);
  AddBill(db.JZGC(), "2", 1000, 4);
  AddBill(db.JZGC(), "8", 77, 77);
  AddBill(db.JZGC(), "2", 234.5, 6);
  // Kinds are compared as exact text, so " 2", "02" and "2 " are not "2". The huge amounts would
  // show in the sums at once if one of these rows were taken in.
  for (const char* kind : {" 2", "02", "3", "4", "5", "6", "7", "8", "9", "10", "11", "2 "})
    AddBill(db.JZGC(), kind, 1E6, 1E6);
  AddBill(db.JDGC(), "2", 500);  // a first row of kind "2" is never summed
  AddBill(db.JDGC(), "2", 20);
  const auto calls = Calculate();
  EXPECT_EQ(Value("JZBF.JAHJ"), "1234.5");
  EXPECT_EQ(Value("JZBF.JAHJ~"), "1234.5");
  EXPECT_EQ(Value("JZBF.SBHJ"), "10");
  EXPECT_EQ(Value("JZBF.SBHJ~"), "10");
  EXPECT_EQ(Value("JDBF.JAHJ"), "500");
  EXPECT_EQ(Value("JDBF.JAHJ~"), "20");
  // A sum has no single source row, so it refers to the first row, the one holding the total it is
  // compared with.
  TVariable* v = engine.Calculators().FindVariable("JZBF.JAHJ~");
  EXPECT_EQ(v->DataItem, &root);
  EXPECT_EQ(v->RowUID, root.Data()->UID);
  // One progress call per row, before the module's closing call.
  int rows = 0;
  // The rows are picked out by their message. Each call carries the row's index from 0 and the row
  // count, here 4 + 12 = 16.
  for (const auto& c : calls)
    if (std::get<2>(c) == "建筑工程模块计算") {
      EXPECT_EQ(std::get<0>(c), rows);
      EXPECT_EQ(std::get<1>(c), db.JZGC().Count());
      ++rows;
    }
  EXPECT_EQ(rows, db.JZGC().Count());
}

// Unlike the other modules, this one publishes nothing for a code that is absent, and publishes
// again for a repeated code. Here two rows share a code and one more matches, which makes the 3
// extra variables.
TEST_F(ModulesTest, ProjectSummaryPublishesOneVariablePerCodedRow) {
  TOOUnitDataItem& first = AddSummary(db.GCHZ(), "YSST_GCHZ_HJ", 100);
  AddSummary(db.GCHZ(), "YSST_GCHZ_HJ", 200);
  AddSummary(db.GCHZ(), "YSST_JZBF_HJ", 3);
  AddSummary(db.GCHZ(), "ysst_jdbf_hj", 4);   // codes compare exactly
  AddSummary(db.GCHZ(), " YSST_JSBF_HJ", 5);
  AddSummary(db.GCHZ(), "", 6);
  Calculate();
  EXPECT_EQ(CountOf("GCHZ.GCZZJ"), 2);
  EXPECT_EQ(Value("GCHZ.GCZZJ"), "100");
  EXPECT_EQ(engine.Calculators().FindVariable("GCHZ.GCZZJ")->DataItem, &first);
  EXPECT_EQ(Value("GCHZ.JZBFHJ"), "3");
  EXPECT_EQ(CountOf("GCHZ.JDBFHJ"), 0);
  EXPECT_EQ(CountOf("GCHZ.JSBFHJ"), 0);
  EXPECT_EQ(CountOf("GCHZ.LSBFHJ"), 0);
  EXPECT_EQ(engine.Calculators().GetVariables().Count(), 32 + 3);
}

// The grand total comes from the row coded YSST_QTXM_HH, not from YSST_QTXM_HJ, which is summed
// like any other row. The sum leaves the HH row out: 5 + 30 + 40 + 7 + 1 = 83.
TEST_F(ModulesTest, OtherItems) {
  AddBill(db.JZGC(), "1", 1000, 200);
  AddSummary(db.QTXM(), "YSST_QTXM_HJ", 5);  // an ordinary row
  AddSummary(db.QTXM(), "YSST_QTXM_AQSGF", 30, "", 1.5, " % ", "[jzbf.hj]");
  AddSummary(db.QTXM(), "YSST_QTXM_BXF", 40, "", 1.5, "元", "JZBF.AZHJ*2");
  AddSummary(db.QTXM(), "YSST_QTXM_BXF1", 7);
  AddSummary(db.QTXM(), "YSST_QTXM_HH", 999);
  AddSummary(db.QTXM(), "X", 1);
  Calculate();
  EXPECT_EQ(Value("QTXM.HJ"), "999");
  EXPECT_EQ(Value("QTXM.HJ~"), "83");
  EXPECT_EQ(Value("QTXM.AQSGFHJ"), "30");
  // A unit of "%", with blanks around it ignored, divides the price by 100: 1.5 becomes 0.015. The
  // other unit below leaves 1.5 as it is.
  EXPECT_EQ(Value("QTXM.AQSGFDJ"), "0.015");
  // The quantity field holds a fee base, evaluated over variables already published: 1000 + 200 =
  // 1200.
  EXPECT_EQ(Value("QTXM.AQSGFSL"), "1200");
  EXPECT_EQ(Value("QTXM.BXFHJ"), "40");
  EXPECT_EQ(Value("QTXM.BXFDJ"), "1.5");
  EXPECT_EQ(Value("QTXM.BXFSL"), "2000");
  EXPECT_EQ(Value("QTXM.BXFHJ~"), "7");
}

TEST_F(ModulesTest, FeeBases) {
  struct Case {
    const char* base;
    const char* value;
  } cases[] = {{"[jzbf.hj]", "1200"}, {"JZBF.AZHJ*2", "2000"}, {"JZBF.HJ*0.5", "600"},
               {"", "0"},            {"jzbf.sbhj", "200"},    {"JDBF.HJ+1", "1"},
               {"(1+2", "3"},        {"NOSUCH*2", "0"}};
  for (const Case& c : cases) {
    // A new database per case, but the same engine: a run must replace the earlier run's
    // variables, or Value would return the first case's result.
    TMXDataBase data(dir / "fee.dat");
    AddBill(data.JZGC(), "1", 1000, 200);
    AddSummary(data.QTXM(), "YSST_QTXM_AQSGF", 0, "", 0, "", c.base);
    engine.Calculators().CalculateAll(nullptr, &data, {});
    EXPECT_EQ(Value("QTXM.AQSGFSL"), c.value) << c.base;
  }
  TMXDataBase deep(dir / "deep.dat");
  // Brackets that enclose no number still give a quantity of 0 and do not stop the run.
  AddSummary(deep.QTXM(), "YSST_QTXM_BXF", 0, "", 0, "", std::string(255, '('));
  engine.Calculators().CalculateAll(nullptr, &deep, {});
  EXPECT_EQ(Value("QTXM.BXFSL"), "0");
}

TEST(RewriteBaseExpressionTest, Steps) {
  EXPECT_EQ(TQTXM::RewriteBaseExpression("[jzbf.hj]"), "([JZBF.JAHJ] + [JZBF.SBHJ])");
  // The sum is put in brackets so that what follows applies to both parts: (1000 + 200) * 0.5 is
  // 600, while without them it would be 1100.
  EXPECT_EQ(TQTXM::RewriteBaseExpression("JZBF.HJ*0.5"), "([JZBF.JAHJ] + [JZBF.SBHJ])*0.5");
  EXPECT_EQ(TQTXM::RewriteBaseExpression("jzbf.azhj*2+lsbf.sbhj"), "[JZBF.JAHJ]*2+[LSBF.SBHJ]");
  EXPECT_EQ(TQTXM::RewriteBaseExpression("JDBF.HJ+JSBF.JAHJ"),
            "([JDBF.JAHJ] + [JDBF.SBHJ])+[JSBF.JAHJ]");
  // A key that is no bill total stays unbracketed, so it is not substituted later.
  EXPECT_EQ(TQTXM::RewriteBaseExpression("QTXM.HJ"), "QTXM.HJ");
}

// A coded row opens a section, and the uncoded rows after it add to that section's "~" sum until
// the next one opens. The coded row's own total is left out, so RG~ is 10 + 20 = 30.
TEST_F(ModulesTest, SundryWorksSections) {
  AddSummary(db.LXXM(), "", 1000);  // before the first section: summed nowhere
  AddSummary(db.LXXM(), "YSST_LXGZ_RG", 50);
  AddSummary(db.LXXM(), "", 10);
  AddSummary(db.LXXM(), "", 20);
  AddSummary(db.LXXM(), "YSST_LXGZ_CL", 60);
  AddSummary(db.LXXM(), "", 5);
  // This total row does not close the open section: the 1 below it still goes to CL, giving 5 + 1
  // = 6.
  AddSummary(db.LXXM(), "YSST_LXGZ_HJ", 100);
  AddSummary(db.LXXM(), "", 1);
  AddSummary(db.LXXM(), "YSST_LXGZ_JX", 70);
  AddSummary(db.LXXM(), "", 7);
  Calculate();
  EXPECT_EQ(Value("LXGZ.HJ"), "100");
  EXPECT_EQ(Value("LXGZ.RG"), "50");
  EXPECT_EQ(Value("LXGZ.RG~"), "30");
  EXPECT_EQ(Value("LXGZ.CL"), "60");
  EXPECT_EQ(Value("LXGZ.CL~"), "6");
  EXPECT_EQ(Value("LXGZ.JX"), "70");
  EXPECT_EQ(Value("LXGZ.JX~"), "7");
  // The sum points at the row that opened its section, which is at index 1 because of the uncoded
  // row above it.
  EXPECT_EQ(engine.Calculators().FindVariable("LXGZ.RG~")->DataItem, db.LXXM().Items(1));
}

// The order matters: fee bases in QTXM read the bill modules' variables, so those modules have to
// come before it.
TEST_F(ModulesTest, RegistrationOrder) {
  std::vector<std::string> names;
  for (const TRegItem& r : engine.Calculators().RegItems()) names.push_back(r.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"JZBF", "JDBF", "JSBF", "LSBF", "GCHZ", "QTXM", "LXGZ"}));
}

}  // namespace
}  // namespace morvex::checktest
