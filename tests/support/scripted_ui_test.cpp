// Tests of ScriptedUi: recorded calls, scripted answers and actions between events.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "data/u_Progress.h"
#include "data/ut_Pubfun.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/scripted_ui_fixture.h"

namespace morvex::testsupport {
namespace {

using ScriptedUiQuestionTest = ScriptedUiTest;

TEST_F(ScriptedUiQuestionTest, RecordsTheQuestionAndReturnsTheScriptedAnswers) {
  const std::string text = "是否保存 [x] 工程？";
  for (int answer : {kIdYes, kIdNo, kIdCancel}) {
    ui.ClearCalls();
    ui.Answer(answer);
    EXPECT_EQ(ShowYesNoCancelMsg(text, "提示"), answer);
    ASSERT_EQ(ui.Calls().size(), 1u);
    const ScriptedUi::Call& call = ui.Calls()[0];
    EXPECT_EQ(call.kind, ScriptedUi::Call::kMessage);
    EXPECT_EQ(call.msgKind, MsgKind::kYesNoCancel);
    EXPECT_EQ(call.text, text);
    EXPECT_EQ(call.caption, "提示");
  }
  EXPECT_EQ(ui.PendingAnswers(), 0);
}

TEST_F(ScriptedUiQuestionTest, AnswersAreUsedInOrderAndInformationTakesNone) {
  ui.Answer(kIdOk);
  ui.Answer(kIdNo);
  ShowInfoMsg("保存完成", "提示");
  EXPECT_EQ(ShowOkCancelMsg("继续？", "提示"), kIdOk);
  EXPECT_EQ(ShowYesNoMsg("覆盖？", "提示"), kIdNo);
  EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"保存完成", "继续？", "覆盖？"}));
}

TEST_F(ScriptedUiQuestionTest, AnUnansweredQuestionFailsTheTestWithItsText) {
  EXPECT_NONFATAL_FAILURE(ShowYesNoMsg("是否删除 [甲] 工程？", "提示"), "是否删除 [甲] 工程？");
  EXPECT_NONFATAL_FAILURE(ShowYesNoCancelMsg("是否保存？", "提示"), "是否保存？");
}

TEST(ScriptedUiDefaultTest, AnUnansweredQuestionThrowsWithoutAHandler) {
  ScriptedUi ui;
  try {
    ui.ShowMessage(MsgKind::kOkCancel, "继续导入？", "提示");
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("继续导入？"), std::string::npos) << e.what();
  }
}

TEST(ScriptedUiEventsTest, RunsAnActionAtTheNthProcessEvents) {
  ScriptedUi ui;
  std::vector<int> ran;
  ui.OnProcessEvents(3, [&] { ran.push_back(3); });
  ui.OnProcessEvents(1, [&] { ran.push_back(1); });
  ui.ProcessEvents();
  EXPECT_EQ(ran, (std::vector<int>{1}));
  ui.ProcessEvents();
  EXPECT_EQ(ran, (std::vector<int>{1}));
  ui.ProcessEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  ui.ProcessEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));

  // Counted from the call that schedules it, also from inside an action.
  ui.OnProcessEvents(2, [&] {
    ran.push_back(20);
    ui.OnProcessEvents(1, [&] { ran.push_back(21); });
  });
  ui.ProcessEvents();
  ui.ProcessEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 20}));
  ui.ProcessEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 20, 21}));
}

TEST(ScriptedUiEventsTest, AClickArrivesInTheMiddleOfALongOperation) {
  InstalledScriptedUi installed;
  ScriptedUi& ui = installed.ui();
  int stepsBeforeClick = -1;
  int steps = 0;
  ui.OnProcessEvents(3, [&] { stepsBeforeClick = steps; });
  ShowProgress("正在计算", 10, false);
  for (steps = 1; steps <= 5; ++steps) StepProgress(1);
  EXPECT_EQ(stepsBeforeClick, 3);
  CloseProgress();
}

}  // namespace
}  // namespace morvex::testsupport
