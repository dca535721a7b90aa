// Tests of the hand-over commands run through the main controller over a fake main view,
// a scripted user interface, fake machine identifiers and the shipped templates: bid-file
// generation on both sides with and without the checks, the burning entry, the package
// and tender-bill exports and the import of exchange files through the real MORVEX.so.
#include "app/core/handover_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/attributes_file.h"
#include "app/core/burn_controller.h"
#include "app/core/generation.h"
#include "app/core/main_controller.h"
#include "app/core/project_save.h"
#include "app/core/startup.h"
#include "platform/fs/atomic_file.h"
#include "tests/app/core/project_fixture.h"
#include "tests/support/basic_info.h"
#include "tests/support/fake_check_manager.h"
#include "tests/support/fake_disc_burner.h"
#include "tests/support/fake_machine_info.h"
#include "tests/support/fake_main_view.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testsupport::FakeCheckManager;
using testsupport::FakeMainView;
using testsupport::ReadBytes;
using testsupport::ScriptedUi;
using testsupport::WriteBytes;
using Call = ScriptedUi::Call;
using Strings = std::vector<std::string>;

// The import tests use this bill whole for a success and cut to its first 200 bytes for a failure.
const std::string kF1 = std::string(MORVEX_FIXTURES_DIR) + "exchange/F1.招标清单";
// A match is exactly 38 characters long with both braces, and its hex digits must be upper case.
// The bid test relies on that length to split a proposed name.
const std::regex kGuidText(R"(^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}$)");

// The fixture plays the program around one command: tests open a project for a side, clear the
// recorded calls, queue the person's answers and run a menu item by its name. They then compare
// messages, files and attributes.
class HandOverTest : public testsupport::ProjectTest {
 public:
  HandOverTest() {
    fs::copy(std::string(MORVEX_PROGRAM_DIR) + "MenuSet.ini", dir / "MenuSet.ini");
    fs::create_directories(g_TempDir);
    // This stands in for the attributes dialog of a new project. Returning true accepts it, and
    // the password set here is the one BidProject must answer later.
    view.attributesDialog = [](TPrjAttri& record) {
      record.ProjectName = "工程A";
      record.ProjectPassword = "abc";
      return true;
    };
    machine.UseSampleMachine();
    g_MustFix = false;
    g_HDOnly = false;
  }
  // The switches and CheckManager are globals that would carry over into the next test.
  // CheckManager may still point to a fake from the test body, which is gone by now.
  ~HandOverTest() override {
    main_.reset();
    view.Reset();
    CheckManager = nullptr;
    g_MustFix = false;
    g_HDOnly = false;
    // This turns a simulated write failure off even when a test ended before doing so itself.
    testing::SetAtomicWriteFailAfter(std::nullopt);
  }

  // The controller is built at first use, so a test can set the side before it exists. After
  // main_.reset() the next call builds a new one, which acts as a restart of the program.
  MainController& Main() {
    if (!main_) {
      MainSetup setup;
      setup.handOver = &commands;
      setup.ui = &ui;
      setup.machineInfo = &machine;
      main_ = std::make_unique<MainController>(view, setup);
    }
    return *main_;
  }
  // The side must be set before Main() builds the controller, and Create comes before FirstShow. A
  // failed ASSERT leaves only this function, so callers check for themselves that a project is
  // open.
  void Start(bool tender) {
    SetSide(tender);
    Main().Create();
    ASSERT_TRUE(Main().FirstShow("T"));
  }
  // This may be called only while a project is open, since the view's pointer is dereferenced
  // unchecked.
  ProjectController& Project() { return *view.Project(); }

  void SetBasicInfo(const std::string& name, const std::string& content) {
    testsupport::SetBasicInfo(Project(), name, content);
  }

  // A new tender project "工程A" (password "abc") from the templates, its required rows
  // filled.
  void TenderProject() {
    Start(true);
    Main().Run("TbxNew");
    ASSERT_NE(view.Project(), nullptr);
    // The tender side refuses to save while this row is empty, so each test that needs a clean
    // save depends on it.
    SetBasicInfo("招标人", "甲单位");
  }
  // The bid side started with that project as its start file, the bidder filled.
  void BidProject() {
    TenderProject();
    // The project is saved first so that the package which is copied holds the filled row.
    ASSERT_TRUE(Project().SaveProject());
    ASSERT_TRUE(Project().CopyPackageTo(Tender("[招标文件]工程A.SL")));
    // Dropping both the view's state and the controller makes the next Start a fresh run that
    // finds only what is on disk.
    view.Reset();
    main_.reset();
    // The password must be queued before Start, because opening the package asks for it during the
    // start.
    ui.AnswerText("abc");
    Start(false);
    ASSERT_NE(view.Project(), nullptr);
    SetBasicInfo("投标人名称", "江河建设公司");
    // This becomes the first field of the machine identifiers that a bid generation writes.
    Project().Attributes().SoftCode = "SC01";
  }
  // Calls made while a project is set up would otherwise be mixed with those of the command under
  // test. The burns counter is not reset here, so tests that count again set it to 0 themselves.
  void ClearCalls() {
    ui.ClearCalls();
    view.ClearCalls();
    if (view.ProjectView() != nullptr) view.ProjectView()->ClearCalls();
  }

  // Runs 生成标书 choosing `target`.
  void Generate(const std::string& target) {
    ui.AnswerText(target);
    Main().Run("TBXBS");
  }

  // The attributes file of the package `file`.
  AttributesFileTexts PackedAttributes(const std::string& file) {
    // The package is unpacked into a folder of its own, so the result shows what was packed and
    // not what the working folder holds.
    testsupport::TempDir unpacked;
    EXPECT_TRUE(UnpackProject(file, unpacked.path(), ""));
    return ReadAttributesFile(unpacked / "ATemp.arr");
  }
  // The mark is read from the working folder's file. It can differ from g_PrjAttri, where it is
  // already cleared after a generation.
  std::string WorkingMark() {
    return ReadAttributesFile(g_TempDir + "ATemp.arr").generatedMark;
  }

  // An empty name gives the folder itself, which some tests use to create or remove it.
  std::string Tender(const std::string& name) const { return dir / ("招标文件/" + name); }
  std::string Bid(const std::string& name) const { return dir / ("投标文件/" + name); }

  FakeMainView view;
  testsupport::FakeMachineInfo machine;
  int burns = 0;
  // The project window's calls seen by the burning dialog when it opened.
  Strings callsAtBurn;
  // This replaces the burning dialog and checks that it is given the open project's own database
  // and controller. The project window's calls are copied at that moment, so a test can tell what
  // ran before the dialog opened.
  HandOverCommands commands{[this](TMXDataBase* database, IChildD* child) {
    ++burns;
    EXPECT_EQ(database, &Project().DataBase());
    EXPECT_EQ(child, &Project());
    callsAtBurn = view.ProjectView()->Calls();
    return true;
  }};
  // The controller is declared last and so destroyed first, before the view, the machine fake and
  // the commands it was given.
  std::unique_ptr<MainController> main_;
};

// ---- generation -----------------------------------------------------------------------

TEST_F(HandOverTest, TenderGenerationWritesTheMarkedPackage) {
  TenderProject();
  ClearCalls();
  const std::string target = Tender("[招标文件]工程A.SL");
  // The answer equals the proposal checked below, so the package lands under its proposed name.
  Generate(target);

  const std::vector<Call> asked = ui.CallsOf(Call::kSaveFile);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].file.proposedName, g_AppPath + "招标文件/[招标文件]工程A.SL");
  EXPECT_EQ(asked[0].file.filter, "水利文件（*.SL）|*.SL");
  EXPECT_EQ(asked[0].file.defaultSuffix, ".SL");
  EXPECT_EQ(asked[0].file.initialFolder, g_AppPath + "招标文件/");
  EXPECT_EQ(ui.Messages(), Strings{"生成标书成功！"});

  // The status text is the proposed name without its suffix. The tender side records no machine
  // identifiers.
  const AttributesFileTexts packed = PackedAttributes(target);
  EXPECT_EQ(packed.statusText, "[招标文件]工程A");
  EXPECT_EQ(packed.machineIds, "");
  EXPECT_EQ(packed.generatedMark, "True");
  EXPECT_TRUE(std::regex_match(packed.tenderFileId, kGuidText)) << packed.tenderFileId;
  // The project folder's package is gone once its copy has reached the target. A copy that fails
  // leaves it there.
  EXPECT_FALSE(fs::exists(g_ProjectDir + "ATemp.vip"));
  EXPECT_EQ(Main().GeneratedCount(), 1);
  // The mark in memory is empty again, while the package and the working folder both carry "True".
  // This is why a later save writes an attributes file without it.
  EXPECT_EQ(g_PrjAttri->GeneratedMark, "");
  EXPECT_EQ(g_PrjAttri->StatusText, "[招标文件]工程A");
  EXPECT_EQ(view.status[2], target);
  EXPECT_TRUE(view.CallsOf("RunBidLetterDialog").empty());  // NeedTbh not set

  // The working folder keeps the marker until the next save.
  EXPECT_EQ(WorkingMark(), "True");
  ASSERT_TRUE(Project().SaveProject());
  EXPECT_EQ(WorkingMark(), "");
}

TEST_F(HandOverTest, NeedTbhShowsTheBidLetterDialogBeforeTheRequest) {
  std::string config = ReadBytes(dir / "Config.ini");
  // 7 is the length of "[Other]", so the new key goes straight under that heading and the rest of
  // the file stays. The change is made before the program starts.
  config.replace(config.find("[Other]"), 7, "[Other]\r\nNeedTbh=1");
  WriteBytes(dir / "Config.ini", config);
  TenderProject();
  ClearCalls();
  // Cancelling the file request is enough here: it ends the command without a message and without
  // raising the count.
  ui.AnswerCancel();
  Main().Run("TBXBS");
  EXPECT_EQ(view.CallsOf("RunBidLetterDialog").size(), 1u);
  EXPECT_EQ(ui.CallsOf(Call::kSaveFile).size(), 1u);
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(Main().GeneratedCount(), 0);
}

TEST_F(HandOverTest, AnExistingTargetIsReplacedOnlyAfterYes) {
  TenderProject();
  const std::string target = Tender("[招标文件]工程A.SL");
  // The folder must exist before the old file can be put into it.
  fs::create_directories(Tender(""));
  WriteBytes(target, "old");
  ClearCalls();
  ui.AnswerText(target);
  ui.Answer(kIdNo);
  Main().Run("TBXBS");
  EXPECT_EQ(ui.Messages(), Strings{"文件已存在，要覆盖吗？"});
  // No is the default button, so a careless Enter keeps the existing file.
  EXPECT_EQ(ui.CallsOf(Call::kMessage)[0].msgKind, MsgKind::kYesNoDefaultNo);
  EXPECT_EQ(ui.CallsOf(Call::kMessage)[0].caption, "提示");
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(Main().GeneratedCount(), 0);

  ui.AnswerCancel();
  Main().Run("TBXBS");
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(Main().GeneratedCount(), 0);
  // Neither the refused nor the cancelled run leaves a package in the project folder.
  EXPECT_FALSE(fs::exists(g_ProjectDir + "ATemp.vip"));

  ui.AnswerText(target);
  ui.Answer(kIdYes);
  Main().Run("TBXBS");
  EXPECT_EQ(PackedAttributes(target).generatedMark, "True");
  EXPECT_EQ(Main().GeneratedCount(), 1);
}

TEST_F(HandOverTest, BidGenerationNamesTheFileByGuidAndBidderAndRecordsTheMachine) {
  for (const bool hdOnly : {false, true}) {
    SCOPED_TRACE(hdOnly ? "HDOnly" : "all identifiers");
    view.Reset();
    main_.reset();
    // Without this the second pass would meet the packages of the first, and its target would
    // already exist.
    fs::remove_all(Tender(""));
    fs::remove_all(Bid(""));
    BidProject();
    // The switch is set after the project is open, so both passes set up the same project and
    // differ only in the generation.
    g_HDOnly = hdOnly;
    ClearCalls();
    ui.AnswerText(Bid("out.SL"));
    Main().Run("TBXBS");
    const std::vector<Call> asked = ui.CallsOf(Call::kSaveFile);
    ASSERT_EQ(asked.size(), 1u);
    const std::string proposal = fs::path(asked[0].file.proposedName).filename();
    EXPECT_EQ(asked[0].file.initialFolder, g_AppPath + "投标文件/");
    // Cutting a shorter name at position 38 would throw, so the length is checked first.
    ASSERT_GT(proposal.size(), 38u);
    const std::string guid = proposal.substr(0, 38);
    EXPECT_TRUE(std::regex_match(guid, kGuidText)) << proposal;
    EXPECT_EQ(proposal.substr(38), "江河建设公司.SL");
    EXPECT_EQ(ui.Messages(), Strings{"生成标书成功！"});
    // The grids were stored before the request.
    EXPECT_FALSE(view.ProjectView()->Calls().empty());

    const AttributesFileTexts packed = PackedAttributes(Bid("out.SL"));
    // The status text is the GUID of the proposed name although the file was saved as out.SL, so
    // it does not follow the name the person picks.
    EXPECT_EQ(packed.statusText, guid);
    EXPECT_EQ(packed.generatedMark, "True");
    // The fields are the soft code followed by four machine identifiers. With g_HDOnly set, the
    // three others become single blanks, but their separators stay, so the disk's field is still
    // the fourth.
    EXPECT_EQ(packed.machineIds,
              hdOnly ? "SC01; ; ;WD-WCC4N1234567; "
                     : "SC01;BFEBFBFF000906EA;BSN-42;WD-WCC4N1234567;AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(g_PrjAttri->StatusText, guid);
  }
}

TEST_F(HandOverTest, MustFixStopsOnFindingsTheSideCannotHandOut) {
  struct Case {
    const char* what;
    bool tender;
    FakeCheckManager::Run conformity;
    FakeCheckManager::Run calculation;
    // These are the expected kinds of run in order: 1 is the conformity check and 0 the
    // calculation check.
    std::vector<int> runs;
    std::string message;  // before the success message, if any
    bool written;
  };
  // The tender side runs only the conformity check, and any finding stops it. The bid side runs
  // both: conformity findings are reported but the file is still written, while calculation
  // findings, or a run that could not check, stop it.
  const Case cases[] = {
      {"tender, one finding", true, {.findings = 1}, {}, {1},
       "规范性检查发现1个错误，请修正后再生成标书", false},
      {"tender, a run that could not check", true, {.succeeds = false}, {}, {1},
       "检查异常，停止生成标书.....", false},
      {"tender, clean", true, {}, {}, {1}, "", true},
      {"bid, conformity findings only", false, {.findings = 2}, {}, {1, 0},
       "规范性检查发现2个错误，请修正后再生成标书", true},
      {"bid, calculation findings", false, {}, {.findings = 3}, {1, 0},
       "计算性检查发现3个错误，请修正后再生成标书", false},
      {"bid, calculation could not check", false, {}, {.succeeds = false}, {1, 0},
       "检查异常，停止生成标书.....", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view.Reset();
    main_.reset();
    CheckManager = nullptr;
    fs::remove_all(dir / "招标文件");
    fs::remove_all(dir / "投标文件");
    if (c.tender)
      TenderProject();
    else
      BidProject();
    // The fake is installed and g_MustFix set only after the project is open, so the setup itself
    // runs without checks.
    FakeCheckManager checks;
    checks.runs[1] = c.conformity;
    checks.runs[0] = c.calculation;
    // Both kinds of run report twice with a maximum of 10, which lets the loop below recognise
    // their progress among other calls.
    for (FakeCheckManager::Run* run : {&checks.runs[1], &checks.runs[0]})
      run->progress = {{1, 10}, {2, 10}};
    bool animated = true;
    // One call during any run that finds the window not animated makes the flag false for good.
    checks.duringRun = [&] { animated = animated && ui.Progress().Animated(); };
    CheckManager = &checks;
    g_MustFix = true;
    ClearCalls();
    const std::string target = c.tender ? Tender("gen.SL") : Bid("gen.SL");
    // An answer is queued only where the file request is expected. The later check for pending
    // answers then proves that it was used.
    if (c.written) ui.AnswerText(target);
    Main().Run("TBXBS");
    g_MustFix = false;
    EXPECT_EQ(checks.kindsRun, c.runs);
    for (IChildD* child : checks.childrenGiven) EXPECT_EQ(child, &Project());
    Strings expected;
    if (!c.message.empty()) expected.push_back(c.message);
    if (c.written) expected.push_back("生成标书成功！");
    EXPECT_EQ(ui.Messages(), expected);
    EXPECT_EQ(fs::exists(target), c.written);
    EXPECT_EQ(ui.CallsOf(Call::kSaveFile).size(), c.written ? 1u : 0u);
    EXPECT_EQ(ui.PendingAnswers(), 0);

    // Each progress report shows the window animated with its text and maximum and steps
    // it by one.
    Strings progress;
    // Only windows with a maximum of 10 are recorded, and a step counts only directly after such a
    // show. Steps from other progress, for example while the package is saved, are left out.
    for (const Call& call : ui.Calls()) {
      if (call.kind == Call::kShowProgress && call.number == 10)
        progress.push_back("show " + std::to_string(call.number));
      if (call.kind == Call::kStepProgress && !progress.empty() &&
          progress.back().rfind("show", 0) == 0)
        progress.push_back("step " + std::to_string(call.number));
    }
    Strings wanted;
    // Each run makes two reports, so one run gives two show and step pairs, and two runs give
    // four.
    for (std::size_t i = 0; i < 2 * c.runs.size(); ++i) {
      wanted.push_back("show 10");
      wanted.push_back("step 1");
    }
    EXPECT_EQ(progress, wanted);
    EXPECT_TRUE(animated);
    EXPECT_FALSE(ui.Progress().IsOpen());
    // The fake lives only for this pass, so the global must let go of it before the pass ends.
    CheckManager = nullptr;
  }
}

TEST_F(HandOverTest, AnErrorInACheckRunEndsTheCommandThroughTheErrorBox) {
  TenderProject();
  FakeCheckManager checks;
  // The run throws instead of returning a result. The command must then show one message, ask for
  // no file and leave no progress window open.
  checks.runs[1] = {.raises = true};
  CheckManager = &checks;
  g_MustFix = true;
  ClearCalls();
  Main().Run("TBXBS");
  EXPECT_EQ(ui.Messages().size(), 1u);
  EXPECT_TRUE(ui.CallsOf(Call::kSaveFile).empty());
  EXPECT_FALSE(ui.Progress().IsOpen());
}

TEST_F(HandOverTest, AFailedSaveOrCopyMarksTheStatusAndShowsNoSuccess) {
  // An empty required row, on the tender side.
  TenderProject();
  // Emptying a required row makes the save refuse after the target has been chosen.
  SetBasicInfo("招标人", "");
  ClearCalls();
  Generate(Tender("a.SL"));
  EXPECT_EQ(ui.Messages(), Strings{"必须填写[招标人]！"});
  EXPECT_FALSE(fs::exists(Tender("a.SL")));
  EXPECT_EQ(g_PrjAttri->StatusText, "工程A[临时文件]");
  EXPECT_EQ(g_PrjAttri->GeneratedMark, "");
  // The count and the status panel follow the chosen target, not the result: both are set although
  // a.SL was not written.
  EXPECT_EQ(Main().GeneratedCount(), 1);
  EXPECT_EQ(view.status[2], Tender("a.SL"));

  // A write of the save that fails, on the bid side (from the save's first pump of
  // events on).
  view.Reset();
  main_.reset();
  BidProject();
  ClearCalls();
  // The failure is armed from inside the command, so the writes before this point still succeed.
  // With 0 the very next atomic write fails.
  ui.OnProcessEvents(1, [] { testing::SetAtomicWriteFailAfter(0); });
  Generate(Bid("b.SL"));
  // The failure is switched off before the next part, which needs a save that works and only a
  // copy that fails.
  testing::SetAtomicWriteFailAfter(std::nullopt);
  EXPECT_EQ(ui.Messages(), Strings{std::string(kSaveFileErrorMessage)});
  EXPECT_FALSE(fs::exists(Bid("b.SL")));
  // The bid side marks a failed generation with a prefix and the bidder's name, while the tender
  // side adds a suffix to the project's name.
  EXPECT_EQ(g_PrjAttri->StatusText, "[非正式投标文件]江河建设公司");

  // A target whose folder cannot be made: the copy's message, the package kept.
  WriteBytes(dir / "plain", "x");
  ClearCalls();
  Generate(dir / "plain/c.SL");
  const Strings shown = ui.Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("无法保存工程文件“", 0), 0u) << shown[0];
  EXPECT_TRUE(fs::exists(g_ProjectDir + "ATemp.vip"));
  EXPECT_EQ(g_PrjAttri->StatusText, "[非正式投标文件]江河建设公司");
}

TEST_F(HandOverTest, AnEmptyProjectNameRefusesAtOnce) {
  TenderProject();
  // The name is cleared after the project is open. The checks are switched on to show that the
  // refusal comes before any check run and before the file request.
  g_PrjAttri->ProjectName.clear();
  FakeCheckManager checks;
  CheckManager = &checks;
  g_MustFix = true;
  ClearCalls();
  Main().Run("TBXBS");
  EXPECT_EQ(ui.Messages(), Strings{"工程名称为空，不能生成标书！"});
  EXPECT_TRUE(checks.kindsRun.empty());
  EXPECT_TRUE(ui.CallsOf(Call::kSaveFile).empty());
  EXPECT_EQ(Main().GeneratedCount(), 0);
}

TEST_F(HandOverTest, ProposalsLeaveOutTheCharactersNoFileNameTakes) {
  // The characters are dropped, not replaced: the colon, slash, star and question mark of
  // "工程:A/B*?" leave "工程AB".
  EXPECT_EQ(ProposalName("工程:A/B*?"), "工程AB");
  // Square brackets go too, so the [招标文件] in front of a tender proposal cannot have passed through
  // this function.
  EXPECT_EQ(ProposalName("[a]\\\"<b>|c"), "abc");
  EXPECT_EQ(ProposalName("江河建设公司"), "江河建设公司");
}

// ---- burning entry --------------------------------------------------------------------

TEST_F(HandOverTest, TheBurningEntryOpensTheDialogOnlyForAGeneratedFile) {
  TenderProject();
  ClearCalls();
  Main().Run("TbxWrite");  // nothing generated yet
  EXPECT_EQ(ui.Messages(), Strings{"请检查是否已经生成标书！"});
  EXPECT_EQ(ui.CallsOf(Call::kMessage)[0].msgKind, MsgKind::kWarning);
  EXPECT_EQ(ui.CallsOf(Call::kMessage)[0].caption, "警告");

  Generate(Tender("[招标文件]工程A.SL"));
  // Both menu items lead to the same entry and must behave alike.
  for (const char* item : {"TbxWrite", "TspKL"}) {
    SCOPED_TRACE(item);
    ClearCalls();
    burns = 0;
    Main().Run(item);
    EXPECT_EQ(burns, 1);
    EXPECT_EQ(callsAtBurn, Strings{"CommitPendingEdits"});  // the grids stored first
    EXPECT_TRUE(ui.Messages().empty());
  }

  // One more save clears the marker.
  ASSERT_TRUE(Project().SaveProject());
  ClearCalls();
  burns = 0;
  Main().Run("TbxWrite");
  EXPECT_EQ(burns, 0);
  EXPECT_EQ(ui.Messages(), Strings{"请检查是否已经生成标书！"});
}

// A project that cannot be written (a folder in place of "ATemp.dat", which no permission
// overrides) ends each command that stores the grids first with the write's message, and
// nothing after the store runs.
TEST_F(HandOverTest, AProjectThatCannotBeWrittenEndsTheCommandWithTheWritesMessage) {
  TenderProject();
  Generate(Tender("[招标文件]工程A.SL"));
  // Without this file TspExport would stop at its own message about the missing bill and never
  // reach the store.
  WriteBytes(g_TempDir + "ZB.xml", "<ZB/>");
  const std::string data = g_TempDir + "ATemp.dat";
  fs::remove(data);
  // The folder is not empty, so it can neither be opened as a file nor be replaced by one moved
  // over it.
  fs::create_directories(data + "/inside");
  const std::string bill = dir / "bill.投标文件";
  for (const char* item : {"TbxWrite", "TspKL", "TspExport", "TspSetPS", "TspReport"}) {
    SCOPED_TRACE(item);
    ClearCalls();
    burns = 0;
    // Of these items, TspExport is given a target. That file does not exist yet, so no question
    // about overwriting adds a second message.
    if (std::string_view(item) == "TspExport") ui.AnswerText(bill);
    Main().Run(item);
    const std::vector<Call> shown = ui.CallsOf(Call::kMessage);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "提示");
    // The message must name the file that could not be written, so the person can tell what is in
    // the way.
    EXPECT_NE(shown[0].text.find(data), std::string::npos) << shown[0].text;
    EXPECT_EQ(burns, 0);
    EXPECT_FALSE(fs::exists(bill));
  }
  EXPECT_TRUE(fs::is_directory(data + "/inside"));
}

TEST_F(HandOverTest, TheBidSidesEntryNeedsAGuidStatusInAWholeAttributesFile) {
  BidProject();
  ui.AnswerText(Bid("g.SL"));
  Main().Run("TBXBS");
  const std::string arr = g_TempDir + "ATemp.arr";
  // The bytes of a good file are kept so that a damaged one can be made by cutting them in half.
  const std::string generated = ReadBytes(arr);
  ClearCalls();
  Main().Run("TbxWrite");
  EXPECT_EQ(burns, 1);

  AttributesFileTexts texts = ReadAttributesFile(arr);
  // This text is enough on the tender side, where the entry opens with it. The bid side also needs
  // the status text to be a GUID.
  texts.statusText = "[招标文件]工程A";  // marked, but no GUID
  const struct {
    const char* what;
    std::string bytes;  // empty: no file
  } cases[] = {
      {"no GUID", EncodeAttributesFile(texts)},
      {"missing", ""},
      {"cut short", generated.substr(0, generated.size() / 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without the file, so the one that writes nothing really tests a missing
    // file.
    fs::remove(arr);
    if (!c.bytes.empty()) WriteBytes(arr, c.bytes);
    ClearCalls();
    burns = 0;
    Main().Run("TspKL");
    EXPECT_EQ(burns, 0);
    EXPECT_EQ(ui.Messages(), Strings{"请检查是否已经生成标书！"});
  }
}

TEST_F(HandOverTest, NoHandOverCommandRunsWhileBusy) {
  TenderProject();
  // A generated file and, in the next line, a bill are prepared so that the burning and bill
  // export items are not refused for another reason. Only the busy state can stop them.
  Generate(Tender("[招标文件]工程A.SL"));
  WriteBytes(g_TempDir + "ZB.xml", "<x/>");
  FakeCheckManager running;
  running.running = true;
  for (const bool checkRun : {false, true}) {
    SCOPED_TRACE(checkRun ? "a check run" : "g_Busy");
    // Each pass sets exactly one of the two reasons for being busy, so each is shown to be enough
    // by itself.
    g_Busy = !checkRun;
    CheckManager = checkRun ? &running : nullptr;
    for (const char* item : {"TBXBS", "TbxExport", "TbxWrite", "TspKL", "TspImport", "TspExport"}) {
      ClearCalls();
      burns = 0;
      Main().Run(item);
      // A busy program stays silent: it shows no message, asks for no file and does not store the
      // grids.
      EXPECT_TRUE(ui.Calls().empty()) << item;
      EXPECT_TRUE(view.ProjectView()->Calls().empty()) << item;
      EXPECT_EQ(burns, 0) << item;
    }
  }
  g_Busy = false;
  CheckManager = nullptr;
  // The 1 comes from the generation in the setup; the blocked commands did not raise it.
  EXPECT_EQ(Main().GeneratedCount(), 1);
}

TEST_F(HandOverTest, TheProgramsBurningEntryOpensTheBurnDialog) {
  // Built without a function of its own, this object uses the program's burning entry, which takes
  // its burner and its dialog from the two installed hooks.
  HandOverCommands program;
  int shown = 0;
  InstallDiscBurnerFactory([] { return std::make_unique<testsupport::FakeDiscBurner>(); });
  InstallBurnDialogRunner([&](BurnController&) { ++shown; });
  TenderProject();
  Generate(Tender("[招标文件]工程A.SL"));
  ClearCalls();
  // The entry is called on this object directly, because the controller still holds the fixture's
  // commands. That is also why burns stays 0.
  program.Burn(Main(), "TbxWrite");
  // The hook refers to the local counter, so it must be removed before the test ends.
  InstallBurnDialogRunner({});
  InstallDiscBurnerFactory({});
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(burns, 0);
}

// ---- package export -------------------------------------------------------------------

TEST_F(HandOverTest, PackageExportSavesAndCopiesThePackage) {
  TenderProject();
  ClearCalls();
  ui.AnswerCancel();
  Main().Run("TbxExport");
  const std::vector<Call> asked = ui.CallsOf(Call::kSaveFile);
  ASSERT_EQ(asked.size(), 1u);
  // The package export starts in the bid folder on the tender side too.
  EXPECT_EQ(asked[0].file.initialFolder, g_AppPath + "投标文件/");
  EXPECT_EQ(asked[0].file.filter, "*.SL|*.SL");
  EXPECT_EQ(asked[0].file.defaultSuffix, ".SL");
  // The project is saved before the request is shown, so cancelling still leaves the finished
  // package in the project folder.
  EXPECT_TRUE(fs::exists(g_ProjectDir + "ATemp.vip"));  // kept for the next save
  EXPECT_TRUE(ui.Messages().empty());

  ClearCalls();
  const std::string target = Bid("e.SL");
  ui.AnswerText(target);
  Main().Run("TbxExport");
  EXPECT_EQ(ui.Messages(), Strings{"导出标书成功！"});
  EXPECT_FALSE(fs::exists(g_ProjectDir + "ATemp.vip"));
  testsupport::TempDir unpacked;
  ASSERT_TRUE(UnpackProject(target, unpacked.path(), ""));
  // The packed files must equal the working folder's byte for byte, since the export saves first
  // and changes nothing afterwards.
  EXPECT_EQ(ReadBytes(unpacked / "ATemp.dat"), ReadBytes(g_TempDir + "ATemp.dat"));
  EXPECT_EQ(ReadBytes(unpacked / "ATemp.arr"), ReadBytes(g_TempDir + "ATemp.arr"));

  // An existing file: asked, No keeps it.
  WriteBytes(target, "old");
  ClearCalls();
  ui.AnswerText(target);
  ui.Answer(kIdNo);
  Main().Run("TbxExport");
  EXPECT_EQ(ui.Messages(), Strings{"文件已存在，要覆盖吗？"});
  EXPECT_EQ(ReadBytes(target), "old");
}

// ---- tender-bill export ---------------------------------------------------------------

TEST_F(HandOverTest, TenderBillExportCopiesZbXmlAllOrNothing) {
  TenderProject();
  ClearCalls();
  // Without ZB.xml the command ends before any file is asked for.
  Main().Run("TspExport");
  EXPECT_EQ(ui.Messages(), Strings{"工程中没有招标清单，不能导出！"});
  EXPECT_TRUE(ui.CallsOf(Call::kSaveFile).empty());

  const std::string bill = "<ZB>清单</ZB>";
  WriteBytes(g_TempDir + "ZB.xml", bill);
  const std::string target = dir / "out.投标文件";
  WriteBytes(target, "old");
  ClearCalls();
  ui.AnswerText(target);
  // This question offers OK and Cancel, while the package commands ask Yes or No. The answer must
  // fit the kind of box.
  ui.Answer(kIdCancel);
  Main().Run("TspExport");
  const std::vector<Call> asked = ui.CallsOf(Call::kSaveFile);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].file.filter, "投标文件(*.投标文件)|*.投标文件");
  EXPECT_EQ(asked[0].file.defaultSuffix, ".投标文件");
  EXPECT_EQ(ui.Messages(), Strings{"文件已存在，是否覆盖 [" + target + "] 文件？"});
  EXPECT_EQ(ui.CallsOf(Call::kMessage)[0].msgKind, MsgKind::kOkCancel);
  EXPECT_EQ(ReadBytes(target), "old");

  ClearCalls();
  ui.AnswerText(target);
  ui.Answer(kIdOk);
  Main().Run("TspExport");
  EXPECT_EQ(ReadBytes(target), bill);
  const std::vector<Call> shown = ui.CallsOf(Call::kMessage);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, "导出成功！");
  EXPECT_EQ(shown[1].caption, ApplicationTitle());
  // The grids are stored exactly once, before the bill is copied.
  EXPECT_EQ(view.ProjectView()->Calls(), Strings{"CommitPendingEdits"});

  // A write that fails (a folder in the way): its message, the folder unchanged, no
  // success.
  const std::string inTheWay = dir / "folder.投标文件";
  // The folder holds something, so a finished file cannot take its place. Because the path exists,
  // the overwrite question comes first, and the failure is the second message.
  fs::create_directories(inTheWay + "/inside");
  ClearCalls();
  ui.AnswerText(inTheWay);
  ui.Answer(kIdOk);
  Main().Run("TspExport");
  const Strings failed = ui.Messages();
  ASSERT_EQ(failed.size(), 2u);
  // Only the beginning with the path is compared, since the reason after the colon comes from the
  // failed write.
  EXPECT_EQ(failed[1].rfind("无法写入文件“" + inTheWay + "”：", 0), 0u) << failed[1];
  EXPECT_TRUE(fs::is_directory(inTheWay + "/inside"));
}

TEST_F(HandOverTest, TheBidSideExportsTheTenderBillUnderTheProjectName) {
  BidProject();
  WriteBytes(g_TempDir + "ZB.xml", "<ZB/>");
  ClearCalls();
  ui.AnswerCancel();
  Main().Run("TspExport");
  const std::vector<Call> asked = ui.CallsOf(Call::kSaveFile);
  ASSERT_EQ(asked.size(), 1u);
  // The bid side proposes the bare project name. Its filter and suffix are 招标文件, whereas the
  // tender side's export uses 投标文件.
  EXPECT_EQ(asked[0].file.proposedName, "工程A");
  EXPECT_EQ(asked[0].file.filter, "招标文件(*.招标文件)|*.招标文件");
  EXPECT_EQ(asked[0].file.defaultSuffix, ".招标文件");
}

// ---- import ---------------------------------------------------------------------------

// The import runs the real MORVEX.so, linked into the program folder.
class ImportCommandTest : public HandOverTest {
 protected:
  ImportCommandTest() {
    // The base fixture has already created the folder. A link is used instead of a copy, so
    // removing it in a test leaves the real library in place.
    fs::create_symlink(std::string(MORVEX_PROGRAM_DIR) + "MORVEX.so", dir / "MORVEX.so");
  }
  // The codes are read from the grid model and not from the database, so they show what the person
  // would see after an import.
  Strings JzgcCodes() { return Cells(*Project().Grids().Model("DataViewJZGC"), "CxTLCJzgc_Code"); }
};

TEST_F(ImportCommandTest, TheRequestIsTheSidesAndAMissingFileIsRefused) {
  for (const bool tender : {true, false}) {
    SCOPED_TRACE(tender ? "tender side" : "bid side");
    view.Reset();
    main_.reset();
    if (tender)
      TenderProject();
    else
      BidProject();
    ClearCalls();
    // The scripted answer gives a path that does not exist, although the request demands an
    // existing file. The command must therefore check the path itself.
    ui.AnswerText(dir / "gone.招标清单");
    Main().Run("TspImport");
    const std::vector<Call> asked = ui.CallsOf(Call::kOpenFile);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].file.filter, tender ? "招标文件(*.招标清单)|*.招标清单"
                                           : "投标文件(*.组价文件)|*.组价文件");
    // The default suffix differs from the extension in the filter on both sides.
    EXPECT_EQ(asked[0].file.defaultSuffix, tender ? ".招标文件" : ".投标文件");
    EXPECT_TRUE(asked[0].file.mustExist);
    EXPECT_EQ(ui.Messages(), Strings{"文件不存在,不能导入!"});
    // The refusal comes before the grids are stored, so a wrong path leaves the project untouched.
    EXPECT_TRUE(view.ProjectView()->Calls().empty());
  }
}

TEST_F(ImportCommandTest, ATenderBillImportedShowsItsRowsAndTravelsAsZbXml) {
  TenderProject();
  ClearCalls();
  ui.AnswerText(kF1);
  Main().Run("TspImport");
  EXPECT_EQ(ui.Messages(), Strings{"导入成功!"});
  // The first two imported rows have no code and only the third has one.
  EXPECT_EQ(JzgcCodes(), (Strings{"", "", "500101001001"}));
  // The imported file is kept unchanged as ZB.xml, which is the file TspExport later hands out.
  EXPECT_EQ(ReadBytes(g_TempDir + "ZB.xml"), ReadBytes(kF1));
  EXPECT_EQ(view.ProjectView()->Calls(), Strings{"CommitPendingEdits"});  // stored before
}

TEST_F(ImportCommandTest, AFailedImportKeepsTheProjectAndTheOldBill) {
  TenderProject();
  GridModel& bills = *Project().Grids().Model("DataViewJZGC");
  const int rowsBefore = bills.RowCount();
  // An earlier bill is put in place so that a failed import can be seen to leave it alone.
  WriteBytes(g_TempDir + "ZB.xml", "old bill");
  const std::string damaged = dir / "bad.招标清单";
  // The first 200 bytes of a good bill make a file that exists but cannot be imported.
  WriteBytes(damaged, ReadBytes(kF1).substr(0, 200));
  ClearCalls();
  ui.AnswerText(damaged);
  Main().Run("TspImport");
  const Strings shown = ui.Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("导入失败!\r\n", 0), 0u) << shown[0];
  // The text must go on after the line break, so the person is also given a reason.
  EXPECT_GT(shown[0].size(), std::string("导入失败!\r\n").size());
  EXPECT_EQ(bills.RowCount(), rowsBefore);
  EXPECT_EQ(ReadBytes(g_TempDir + "ZB.xml"), "old bill");

  // The second run starts without a bill and must not leave the damaged one behind as ZB.xml.
  fs::remove(g_TempDir + "ZB.xml");
  ClearCalls();
  ui.AnswerText(damaged);
  Main().Run("TspImport");
  EXPECT_FALSE(fs::exists(g_TempDir + "ZB.xml"));
}

TEST_F(ImportCommandTest, WithoutTheLibraryNothingIsTakenAndOnlyTheLogHearsOfIt) {
  // The link is removed before the program starts, so the library is missing for the whole run.
  fs::remove(dir / "MORVEX.so");
  TenderProject();
  ClearCalls();
  ui.AnswerText(kF1);
  Main().Run("TspImport");
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_FALSE(fs::exists(g_TempDir + "ZB.xml"));
  // The grids are not stored either: without the library the command ends before it touches the
  // project.
  EXPECT_TRUE(view.ProjectView()->Calls().empty());
  const std::vector<std::string> log = testsupport::ReadLines(dir / "Log.txt");
  ASSERT_EQ(log.size(), 1u);
  // The log is written in GBK, so the line is converted before the library's name is searched in
  // it.
  EXPECT_NE(FromGbk(log[0]).find("MORVEX.so"), std::string::npos) << FromGbk(log[0]);
}

}  // namespace
}  // namespace morvex
