// Check runs over the real project controller: the run stores the grids before it copies
// the project, the repair shows its corrections in the grids, the fee checks read the
// fee page's choices, and a new project's calculation run publishes the summary values.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/core/check_result_controller.h"
#include "checks/check_engine.h"
#include "tests/app/core/project_fixture.h"
#include "tests/support/project_builder.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testsupport::ProjectTest;
using testsupport::WriteBytes;

class ProjectChecksTest : public ProjectTest {
 protected:
  ProjectChecksTest() { engine.Install(); }

  // Replaces the tender side's calculation rules by `rules` (rule elements).
  void WriteRules(const std::string& rules) {
    WriteBytes(Program("Rule/招标/CheckConfig.XML"),
               ToGbk("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Config>" + rules + "</Config>"));
  }
  static std::string Rule(const std::string& type, const std::string& expression = "") {
    return "<Check CheckType=\"" + type + "\" Description=\"\" Expression=\"" + expression +
           "\" Name=\"\" MustRepear=\"1\"/>";
  }
  bool Run(ProjectController& project) {
    return CheckManager->RunChecks(0, nullptr, {}, &project);
  }

  TCheckEngine engine;
};

TEST_F(ProjectChecksTest, ARunStoresTheGridsAndTheRepairShowsItsCorrections) {
  fs::create_directories(WorkFolder());
  {
    TMXDataBase db(WorkFolder() + "ATemp.dat");
    testsupport::AddBill(db.JZGC(), "1", 1000, 0, "1", "建筑工程");
    testsupport::AddBill(db.JZGC(), "2", 1000, 0, "1.1", "土方");
    db.SaveAll();
  }
  WriteRules(Rule("Expression1", "[JZBF.JAHJ]=[JZBF.JAHJ~]"));
  const auto project = Open();
  GridModel& bills = *project->Grids().Model("DataViewJZGC");
  const int total = Col(bills, "CxTLCJzgc_Total");
  bills.SetCellText(0, total, "1000.6");  // only the grid holds it

  ASSERT_TRUE(Run(*project));
  EXPECT_EQ(CheckManager->GetResults().Count(), 1);
  TMXDataBase copy(WorkFolder() + "ATemp1.dat");
  copy.LoadAll();
  EXPECT_EQ(copy.JZGC().Items(0)->GetNumber("Total"), 1000);  // corrected in the copy

  ASSERT_TRUE(CheckManager->ReviseFindings(&project->DataBase(), project.get(), {}));
  EXPECT_EQ(bills.CellText(0, total), "1000");
  EXPECT_FALSE(bills.IsCellChanged(0, total));
}

// The check result window's repair over the real project window: the grids are stored
// first, so a quantity typed after the check survives the repair, and the corrected total
// shows.
TEST_F(ProjectChecksTest, TheWindowsRepairKeepsEditsMadeAfterTheCheck) {
  fs::create_directories(WorkFolder());
  {
    TMXDataBase db(WorkFolder() + "ATemp.dat");
    testsupport::AddBill(db.JZGC(), "1", 1000, 0, "1", "建筑工程");
    testsupport::AddBill(db.JZGC(), "2", 1000, 0, "1.1", "土方");
    db.SaveAll();
  }
  WriteRules(Rule("Expression1", "[JZBF.JAHJ]=[JZBF.JAHJ~]"));
  const auto project = Open();
  GridModel& bills = *project->Grids().Model("DataViewJZGC");
  const int total = Col(bills, "CxTLCJzgc_Total");
  const int quantity = Col(bills, "CxTLCJzgc_Quantity");
  bills.SetCellText(0, total, "1000.6");

  CheckResultController window;
  ASSERT_TRUE(window.Open(0, project.get(), &project->DataBase()));
  window.RunCheck();
  ASSERT_EQ(CheckManager->GetResults().Count(), 1);
  ASSERT_TRUE(window.State().RepairEnabled);
  bills.SetCellText(1, quantity, "7");  // typed after the check, not stored yet
  ui.ClearCalls();
  window.Repair();
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"修正完成，请重新检查!"});
  EXPECT_EQ(bills.CellText(0, total), "1000");
  EXPECT_EQ(bills.CellText(1, quantity), "7");
  EXPECT_EQ(project->DataBase().JZGC().Items(1)->GetNumber("Quantity"), 7);
}

TEST_F(ProjectChecksTest, TheFeeChecksReadTheFeePageChoices) {
  WriteOpenedSample();
  WriteRules(Rule("DEQFXYFJC"));
  const auto project = Open();
  ASSERT_TRUE(Run(*project));
  EXPECT_EQ(CheckManager->GetResults().Count(), 0);  // no category: the fees are not checked

  // With a category the quota charges' 管理费 of 5 % differ from the page's 8.5 and 12.5.
  project->Fees().PickCategory("一类工程");
  ASSERT_TRUE(Run(*project));
  EXPECT_GT(CheckManager->GetResults().Count(), 0);
}

TEST_F(ProjectChecksTest, ASavedNewProjectRunsTheShippedCalculation) {
  const auto project = Make();
  GridModel& jbxx = *project->Grids().Model("DataViewjbxx");
  for (int r = 0; r < jbxx.RowCount(); ++r)
    if (jbxx.CellText(r, Col(jbxx, "CxTLCName")) == "招标人")
      jbxx.SetCellText(r, Col(jbxx, "CxTLCContent"), "甲单位");
  ASSERT_TRUE(project->SaveProject());
  ASSERT_TRUE(Run(*project));
  std::set<std::string> keys;
  const TVariables& variables = engine.Calculators().GetVariables();
  for (int i = 0; i < variables.Count(); ++i) keys.insert(variables.Items(i)->Key);
  for (const char* key : {"GCHZ.GCZZJ", "GCHZ.JZBFHJ", "GCHZ.SBGZHJ", "GCHZ.JDBFHJ", "GCHZ.JSBFHJ",
                          "GCHZ.LSBFHJ", "GCHZ.QTXMHJ", "GCHZ.JRGHJ"})
    EXPECT_EQ(keys.count(key), 1u) << key;
}

}  // namespace
}  // namespace morvex
