// The hand-over round trip in one process: a tender program folder makes a project from the
// templates, imports a tender bill, generates its tender file with the shipped checks; a
// bid program folder opens that file as its start file, imports a priced file, generates
// the bid file with both checks and hands it to the burning entry. The files are checked
// with outside tools (unzip, pdftotext, qpdf).
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/core/attributes_file.h"
#include "app/core/burn_controller.h"
#include "app/core/handover_commands.h"
#include "app/core/main_controller.h"
#include "app/core/project_controller.h"
#include "checks/check_engine.h"
#include "data/mx_database.h"
#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "platform/disc/libburn_burner.h"
#include "platform/text/gbk.h"
#include "platform/zip/signatures.h"
#include "reports/print_all/report_runs.h"
#include "reports/runtime/part_files.h"
#include "reports/runtime/ut_reportfactory.h"
#include "tests/support/basic_info.h"
#include "tests/support/exchange_file_writer.h"
#include "tests/support/fake_machine_info.h"
#include "tests/support/fake_main_view.h"
#include "tests/support/files.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_signature_patcher.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testsupport::ExchangeElement;
using testsupport::FakeMainView;
using testsupport::ReadBytes;
using testsupport::ScriptedUi;
using testsupport::ShellOutput;
using testsupport::ShellQuote;
using testsupport::WriteBytes;
using Call = ScriptedUi::Call;
using Strings = std::vector<std::string>;

const std::string kPriced = std::string(MORVEX_SOURCE_DIR) + "tests/support/round_trip/工程A.组价文件";
const std::regex kGuidText(R"(^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}$)");

// The tender bill the tender side imports: one section of 建筑工程 with three bill items,
// each named by its Variable ("变量"), which the priced file matches.
ExchangeElement TenderBill() {
  ExchangeElement project{"Project", {}, {}};
  ExchangeElement& root = project.Add("ConstructionTable").Add("ConstrucTable").Add(
      "ConstrucTitle", {{"Type", "1"}, {"OrdCode", "一"}, {"Name", "建筑工程"}, {"Variable", "JZBF"}});
  ExchangeElement& section =
      root.Add("ConstrucTitle", {{"OrdCode", "1"}, {"Name", "土方工程"}, {"Variable", "T1"}});
  const struct {
    const char* code;
    const char* name;
    const char* unit;
    const char* quantity;
    const char* variable;
  } bills[] = {
      {"500101001001", "一般土方开挖", "m3", "1000", "Q1"},
      {"500101002001", "坑槽土方开挖", "m3", "200", "Q2"},
      {"500103001001", "土方回填", "m3", "500", "Q3"},
  };
  int n = 0;
  for (const auto& b : bills)
    section.Add("ConstructList", {{"Type", "8"},
                                  {"OrdCode", std::to_string(++n)},
                                  {"Code", b.code},
                                  {"Name", b.name},
                                  {"Unit", b.unit},
                                  {"Formulas", b.quantity},
                                  {"Quantity", b.quantity},
                                  {"Variable", b.variable}});
  // The other items and the project summary the bidder prices.
  ExchangeElement& other = project.Add("OtherProjectTable");
  other.Add("OtherProjectsItem", {{"OrdCode", "1"}, {"Name", "预留金"}, {"Unit", "元"}, {"Level", "1"},
                                  {"Variable", "YSST_QTXM_YLJ"}});
  other.Add("OtherProjectsItem", {{"OrdCode", "2"}, {"Name", "安全施工费"}, {"Unit", "%"},
                                  {"Quantity", "JZBF.HJ"}, {"Level", "1"}, {"Variable", "YSST_QTXM_AQSGF"}});
  other.Add("OtherProjectsItem", {{"OrdCode", "3"}, {"Name", "保险费"}, {"Unit", "%"},
                                  {"Quantity", "JZBF.HJ"}, {"Level", "1"}, {"Variable", "YSST_QTXM_BXF"}});
  other.Add("OtherProjectsItem", {{"Name", "合计"}, {"Unit", "元"}, {"Level", "1"}, {"Variable", "YSST_QTXM_HH"}});
  ExchangeElement& cost = project.Add("CostTable");
  const struct {
    const char* ordCode;
    const char* name;
    const char* level;
    const char* variable;
  } summary[] = {
      {"1", "建筑工程", "1", "YSST_JZBF_HJ"},        {"2", "机电设备及安装工程", "1", "YSST_JDBF_HJ"},
      {"3", "金属结构设备及安装工程", "1", "YSST_JSBF_HJ"}, {"4", "措施项目", "1", "YSST_LSBF_HJ"},
      {"5", "其他项目", "1", "YSST_QTXM_HJ"},        {"6", "零星工作项目", "1", "YSST_JRG_HJ"},
      {"", "合计", "1", "YSST_GCHZ_HJ"},             {"", "其中：设备购置费", "2", "YSST_SBGZ_HJ"},
  };
  for (const auto& row : summary)
    cost.Add("CostItem", {{"OrdCode", row.ordCode}, {"Name", row.name}, {"Unit", "元"},
                          {"Level", row.level}, {"Variable", row.variable}});
  return project;
}

// A scripted interface that can take the file name a save request proposes.
class ProposingUi : public ScriptedUi {
 public:
  // The next save request chooses the folder of its proposal (or `folder`) and its name.
  void TakeProposal(std::string folder = "") {
    takeProposal_ = true;
    folder_ = std::move(folder);
  }
  std::optional<std::string> SaveFile(const FileRequest& request) override {
    if (!takeProposal_) return ScriptedUi::SaveFile(request);
    takeProposal_ = false;
    ScriptedUi::AnswerText(folder_.empty() ? request.proposedName
                                           : folder_ + fs::path(request.proposedName).filename().string());
    return ScriptedUi::SaveFile(request);
  }

 private:
  bool takeProposal_ = false;
  std::string folder_;
};

// The disc libraries end with the test program.
class DiscLibrariesEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { disc::FinishDiscLibraries(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DiscLibrariesEnvironment);

class RoundTripTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "handover_round_trip_test";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
  }

 protected:
  RoundTripTest() {
    testsupport::FailOnUnansweredQuestion(ui);
    InstallUi(&ui);
    machine.UseSampleMachine();
    engine.Install();
    reports::initialise();
  }
  ~RoundTripTest() override {
    Stop();
    InstallDiscBurnerFactory({});
    InstallBurnDialogRunner({});
    engine.Uninstall();
    reports::finalise();
    RemoveRecordedPartFiles();
    g_MustFix = false;
    InstallUi(nullptr);
  }

  // A program folder of the shipped resources and the build's MORVEX.so.
  static void MakeProgramFolder(const std::string& folder) {
    for (const char* entry : {"GridColumns.ini", "模板数据", "费率设置.ini", "Rule", "RuleSpecial",
                              "Config.ini", "Setting.ini", "MenuSet.ini", "投标报表", "招标报表"})
      fs::copy(std::string(MORVEX_PROGRAM_DIR) + entry, folder + entry, fs::copy_options::recursive);
    fs::create_symlink(std::string(MORVEX_PROGRAM_DIR) + "MORVEX.so", folder + "MORVEX.so");
  }

  // Starts the main window of the side in `folder`.
  void Start(const std::string& folder, bool tender) {
    Stop();
    InitGlobals(folder);
    LoadIniSettings();
    g_DriveRoot = folder;
    g_SetInfo->MakSide = tender ? 1 : 0;
    fs::create_directories(g_TempDir);
    MainSetup setup;  // the program's own hand-over commands
    setup.ui = &ui;
    setup.machineInfo = &machine;
    main = std::make_unique<MainController>(view, setup);
    main->Create();
    ASSERT_TRUE(main->FirstShow("T"));
  }
  void Stop() {
    view.Reset();
    main.reset();
  }
  ProjectController& Project() { return *view.Project(); }

  void SetBasicInfo(const std::string& name, const std::string& content) {
    testsupport::SetBasicInfo(Project(), name, content);
  }

  // The findings of a check run of `kind` on the open project, as "key row type value calc".
  Strings Findings(int kind) {
    EXPECT_TRUE(CheckManager->RunChecks(kind, &Project().DataBase(), {}, &Project()));
    Strings found;
    const TCheckResults& results = CheckManager->GetResults();
    for (int i = 0; i < results.Count(); ++i) {
      const TCheckResult& r = *results.Result(i);
      found.push_back(results.Key(i) + " " + std::to_string(r.RowNumber) + " " + r.CheckType + " " +
                      r.Value + " " + r.CalValue);
    }
    return found;
  }

  ProposingUi ui;
  testsupport::TempDir tenderDir, bidDir, work;
  FakeMainView view;
  testsupport::FakeMachineInfo machine;
  TCheckEngine engine;
  std::unique_ptr<MainController> main;
};

TEST_F(RoundTripTest, ANewTenderProjectBecomesABurnedCheckedBidFile) {
  for (const char* tool : {"xorriso", "unzip", "pdftotext", "qpdf"})
    if (testsupport::RunShell(std::string("command -v ") + tool + " >/dev/null").exitCode != 0)
      GTEST_SKIP() << tool << " missing";
  // ---- the tender side --------------------------------------------------------------------
  const std::string tender = tenderDir.path() + "/";
  MakeProgramFolder(tender);
  Start(tender, true);
  ASSERT_TRUE(g_MustFix);  // the shipped Config.ini
  view.attributesDialog = [](TPrjAttri& record) {
    record.ProjectName = "工程A";
    record.ProjectPassword = "abc123";
    return true;
  };
  main->Run("TbxNew");
  ASSERT_NE(view.Project(), nullptr);

  const std::string bill = work / "工程A.招标清单";
  testsupport::WriteExchangeFile(bill, TenderBill());
  ui.AnswerText(bill);
  main->Run("TspImport");
  ASSERT_EQ(ui.Messages(), Strings{"导入成功!"});
  // The import took the basic information's contents from the bill, which has none.
  SetBasicInfo("工程名称", "工程A");
  SetBasicInfo("招标人", "甲单位");
  ui.ClearCalls();
  main->Run("TbxSave");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].rfind("工程保存成功！", 0), 0u) << ui.Messages()[0];
  EXPECT_EQ(Findings(1), Strings{});

  const std::string tenderFile = tender + "招标文件/[招标文件]工程A.SL";
  ui.ClearCalls();
  ui.TakeProposal();
  main->Run("TBXBS");
  EXPECT_EQ(ui.Messages(), Strings{"生成标书成功！"});
  ASSERT_TRUE(fs::exists(tenderFile));
  Stop();

  // ---- the bid side -----------------------------------------------------------------------
  const std::string bid = bidDir.path() + "/";
  MakeProgramFolder(bid);
  fs::create_directories(bid + "招标文件");
  fs::copy_file(tenderFile, bid + "招标文件/[招标文件]工程A.SL");
  ui.ClearCalls();
  ui.AnswerText("abc123");
  Start(bid, false);
  ASSERT_NE(view.Project(), nullptr);
  EXPECT_EQ(Project().Caption(), "工程A");

  ui.ClearCalls();
  ui.AnswerText(kPriced);
  main->Run("TspImport");
  ASSERT_EQ(ui.Messages(), Strings{"导入成功!"});
  EXPECT_EQ(Project().GetBidderName(), "江河建设公司");
  ASSERT_TRUE(Project().SaveProject());
  EXPECT_EQ(Findings(1), Strings{});
  EXPECT_EQ(Findings(0), Strings{});

  ui.ClearCalls();
  ui.TakeProposal();
  main->Run("TBXBS");
  EXPECT_EQ(ui.Messages(), Strings{"生成标书成功！"});
  const std::string status = g_PrjAttri->StatusText;
  ASSERT_TRUE(std::regex_match(status, kGuidText)) << status;
  const std::string bidFile = bid + "投标文件/" + status + "江河建设公司.SL";
  ASSERT_TRUE(fs::exists(bidFile));

  // The burning entry writes it to a "stdio:" image through the burn dialog, run as its
  // buttons would be: the checks on show, "添加文件" with the bid file, "刻录", the timer
  // until the write ends, "完成！".
  const std::string image = work / "out.iso";
  const std::string address = "stdio:" + image;
  InstallDiscBurnerFactory([address] {
    return std::make_unique<disc::LibburnDiscBurner>(std::vector<std::string>{address});
  });
  Strings log;
  bool closed = false;
  InstallBurnDialogRunner([&](BurnController& dialog) {
    dialog.FormShow();
    EXPECT_TRUE(dialog.State().burnEnabled) << ::testing::PrintToString(dialog.State().log);
    const auto& recorders = dialog.State().recorders;
    ASSERT_FALSE(recorders.empty());
    ASSERT_EQ(recorders.back(), address);
    dialog.RecorderChanged(static_cast<int>(recorders.size()) - 1);
    ui.AnswerText(bidFile);
    dialog.AddClicked();
    dialog.BurnClicked();
    while (dialog.Writing()) dialog.OnTimer();
    log = dialog.State().log;
    closed = dialog.CancelClicked();
  });
  ui.ClearCalls();
  main->Run("TbxWrite");
  EXPECT_TRUE(ui.Messages().empty()) << ::testing::PrintToString(ui.Messages());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "刻录完成.....") << ::testing::PrintToString(log);
  EXPECT_TRUE(closed);
  const std::string name = fs::path(bidFile).filename();
  // Joliet and Rock Ridge trees alike hold exactly the bid file.
  for (const char* tree : {"norock", "nojoliet"})
    EXPECT_EQ(ShellOutput(std::string("xorriso -read_fs ") + tree + " -indev " + ShellQuote(image) +
                          " -find / -type f -exec lsdl 2>/dev/null | awk '{print $5, $NF}'"),
              std::to_string(fs::file_size(bidFile)) + " '/" + name + "'\n")
        << tree;
  const std::string fromDisc = work / "disc";
  ASSERT_EQ(testsupport::RunShell("xorriso -osirrox on -indev " + ShellQuote(image) + " -extract / " +
                                  ShellQuote(fromDisc)).exitCode, 0);
  EXPECT_EQ(ReadBytes(fromDisc + "/" + name), ReadBytes(bidFile));

  // The package holds exactly the members of a bid package, its attributes those of a
  // generated bid file.
  testsupport::TempDir unpacked;
  ASSERT_TRUE(UnpackProject(bidFile, unpacked.path(), ""));
  const std::vector<std::string> members = PackageMembers(false);
  EXPECT_EQ(unpacked.Entries(), std::set<std::string>(members.begin(), members.end()));
  const AttributesFileTexts packed = ReadAttributesFile(unpacked / "ATemp.arr");
  EXPECT_EQ(packed.statusText, status);
  EXPECT_EQ(packed.machineIds, "SC01;BFEBFBFF000906EA;BSN-42;WD-WCC4N1234567;AA:BB:CC:DD:EE:FF");
  EXPECT_EQ(packed.generatedMark, "True");
  EXPECT_EQ(ReadBytes(unpacked / "ZB.xml"), ReadBytes(bill));

  // With standard signatures the package is a sound zip archive of the same bytes.
  std::string zip = ReadBytes(bidFile);
  ASSERT_TRUE(testsupport::PatchZipSignatures(zip, kPackageSignatures, kStandardZipSignatures));
  const std::string standard = work / "bid.zip";
  WriteBytes(standard, zip);
  EXPECT_EQ(testsupport::RunShell("unzip -tq " + ShellQuote(standard)).exitCode, 0);
  const std::string extracted = work / "unzipped";
  ASSERT_EQ(testsupport::RunShell("unzip -q " + ShellQuote(standard) + " -d " + ShellQuote(extracted)).exitCode, 0);
  for (const std::string& member : members)
    EXPECT_EQ(ReadBytes(extracted + "/" + member), ReadBytes(unpacked / member)) << member;

  // The bid side's tender-bill export gives back the tender bill.
  const std::string exported = work / "back.招标文件";
  ui.ClearCalls();
  ui.AnswerText(exported);
  main->Run("TspExport");
  EXPECT_EQ(ui.Messages(), Strings{"导出成功！"});
  EXPECT_EQ(ReadBytes(exported), ReadBytes(bill));

  // The total price report, written as a PDF.
  RunBidReport(&Project(), &Project().DataBase(), "表2-03 工程项目总价表", 2, 0);
  const std::string pdf = PartFilePath(0);
  ASSERT_TRUE(fs::exists(pdf));
  // The fonts map some characters to their compatibility forms (工 as the radical ⼯).
  const std::string text =
      ShellOutput("pdftotext -enc UTF-8 " + ShellQuote(pdf) +
                  " - | /usr/bin/python3 -c 'import sys, unicodedata; "
                  "sys.stdout.write(unicodedata.normalize(\"NFKC\", sys.stdin.read()))'");
  for (const char* wanted : {"工程A", "江河建设公司", "167475.00"})
    EXPECT_NE(text.find(wanted), std::string::npos) << wanted << " in " << text;
  EXPECT_EQ(testsupport::RunShell("qpdf --check " + ShellQuote(pdf)).exitCode, 0);
}

}  // namespace
}  // namespace morvex
