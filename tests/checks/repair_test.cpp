// Tests of the repair of findings: the recalculated fields go from the check copy into
// the project's rows, found by position and row key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "checks/u_revise.h"
#include "engine_fixture.h"
#include "tests/support/fake_child.h"

namespace morvex::checktest {
namespace {

using testsupport::AddBill;
using testsupport::AddSummary;
using testsupport::FakeChild;

// Three states of the data meet here: the project file on disk, the check copy beside it, and
// `project`, the rows in memory that a repair writes to. `child` stands in for the project window
// and counts the calls it gets.
class RepairTest : public EngineTest {
 protected:
  // Runs the rule "[JZBF.JAHJ]=[JZBF.JAHJ~]" over a project whose root row holds 1000.6,
  // then loads the project as the project window holds it.
  void RunOneFinding() {
    // The root's 1000.6 differs from the section total of 1000, so the rule yields exactly one
    // finding.
    WriteProject([](TMXDataBase& db) {
      AddBill(db.JZGC(), "1", 1000.6, 0, "1", "建筑工程");
      AddBill(db.JZGC(), "2", 1000, 0, "1.1", "土方");
    });
    WriteRules(Rule("Expression1", "[JZBF.JAHJ]=[JZBF.JAHJ~]"));
    ASSERT_TRUE(CheckManager->RunChecks(0, nullptr, {}, nullptr));
    ASSERT_EQ(CheckManager->GetResults().Count(), 1);
    // Loaded after the check, so the rows in memory still hold the old total when the repair
    // starts.
    LoadProject();
  }
  void LoadProject() {
    project = std::make_unique<TMXDataBase>(ProjectFile());
    project->LoadAll();
  }
  // Makes "ATemp1.dat" a copy of the project with `change` applied to the copy.
  void WriteCopy(const std::function<void(TMXDataBase&)>& change) {
    // Copying the file, instead of building a second project, keeps the row keys the same on both
    // sides, and the repair needs them to match rows.
    std::filesystem::copy_file(ProjectFile(), CopyFile(),
                               std::filesystem::copy_options::overwrite_existing);
    TMXDataBase copy(CopyFile());
    copy.LoadAll();
    change(copy);
    copy.SaveAll();
  }
  // Makes a finding without running a check. `rowNumber` counts from 1 and may be made to disagree
  // with the row's real place.
  void AddFinding(const std::string& key, TDataItem* row, int rowNumber,
                  const std::string& type = "Expression1") {
    // This relies on each record starting with its row key, so the first bytes of the buffer can
    // be read as a Guid whatever the table.
    const Guid uid = *reinterpret_cast<const Guid*>(row->Buffer());
    CheckManager->AddResult(key, new TCheckResult(GuidToString(uid), type, rowNumber, "", "", "", "", true));
  }
  // The log is stored as GBK and is decoded here to compare with the UTF-8 literals. A log that
  // was never written reads as empty text.
  std::string LogText() {
    return std::filesystem::exists(dir / "Log.txt") ? FromGbk(testsupport::ReadBytes(dir / "Log.txt")) : "";
  }

  std::unique_ptr<TMXDataBase> project;
  FakeChild child;
};

// The repair brings over single fields, not whole rows, so the quantity and labor typed after the
// check survive while the total changes from 1000.6 to 1000.
TEST_F(RepairTest, CopiesTheCorrectedTotalAndKeepsLaterEdits) {
  RunOneFinding();
  TFBFXRecord& root = *project->JZGC().Items(0)->Data();
  root.Quantity = 12.5;  // edited after the check
  root.Labor = 3;
  std::vector<ProgressCall> calls;
  EXPECT_TRUE(CheckManager->ReviseFindings(project.get(), &child, Recorder(calls)));
  EXPECT_DOUBLE_EQ(root.Total, 1000);
  EXPECT_DOUBLE_EQ(root.Quantity, 12.5);
  EXPECT_DOUBLE_EQ(root.Labor, 3);
  EXPECT_EQ(root.Code.Get(), "1");
  EXPECT_EQ(child.CountOf("ReloadGrids"), 1);
  // The maximum is the number of findings, and the message in the middle names the finding's type.
  const std::vector<ProgressCall> expected = {{0, 1, "修正初始化..."},
                                              {0, 1, "检查初始化..."},
                                              {0, 1, "正在修正Expression1"},
                                              {1, 1, "修正完成"}};
  EXPECT_EQ(calls, expected);
  // The project is not saved by the repair.
  TMXDataBase onDisk(ProjectFile());
  onDisk.LoadAll();
  EXPECT_DOUBLE_EQ(onDisk.JZGC().Items(0)->Data()->Total, 1000.6);
}

// The copy gets 9 in all eighteen number fields of the bill row, so a field that was copied shows
// 9 and one that was left alone shows 0. The nine copied are rates, totals and charges; the other
// nine and the formula text stay. In the summary row only the total is copied.
TEST_F(RepairTest, OnlyRecalculatedFieldsAreCopied) {
  WriteProject([](TMXDataBase& db) { AddBill(db.JZGC(), "1", 1); AddSummary(db.GCHZ(), "A", 1, "", 2, "", "q"); });
  WriteCopy([](TMXDataBase& copy) {
    TFBFXRecord& b = *copy.JZGC().Items(0)->Data();
    for (double* f : {&b.Rate, &b.Total, &b.EquipmentRate, &b.EquipmentTotal, &b.Measures, &b.Overhead,
                      &b.Profit, &b.Taxes, &b.RatePrivilege, &b.Ratio, &b.Quantity, &b.Labor,
                      &b.Machine, &b.Material, &b.Other, &b.Fees, &b.Materialreserve, &b.LaborReserve})
      *f = 9;
    b.Fomulas.Set("F");
    TOOUnitRecord& s = *copy.GCHZ().Items(0)->Data();
    s.Total = 9;
    s.Price = 9;
    s.Quantity.Set("changed");
  });
  LoadProject();
  AddFinding("JZBF", project->JZGC().Items(0), 1);
  AddFinding("GCHZ", project->GCHZ().Items(0), 1);
  ASSERT_TRUE(CheckManager->ReviseFindings(project.get(), &child, {}));
  const TFBFXRecord& b = *project->JZGC().Items(0)->Data();
  for (double f : {b.Rate, b.Total, b.EquipmentRate, b.EquipmentTotal, b.Measures, b.Overhead, b.Profit,
                   b.Taxes, b.RatePrivilege})
    EXPECT_DOUBLE_EQ(f, 9);
  for (double f : {b.Ratio, b.Quantity, b.Labor, b.Machine, b.Material, b.Other, b.Fees,
                   b.Materialreserve, b.LaborReserve})
    EXPECT_DOUBLE_EQ(f, 0);
  EXPECT_EQ(b.Fomulas.Get(), "");
  // Price and quantity differ in the copy as well, yet they keep the project's 2 and "q".
  const TOOUnitRecord& s = *project->GCHZ().Items(0)->Data();
  EXPECT_DOUBLE_EQ(s.Total, 9);
  EXPECT_DOUBLE_EQ(s.Price, 2);
  EXPECT_EQ(s.Quantity.Get(), "q");
}

// The copy holds 10 and 20, but only the LXGZ finding with a real row number takes effect. Its key
// leads to the sundry table, where row number 2 is index 1.
TEST_F(RepairTest, KeysDecideTheTable) {
  WriteProject([](TMXDataBase& db) {
    AddSummary(db.LXXM(), "YSST_LXGZ_HJ", 1);
    AddSummary(db.LXXM(), "YSST_LXGZ_RG", 2);
    db.ZYCL().Add();
  });
  WriteCopy([](TMXDataBase& copy) {
    copy.LXXM().Items(1)->Data()->Total = 20;
    copy.LXXM().Items(0)->Data()->Total = 10;
  });
  LoadProject();
  AddFinding("LXGZ", project->LXXM().Items(1), 2);
  AddFinding("ZYCL", project->ZYCL().Items(0), 1);
  AddFinding("FBFX", project->LXXM().Items(0), 1);
  AddFinding("JRG", project->LXXM().Items(0), 1);  // the sundry table too, but not repaired
  AddFinding("LXGZ", project->LXXM().Items(0), 0);  // no row
  ASSERT_TRUE(CheckManager->ReviseFindings(project.get(), &child, {}));
  EXPECT_DOUBLE_EQ(project->LXXM().Items(1)->Data()->Total, 20);
  // Three findings refer to this row, under keys that are not repaired or with row number 0, so it
  // keeps its 1 although the copy holds 10.
  EXPECT_DOUBLE_EQ(project->LXXM().Items(0)->Data()->Total, 1);
}

// Row numbers in findings describe the copy. After the deletion old row 5 is at index 3, so its
// 104 arrives in the right place only if the row key is used as well.
TEST_F(RepairTest, RowsAreFoundByKeyAfterTheUserDeletedOne) {
  WriteProject([](TMXDataBase& db) {
    for (int i = 1; i <= 6; ++i) AddBill(db.JZGC(), "2", i);
  });
  WriteCopy([](TMXDataBase& copy) {
    for (int i = 0; i < 6; ++i) copy.JZGC().Items(i)->Data()->Total = 100 + i;
  });
  LoadProject();
  TMXDataBase copy(CopyFile());
  copy.LoadAll();
  AddFinding("JZBF", copy.JZGC().Items(4), 5);  // old row 5
  AddFinding("JZBF", copy.JZGC().Items(1), 2);  // the row the user deletes
  AddFinding("JZBF", copy.JZGC().Items(5), 6);
  // The key has to be read before the row is deleted, since the log line checked below names it.
  const Guid deleted = *reinterpret_cast<const Guid*>(project->JZGC().Items(1)->Buffer());
  project->JZGC().Delete(1);
  ASSERT_TRUE(CheckManager->ReviseFindings(project.get(), &child, {}));
  EXPECT_DOUBLE_EQ(project->JZGC().Items(3)->Data()->Total, 104);  // now row 4
  EXPECT_DOUBLE_EQ(project->JZGC().Items(4)->Data()->Total, 105);
  // These rows have no finding, so they keep their values although the copy holds others.
  EXPECT_DOUBLE_EQ(project->JZGC().Items(0)->Data()->Total, 1);
  EXPECT_DOUBLE_EQ(project->JZGC().Items(1)->Data()->Total, 3);
  // A finding whose row is gone is logged and skipped, and the findings after it are still
  // repaired.
  EXPECT_NE(LogText().find("修正时未找到行[JZBF:" + GuidToString(deleted) + "]，已跳过"), std::string::npos);
  EXPECT_EQ(child.CountOf("ReloadGrids"), 1);
}

// The opposite shift: the found row moves from index 1 to index 2. Going by position alone would
// write the 20 into the inserted row.
TEST_F(RepairTest, InsertedRowsDoNotMisplaceValues) {
  WriteProject([](TMXDataBase& db) {
    AddBill(db.JZGC(), "1", 1);
    AddBill(db.JZGC(), "2", 2);
  });
  WriteCopy([](TMXDataBase& copy) { copy.JZGC().Items(1)->Data()->Total = 20; });
  LoadProject();
  TMXDataBase copy(CopyFile());
  copy.LoadAll();
  AddFinding("JZBF", copy.JZGC().Items(1), 2);
  project->JZGC().Insert(1);  // a new row above the found one
  ASSERT_TRUE(CheckManager->ReviseFindings(project.get(), &child, {}));
  EXPECT_DOUBLE_EQ(project->JZGC().Items(2)->Data()->Total, 20);
  EXPECT_NE(project->JZGC().Items(1)->Data()->Total, 20);
}

// Without a copy on disk the repair returns false and leaves the grids alone. With a copy and no
// findings it succeeds, reloads once and reports a maximum of 0 in its middle call.
TEST_F(RepairTest, NoCheckCopyAndNoFindings) {
  LoadProject();
  EXPECT_FALSE(CheckManager->ReviseFindings(project.get(), &child, {}));
  EXPECT_EQ(child.CountOf("ReloadGrids"), 0);
  WriteProject([](TMXDataBase& db) { AddBill(db.JZGC(), "1", 1); });
  WriteCopy([](TMXDataBase&) {});
  std::vector<ProgressCall> calls;
  EXPECT_TRUE(CheckManager->ReviseFindings(project.get(), &child, Recorder(calls)));
  EXPECT_EQ(calls, (std::vector<ProgressCall>{{0, 1, "修正初始化..."}, {0, 0, "检查初始化..."}, {1, 1, "修正完成"}}));
  EXPECT_EQ(child.CountOf("ReloadGrids"), 1);
  EXPECT_TRUE(CheckManager->ReviseFindings(project.get(), nullptr, {}));  // no project window
  EXPECT_TRUE(Trevise::Revise(nullptr, project.get(), {}, CheckManager->GetResults()));
}

// The error reaches the caller, but the window is still reloaded and the running state is cleared
// first, so the manager does not stay marked as busy.
TEST_F(RepairTest, DamagedCopyPassesItsErrorAndStillReloads) {
  LoadProject();
  testsupport::WriteBytes(CopyFile(), "not a container file");
  EXPECT_THROW(CheckManager->ReviseFindings(project.get(), &child, {}), std::exception);
  EXPECT_EQ(child.CountOf("ReloadGrids"), 1);
  EXPECT_FALSE(CheckManager->IsRunning());
}

}  // namespace
}  // namespace morvex::checktest
