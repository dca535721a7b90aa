// The check result window without widgets: opening for a kind and its failures, runs and
// their grades, progress, refusals, failed runs, the findings tree and its filter, locate,
// preview, repair and closing. Over a temporary program folder, the installed engine with
// the planting check type and a recording project window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/check_result_controller.h"
#include "checks/u_Calculator.h"
#include "data/ut_Global.h"
#include "platform/text/gbk.h"
#include "tests/checks/engine_fixture.h"
#include "tests/support/fake_child.h"
#include "tests/support/planting_check.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testsupport::FakeChild;
using testsupport::PlantedFinding;
using testsupport::ScriptedUi;
using Call = ScriptedUi::Call;
using Strings = std::vector<std::string>;

// A view that counts what it is told.
struct RecordingView : ICheckResultView {
  // The flags are added as 0 or 1, so the two reset counters tell how many changes concerned the
  // rows or the findings, while changes counts every call.
  void StateChanged(bool checkRows, bool findings) override {
    ++changes;
    rowResets += checkRows;
    findingResets += findings;
  }
  void CloseWindow() override { ++closes; }
  int changes = 0, rowResets = 0, findingResets = 0, closes = 0;
};

class CheckResultTest : public checktest::EngineTest {
 protected:
  // The planting check is registered under each type name the tests use. The project itself is
  // written without any content of its own, so the findings come from what a test plants.
  CheckResultTest() {
    for (const char* type : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "abc", "ABC2"})
      testsupport::RegisterPlantingCheck(engine.Factory(), type);
    WriteProject([](TMXDataBase&) {});
    data = std::make_unique<TMXDataBase>(ProjectFile());
    data->LoadAll();
  }
  // Planted findings and g_Busy live outside the test object. They are put back here so that a
  // test that stops halfway does not affect the next one.
  ~CheckResultTest() override {
    testsupport::ClearPlantedFindings();
    g_Busy = false;
  }

  // A planting rule of `type` named "检查" + type.
  static std::string Plant(const std::string& type) {
    return Rule(type, "", "检查" + type, "描述" + type);
  }
  // Rules of the planting types `types` for `kind`.
  void WritePlanting(const Strings& types, int kind = 0) {
    std::string rules;
    for (const std::string& t : types) rules += Plant(t);
    WriteRules(rules, kind);
  }
  // `n` findings under `key` for `type`, rows 1 to n.
  static void PlantRows(const std::string& type, const std::string& key, int n) {
    // Three rows under one key give the row numbers 1, 2, 3 with the codes c1, c2, c3, so a test
    // can tell them apart.
    std::vector<PlantedFinding> f;
    for (int i = 1; i <= n; ++i) f.push_back({key, i, "c" + std::to_string(i), "n", "1", "2"});
    testsupport::PlantFindings(type, std::move(f));
  }

  // The window is built on first use, and again after window.reset(). The same view is attached
  // each time, so its counters carry on across windows unless a test clears them.
  CheckResultController& Window() {
    if (window == nullptr) {
      CheckResultController::Setup setup;
      setup.report = [this](IChildD* c, TMXDataBase* d) {
        reports.push_back({c, d});
      };
      // The controller reads its time from this variable, so time stands still until a test moves
      // it.
      setup.clock = [this] { return now; };
      window = std::make_unique<CheckResultController>(std::move(setup));
      window->AttachView(&view);
    }
    return *window;
  }
  bool Open(int kind = 0) { return Window().Open(kind, &child, data.get()); }
  const CheckResultState& State() { return Window().State(); }
  Strings RowResults() {
    Strings r;
    for (const CheckRowState& row : State().CheckRows) r.push_back(row.Result);
    return r;
  }
  int Count(Call::Kind kind) const { return static_cast<int>(ui.CallsOf(kind).size()); }
  // The titles from the root down to the first finding and its row text, each joined by
  // " › " (the first finding in depth-first order).
  static std::string FirstPath(const std::vector<TFindingNode>& nodes) {
    std::string path;
    const std::vector<TFindingNode>* level = &nodes;
    // Goes down through the first child at each level and stops at a node without children, which
    // for a filled tree is a finding. An empty tree gives an empty text.
    while (!level->empty()) {
      const TFindingNode& node = level->front();
      if (!path.empty()) path += " › ";
      path += node.IsFinding ? "[" + node.Row.RowId + "]" : node.Title;
      level = &node.Children;
    }
    return path;
  }

  FakeChild child;
  std::unique_ptr<TMXDataBase> data;
  RecordingView view;
  std::chrono::steady_clock::time_point now{};
  std::vector<std::pair<IChildD*, TMXDataBase*>> reports;
  // Declared last and so destroyed first, while the child, the project data and the view it was
  // given still exist.
  std::unique_ptr<CheckResultController> window;
};

// ---- opening ----------------------------------------------------------------------------

TEST_F(CheckResultTest, OpenShowsANewWindowOfTheKind) {
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    std::string clean = Plant("E");
    // The 14 characters replaced are exactly the attribute MustRepear="1". Should the text of the
    // rule change so that it is not found, replace() throws instead of leaving the rule as it was.
    clean.replace(clean.find("MustRepear=\"1\""), 14, "MustRepear=\"0\"");
    WriteRules(Plant("A") + Plant("B") + Plant("C") + Plant("D") + clean, kind);
    // A result and a variable are left over from earlier work on purpose; the counts of 0 further
    // down show that opening the window clears both.
    CheckManager->AddResult("JZBF", new TCheckResult("{X}", "A", 1, "", "", "", "", false));
    CalculatorManager->AddVariable("g", "k", "1", nullptr, Guid{});
    ui.ClearCalls();
    window.reset();
    ASSERT_TRUE(Open(kind));
    EXPECT_EQ(Window().Kind(), kind);
    EXPECT_EQ(State().Caption, kind == 0 ? "计算性检查" : "规范性检查");
    EXPECT_EQ(State().MustRepearShown, kind == 0);
    ASSERT_EQ(State().CheckRows.size(), 5u);
    EXPECT_EQ(State().CheckRows[0].Name, "检查A");
    EXPECT_EQ(State().CheckRows[0].Description, "描述A");
    EXPECT_EQ(State().CheckRows[0].MustRepear, "修正");
    EXPECT_EQ(State().CheckRows[4].MustRepear, "不修正");
    EXPECT_EQ(RowResults(), Strings(5, "待检"));
    // The first entry is blank and stands for no filter, so the entry of a check row sits one
    // place after the index of the row.
    EXPECT_EQ(State().FilterEntries, (Strings{"", "检查A", "检查B", "检查C", "检查D", "检查E"}));
    EXPECT_FALSE(State().FilterEnabled);
    EXPECT_EQ(State().ButtonText, "检查");
    EXPECT_EQ(State().ResultText, "");
    EXPECT_EQ(State().TipsText, "还未做工程检查，请点击“检查”按钮");
    EXPECT_EQ(State().LeftPicture, "chk_11.png");
    EXPECT_EQ(State().RightPicture, "chk_32.png");
    EXPECT_TRUE(State().Findings.empty());
    EXPECT_FALSE(State().RepairVisible);
    EXPECT_FALSE(State().RepairEnabled);
    EXPECT_EQ(State().Page, CheckPage::kCheck);
    EXPECT_EQ(CheckManager->GetResults().Count(), 0);
    EXPECT_EQ(CalculatorManager->GetVariables().Count(), 0);
    ASSERT_FALSE(ui.Calls().empty());
    EXPECT_EQ(ui.Calls()[0].kind, Call::kShowProgress);
    EXPECT_EQ(ui.Calls()[0].text, "初始化相应配置...");
    EXPECT_EQ(ui.Calls()[0].number, 100);
    EXPECT_EQ(Count(Call::kCloseProgress), 1);
    EXPECT_TRUE(ui.Messages().empty());
    // The view is not cleared between the rounds and each opening resets the rows once, so the
    // count is 1 after kind 0 and 2 after kind 1.
    EXPECT_EQ(view.rowResets, kind + 1);
  }
}

TEST_F(CheckResultTest, ARepeatedCheckTypeGivesOneRowPerItem) {
  WriteRules(Plant("A") + Plant("B") + Rule("a", "", "又一个A") + Plant("C"));
  ASSERT_TRUE(Open());
  // The third element merges into "A"'s item; its position holds no item of its own.
  ASSERT_EQ(State().CheckRows.size(), 3u);
  // The types "a" and "A" count as one when case is ignored. The later element gives the item its
  // name, while the item keeps its first place, so "C" is at index 2 and not 3.
  EXPECT_EQ(State().CheckRows[0].Name, "又一个A");
  EXPECT_EQ(State().CheckRows[2].CheckType, "C");
}

TEST_F(CheckResultTest, OpenFailuresShowOneBoxAndChangeNothing) {
  struct Case {
    const char* name;
    int kind;
    std::function<void()> prepare;
    std::string message;
  };
  // The two kinds read their rules from different folders, Rule for kind 0 and RuleSpecial for
  // kind 1, and the message must name the full path.
  const std::string app = dir.path();
  const Case cases[] = {
      {"no conformity folder", 1, [] {},
       "缺失[" + app + "RuleSpecial/投标/]文件夹"},
      {"no rule file", 0,
       [this] { fs::create_directories(RuleFolder(0)); },
       "缺失[" + app + "Rule/投标/CheckConfig.XML]文件"},
      {"not well-formed", 0,
       [this] {
         fs::create_directories(RuleFolder(0));
         testsupport::WriteBytes(RuleFolder(0) + "CheckConfig.XML", "<Config><Check");
       },
       "读取[" + app + "Rule/投标/CheckConfig.XML]文件失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both folders are removed before each case, so a case finds only what its own prepare step
    // has put there.
    fs::remove_all(app + "Rule");
    fs::remove_all(app + "RuleSpecial");
    c.prepare();
    window.reset();
    view = {};
    ui.ClearCalls();
    EXPECT_FALSE(Open(c.kind));
    EXPECT_EQ(ui.Messages(), Strings{c.message});
    EXPECT_EQ(ui.CallsOf(Call::kMessage)[0].caption, "提示");
    EXPECT_EQ(Count(Call::kCloseProgress), 1);
    // A window that failed to open keeps the state of a new one: kind -1, the general caption and
    // no call to the view.
    EXPECT_EQ(Window().Kind(), -1);
    EXPECT_EQ(State().Caption, "检查");
    EXPECT_EQ(view.changes, 0);
  }
}

TEST_F(CheckResultTest, AReopenedWindowIsResetToANewOne) {
  WritePlanting({"A", "B"});
  PlantRows("A", "JZBF", 2);
  ASSERT_TRUE(Open());
  Window().RunCheck();
  ASSERT_FALSE(State().Findings.empty());
  // Moves the window away from its starting state, with a filter chosen and the findings page
  // shown, so that the checks below mean something.
  Window().ChooseFilter(1);
  Window().ActivateCheckRow(0, "TL_JG");
  ASSERT_EQ(State().Page, CheckPage::kInfo);

  // The window is not destroyed before this call, so the same controller has to undo the run, the
  // filter and the page.
  ASSERT_TRUE(Open());
  EXPECT_EQ(RowResults(), Strings(2, "待检"));
  EXPECT_TRUE(State().Findings.empty());
  EXPECT_EQ(State().ButtonText, "检查");
  EXPECT_EQ(State().Filter, 0);
  EXPECT_FALSE(State().FilterEnabled);
  EXPECT_EQ(State().Page, CheckPage::kCheck);
  EXPECT_FALSE(State().RunEnded);
  EXPECT_EQ(State().ResultText, "");
}

// ---- runs ----------------------------------------------------------------------------------

TEST_F(CheckResultTest, ARunIsGraded) {
  struct Case {
    int checks, failing;
    const char* result;
    TGradeColor color;
    const char* left;
    const char* right;
  };
  // The grade follows the share of checks with problems: 2 of 5 (40%) is 差, 1 of 4 (25%) and 1 of
  // 5 (20%) are 良, 1 of 10 (10%) is 优. A run without problems is 优 as well, but it keeps the black
  // colour and the picture of a new window instead of the green one.
  const Case cases[] = {
      {5, 2, "你的工程检查状况为:差", TGradeColor::kRed, "chk_23.png", "chk_33.png"},
      {4, 1, "你的工程检查状况为:良", TGradeColor::kBlue, "chk_21.png", "chk_31.png"},
      {5, 1, "你的工程检查状况为:良", TGradeColor::kBlue, "chk_21.png", "chk_31.png"},
      {10, 1, "你的工程检查状况为:优", TGradeColor::kGreen, "chk_22.png", "chk_32.png"},
      {5, 0, "你的工程检查状况为:优", TGradeColor::kBlack, "chk_11.png", "chk_32.png"},
  };
  const Strings types = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.checks) + " checks, " + std::to_string(c.failing) + " failing");
    // Planted findings outlast a run, so those of the case before would otherwise be counted in
    // this one.
    testsupport::ClearPlantedFindings();
    for (int i = 0; i < c.failing; ++i) PlantRows(types[i], "JZBF", 1);
    WritePlanting(Strings(types.begin(), types.begin() + c.checks));
    ASSERT_TRUE(Open());
    Window().RunCheck();
    EXPECT_EQ(State().ResultText, c.result);
    EXPECT_EQ(State().ResultColor, c.color);
    EXPECT_EQ(State().TipsText, "检查完毕。总检查 " + std::to_string(c.checks) + " 项，其中 " +
                                    std::to_string(c.failing) + " 项有问题。");
    EXPECT_EQ(State().TipsColor, TGradeColor::kGreen);
    EXPECT_EQ(State().LeftPicture, c.left);
    EXPECT_EQ(State().RightPicture, c.right);
    EXPECT_EQ(Window().ProblemCount(), c.failing);
    // The failing checks are the first ones in the rule order, so the expected rows are clean
    // texts with the first c.failing entries replaced.
    Strings expected(c.checks, "未发现错误(异常)");
    for (int i = 0; i < c.failing; ++i) expected[i] = "点击查看错误(异常)";
    EXPECT_EQ(RowResults(), expected);
    EXPECT_EQ(State().Findings.empty(), c.failing == 0);
    EXPECT_EQ(State().ButtonText, "重新检查");
    EXPECT_TRUE(State().ButtonEnabled);
    EXPECT_TRUE(State().PagesEnabled);
    EXPECT_TRUE(State().FilterEnabled);
    EXPECT_EQ(State().Page, CheckPage::kCheck);
    // The bar must end full, and at 1 at the least, even when the maximum reported last was 0.
    EXPECT_EQ(State().BarPosition, std::max(1, State().BarMax));
    EXPECT_TRUE(State().RunEnded);
  }
}

TEST_F(CheckResultTest, DuringARunTheWindowIsBusy) {
  WritePlanting({"A"});
  ASSERT_TRUE(Open());
  int seen = 0;
  // The planting check calls this hook while it runs, which lets the test look at the window from
  // inside RunCheck().
  testsupport::OnPlantingCheck([&] {
    ++seen;
    EXPECT_TRUE(g_Busy);
    EXPECT_FALSE(State().ButtonEnabled);
    EXPECT_FALSE(State().PagesEnabled);
    EXPECT_EQ(State().Page, CheckPage::kCheck);
    EXPECT_FALSE(Window().CanClose());
    EXPECT_EQ(CurrentEventMode(), EventMode::kExcludeUserInput);
  });
  ui.ClearCalls();
  Window().RunCheck();
  // Without this count the expectations in the hook could be skipped unnoticed.
  EXPECT_EQ(seen, 1);
  ASSERT_FALSE(ui.Calls().empty());
  EXPECT_EQ(ui.Calls()[0].kind, Call::kShowProgress);
  EXPECT_EQ(ui.Calls()[0].text, "检查开始...");
  EXPECT_EQ(ui.Calls()[0].number, 100);
  // Each time events are processed during the run, user input must be shut out, as a click let
  // through could start something else in the middle of the check.
  for (const Call& c : ui.CallsOf(Call::kProcessEvents))
    EXPECT_EQ(c.eventMode, EventMode::kExcludeUserInput);
  EXPECT_FALSE(g_Busy);
  EXPECT_TRUE(Window().CanClose());
  EXPECT_FALSE(ui.Progress().IsOpen());
}

TEST_F(CheckResultTest, ProgressUpdatesTheViewAtMostEveryFortyMilliseconds) {
  WritePlanting({"A"});
  ASSERT_TRUE(Open());
  // The test calls OnCheckProgress() directly, outside a run, so it opens the progress display
  // itself.
  ui.ShowProgress("检查开始...", 100, true);
  ui.ClearCalls();
  view = {};
  Window().OnCheckProgress(0, 5, "检查初始化...");
  // The first report is shown at once, although the clock still stands at its starting value.
  EXPECT_EQ(view.changes, 1);
  EXPECT_EQ(State().BarPosition, 0);
  EXPECT_EQ(State().BarMax, 5);
  EXPECT_EQ(State().ResultText, "检查初始化...");
  ASSERT_EQ(ui.CallsOf(Call::kSetProgressText).size(), 1u);
  EXPECT_EQ(ui.CallsOf(Call::kSetProgressText)[0].text, "检查初始化...");
  EXPECT_EQ(Count(Call::kStepProgress), 1);

  // A thousand reports arrive without the clock moving. None may reach the view or the progress
  // display, but the state must hold the latest, position 999.
  for (int i = 0; i < 1000; ++i) Window().OnCheckProgress(i, 1000, "行" + std::to_string(i));
  EXPECT_EQ(view.changes, 1);
  EXPECT_EQ(Count(Call::kSetProgressText), 1);
  EXPECT_EQ(Count(Call::kStepProgress), 1);
  EXPECT_EQ(State().BarPosition, 999);  // kept, not shown
  EXPECT_EQ(State().ResultText, "行999");

  // 39 ms after the last shown report is still too early. One more millisecond makes 40, and the
  // next report is shown.
  now += std::chrono::milliseconds(39);
  Window().OnCheckProgress(3, 7, "还早");
  EXPECT_EQ(view.changes, 1);
  now += std::chrono::milliseconds(1);
  // A maximum of 0 is passed on as it is, without being raised to 1.
  Window().OnCheckProgress(4, 0, "四十毫秒");
  EXPECT_EQ(view.changes, 2);
  EXPECT_EQ(State().BarMax, 0);
  EXPECT_EQ(ui.CallsOf(Call::kSetProgressText).back().text, "四十毫秒");
  EXPECT_EQ(Count(Call::kStepProgress), 2);
}

TEST_F(CheckResultTest, ARunOrRepairAskedDuringARunIsRefused) {
  WritePlanting({"A"});
  PlantRows("A", "JZBF", 2);
  ASSERT_TRUE(Open());
  const std::string refusal = "检查正在进行，请等待当前检查结束。";

  // From a pump of the window's own run.
  int calls = 0;
  // The nested run is asked for on the first call only. Were it not refused, the hook would
  // otherwise start runs inside runs without end.
  testsupport::OnPlantingCheck([&] {
    if (++calls == 1) Window().RunCheck();
  });
  ui.ClearCalls();
  Window().RunCheck();
  EXPECT_EQ(ui.Messages(), Strings{refusal});
  // The planting check ran once, so the refused request did not start a second run, and the outer
  // run still ends with its own grade and its 2 results.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(State().ResultText, "你的工程检查状况为:差");
  EXPECT_EQ(CheckManager->GetResults().Count(), 2);

  // While a run started directly on the manager is under way.
  for (const bool repair : {false, true}) {
    SCOPED_TRACE(repair ? "repair" : "run");
    ASSERT_TRUE(Open());
    // In the first round the hook from above is still installed, but its counter has passed 1, so
    // it asks for nothing more.
    Window().RunCheck();  // findings, so the repair is enabled
    ASSERT_TRUE(State().RepairEnabled);
    const CheckResultState before = State();
    const int changes = view.changes;
    testsupport::OnPlantingCheck([&] {
      if (repair)
        Window().Repair();
      else
        Window().RunCheck();
    });
    ui.ClearCalls();
    // This run belongs to the manager and not to the window, so the window cannot know of it from
    // a run of its own. It must still refuse, and without changing its state or telling the view.
    EXPECT_TRUE(CheckManager->RunChecks(0, nullptr, {}, nullptr));
    // The hook captures locals of this loop by reference, so it is removed before they go out of
    // scope.
    testsupport::OnPlantingCheck({});
    EXPECT_EQ(ui.Messages(), Strings{refusal});
    EXPECT_EQ(view.changes, changes);
    EXPECT_EQ(State().ResultText, before.ResultText);
    EXPECT_EQ(CheckManager->GetResults().Count(), 2);
    child.ClearCalls();
  }
}

TEST_F(CheckResultTest, AFailedRunIsNotGraded) {
  WritePlanting({"A", "B"});
  PlantRows("A", "JZBF", 2);
  ASSERT_TRUE(Open());
  // The file is removed only after the window has opened with it, so the failure shows that a run
  // reads the rules again.
  fs::remove(RuleFolder(0) + "CheckConfig.XML");
  ui.ClearCalls();
  Window().RunCheck();
  EXPECT_EQ(ui.Messages(), Strings{"缺失[" + RuleFolder(0) + "CheckConfig.XML]文件"});
  EXPECT_EQ(State().ResultText, "检查未完成");
  EXPECT_EQ(State().ResultColor, TGradeColor::kRed);
  EXPECT_EQ(State().TipsText, "检查未能完成，请按提示处理后重新检查。");
  EXPECT_EQ(State().TipsColor, TGradeColor::kRed);
  EXPECT_EQ(State().LeftPicture, "chk_11.png");
  // Both rows stay unchecked although findings are planted for A: the run fails before any check
  // has run. The button and the filter are usable again all the same.
  EXPECT_EQ(RowResults(), Strings(2, "待检"));
  EXPECT_EQ(State().ButtonText, "重新检查");
  EXPECT_TRUE(State().FilterEnabled);
  EXPECT_FALSE(g_Busy);
}

TEST_F(CheckResultTest, ARunThatRaisesShowsItsOwnMessageAndLogsIt) {
  // "NoSuch" is a type that is not registered. It comes second, so A has already run when the
  // error is raised.
  WriteRules(Plant("A") + Plant("NoSuch"));
  PlantRows("A", "JZBF", 2);
  ASSERT_TRUE(Open());
  ui.ClearCalls();
  Window().RunCheck();
  ASSERT_EQ(ui.Messages(), Strings{"CheckType [NoSuch] not exist."});
  EXPECT_EQ(ui.CallsOf(Call::kMessage)[0].caption, "提示");
  EXPECT_EQ(ui.CallsOf(Call::kMessage)[0].msgKind, MsgKind::kInfo);
  // The box comes after the window is restored.
  EXPECT_EQ(ui.Calls().back().kind, Call::kMessage);
  EXPECT_FALSE(ui.Progress().IsOpen());
  // The log file is GBK, so it is converted before being compared with the UTF-8 text.
  const std::string log = FromGbk(testsupport::ReadBytes(dir.path() + "Log.txt"));
  EXPECT_NE(log.find("检查出错：CheckType [NoSuch] not exist.\r\n"), std::string::npos) << log;
  EXPECT_EQ(FirstPath(State().Findings), "工程项目 › 分部分项 › 建筑工程 › [1]");
  // The findings collected before the error are kept: both rows of A are in the tree and its row
  // can be opened, while the second row stays unchecked and no grade is given.
  EXPECT_EQ(State().Findings[0].Children[0].Children[0].Children.size(), 2u);
  EXPECT_EQ(RowResults(), (Strings{"点击查看错误(异常)", "待检"}));
  EXPECT_EQ(State().ResultText, "检查未完成");
  EXPECT_FALSE(g_Busy);
}

// ---- findings ----------------------------------------------------------------------------

TEST_F(CheckResultTest, FindingsAreGroupedByTableAndFiltered) {
  WritePlanting({"A", "B"});
  // FBFX is a key without a group in the tree, so its finding must not appear there, while the
  // JZBF finding of the same check does.
  testsupport::PlantFindings("A", {{"JZBF", 3, "010101", "土方"}, {"FBFX", 2}});
  testsupport::PlantFindings("B", {{"ZYCL", 1, "C01", "水泥"}});
  ASSERT_TRUE(Open());
  Window().RunCheck();
  ASSERT_EQ(State().Findings.size(), 1u);
  const TFindingNode& root = State().Findings[0];
  EXPECT_EQ(root.Title, "工程项目");
  ASSERT_EQ(root.Children.size(), 2u);  // the empty groups removed; FBFX nowhere
  EXPECT_EQ(FirstPath(root.Children[0].Children), "建筑工程 › [3]");
  EXPECT_EQ(root.Children[0].Title, "分部分项");
  EXPECT_EQ(root.Children[1].Title, "人材机");
  EXPECT_EQ(FirstPath(root.Children[1].Children), "主要材料 › [1]");
  const TFindingRow& row = root.Children[0].Children[0].Children[0].Row;
  EXPECT_EQ(row.Code, "010101");
  EXPECT_EQ(row.Module, "JZBF");

  // Index 2 is the second rule, because index 0 is the blank entry. With only findings of "检查B"
  // left, the group of the other table disappears as well.
  Window().ChooseFilter(2);  // "检查B"
  EXPECT_EQ(FirstPath(State().Findings), "工程项目 › 人材机 › 主要材料 › [1]");
  EXPECT_EQ(State().Findings[0].Children.size(), 1u);
  Window().ChooseFilter(0);
  EXPECT_EQ(State().Findings[0].Children.size(), 2u);
}

TEST_F(CheckResultTest, EveryKeyLandsInItsGroupInOrder) {
  WritePlanting({"A"});
  std::vector<PlantedFinding> planted;
  // Each key gets one finding, so each group must hold exactly one and no group may be missing.
  for (const std::string_view key : kFindingKeys) planted.push_back({std::string(key), 7});
  testsupport::PlantFindings("A", planted);
  ASSERT_TRUE(Open());
  Window().RunCheck();
  Strings groups;
  std::function<void(const TFindingNode&, const std::string&)> walk =
      [&](const TFindingNode& node, const std::string& path) {
        if (node.IsFinding) {
          groups.push_back(path + ":" + node.Row.Module);
          return;
        }
        // The path grows by one title per level. A JZBF finding passes 工程项目 and then 分部分项, and
        // arrives as "工程项目/分部分项/建筑工程:JZBF".
        for (const TFindingNode& c : node.Children)
          walk(c, path.empty() ? node.Title : path + "/" + node.Title);
      };
  // at() throws on an empty tree, so a run without findings fails the test instead of reading past
  // the end.
  walk(State().Findings.at(0), "");
  EXPECT_EQ(groups, (Strings{
                        "工程项目/基本信息:JBXX", "工程项目/费率设置:FLSZ",
                        "工程项目/工程汇总:GCHZ", "工程项目/其他项目:QTXM",
                        "工程项目/零星工作项目:LXGZ", "工程项目/计日工项目:JRG",
                        "工程项目/分部分项/建筑工程:JZBF",
                        "工程项目/分部分项/机电设备及安装工程:JDBF",
                        "工程项目/分部分项/金属结构及安装工程:JSBF",
                        "工程项目/分部分项/措施项目:LSBF", "工程项目/人材机/主要材料:ZYCL",
                        "工程项目/人材机/人材机汇总:RCJHZ", "工程项目/人材机/甲供材料:JGCL",
                        "工程项目/人材机/甲供机械:JGJX",
                        "工程项目/人材机/混凝土砂浆配合比:HNTSJPHB",
                        "工程项目/人材机/施工机械台班:SGJXTB"}));
}

TEST_F(CheckResultTest, ACheckRowWithFindingsShowsItsFindings) {
  // Two rules named alike but for letter case: the first entry is chosen.
  WriteRules(Rule("abc", "", "abc") + Rule("ABC2", "", "ABC") + Plant("A"));
  testsupport::PlantFindings("ABC2", {{"JZBF", 1}});
  testsupport::PlantFindings("abc", {{"ZYCL", 2}});
  ASSERT_TRUE(Open());
  Window().RunCheck();
  ASSERT_EQ(RowResults(), (Strings{"点击查看错误(异常)", "点击查看错误(异常)", "未发现错误(异常)"}));

  // The name cell, and a clean row, do nothing.
  Window().ActivateCheckRow(1, "TL_Name");
  Window().ActivateCheckRow(2, "TL_JG");
  EXPECT_EQ(State().Page, CheckPage::kCheck);
  EXPECT_EQ(State().Filter, 0);

  // The row is matched to a filter entry by its name. "ABC" equals "abc" when case is ignored, so
  // entry 1 is chosen and the tree shows the ZYCL finding of the type abc, not the JZBF finding of
  // the row clicked.
  Window().ActivateCheckRow(1, "TL_JG");  // "ABC"
  EXPECT_EQ(State().Page, CheckPage::kInfo);
  EXPECT_EQ(State().Filter, 1);  // "abc", the first entry equal ignoring case
  EXPECT_EQ(FirstPath(State().Findings), "工程项目 › 人材机 › 主要材料 › [2]");
}

// Filters in any order show what the manager's findings give for them, also once the
// findings changed behind the window.
TEST_F(CheckResultTest, EveryFilterShowsTheManagersFindingsOfItsType) {
  WritePlanting({"A", "B", "C"});
  PlantRows("A", "JZBF", 3);
  PlantRows("B", "ZYCL", 2);
  testsupport::PlantFindings("C", {{"JBXX", 1}, {"JZBF", 4}});
  ASSERT_TRUE(Open());
  Window().RunCheck();
  const auto expectFilter = [&](int index) {
    SCOPED_TRACE(index);
    Window().ChooseFilter(index);
    // The entry index is one ahead of the rule index, so entry 1 filters by item 0 of the
    // configuration; entry 0 uses a filter that lets every type through.
    const TFindingsFilter filter =
        index == 0 ? TFindingsFilter{} : TFindingsFilter{true, Window().Config()->Items(index - 1)};
    // The expected tree is built anew from the manager on each call. A tree that the window had
    // kept from earlier and not brought up to date would differ.
    EXPECT_EQ(State().Findings, BuildFindingsTree(CheckManager->GetResults(), filter));
  };
  // The order has a repeated choice and returns to earlier filters, so both staying on a filter
  // and coming back to it are covered.
  for (const int index : {1, 2, 0, 0, 3, 1, 0, 2}) expectFilter(index);
  // A finding added and one removed behind the window.
  CheckManager->AddResult("ZYCL", new TCheckResult("{X}", "A", 9, "", "", "", "", false));
  for (const int index : {1, 0}) expectFilter(index);
  TCheckResults& results = CheckManager->GetResults();
  // Removes the first result, so the window cannot rely on the results merely growing at the end.
  results.Remove(results.Result(0));
  for (const int index : {0, 1, 2}) expectFilter(index);
  results.Remove(results.Result(0));
  for (const int index : {2, 1}) expectFilter(index);
}

TEST_F(CheckResultTest, AFindingLocatesItsRow) {
  WritePlanting({"A"});
  std::vector<PlantedFinding> planted;
  for (const std::string_view key : kFindingKeys) planted.push_back({std::string(key), 3});
  testsupport::PlantFindings("A", planted);
  ASSERT_TRUE(Open());
  Window().RunCheck();
  child.ClearCalls();
  Strings expected;
  std::function<void(const TFindingNode&)> walk = [&](const TFindingNode& node) {
    // Called for the group nodes too, while only findings add to the expected list. A group that
    // reached the project window would show up as an extra call.
    Window().ActivateFinding(node);
    if (node.IsFinding) expected.push_back("LocateRow " + node.Row.Module + " 3");
    for (const TFindingNode& c : node.Children) walk(c);
  };
  walk(State().Findings.at(0));
  EXPECT_EQ(child.Calls(), expected);  // group rows call nothing
  EXPECT_EQ(expected.size(), std::size(kFindingKeys));

  TFindingNode odd;
  odd.IsFinding = true;
  odd.Row.Module = "JZBF";
  // A row id that is not a number must lead to row 0 and not to an error.
  odd.Row.RowId = "x";
  child.ClearCalls();
  Window().ActivateFinding(odd);
  EXPECT_EQ(child.Calls(), Strings{"LocateRow JZBF 0"});

  // The window also opens without a project window and without data. Activating a finding then
  // does nothing, so the count stays at the one call made before.
  ASSERT_TRUE(Window().Open(0, nullptr, nullptr));
  Window().ActivateFinding(odd);  // no project window
  EXPECT_EQ(child.Calls().size(), 1u);
}

// ---- preview, repair, closing -------------------------------------------------------------

TEST_F(CheckResultTest, PreviewRunsTheReportWithTheProject) {
  WritePlanting({"A"});
  ASSERT_TRUE(Open());
  // The report is asked for without a run, so the preview does not depend on findings. It gets the
  // same project window and data that were given to Open().
  Window().Preview();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, &child);
  EXPECT_EQ(reports[0].second, data.get());
}

TEST_F(CheckResultTest, RepairStoresTheGridsFirstAndTellsTheOutcome) {
  WritePlanting({"A"});
  PlantRows("A", "JZBF", 1);
  // Kind 0 comes last on purpose, as it leaves the window in the state the repairs below need. The
  // same finding is there for both kinds, but only kind 0 enables the repair.
  for (const int kind : {1, 0}) {
    WritePlanting({"A"}, kind);
    ASSERT_TRUE(Open(kind));
    EXPECT_FALSE(State().RepairEnabled);  // no findings
    Window().RunCheck();
    EXPECT_EQ(State().RepairEnabled, kind == 0);
    EXPECT_FALSE(State().RepairVisible);
  }
  struct Case {
    bool copyPresent;
    const char* message;
  };
  for (const Case c : {Case{true, "修正完成，请重新检查!"}, Case{false, "修正出错!"}}) {
    SCOPED_TRACE(c.message);
    // Without the copy file the repair cannot succeed. The first case leaves it in place and so
    // covers the good outcome before it is removed.
    if (!c.copyPresent) fs::remove(CopyFile());
    child.ClearCalls();
    ui.ClearCalls();
    Window().Repair();
    ASSERT_FALSE(child.Calls().empty());
    // What the user has typed in the grids must be in the project before the repair works on it,
    // so this has to be the first call.
    EXPECT_EQ(child.Calls()[0], "StoreGridsToProject");
    ASSERT_FALSE(ui.Calls().empty());
    EXPECT_EQ(ui.Calls()[0].kind, Call::kShowProgress);
    EXPECT_EQ(ui.Calls()[0].text, "修正开始...");
    EXPECT_EQ(ui.Messages(), Strings{c.message});
    EXPECT_EQ(ui.CallsOf(Call::kMessage)[0].caption, "提示");
    EXPECT_EQ(Count(Call::kCloseProgress), 1);
    EXPECT_FALSE(g_Busy);
  }
}

TEST_F(CheckResultTest, ClosingIsRefusedWhileBusyAndFollowsTheProjectWindow) {
  WritePlanting({"A"});
  ASSERT_TRUE(Open());
  // The flag is set by hand, which shows that closing depends on g_Busy itself and not on a run of
  // this window.
  g_Busy = true;
  EXPECT_FALSE(Window().CanClose());
  g_Busy = false;
  EXPECT_TRUE(Window().CanClose());
  // When the project closes, the window must drop its pointers to the child and the data, which it
  // does not own, and ask the view to close once.
  Window().ProjectClosed();
  EXPECT_EQ(Window().Child(), nullptr);
  EXPECT_EQ(Window().ProjectData(), nullptr);
  EXPECT_EQ(view.closes, 1);
}

}  // namespace
}  // namespace morvex
