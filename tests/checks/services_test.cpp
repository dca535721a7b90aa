// What the check report reads of the engine: the findings in recorded order with their
// keys, and the rule elements' check type and name.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace morvex::checktest {
namespace {

using testsupport::AddBill;
using testsupport::AddSummary;

TEST_F(EngineTest, TheCheckReportReadsFindingsAndRuleNames) {
  WriteProject([](TMXDataBase& db) {
    AddBill(db.JZGC(), "1", 10);
    AddSummary(db.GCHZ(), "YSST_JZBF_HJ", 20);
  });
  WriteRules(Rule("Expression2", "[GCHZ.JZBFHJ]=[JZBF.JAHJ]", "工程汇总建筑") +
             Rule("Expression1", "[JZBF.JAHJ]=5", "建筑合计"));
  ui.ShowProgress("检查开始...", 100, true);
  ASSERT_TRUE(CheckManager->RunChecks(0, nullptr, {}, nullptr));
  const TCheckResults& results = CheckManager->GetResults();
  ASSERT_EQ(results.Count(), 2);
  EXPECT_EQ(results.Key(0), "GCHZ");
  EXPECT_EQ(results.Result(0)->CheckType, "Expression2");
  EXPECT_EQ(results.Result(0)->Value, "20");
  EXPECT_EQ(results.Result(0)->CalValue, "10");
  EXPECT_EQ(results.Result(0)->RowNumber, 1);
  EXPECT_EQ(results.Key(1), "JZBF");
  auto rules = TCheckRW::LoadCheckConfig(g_CheckConfigFile);
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(rules->FindElement(results.Result(0)->CheckType)->Name, "工程汇总建筑");
  EXPECT_EQ(rules->FindElement(results.Result(1)->CheckType)->Name, "建筑合计");
}

}  // namespace
}  // namespace morvex::checktest
