// Check runs over the real project controller: the run stores the grids before it copies
// the project, the repair shows its corrections in the grids (also the result window's
// repair after a run over the seeded sample), a finding of every table key locates its
// row in the grid of its table, the fee checks read the fee page's choices, and a new
// project's calculation run publishes the summary values.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/core/check_result_controller.h"
#include "app/core/fee_page.h"
#include "app/grid/data_control.h"
#include "app/grid/project_grids.h"
#include "checks/check_engine.h"
#include "tests/app/core/project_fixture.h"
#include "tests/support/committed_findings.h"
#include "tests/support/fake_project_view.h"
#include "tests/support/planting_check.h"
#include "tests/support/project_builder.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testsupport::ProjectTest;
using testsupport::WriteBytes;

class ProjectChecksTest : public ProjectTest {
 protected:
  ProjectChecksTest() { engine.Install(); }
  ~ProjectChecksTest() override { testsupport::ClearPlantedFindings(); }

  // Replaces the tender side's calculation rules by `rules` (rule elements).
  void WriteRules(const std::string& rules) {
    WriteBytes(Program("Rule/招标/CheckConfig.XML"),
               ToGbk("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Config>" + rules + "</Config>"));
  }
  static std::string Rule(const std::string& type, const std::string& expression = "") {
    return "<Check CheckType=\"" + type + "\" Description=\"\" Expression=\"" + expression +
           "\" Name=\"\" MustRepear=\"1\"/>";
  }
  // The project opened over two saved bills of 1000 ("1" and its child "1.1") under a
  // calculation rule on the bills' totals, with "1000.6" typed into the first bill's total:
  // a fault only the grid holds, which a run finds and the repair sets back to 1000.
  std::unique_ptr<ProjectController> OpenWithATypedTotal() {
    fs::create_directories(WorkFolder());
    {
      TMXDataBase db(WorkFolder() + "ATemp.dat");
      testsupport::AddBill(db.JZGC(), "1", 1000, 0, "1", "建筑工程");
      testsupport::AddBill(db.JZGC(), "2", 1000, 0, "1.1", "土方");
      db.SaveAll();
    }
    WriteRules(Rule("Expression1", "[JZBF.JAHJ]=[JZBF.JAHJ~]"));
    auto project = Open();
    GridModel& bills = Bills(*project);
    bills.SetCellText(0, Col(bills, "CxTLCJzgc_Total"), "1000.6");
    return project;
  }
  // The bill grid of the building works.
  static GridModel& Bills(ProjectController& project) {
    return *project.Grids().Model("DataViewJZGC");
  }
  bool Run(ProjectController& project) {
    return CheckManager->RunChecks(0, nullptr, {}, &project);
  }

  TCheckEngine engine;
};

// A project window that hands every call to the real one and counts the reloads.
class CountingChild : public IChildD {
 public:
  explicit CountingChild(ProjectController& project) : project_(project) {}
  int reloads = 0;

  void StoreGridsToProject(const ProgressEvent& progress) override {
    project_.StoreGridsToProject(progress);
  }
  void OpenProjectData(const std::string& dataFile) override { project_.OpenProjectData(dataFile); }
  void ReloadGrids() override {
    ++reloads;
    project_.ReloadGrids();
  }
  std::string GetBidNotes(bool asText) override { return project_.GetBidNotes(asText); }
  std::string GetTenderNotes(bool asText) override { return project_.GetTenderNotes(asText); }
  std::string GetProjectRegion() override { return project_.GetProjectRegion(); }
  std::string GetProjectCategory() override { return project_.GetProjectCategory(); }
  std::string GetProjectNature() override { return project_.GetProjectNature(); }
  std::string GetBidderName() override { return project_.GetBidderName(); }
  std::string GetProjectName() override { return project_.GetProjectName(); }
  void LocateRow(const std::string& key, int row) override { project_.LocateRow(key, row); }
  void SetJZGCMainBills(const std::string& uid, bool flag) override {
    project_.SetJZGCMainBills(uid, flag);
  }
  void SetJDGCMainBills(const std::string& uid, bool flag) override {
    project_.SetJDGCMainBills(uid, flag);
  }
  void SetJSGCMainBills(const std::string& uid, bool flag) override {
    project_.SetJSGCMainBills(uid, flag);
  }
  void SetCSXMMainBills(const std::string& uid, bool flag) override {
    project_.SetCSXMMainBills(uid, flag);
  }
  void SetZYCLEvaluateItems(const std::string& uid, bool flag) override {
    project_.SetZYCLEvaluateItems(uid, flag);
  }

 private:
  ProjectController& project_;
};

TEST_F(ProjectChecksTest, ARunStoresTheGridsAndTheRepairShowsItsCorrections) {
  const auto project = OpenWithATypedTotal();
  GridModel& bills = Bills(*project);
  const int total = Col(bills, "CxTLCJzgc_Total");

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
  const auto project = OpenWithATypedTotal();
  GridModel& bills = Bills(*project);
  const int total = Col(bills, "CxTLCJzgc_Total");
  const int quantity = Col(bills, "CxTLCJzgc_Quantity");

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

// A cell the grids cannot store stops the window's run and repair with the grids' own
// message, shown once; the run ends unfinished.
TEST_F(ProjectChecksTest, TheWindowTellsARefusedGridInputOnce) {
  const auto project = OpenWithATypedTotal();
  GridModel& bills = Bills(*project);
  CheckResultController window;
  ASSERT_TRUE(window.Open(0, project.get(), &project->DataBase()));
  window.RunCheck();
  ASSERT_TRUE(window.State().RepairEnabled);

  bills.SetCellText(1, Col(bills, "CxTLCJzgc_Quantity"), "七");
  const std::string problem = project->Grids().Binding("DataViewJZGC")->SaveProblem();
  ASSERT_FALSE(problem.empty());
  for (const bool repair : {true, false}) {
    SCOPED_TRACE(repair ? "repair" : "run");
    ui.ClearCalls();
    if (repair)
      window.Repair();
    else
      window.RunCheck();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{problem});
    EXPECT_FALSE(g_Busy);
  }
  EXPECT_EQ(window.State().ResultText, "检查未完成");
}

// The result window's repair after a run of the bid side's calculation rules over the
// seeded sample: the run finds what the committed findings say, a quantity typed into the
// bill grid after it survives the repair, the corrected total and price show, and the
// grids are reloaded once.
TEST_F(ProjectChecksTest, TheWindowsRepairAfterASeededRun) {
  SetSide(false);
  WriteOpenedSample("", [](TMXDataBase& db) { testsupport::PlantCalculationFaults(db); });
  const auto project = Open();
  project->Fees().PickRegion("北京");
  project->Fees().PickCategory("一类工程");
  project->Fees().PickNature("新建");
  CountingChild child(*project);
  CheckResultController window;
  ASSERT_TRUE(window.Open(0, &child, &project->DataBase()));
  window.RunCheck();
  ASSERT_EQ(testsupport::FindingsOf(CheckManager->GetResults()),
            testsupport::ReadCommittedFindings("rule_bid.tsv"));
  ASSERT_TRUE(window.State().RepairEnabled);

  // Row 8: the bill 500102001001, 200 × 203 = 40600 where the check gives 200 × 200.
  GridModel& bills = *project->Grids().Model("DataViewJZGC");
  const int quantity = Col(bills, "CxTLCJzgc_Quantity");
  const int total = Col(bills, "CxTLCJzgc_Total");
  const int rate = Col(bills, "CxTLCJzgc_Rate");
  ASSERT_EQ(bills.CellText(7, total), "40600");
  bills.SetCellText(7, quantity, "250");  // typed after the check, not stored yet
  child.reloads = 0;
  ui.ClearCalls();
  window.Repair();
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"修正完成，请重新检查!"});
  EXPECT_EQ(child.reloads, 1);
  EXPECT_EQ(bills.CellText(7, quantity), "250");
  EXPECT_EQ(bills.CellText(7, total), "40000");
  EXPECT_EQ(bills.CellText(7, rate), "200");
  const TFBFXRecord& row = *project->DataBase().JZGC().Items(7)->Data();
  EXPECT_EQ(row.Quantity, 250);
  EXPECT_EQ(row.Total, 40000);
}

// A finding under each table key, double-clicked in the result window over the real
// project window, shows the grid of that key's table with the finding's row focused, and
// that grid loads from and stores into the table FindingKeyTable names.
TEST_F(ProjectChecksTest, AFindingOfEveryKeyLocatesItsRowInTheGridOfItsTable) {
  const struct {
    std::string key, grid, table;
  } cases[] = {
      {"JZBF", "DataViewJZGC", "JZGC"},       {"JDBF", "DataViewJDGC", "JDGC"},
      {"JSBF", "DataViewJSGC", "JSGC"},       {"LSBF", "DataViewCSXM", "CSXM"},
      {"ZYCL", "DataViewRcjzycl", "ZYCL"},    {"JBXX", "DataViewjbxx", "JBXX"},
      {"FLSZ", "DataViewflsz", "FLSZ"},       {"GCHZ", "DataViewgchz", "GCHZ"},
      {"QTXM", "DataViewqtxm", "QTXM"},       {"LXGZ", "DataViewlxxm", "LXXM"},
      {"JRG", "DataViewlxxm", "LXXM"},        {"RCJHZ", "DataViewRcjhz", "CJHZ"},
      {"JGCL", "DataViewRcjjgcl", "JGCL"},    {"JGJX", "DataViewRcjjgjx", "JGJX"},
      {"HNTSJPHB", "DataViewRcjphb", "PHB"},  {"SGJXTB", "DataViewRcjjxtb", "JXTB"},
  };
  ASSERT_EQ(std::size(cases), std::size(kFindingKeys));
  // At least three rows in every table; each key's finding on row 2 or 3 in turn.
  WriteOpenedSample("", [](TMXDataBase& db) { FillFindingTables(db, 3); });
  std::vector<testsupport::PlantedFinding> planted;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    planted.push_back({cases[i].key, 2 + static_cast<int>(i % 2)});
  testsupport::RegisterPlantingCheck(engine.Factory(), "A");
  testsupport::PlantFindings("A", planted);
  WriteRules(Rule("A"));
  testsupport::FakeProjectView view;  // outlives the project
  const auto project = Open();
  project->AttachView(&view);
  CheckResultController window;
  ASSERT_TRUE(window.Open(0, project.get(), &project->DataBase()));
  window.RunCheck();

  // The finding rows of the window's tree by key.
  std::map<std::string, const TFindingNode*> rows;
  std::function<void(const TFindingNode&)> walk = [&](const TFindingNode& node) {
    if (node.IsFinding) rows[node.Row.Module] = &node;
    for (const TFindingNode& c : node.Children) walk(c);
  };
  for (const TFindingNode& node : window.State().Findings) walk(node);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.key);
    const int row = planted[i].row;
    ASSERT_EQ(rows.count(c.key), 1u);
    GridModel& grid = *project->Grids().Model(c.grid);
    grid.SetFocusedRow(-1);
    view.ClearCalls();
    window.ActivateFinding(*rows[c.key]);
    const std::vector<std::string>& calls = view.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "FocusGrid " + c.grid), calls.end());
    EXPECT_EQ(project->ActiveGrid(), c.grid);
    EXPECT_EQ(grid.FocusedRow(), row - 1);
    EXPECT_EQ(FindingKeyTable(c.key), c.table);
    const TDataList* bound = project->Grids().Binding(c.grid)->BoundList();
    EXPECT_NE(bound, nullptr);
    EXPECT_EQ(bound, project->DataBase().ListByKey(FindingKeyTable(c.key)));
  }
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
