// Tests of the main window's controller over a fake main view and a scripted user
// interface: creation on both sides, the project commands (new, open, save, 导入标书), the
// start file, the report menus, the check, settings, help and window commands, the
// commands without their dialogs, and the busy and re-entry guard with its error dispatch.
#include "app/core/main_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "app/core/attributes_file.h"
#include "app/core/menu_model.h"
#include "app/core/small_dialogs.h"
#include "app/core/unhandled_error.h"
#include "checks/u_Check_Intf.h"
#include "tests/app/core/project_fixture.h"
#include "tests/support/fake_main_view.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testsupport::FakeMainView;
using testsupport::ReadBytes;
using testsupport::ScriptedUi;
using testsupport::WriteBytes;
using Call = ScriptedUi::Call;
using Strings = std::vector<std::string>;
using Item = FakeMainView::Item;

// The later commands' interfaces, recording what they are given.
struct RecordingLater : ICheckWindows, IReportDialogs, ISettingsDialogs {
  // The call is recorded before onCheck runs, so it is in the list even when onCheck throws.
  void ShowCheckResult(ProjectController& project, int kind) override {
    calls.push_back("ShowCheckResult " + project.Caption() + " " + std::to_string(kind));
    if (onCheck) onCheck();
  }
  void ShowSetEvaluate(TMXDataBase&, IChildD& child) override {
    calls.push_back("ShowSetEvaluate " + child.GetProjectName());
  }
  // The count becomes part of the recorded text, which lets a test compare it with the number of
  // RaiseGeneratedCount calls made before.
  void ShowReportList(IChildD& child, TMXDataBase&, int generatedCount) override {
    calls.push_back("ShowReportList " + child.GetProjectName() + " " +
                    std::to_string(generatedCount));
  }
  void ShowMenuSet() override { calls.push_back("ShowMenuSet"); }
  // The returned answer plays the user's OK or Cancel. The controller lays the project window out
  // again only after true.
  bool ShowSetTabSheet(ProjectController& project) override {
    calls.push_back("ShowSetTabSheet " + project.Caption());
    return answer;
  }
  bool ShowSetColumns(ProjectController&, const std::string& grid) override {
    calls.push_back("ShowSetColumns " + grid);
    return answer;
  }

  // One list serves all three interfaces, so the order of calls across them can be compared too.
  Strings calls;
  bool answer = true;
  // Runs inside ShowCheckResult, where a test can look at the state during a check or throw out of
  // it. It stays set until replaced and is skipped while empty.
  std::function<void()> onCheck;
};

// Fills the required tender rows of a new project's basic information.
void FillRequiredRows(ProjectController& project) {
  // The model is dereferenced without a test, so the project must already have its grids. Rows are
  // matched by their label and not by position, so a changed row order does no harm, and rows with
  // other labels keep their content.
  GridModel& jbxx = *project.Grids().Model("DataViewjbxx");
  const int name = jbxx.FindColumnByName("CxTLCName");
  const int content = jbxx.FindColumnByName("CxTLCContent");
  for (int r = 0; r < jbxx.RowCount(); ++r)
    if (jbxx.CellText(r, name) == "招标人") jbxx.SetCellText(r, content, "甲单位");
}

// The calls of `ui` but its event pumps.
std::vector<Call> WithoutPumps(const std::vector<Call>& calls) {
  // The order of the remaining calls is kept, so a test can address them by index however many
  // pumps fall between them.
  std::vector<Call> kept;
  for (const Call& call : calls)
    if (call.kind != Call::kProcessEvents) kept.push_back(call);
  return kept;
}

// A check manager that only says whether a run is under way.
class RunningCheckManager final : public ICheckManager {
 public:
  std::int32_t QueryInterface(const Guid&, void** object) override {
    *object = nullptr;
    return kResultNoInterface;
  }
  // References are not counted: the object is a local of the test that uses it, so Release must
  // never delete it.
  std::uint32_t AddRef() override { return 1; }
  std::uint32_t Release() override { return 1; }
  TCheckResults& GetResults() override { return results_; }
  TMXDataBase* GetData() override { return nullptr; }
  bool RunChecks(int, TMXDataBase*, const TCheckProgressEvent&, IChildD*) override { return false; }
  bool ReviseFindings(TMXDataBase*, IChildD*, const TCheckProgressEvent&) override { return false; }
  void AddResult(const std::string&, TCheckResult*) override {}
  std::int32_t RemoveResult(TCheckResult*) override { return 0; }
  std::int32_t ReservedCheckMethod() override { return 0; }
  // True for the object's whole life. Putting it into CheckManager makes the controller busy while
  // g_Busy is false, and clearing CheckManager ends that.
  bool IsRunning() const override { return true; }

 private:
  TCheckResults results_;
};

// The constructor prepares only folders and the view. The controller is built at the first call of
// Main(), so a test can first choose the side, write files or change a field that the setup
// depends on.
class MainTest : public testsupport::ProjectTest {
 public:
  MainTest() {
    fs::copy(std::string(MORVEX_PROGRAM_DIR) + "MenuSet.ini", dir / "MenuSet.ini");
    fs::create_directories(g_TempDir);
    // The lambda reads newName through this when the dialog runs, so a test may change the name
    // any time before the command. Returning true plays OK.
    view.attributesDialog = [this](TPrjAttri& record) {
      record.ProjectName = newName;
      return true;
    };
  }
  ~MainTest() override {
    // The controller's end empties the project folder, so it goes while the view, the user
    // interface and the folders still exist. CheckManager is global and may point to a local of
    // the test, so it is cleared for the next one.
    main_.reset();
    CheckManager = nullptr;
  }

  MainController& Main() {
    // After main_.reset() the next call builds a new controller from the current field values;
    // until then every call returns the same one.
    if (!main_) {
      MainSetup setup;
      setup.checkWindows = &later;
      setup.reportDialogs = &later;
      setup.settingsDialogs = &later;
      setup.ui = &ui;
      // The first reading is 0 and all later ones are 1234, so the first measured command lasts
      // 1234 ms, shown as 1.234. The counter is not reset with the controller, so a second
      // measurement in one test would give zero.
      setup.clock = [this] { return std::chrono::milliseconds(clockCalls++ == 0 ? 0 : 1234); };
      // This replaces the whole setup, so the scripted clock is dropped together with the dialogs.
      if (withoutLaterDialogs) setup = MainSetup{.ui = &ui};
      main_ = std::make_unique<MainController>(view, setup);
    }
    return *main_;
  }
  // Creation and first show, as the window runs them.
  MainController& Started(bool tender) {
    // The side has to be set before Create, which picks the menu profile by it and, on the bid
    // side, looks for a start file. Answers that FirstShow will ask for must be queued before this
    // call.
    SetSide(tender);
    Main().Create();
    EXPECT_TRUE(Main().FirstShow("T"));
    return Main();
  }
  // A new tender project "工程A" opened through TbxNew.
  ProjectController& NewProject() {
    // Needs a started controller of the tender side without a project: the bid side ignores
    // TbxNew, and a second project is refused with a message.
    Main().Run("TbxNew");
    EXPECT_NE(view.Project(), nullptr);
    return *view.Project();
  }
  // The project view keeps its own list, which is not cleared here; tests that compare it clear it
  // through view.ProjectView().
  void ClearCalls() {
    ui.ClearCalls();
    view.ClearCalls();
    later.calls.clear();
  }

  // A package at `target` of the clean sample whose attributes file (unless `withArr` is
  // false) holds the clear password `password` and the name "工程A".
  void MakePackage(const std::string& target, const std::string& password = "abc",
                   bool withArr = true) {
    // The sample is laid out in the working folder, packed, and the folder deleted again, so
    // whatever a test later finds there was put there by the controller.
    WriteOpenedSample();
    if (withArr) {
      AttributesFileTexts texts;
      texts.projectPassword = password;
      texts.projectName = "工程A";
      WriteAttributesFile(WorkFolder() + "ATemp.arr", texts);
    }
    fs::create_directories(fs::path(target).parent_path());
    // A failed ASSERT leaves only this helper and not the calling test, which then goes on without
    // the package.
    ASSERT_TRUE(PackProject(target, ""));
    ASSERT_TRUE(DelTree(WorkFolder()));
  }
  // An empty name gives the folder with its closing slash, the form in which the file dialogs
  // receive their initial folder.
  std::string Tender(const std::string& name) const { return dir / ("招标文件/" + name); }
  std::string Bid(const std::string& name) const { return dir / ("投标文件/" + name); }

  // The shown state of the named entries.
  std::vector<Item> Items(const Strings& names) {
    std::vector<Item> found;
    for (const std::string& name : names) found.push_back(view.items[name]);
    return found;
  }

  FakeMainView view;
  RecordingLater later;
  bool withoutLaterDialogs = false;  // the controller made with only `ui`
  std::string newName = "工程A";
  int clockCalls = 0;
  std::unique_ptr<MainController> main_;
};

// ---- creation and first show -----------------------------------------------------------

TEST_F(MainTest, CreationShowsTheSidesInitialProfileImportCaptionAndState) {
  struct Case {
    bool tender;
    std::vector<Item> newOpenImport;  // TbxNew, TbxOpen, TbxImport, TbxSave
    const char* importCaption;
    const char* state;
  };
  const Case cases[] = {
      {true,
       {{"新建", true, true},
        {"打开", true, true},
        {"导入标书", false, false},
        {"保存", true, false}},
       "导入招标清单",
       "当前状态：【招标】"},
      {false,
       {{"新建", false, false},
        {"打开", true, true},
        {"导入标书", true, true},
        {"保存", true, false}},
       "导入组价文件",
       "当前状态：【投标】"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tender ? "tender side" : "bid side");
    // Each round needs a new controller and an empty view, or entries shown for the side before
    // could satisfy the expectations. SetSide has to come before Create, which reads the side.
    main_.reset();
    view.Reset();
    SetSide(c.tender);
    Main().Create();
    EXPECT_EQ(Items({"TbxNew", "TbxOpen", "TbxImport", "TbxSave"}), c.newOpenImport);
    EXPECT_EQ(view.items["TspImport"].caption, c.importCaption);
    EXPECT_EQ(Main().ItemCaption("TspImport"), c.importCaption);
    EXPECT_EQ(view.status[0], "版本： " + GetFileVersionText(true));
    EXPECT_EQ(view.status[2], "");
    EXPECT_EQ(view.status[3], c.state);
    EXPECT_TRUE(view.reportItems.empty());  // the initial state builds no report menu
    EXPECT_TRUE(view.CallsOf("ShowBackground").empty());
    EXPECT_TRUE(ui.Calls().empty());
  }
}

TEST_F(MainTest, CreationShowsTheBackgroundWhenThereIsOne) {
  fs::create_directories(dir / "工程资源");
  // Two bytes are no complete bitmap, but they are enough here, since only the path handed to the
  // view is compared.
  WriteBytes(dir / "工程资源/backpic.bmp", "BM");
  Main().Create();
  EXPECT_EQ(view.CallsOf("ShowBackground"),
            Strings{"ShowBackground " + dir / "工程资源/backpic.bmp"});
}

TEST_F(MainTest, FirstShowClearsBusyAndSetsTheTitle) {
  // A flag left true would make the marked commands return silently, so the first show has to
  // clear it before the user can start one.
  g_Busy = true;
  Started(true);
  EXPECT_FALSE(g_Busy);
  EXPECT_EQ(view.title, "T");
  EXPECT_TRUE(Main().StartFile().empty());
}

// ---- the start file -----------------------------------------------------------------------

TEST_F(MainTest, TheBidSideOpensTheNewestTenderFileAtFirstShow) {
  MakePackage(Tender("X.SL"), "x");
  MakePackage(Tender("Y.SL"), "abc");
  // Files written one after the other can carry the same time, so X.SL is set back 100 seconds to
  // make Y.SL clearly the newest. The passwords differ too: opening X.SL by mistake would refuse
  // "abc".
  fs::last_write_time(Tender("X.SL"),
                      fs::last_write_time(Tender("Y.SL")) - std::chrono::seconds(100));
  SetSide(false);
  Main().Create();
  // Create has already copied the tender file into the bid folder, and StartFile names that copy.
  // The password is not asked and the project not opened until FirstShow.
  EXPECT_EQ(Main().StartFile(), Bid("Y.SL"));
  EXPECT_EQ(ReadBytes(Bid("Y.SL")), ReadBytes(Tender("Y.SL")));

  ui.AnswerText("abc");
  EXPECT_TRUE(Main().FirstShow("T"));
  EXPECT_EQ(ui.CallsOf(Call::kPromptPassword).size(), 1u);
  ASSERT_NE(view.Project(), nullptr);
  EXPECT_EQ(view.Project()->Caption(), "工程A");
  EXPECT_EQ(view.status[2], Bid("Y.SL"));
  EXPECT_EQ(view.items["TbxOpen"], (Item{"打开", true, false}));  // tb_new
  EXPECT_FALSE(g_Busy);
  EXPECT_EQ(view.title, "T");
}

TEST_F(MainTest, CancellingTheStartFilesPasswordEndsTheProgramWithTheProjectFolderEmpty) {
  MakePackage(Tender("Y.SL"));
  WriteBytes(g_ProjectDir + "stray.txt", "x");
  SetSide(false);
  Main().Create();
  // The cancel is queued before FirstShow because the prompt runs inside it. FirstShow then
  // returns false, closes the main window itself, and leaves the project folder in place but
  // without the stray file.
  ui.AnswerCancel();
  EXPECT_FALSE(Main().FirstShow("T"));
  EXPECT_EQ(view.CallsOf("CloseMainWindow").size(), 1u);
  EXPECT_EQ(view.Project(), nullptr);
  EXPECT_TRUE(fs::is_directory(g_ProjectDir));
  EXPECT_TRUE(fs::is_empty(g_ProjectDir));
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(MainTest, TheTenderSideNeverLooksForAStartFile) {
  MakePackage(Tender("Y.SL"));
  Started(true);
  EXPECT_TRUE(Main().StartFile().empty());
  // The bid side would copy its start file into this folder, so its absence shows that nothing was
  // even tried.
  EXPECT_FALSE(fs::exists(dir / "投标文件"));
  EXPECT_EQ(view.Project(), nullptr);
}

// ---- new --------------------------------------------------------------------------------

TEST_F(MainTest, NewOnTheBidSideDoesNothing) {
  Started(false);
  // Creation and first show have already recorded calls in the view, which would hide whether the
  // two commands add any.
  ClearCalls();
  Main().Run("TbxNew");
  Main().Run("TspNew");
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_TRUE(view.Calls().empty());
}

TEST_F(MainTest, NewCancelledLeavesNoRecord) {
  Started(true);
  // Returning false plays Cancel. The global record made for the dialog must be gone afterwards,
  // since no project window exists to use it.
  view.attributesDialog = [](TPrjAttri&) { return false; };
  Main().Run("TbxNew");
  EXPECT_EQ(g_PrjAttri, nullptr);
  EXPECT_EQ(view.Project(), nullptr);
  EXPECT_EQ(view.CallsOf("RunProjectAttributesDialog").size(), 1u);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(MainTest, NewOpensTheWindowWithTheProjectProfile) {
  Started(true);
  ClearCalls();
  ProjectController& project = NewProject();
  EXPECT_EQ(project.Caption(), "工程A");
  // The window and the global pointer share one record, so a change made through either is seen by
  // the other.
  EXPECT_EQ(&project.Attributes(), g_PrjAttri.get());
  EXPECT_EQ(view.status[2], g_AppPath + "招标文件/工程A.SL");
  EXPECT_EQ(
      Items({"TbxNew", "TbxSave", "SpTBXSubmenuItem1"}),
      (std::vector<Item>{{"新建", true, false}, {"保存", true, true}, {"招标报表", true, true}}));
  // This one pump comes before the attributes dialog. It is the moment at which
  // NoCommandStartsFromAnotherCommandsEventPump tries to start further commands.
  EXPECT_EQ(ui.CallsOf(Call::kProcessEvents).size(), 1u);

  // A second project is refused.
  ClearCalls();
  Main().Run("TspNew");
  EXPECT_EQ(ui.Messages(), Strings{"只能对一个工程进行操作！"});
  EXPECT_EQ(ui.CallsOf(Call::kMessage)[0].caption, "提示");
  EXPECT_TRUE(view.CallsOf("RunProjectAttributesDialog").empty());
}

// ---- open -------------------------------------------------------------------------------

TEST_F(MainTest, OpenAsksForASlFileInTheSidesFolder) {
  for (const bool tender : {true, false}) {
    SCOPED_TRACE(tender ? "tender side" : "bid side");
    main_.reset();
    Started(tender);
    ClearCalls();
    ui.AnswerCancel();
    Main().Run("TbxOpen");
    const std::vector<Call> asked = ui.CallsOf(Call::kOpenFile);
    ASSERT_EQ(asked.size(), 1u);
    FileRequest expected;
    expected.filter = "*.SL|*.SL";
    expected.initialFolder = tender ? Tender("") : Bid("");
    expected.mustExist = true;
    // The request is compared as a whole, so a field that this test does not set has to keep its
    // default as well.
    EXPECT_EQ(asked[0].file, expected);
    EXPECT_TRUE(fs::is_directory(expected.initialFolder));
    // Even a cancelled dialog clears the file name in field 2 and writes the state into field 3
    // again.
    EXPECT_EQ(
        view.CallsOf("SetStatusText"),
        (Strings{"SetStatusText 2 ", std::string("SetStatusText 3 ") +
                                         (tender ? "当前状态：【招标】" : "当前状态：【投标】")}));
  }
}

TEST_F(MainTest, OpenReplacesTheProjectFolderUnpacksAndOpensAfterThePassword) {
  MakePackage(Tender("工程A.SL"));
  // The source is made read-only because copying a file normally carries its permissions along.
  // The copy in the project folder must be writable all the same, which is checked below.
  fs::permissions(Tender("工程A.SL"), fs::perms::owner_read, fs::perm_options::replace);
  Started(true);
  WriteBytes(g_ProjectDir + "stray.txt", "x");
  ClearCalls();
  // Answers are taken in the order in which they are queued: first the file dialog, then the
  // password prompt.
  ui.AnswerText(Tender("工程A.SL"));
  ui.AnswerText("abc");
  Main().Run("TspOpen");
  EXPECT_FALSE(fs::exists(g_ProjectDir + "stray.txt"));
  const auto copied = fs::status(g_ProjectDir + "工程A.SL").permissions();
  EXPECT_NE(copied & fs::perms::owner_write, fs::perms::none);
  ASSERT_NE(view.Project(), nullptr);
  EXPECT_EQ(view.CallsOf("OpenProjectWindow"),
            Strings{"OpenProjectWindow " + g_TempDir + "ATemp.dat"});
  EXPECT_EQ(view.Project()->Caption(), "工程A");
  EXPECT_EQ(g_PrjAttri->ProjectName, "工程A");
  EXPECT_EQ(view.status[2], Tender("工程A.SL"));
  EXPECT_EQ(view.items["TbxOpen"], (Item{"打开", true, false}));  // Zb_New
  EXPECT_EQ(view.items["TbxNew"], (Item{"新建", true, false}));
  EXPECT_TRUE(ui.Messages().empty());

  ClearCalls();
  Main().Run("TbxOpen");
  EXPECT_EQ(ui.Messages(), Strings{"只能对一个工程进行操作！"});
  EXPECT_TRUE(ui.CallsOf(Call::kOpenFile).empty());
}

TEST_F(MainTest, OpenOnTheBidSideAppliesTheBidProfile) {
  MakePackage(Bid("工程A.SL"));
  Started(false);
  ui.AnswerText(Bid("工程A.SL"));
  ui.AnswerText("abc");
  Main().Run("TbxOpen");
  ASSERT_NE(view.Project(), nullptr);
  EXPECT_EQ(view.items["TbxImport"], (Item{"导入标书", true, false}));  // tb_new
  EXPECT_EQ(view.items["SpTBXSubmenuItem1"], (Item{"招标报表", false, false}));
}

TEST_F(MainTest, OpenFailures) {
  struct Case {
    const char* what;
    // Runs before the controller is started, because it uses the working folder to build the
    // package.
    std::function<void()> make;           // makes 招标文件/工程A.SL
    std::optional<std::string> password;  // typed, when asked
    Strings messages;
  };
  const std::string file = Tender("工程A.SL");
  const Case cases[] = {
      {"a wrong password", [&] { MakePackage(file); }, "ABC", {"请输入正确的密码！"}},
      {"no attributes file", [&] { MakePackage(file, "", false); }, std::nullopt, {}},
      {"a truncated package",
       [&] {
         MakePackage(file);
         const std::string bytes = ReadBytes(file);
         // Half of the bytes leave a file that exists but cannot be unpacked, so this case ends
         // with its message before a password is asked.
         WriteBytes(file, bytes.substr(0, bytes.size() / 2));
       },
       std::nullopt,
       {"无法打开工程文件[" + file + "]，文件已损坏或不是工程文件！"}},
      {"a damaged data file",
       [&] {
         WriteOpenedSample();
         // The attributes file stays intact, so the password is still asked, and the damage shows
         // only when the data file is loaded.
         WriteBytes(WorkFolder() + "ATemp.dat", "damaged");
         WriteAttributesFile(WorkFolder() + "ATemp.arr", {.projectName = "工程A"});
         fs::create_directories(dir / "招标文件");
         ASSERT_TRUE(PackProject(file, ""));
         ASSERT_TRUE(DelTree(WorkFolder()));
       },
       "",
       {"文件数据已损坏！"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main_.reset();
    // The cases share one file name, so the package of the case before has to go first.
    fs::remove_all(dir / "招标文件");
    c.make();
    Started(true);
    ClearCalls();
    ui.AnswerText(file);
    // An empty password is still a typed answer and expects one prompt, while nullopt expects
    // none. The check for pending answers below catches a prompt that was skipped.
    if (c.password) ui.AnswerText(*c.password);
    Main().Run("TbxOpen");
    EXPECT_EQ(view.Project(), nullptr);
    EXPECT_EQ(ui.Messages(), c.messages);
    EXPECT_EQ(ui.CallsOf(Call::kPromptPassword).size(), c.password ? 1u : 0u);
    // The name of the chosen file stays in the status bar even when opening fails, while the menu
    // keeps its initial profile.
    EXPECT_EQ(view.status[2], file);
    EXPECT_EQ(view.items["TbxOpen"], (Item{"打开", true, true}));  // still Zb_initialize
    EXPECT_EQ(ui.PendingAnswers(), 0);
  }
}

// ---- save -------------------------------------------------------------------------------

TEST_F(MainTest, SaveWritesThePackageUnderTheSidesFolderAndTellsTheTime) {
  Started(true);
  ProjectController& project = NewProject();
  FillRequiredRows(project);
  ClearCalls();
  Main().Run("TbxSave");
  EXPECT_EQ(ui.Messages(), Strings{"工程保存成功！耗时:1.234"});
  EXPECT_EQ(ui.CallsOf(Call::kBeginBusyCursor).size(), 1u);
  EXPECT_EQ(ui.CallsOf(Call::kEndBusyCursor).size(), 1u);
  EXPECT_EQ(ui.BusyCursorDepth(), 0);
  EXPECT_FALSE(fs::exists(g_ProjectDir + "ATemp.vip"));

  // The package holds the working folder's files.
  testsupport::TempDir unpacked;
  // Unpacking into a fresh folder compares the package with the working folder without involving
  // the controller.
  ASSERT_TRUE(UnpackProject(Tender("工程A.SL"), unpacked.path(), ""));
  std::set<std::string> working;
  // Names that begin with a dot are left out of the expected set, so the comparison fails if the
  // package holds such files.
  for (const auto& entry : fs::directory_iterator(WorkFolder()))
    if (entry.path().filename().string()[0] != '.') working.insert(entry.path().filename());
  EXPECT_EQ(unpacked.Entries(), working);
  for (const std::string& name : working)
    EXPECT_EQ(ReadBytes(unpacked / name), ReadBytes(WorkFolder() + name)) << name;
}

TEST_F(MainTest, SaveRefusesANameThatCannotNameAFile) {
  for (const char* name : {"", "../x"}) {
    SCOPED_TRACE(name);
    main_.reset();
    view.Reset();
    Started(true);
    ProjectController& project = NewProject();
    FillRequiredRows(project);
    // The name is changed after the window is open, past the attributes dialog. With "../x" the
    // target would be 招标文件/../x.SL, that is x.SL in the program folder, which is why that path is
    // checked too.
    project.Attributes().ProjectName = name;
    ClearCalls();
    Main().Run("TspSave");
    EXPECT_EQ(ui.Messages(),
              Strings{std::string("工程名称[") + name + "]不能作为文件名，请修改后再保存。"});
    EXPECT_FALSE(fs::exists(g_ProjectDir + "ATemp.vip"));
    EXPECT_FALSE(fs::exists(dir / "招标文件"));
    EXPECT_FALSE(fs::exists(dir / "x.SL"));
  }
}

TEST_F(MainTest, SaveOverAFolderKeepsThePackageAndSaysWhy) {
  Started(true);
  ProjectController& project = NewProject();
  FillRequiredRows(project);
  // A folder under the target's name lets packing succeed and only the last step fail. The
  // temporary package then holds the saved state and must stay, unlike after a successful save.
  fs::create_directories(Tender("工程A.SL"));
  ClearCalls();
  Main().Run("TbxSave");
  const Strings shown = ui.Messages();
  ASSERT_EQ(shown.size(), 1u);
  // rfind with position 0 tests the start only, because the reason after the colon comes from the
  // system and can differ.
  EXPECT_EQ(shown[0].rfind("无法保存工程文件“" + Tender("工程A.SL") + "”：", 0), 0u) << shown[0];
  EXPECT_TRUE(fs::exists(g_ProjectDir + "ATemp.vip"));
  EXPECT_EQ(ui.BusyCursorDepth(), 0);
}

TEST_F(MainTest, SaveWithoutAProjectDoesNothing) {
  Started(true);
  ClearCalls();
  for (const char* item : {"TbxSave", "TbxSaveF", "TspSave"}) Main().Run(item);
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_TRUE(view.Calls().empty());
}

// ---- 导入标书 ------------------------------------------------------------------------------

TEST_F(MainTest, ImportBidFileOpensWithTheBidProfileOnEitherSide) {
  MakePackage(Bid("工程A.SL"));
  // The tender side is used on purpose: 新建 ends up hidden there, which the tender profile of an
  // opened project would not do.
  Started(true);
  ClearCalls();
  ui.AnswerText(Bid("工程A.SL"));
  ui.AnswerText("abc");
  Main().Run("TbxImport");
  const std::vector<Call> asked = ui.CallsOf(Call::kOpenFile);
  ASSERT_EQ(asked.size(), 1u);
  FileRequest expected;
  expected.filter = "(*.SL)|*.SL";
  expected.defaultSuffix = ".SL";
  expected.initialFolder = Bid("");
  expected.mustExist = true;
  EXPECT_EQ(asked[0].file, expected);
  ASSERT_NE(view.Project(), nullptr);
  EXPECT_EQ(view.items["TbxNew"], (Item{"新建", false, false}));  // tb_new on the tender side
  EXPECT_EQ(view.status[2], Bid("工程A.SL"));

  ClearCalls();
  Main().Run("TbxImport");
  EXPECT_EQ(ui.Messages(), Strings{"请关闭当前工程后，再导入标书"});
  EXPECT_TRUE(ui.CallsOf(Call::kOpenFile).empty());
}

TEST_F(MainTest, ImportBidFileEmptiesTheWorkingFolderFirst) {
  MakePackage(Bid("工程A.SL"));
  // A package without a data file, over a stale one.
  WriteOpenedSample();
  fs::remove(WorkFolder() + "ATemp.dat");
  WriteAttributesFile(WorkFolder() + "ATemp.arr", {.projectName = "工程B"});
  ASSERT_TRUE(PackProject(Bid("工程B.SL"), ""));
  // This file is not in the package 工程B.SL, so if it survived the import, old data would be mixed
  // with the new attributes.
  WriteBytes(WorkFolder() + "ATemp.dat", "stale");
  Started(true);
  ui.AnswerText(Bid("工程B.SL"));
  // Cancelling the password leaves the project closed, but by then the working folder has been
  // emptied and filled from the package.
  ui.AnswerCancel();
  Main().Run("TbxImport");
  EXPECT_FALSE(fs::exists(WorkFolder() + "ATemp.dat"));
  EXPECT_TRUE(fs::exists(WorkFolder() + "ATemp.arr"));
  EXPECT_EQ(view.status[2], Bid("工程B.SL"));

  // This cancel answers the file dialog, not the password, so the file name shown before is
  // cleared.
  ui.AnswerCancel();
  Main().Run("TbxImport");
  EXPECT_EQ(view.status[2], "");
}

// ---- report menus -----------------------------------------------------------------------

TEST_F(MainTest, ReportMenusAreBuiltForAnOpenProjectOfTheSide) {
  for (const char* folder : {"招标报表", "投标报表"}) {
    fs::remove_all(dir / folder);
    fs::create_directories(dir / folder);
    for (const char* name : {"A_xx01.fr3", "B_xx10.fr3", "C_zz.fr3", "d.FR3", "e.txt"})
      WriteBytes(dir / (std::string(folder) + "/" + name), "");
  }
  // e.txt is left out, d.FR3 counts in spite of its upper-case suffix, and the two names with _xx
  // and digits follow the two without, although they would sort first by name.
  const Strings names = {"C_zz", "d", "A_xx01", "B_xx10"};
  Started(true);
  EXPECT_TRUE(view.reportItems.empty());
  NewProject();
  EXPECT_EQ(view.reportItems[ReportMenu::kTender], names);
  EXPECT_EQ(view.reportItems[ReportMenu::kBid], names);
  // The rebuild comes before the items are shown.
  const Strings calls = view.Calls();
  const auto opened = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
    return c.rfind("OpenProjectWindow", 0) == 0;
  });
  ASSERT_LT(opened + 3, calls.end());
  EXPECT_EQ(opened[1].rfind("SetReportItems 0 ", 0), 0u) << opened[1];
  EXPECT_EQ(opened[2].rfind("SetReportItems 1 ", 0), 0u) << opened[2];
  EXPECT_EQ(opened[3].rfind("ShowMenuItem SpTFile ", 0), 0u) << opened[3];

  // The states that do not rebuild, and side 2, which does.
  view.ClearCalls();
  Main().ApplyMenuProfile(0, MenuSide::kTender);
  Main().ApplyMenuProfile(2, MenuSide::kBid);
  Main().ApplyMenuProfile(5, MenuSide::kTender);
  EXPECT_TRUE(view.CallsOf("SetReportItems").empty());
  Main().ApplyMenuProfile(0, MenuSide::kConfigMode);
  // One rebuild fills both menus, so two calls mean that exactly one of the four profiles above
  // rebuilt them.
  EXPECT_EQ(view.CallsOf("SetReportItems").size(), 2u);
  EXPECT_EQ(view.CallsOf("ShowUnnamedItems").size(), 2u);  // (5, 0) and side 2

  // The bid side fills only its own submenu.
  main_.reset();
  // The view has to forget the tender round, or its old entries would hide whether the bid side
  // fills the tender submenu.
  view.Reset();
  MakePackage(Bid("工程A.SL"));
  Started(false);
  ui.AnswerText(Bid("工程A.SL"));
  ui.AnswerText("abc");
  Main().Run("TbxOpen");
  EXPECT_EQ(view.reportItems.count(ReportMenu::kTender), 0u);
  EXPECT_EQ(view.reportItems[ReportMenu::kBid], names);
}

TEST_F(MainTest, AReportItemStoresTheGridsOnceAndRunsNothingWithoutAKey) {
  fs::create_directories(dir / "投标报表");
  WriteBytes(dir / "投标报表/d.FR3", "");
  Started(true);
  Main().RunReportItem(ReportMenu::kBid, "d");  // no project: nothing
  EXPECT_TRUE(ui.Calls().empty());
  NewProject();
  ClearCalls();
  view.ProjectView()->ClearCalls();
  // Set to false beforehand so that the true below can come only from the report item.
  g_PdfPrinting = false;
  Main().RunReportItem(ReportMenu::kBid, "d");
  EXPECT_EQ(view.ProjectView()->Calls(), Strings{"CommitPendingEdits"});
  EXPECT_TRUE(g_PdfPrinting);
  EXPECT_TRUE(ui.Messages().empty());
}

// ---- checks, reports, settings, help, windows ------------------------------------------

TEST_F(MainTest, CommandsThatNeedAProjectSaySoOrDoNothing) {
  Started(true);
  struct Case {
    const char* item;
    Strings messages;
  };
  const Case cases[] = {
      {"TspCalCheck", {"请首先打开工程项目，才能进行检查!"}},
      {"TspCheck", {"请首先打开工程项目，才能进行检查!"}},
      {"TspSetPS", {"请首先打开工程项目，才能进行详细评审设置"}},
      {"TspReport", {}},
      {"TbxFrmSet", {}},
      {"TbxRowSet", {}},
      {"TspDH", {}},
      {"TbxClose", {}},
      {"TspColse", {}},
      {"TBXBS", {}},
      {"TbxExport", {}},
      {"TbxWrite", {}},
      {"TspKL", {}},
      {"TspImport", {}},
      {"TspExport", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ClearCalls();
    Main().Run(c.item);
    EXPECT_EQ(ui.Messages(), c.messages);
    // Comparing the number of all calls rules out more than messages: a file dialog, a busy cursor
    // or an event pump would also fail here.
    EXPECT_EQ(ui.Calls().size(), c.messages.size());
    EXPECT_TRUE(view.Calls().empty());
    EXPECT_TRUE(later.calls.empty());
  }
}

TEST_F(MainTest, ChecksRunUnderTheProgressWindowClosedInEveryCase) {
  Started(true);
  NewProject();
  for (const bool throws : {false, true}) {
    for (const auto& [item, kind] : {std::pair{"TspCalCheck", 0}, std::pair{"TspCheck", 1}}) {
      SCOPED_TRACE(std::string(item) + (throws ? " throwing" : ""));
      ClearCalls();
      // Runs while the check window is being shown, so it sees the progress window still open. The
      // flag is captured by value, since the function stays stored in later after this round.
      later.onCheck = [&, throws = throws] {
        EXPECT_TRUE(ui.Progress().Animated());
        if (throws) throw std::runtime_error("x");
      };
      Main().Run(item);
      EXPECT_EQ(later.calls, Strings{"ShowCheckResult 工程A " + std::to_string(kind)});
      const std::vector<Call> calls = WithoutPumps(ui.Calls());
      ASSERT_GE(calls.size(), 4u);
      EXPECT_EQ(calls[0].kind, Call::kShowProgress);
      EXPECT_EQ(calls[0].text, "初始化相应配置...");
      EXPECT_EQ(calls[0].number, 100);
      EXPECT_EQ(calls[1].kind, Call::kStepProgress);
      EXPECT_EQ(calls[1].number, 1);
      EXPECT_EQ(calls[2].kind, Call::kStepProgress);
      EXPECT_EQ(calls[2].number, 1);
      EXPECT_EQ(calls[3].kind, Call::kCloseProgress);
      EXPECT_EQ(ui.Messages(), throws ? Strings{std::string(kUnhandledErrorText)} : Strings{});
      // The fifth call of a throwing check is the error box. As kCloseProgress stands at index 3,
      // the progress window is closed before the box appears.
      EXPECT_EQ(calls.size(), throws ? 5u : 4u);
    }
  }
  EXPECT_FALSE(ui.Progress().IsOpen());
}

TEST_F(MainTest, EvaluationAndReportListStoreTheGridsFirst) {
  Started(true);
  NewProject();
  // Raised twice so that the report list must receive 2; a count of 0 or 1 could also come from a
  // default or a fixed value.
  Main().RaiseGeneratedCount();
  Main().RaiseGeneratedCount();
  for (const auto& [item, expected] : {std::pair{"TspSetPS", "ShowSetEvaluate 工程A"},
                                       std::pair{"TspReport", "ShowReportList 工程A 2"}}) {
    SCOPED_TRACE(item);
    ClearCalls();
    view.ProjectView()->ClearCalls();
    // Runs inside the commit. The still empty list proves that the grids are stored before the
    // dialog opens, so the dialog sees the edited texts.
    view.ProjectView()->OnCommit([&] { EXPECT_TRUE(later.calls.empty()); });
    Main().Run(item);
    EXPECT_EQ(view.ProjectView()->Calls(), Strings{"CommitPendingEdits"});
    EXPECT_EQ(later.calls, Strings{expected});
  }
  // A text the grids refuse ends the command.
  view.ProjectView()->commitResult = false;
  ClearCalls();
  Main().Run("TspReport");
  EXPECT_TRUE(later.calls.empty());
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(MainTest, SettingsCommandsWorkOnlyInTheConfigurationMode) {
  Started(true);
  Main().Run("TbxMeunSet");
  EXPECT_EQ(ui.Messages(), Strings{"不处于二次开发状态下，不能进行菜单设置！"});
  ProjectController& project = NewProject();
  for (const char* item : {"TbxFrmSet", "TbxRowSet"}) {
    ClearCalls();
    Main().Run(item);
    EXPECT_EQ(ui.Messages(), Strings{"不处于二次开发状态下，不能进行列设置！"}) << item;
    EXPECT_TRUE(later.calls.empty());
  }

  g_ConfigMode = true;
  // The column settings belong to one grid, and the command passes the name of the active one on
  // to the dialog.
  project.SetActiveGrid("DataViewJZGC");
  ClearCalls();
  // All three commands below run with the answer true, yet the count may rise by one only, so a
  // second layout would be noticed.
  const int layouts = view.ProjectView()->layouts;
  Main().Run("TbxMeunSet");
  Main().Run("TbxFrmSet");
  Main().Run("TbxRowSet");
  EXPECT_EQ(later.calls,
            (Strings{"ShowMenuSet", "ShowSetTabSheet 工程A", "ShowSetColumns DataViewJZGC"}));
  EXPECT_EQ(view.ProjectView()->layouts, layouts + 1);  // the window's settings again
  EXPECT_TRUE(ui.Messages().empty());

  // Cancel applies nothing.
  later.answer = false;
  Main().Run("TbxFrmSet");
  EXPECT_EQ(view.ProjectView()->layouts, layouts + 1);
}

TEST_F(MainTest, WindowNavigationAndAboutCommands) {
  Started(true);
  ClearCalls();
  for (const char* item : {"Tbxcascade", "TbxHorizontal", "TbxVertical", "bx6", "TspDH"})
    Main().Run(item);
  // Five commands give four calls, because TspDH has no window to act on until a project is open.
  EXPECT_EQ(view.Calls(),
            (Strings{"ArrangeWindows 0", "ArrangeWindows 1", "ArrangeWindows 2", "RunAboutBox"}));
  NewProject();
  view.ClearCalls();
  Main().Run("TspDH");
  EXPECT_EQ(view.Calls(), Strings{"ToggleNavigation"});
  Main().RunBidLetterDialog();
  EXPECT_EQ(view.CallsOf("RunBidLetterDialog").size(), 1u);
}

TEST_F(MainTest, HelpOpensTheHelpFileWhenThereIsOne) {
  Started(true);
  const std::string help = dir / "help.chm";
  Main().Run("TbxHelp");
  EXPECT_EQ(ui.Messages(), Strings{"帮助文件[" + help + "]不存在！"});
  EXPECT_TRUE(ui.CallsOf(Call::kOpenLocalFile).empty());
  // An empty file is enough: the controller looks only for its existence and leaves opening it to
  // the user interface.
  WriteBytes(help, "");
  ClearCalls();
  Main().Run("TbxHelp");
  ASSERT_EQ(ui.CallsOf(Call::kOpenLocalFile).size(), 1u);
  EXPECT_EQ(ui.CallsOf(Call::kOpenLocalFile)[0].text, help);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(MainTest, WebPagesOpenOnlyHttpAddresses) {
  struct Case {
    const char* value;
    bool opened;
  };
  const Case cases[] = {{"", false},
                        {"ftp://x", false},
                        {"https://example.org", true},
                        {"HTTP://example.org/a", true}};
  Started(true);
  for (const auto& [item, key, caption] : {std::tuple{"TbxHomePage", "HomePageUrl", "公司主页"},
                                           std::tuple{"TbxUpdate", "UpdateUrl", "检查更新"}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(item) + " " + c.value);
      // The file is rewritten while the controller lives, so the address has to be read at every
      // command. It is written in GBK, the encoding these settings are read in.
      WriteBytes(dir / "Setting.ini",
                 ToGbk(std::string("[Set]\r\n") + key + "=" + c.value + "\r\n"));
      ClearCalls();
      Main().Run(item);
      if (c.opened) {
        ASSERT_EQ(ui.CallsOf(Call::kOpenUrl).size(), 1u);
        EXPECT_EQ(ui.CallsOf(Call::kOpenUrl)[0].text, c.value);
        EXPECT_TRUE(ui.Messages().empty());
      } else {
        EXPECT_TRUE(ui.CallsOf(Call::kOpenUrl).empty());
        EXPECT_EQ(ui.Messages(), Strings{std::string("未设置[") + caption + "]的网址。"});
      }
    }
  }
}

TEST_F(MainTest, WithoutLaterDialogsTheirCommandsOpenNothing) {
  // Has to be set before Started, because the setup is put together once, at the first call of
  // Main().
  withoutLaterDialogs = true;
  Started(true);
  NewProject();
  // Outside the configuration mode the settings commands would stop at their refusal message and
  // never reach the absent dialogs.
  g_ConfigMode = true;
  // Without report or settings dialogs their commands open nothing and apply nothing.
  for (const char* item : {"TspReport", "TbxMeunSet", "TbxFrmSet", "TbxRowSet"}) {
    SCOPED_TRACE(item);
    ClearCalls();
    Main().Run(item);
    EXPECT_TRUE(ui.Messages().empty());
  }
}

// ---- closing ----------------------------------------------------------------------------

TEST_F(MainTest, ExitAsksTheProjectWindowAndEmptiesTheProjectFolder) {
  Started(true);
  NewProject();
  // Cancel at the save question must stop the whole exit: the project stays open and the main
  // window is not closed.
  ui.Answer(kIdCancel);  // 是否保存 ... ？
  Main().Run("TbxExit");
  EXPECT_NE(view.Project(), nullptr);
  EXPECT_TRUE(view.CallsOf("CloseMainWindow").empty());

  ui.Answer(kIdNo);
  // Written after the cancelled attempt, so its absence later shows that the completed exit
  // emptied the folder.
  WriteBytes(g_ProjectDir + "stray.txt", "x");
  Main().Run("TspExit");
  EXPECT_EQ(view.Project(), nullptr);
  EXPECT_EQ(view.CallsOf("CloseMainWindow").size(), 1u);
  EXPECT_TRUE(fs::is_directory(g_ProjectDir));
  EXPECT_TRUE(fs::is_empty(g_ProjectDir));
}

TEST_F(MainTest, TheCloseBoxAsksTheProjectWindowFirst) {
  Started(true);
  NewProject();
  ui.Answer(kIdCancel);
  EXPECT_FALSE(Main().CloseQuery());
  ui.Answer(kIdNo);
  WriteBytes(g_ProjectDir + "stray.txt", "x");
  EXPECT_TRUE(Main().CloseQuery());
  EXPECT_TRUE(fs::is_empty(g_ProjectDir));
  EXPECT_TRUE(view.CallsOf("CloseMainWindow").empty());  // the window closes itself
}

TEST_F(MainTest, TheEndEmptiesTheProjectFolderOnEveryPath) {
  Started(true);
  WriteBytes(g_ProjectDir + "stray.txt", "x");
  // Neither an exit command nor the close box ran, so the destructor alone has to empty the
  // folder.
  main_.reset();
  EXPECT_TRUE(fs::is_directory(g_ProjectDir));
  EXPECT_TRUE(fs::is_empty(g_ProjectDir));
}

// ---- busy and re-entry --------------------------------------------------------------------

TEST_F(MainTest, BusyRefusesTheMarkedCommandsAndTheCloseBoxSilently) {
  fs::create_directories(dir / "招标报表");
  // The item needs an existing report file, so that its silence below comes from the busy state
  // and not from a missing report.
  WriteBytes(dir / "招标报表/r.fr3", "");
  RunningCheckManager running;
  const Strings refusing = {"TbxNew",    "TspNew",      "TbxOpen",   "TspOpen",   "TbxSave",
                            "TbxSaveF",  "TspSave",     "TbxClose",  "TspColse",  "TbxExit",
                            "TspExit",   "TspCalCheck", "TspCheck",  "TspReport", "TspSetPS",
                            "TbxWrite",  "TspKL",       "TspImport", "TspExport", "TBXBS",
                            "TbxExport", "TbxMeunSet",  "TbxFrmSet", "TbxRowSet"};
  withoutLaterDialogs = true;
  Started(true);
  NewProject();
  // Without this mode the three settings commands would show their refusal message when they are
  // not held back, so it lets them go further.
  g_ConfigMode = true;
  for (const bool checkRun : {false, true}) {
    SCOPED_TRACE(checkRun ? "a check run" : "g_Busy");
    // Only one of the two reasons holds in each round, so each of them has to block the commands
    // by itself.
    g_Busy = !checkRun;
    CheckManager = checkRun ? &running : nullptr;
    for (const std::string& item : refusing) {
      ClearCalls();
      view.ProjectView()->ClearCalls();
      Main().Run(item);
      EXPECT_TRUE(ui.Calls().empty()) << item;
      EXPECT_TRUE(view.Calls().empty()) << item;
      EXPECT_TRUE(view.ProjectView()->Calls().empty()) << item;
    }
    ClearCalls();
    EXPECT_FALSE(Main().CloseQuery());
    Main().RunReportItem(ReportMenu::kTender, "r");
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_TRUE(view.Calls().empty());
    EXPECT_NE(view.Project(), nullptr);

    // The others still run.
    Main().Run("Tbxcascade");
    Main().Run("TspDH");
    Main().Run("bx6");
    EXPECT_EQ(view.Calls(), (Strings{"ArrangeWindows 0", "ToggleNavigation", "RunAboutBox"}));
    // This command is not among the refusing ones. It runs on to its usual answer for an open
    // project, which shows that busy did not stop it.
    Main().Run("TbxImport");
    EXPECT_EQ(ui.Messages(), Strings{"请关闭当前工程后，再导入标书"});
  }
  g_Busy = false;
  // running is a local object, so the global pointer must not keep pointing to it. The save that
  // follows reacts again, which shows that the silence came from the busy state.
  CheckManager = nullptr;
  ClearCalls();
  Main().Run("TspSave");
  EXPECT_FALSE(ui.Calls().empty());  // not busy any more
}

TEST_F(MainTest, NoCommandStartsFromAnotherCommandsEventPump) {
  Started(true);
  ClearCalls();
  // These calls arrive while TbxNew is still running, as clicks handled by its event pump would.
  // Tbxcascade and bx6 are included because they run even when busy, so only the re-entry guard
  // can stop them.
  ui.OnProcessEvents(1, [this] {
    Main().Run("Tbxcascade");
    Main().Run("TbxOpen");
    Main().Run("bx6");
    EXPECT_FALSE(Main().CloseQuery());
  });
  // The cancelled dialog opens no project, so the dialog remains the only view call that TbxNew
  // makes itself.
  view.attributesDialog = [](TPrjAttri&) { return false; };
  Main().Run("TbxNew");  // pumps the events before its dialog
  // An exact list shows that the inner commands were dropped and not put off until TbxNew had
  // finished, since a late Tbxcascade would appear here.
  EXPECT_EQ(view.Calls(), Strings{"RunProjectAttributesDialog"});
  EXPECT_TRUE(ui.CallsOf(Call::kOpenFile).empty());

  // Once it is done, the next one runs.
  Main().Run("Tbxcascade");
  EXPECT_EQ(view.CallsOf("ArrangeWindows").size(), 1u);
}

TEST_F(MainTest, AnErrorOfACommandShowsTheUnhandledErrorBoxAndLeavesNoBusyCursor) {
  Started(true);
  ProjectController& project = NewProject();
  FillRequiredRows(project);
  // The commit runs inside the save, so the exception leaves the command halfway. One begin and a
  // depth of zero show that the cursor is given back on this path too.
  view.ProjectView()->OnCommit([] { throw std::runtime_error("broken"); });
  ClearCalls();
  Main().Run("TbxSave");
  EXPECT_EQ(ui.Messages(), Strings{std::string(kUnhandledErrorText)});
  EXPECT_EQ(ui.CallsOf(Call::kMessage)[0].caption, "提示");
  EXPECT_EQ(ui.CallsOf(Call::kBeginBusyCursor).size(), 1u);
  EXPECT_EQ(ui.BusyCursorDepth(), 0);

  // The guard is free again.
  Main().Run("Tbxcascade");
  EXPECT_EQ(view.CallsOf("ArrangeWindows").size(), 1u);
}

}  // namespace
}  // namespace morvex
