// The import driver over stand-in libraries copied into the program folder as MORVEX.so:
// missing library, missing Exterior, no reader, library errors, and the restore of the
// project after a step failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/ut_Global.h"
#include "import/import_messages.h"
#include "import/u_Import.h"
#include "tests/import/import_test_support.h"

namespace morvex::importtest {
namespace {

namespace fs = std::filesystem;
using Call = testsupport::ScriptedUi::Call;

const std::string kStandins = IMPORT_STANDIN_DIR;
// The path is joined without a separator, so MORVEX_SOURCE_DIR has to end with a slash.
const std::string kF1Tables = std::string(MORVEX_SOURCE_DIR) + "tests/import/data/F1_tables.txt";

// /proc/self/maps lists the files mapped into this process on Linux. A library that was loaded and
// not released would still appear there under its file name.
bool LibraryMapped() {
  return testsupport::ReadBytes("/proc/self/maps").find("MORVEX.so") != std::string::npos;
}

class DriverTest : public ImportTest {
 protected:
  // Overwriting is allowed because ExteriorWithoutReader swaps the library between two imports.
  void InstallLibrary(const std::string& standin) {
    fs::copy_file(kStandins + standin + ".so", folder_ / "MORVEX.so", fs::copy_options::overwrite_existing);
  }

  // A stand-in exchange file: the directives, then F1's tables.
  std::string StandinFile(const std::string& directives) {
    const std::string path = folder_ / "standin.txt";
    // The directives come first and must end with a newline, otherwise the last one would run into
    // the first line of the tables.
    testsupport::WriteBytes(path, directives + testsupport::ReadBytes(kF1Tables));
    return path;
  }

  // On failure the message is left in reason_, which the tests read next.
  bool Import(const std::string& file) { return TImportXML::ImportFromFile(*project_, file, reason_); }

  // The progress calls, as "show:title:max", "text:..", "step:n", "close".
  std::vector<std::string> ProgressCalls() const {
    // Other kinds of UI calls, such as event pumps, are left out, so an expected list need not
    // know how often events were processed.
    std::vector<std::string> out;
    for (const Call& c : ui.Calls()) {
      switch (c.kind) {
        case Call::kShowProgress: out.push_back("show:" + c.text + ":" + std::to_string(c.number)); break;
        case Call::kSetProgressText: out.push_back("text:" + c.text); break;
        case Call::kStepProgress: out.push_back("step:" + std::to_string(c.number)); break;
        case Call::kCloseProgress: out.push_back("close"); break;
        default: break;
      }
    }
    return out;
  }

  // A project with rows in most lists, saved; SoftCode "old-code".
  void FillAndSaveProject() {
    auto& p = *project_;
    AddRow(p.JBXX(), {{"Variable", "X"}, {"Content", "old"}, {"FlagLock", 6.0}});
    auto& bill = AddRow(p.JZGC(), {{"Type", "8"}, {"Name", "bill"}, {"FlagLock", 6.0}});
    // Nested rows are included so that a restore has to bring back the contents below a bill as
    // well as the lists themselves.
    AddRow(bill.DEHL(), {{"Code", "c"}});
    AddRow(bill.DEQF(), {{"Name", "f"}});
    AddRow(p.JZGC(), {{"Type", "10"}, {"Name", "quota"}});
    AddRow(p.JDGC(), {{"Type", "1"}});
    AddRow(p.QTXM(), {{"Name", "q"}, {"FlagLock", 6.0}, {"Price", 2.0}});
    AddRow(p.GCHZ(), {{"Name", "g"}, {"Total", 5.0}});
    AddRow(p.ZYCL(), {{"Code", "z"}, {"Price", 3.0}});
    AddRow(p.CJHZ(), {{"Code", "cj"}});
    AddRow(p.JGCL(), {{"Code", "j"}, {"YSPrice", 3.0}});
    AddRow(p.JGJX(), {{"Code", "x"}});
    AddRow(p.PHB(), {{"Code", "p"}});
    AddRow(p.FDJ(), {{"Code", "f"}});
    AddRow(p.SSLGX(), {{"Code", "s"}});
    AddRow(p.FLSZ(), {{"Name", "rate"}});
    g_PrjAttri->SoftCode = "old-code";
    // Saved last, so memory and file agree and either can be used as the reference after a failed
    // import.
    p.SaveAll();
  }

  std::string reason_;
};

// Without a library the import fails before any progress is shown. The missing file is named both
// in the reason and in Log.txt.
TEST_F(DriverTest, NoLibraryGivesFalseWithoutProgress) {
  EXPECT_FALSE(Import(folder_ / "x.招标清单"));
  EXPECT_NE(reason_.find("MORVEX.so"), std::string::npos) << reason_;
  EXPECT_TRUE(ProgressCalls().empty());
  EXPECT_NE(testsupport::ReadBytes(folder_ / "Log.txt").find("MORVEX.so"), std::string::npos);
}

TEST_F(DriverTest, LibraryWithoutExterior) {
  InstallLibrary("standin_no_exterior");
  // A failure this early must leave an existing IOTemp.mdb alone; a successful import deletes it.
  testsupport::WriteBytes(folder_ / "IOTemp.mdb", "keep");
  const std::string image = ProjectImage(*project_);
  EXPECT_FALSE(Import(folder_ / "x.招标清单"));
  EXPECT_EQ(reason_, ImportMessages::NoExterior());
  // The progress that was opened for the query is closed on the failure path too.
  EXPECT_EQ(ProgressCalls(), (std::vector<std::string>{"show:正在查询接口.....:100", "close"}));
  EXPECT_TRUE(ui.Calls().front().kind == Call::kShowProgress);
  EXPECT_FALSE(LibraryMapped());
  EXPECT_EQ(testsupport::ReadBytes(folder_ / "IOTemp.mdb"), "keep");
  EXPECT_EQ(ProjectImage(*project_), image);
}

TEST_F(DriverTest, ExteriorWithoutReader) {
  FillAndSaveProject();
  const std::string image = ProjectImage(*project_);
  // The bytes are compared later, so even a save without changes would be noticed through its
  // counter.
  const std::string saved = testsupport::ReadBytes(ProjectFile());
  for (bool tender : {true, false}) {
    SetTender(tender);
    // Two different situations lead to the same message: the library standin_null_exterior, and
    // standin_reader told to give another result.
    InstallLibrary("standin_null_exterior");
    EXPECT_FALSE(Import(folder_ / "x.招标清单"));
    EXPECT_EQ(reason_, ImportMessages::NoReader());
    InstallLibrary("standin_reader");
    EXPECT_FALSE(Import(StandinFile("result\tother\n")));
    EXPECT_EQ(reason_, ImportMessages::NoReader());
    EXPECT_EQ(ProjectImage(*project_), image);  // no step ran: in tender mode JBXX keeps "old"
    EXPECT_EQ(testsupport::ReadBytes(ProjectFile()), saved);
    EXPECT_FALSE(LibraryMapped());
  }
  EXPECT_EQ(LiveFakeObjects(), 0);
}

TEST_F(DriverTest, LibraryErrorIsTheReason) {
  FillAndSaveProject();
  const std::string image = ProjectImage(*project_);
  InstallLibrary("standin_reader");
  // The file does not exist, so the error arises inside the library, and its own text has to reach
  // the reason.
  EXPECT_FALSE(Import(folder_ / "missing.招标清单"));
  EXPECT_NE(reason_.find("stand-in: cannot read"), std::string::npos) << reason_;
  EXPECT_EQ(ProjectImage(*project_), image);
  EXPECT_EQ(g_PrjAttri->SoftCode, "old-code");
  EXPECT_FALSE(LibraryMapped());
}

// A failure in step 12 after steps 1 to 11 merged: the project is exactly as saved.
TEST_F(DriverTest, FailureHalfwayRestoresTheSavedProject) {
  // The project must be saved before the import, because the saved file is what the failed import
  // is compared with.
  FillAndSaveProject();
  InstallLibrary("standin_reader");
  const std::string image = ProjectImage(*project_);
  const std::string saved = testsupport::ReadBytes(ProjectFile());
  std::uint32_t counter = SaveCounter(saved);
  for (bool tender : {true, false}) {
    SetTender(tender);
    ui.ClearCalls();
    // What the project looked like while the owner-supplied materials were imported.
    std::string softCodeDuringImport;
    int billsDuringImport = -1;
    // It is not known in advance which event pump falls into the wanted step, so the hook is set
    // on the first 60. It acts on the title and samples once, with -1 meaning not yet sampled.
    for (int n = 1; n <= 60; ++n)
      ui.OnProcessEvents(n, [&] {
        if (ui.Progress().Title() != "正在导入甲供材料....." || billsDuringImport >= 0) return;
        softCodeDuringImport = g_PrjAttri->SoftCode;
        billsDuringImport = project_->JZGC().Count();
      });
    EXPECT_FALSE(Import(StandinFile("provider\nfail\tReadJGJX\n")));
    EXPECT_NE(reason_.find("ReadJGJX"), std::string::npos) << reason_;
    // These values show that the earlier steps really changed the project. Both bill counts, 3 and
    // 5, differ from the 2 saved rows, so the restore has something to undo.
    EXPECT_EQ(softCodeDuringImport, "SN-42");
    EXPECT_EQ(billsDuringImport, tender ? 3 : 5);

    EXPECT_EQ(ProjectImage(*project_), image);
    EXPECT_EQ(g_PrjAttri->SoftCode, "old-code");
    std::string after = testsupport::ReadBytes(ProjectFile());
    counter += 22;  // the provider's save
    EXPECT_EQ(SaveCounter(after), counter);
    // Bytes 20 to 23 hold the save counter. Putting the old ones back allows the rest of the file
    // to be compared byte for byte.
    after.replace(20, 4, saved.substr(20, 4));
    EXPECT_EQ(after, saved);
    // Saving the restored project changes nothing but the counter.
    project_->SaveAll();
    counter += 22;
    std::string again = testsupport::ReadBytes(ProjectFile());
    EXPECT_EQ(SaveCounter(again), counter);
    again.replace(20, 4, saved.substr(20, 4));
    EXPECT_EQ(again, saved);
    EXPECT_FALSE(LibraryMapped());
  }
  EXPECT_EQ(LiveFakeObjects(), 0);
}

TEST_F(DriverTest, RestoreThatFailsIsReported) {
  FillAndSaveProject();
  InstallLibrary("standin_reader");
  SetTender(true);
  // The project file is destroyed during the step before the failing one, so the restore finds
  // nothing it can read.
  for (int n = 1; n <= 60; ++n)
    ui.OnProcessEvents(n, [&] {
      if (ui.Progress().Title() == "正在导入甲供材料.....") testsupport::WriteBytes(ProjectFile(), "damaged");
    });
  EXPECT_FALSE(Import(StandinFile("provider\nfail\tReadJGJX\n")));
  // The first error must stay in the reason, with the failed restore added to it and not in its
  // place.
  EXPECT_NE(reason_.find("ReadJGJX"), std::string::npos) << reason_;
  EXPECT_NE(reason_.find("无法恢复工程数据"), std::string::npos) << reason_;
  // The software code comes back even though the project file is unreadable, so its restore does
  // not depend on that file.
  EXPECT_EQ(g_PrjAttri->SoftCode, "old-code");
}

TEST_F(DriverTest, SuccessfulImportOverTheStandIn) {
  SetTender(false);
  AddRow(project_->JBXX(), {{"Variable", "X"}, {"Content", "old"}});
  project_->SaveAll();
  InstallLibrary("standin_reader");
  // Plays a file left over from the exchange, which a successful import has to remove.
  testsupport::WriteBytes(folder_ / "IOTemp.mdb", "left by the library");
  EXPECT_TRUE(Import(StandinFile("provider\n")));
  EXPECT_EQ(reason_, "");
  EXPECT_FALSE(fs::exists(folder_ / "IOTemp.mdb"));
  EXPECT_EQ(project_->JZGC().Count(), 4);
  EXPECT_EQ(project_->JZGC().Items(3)->DEHL().Count(), 2);
  EXPECT_EQ(project_->FDJ().Count(), 2);
  EXPECT_EQ(g_PrjAttri->SoftCode, "SN-42");
  EXPECT_FALSE(LibraryMapped());
  EXPECT_EQ(LiveFakeObjects(), 0);
  // While the import ran, every event pump left user input out.
  int pumps = 0;
  for (const Call& c : ui.Calls()) {
    if (c.kind != Call::kProcessEvents) continue;
    ++pumps;
    EXPECT_EQ(c.eventMode, EventMode::kExcludeUserInput);
  }
  // The loop above would pass without checking anything if no pump had been recorded, so a minimum
  // number is required.
  EXPECT_GT(pumps, 15);
  // The restricted event mode must end with the import, or the program would go on ignoring user
  // input.
  EXPECT_EQ(CurrentEventMode(), EventMode::kAll);
}

}  // namespace
}  // namespace morvex::importtest
