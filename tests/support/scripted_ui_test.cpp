// Tests of ScriptedUi: recorded calls and requests, scripted answers and actions between
// events.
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

// Checks the scripted UI from both sides: through the program's own message and progress
// functions, which reach the instance installed by the fixture, and by calling ScriptedUi
// directly. The question tests share a fixture whose handler reports a test failure and returns,
// so a missing answer can be caught with EXPECT_NONFATAL_FAILURE. The later tests build their own
// instance, either bare, where the default handler throws, or installed for one test. Most follow
// one pattern: queue the answers or actions, make the calls, then compare the results with the
// recorded calls and with what is left in the queue.
TEST_F(ScriptedUiQuestionTest, RecordsTheQuestionAndReturnsTheScriptedAnswers) {
  const std::string text = "是否保存 [x] 工程？";
  for (int answer : {kIdYes, kIdNo, kIdCancel}) {
    // Clearing the log in each round lets the size check expect exactly one call and index 0 refer
    // to this round's question.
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
  // The information box is shown while two answers wait. Had it taken one, the next question would
  // get kIdNo instead of kIdOk.
  ShowInfoMsg("保存完成", "提示");
  EXPECT_EQ(ShowOkCancelMsg("继续？", "提示"), kIdOk);
  EXPECT_EQ(ShowYesNoMsg("覆盖？", "提示"), kIdNo);
  EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"保存完成", "继续？", "覆盖？"}));
}

TEST_F(ScriptedUiQuestionTest, AnUnansweredQuestionFailsTheTestWithItsText) {
  // The macro passes only if the statement causes exactly one non-fatal failure whose message
  // contains the given text, so this checks both that the handler ran once and that it named the
  // question.
  EXPECT_NONFATAL_FAILURE(ShowYesNoMsg("是否删除 [甲] 工程？", "提示"), "是否删除 [甲] 工程？");
  EXPECT_NONFATAL_FAILURE(ShowYesNoCancelMsg("是否保存？", "提示"), "是否保存？");
}

TEST_F(ScriptedUiQuestionTest, WarningsTakeNoAnswerAndTheDefaultNoBoxTakesOne) {
  ui.Answer(kIdYes);
  EXPECT_EQ(ui.ShowMessage(MsgKind::kWarning, "请检查是否已经生成标书！", "警告"), kIdOk);
  // The answer is Yes on purpose: the fallback for this kind is No, so getting Yes shows that the
  // queued answer was used.
  EXPECT_EQ(ui.ShowMessage(MsgKind::kYesNoDefaultNo, "文件已存在，要覆盖吗？", "提示"), kIdYes);
  EXPECT_EQ(ui.PendingAnswers(), 0);
  ASSERT_EQ(ui.Calls().size(), 2u);
  EXPECT_EQ(ui.Calls()[0].msgKind, MsgKind::kWarning);
  EXPECT_EQ(ui.Calls()[0].caption, "警告");
  EXPECT_EQ(ui.Calls()[1].msgKind, MsgKind::kYesNoDefaultNo);
}

TEST_F(ScriptedUiQuestionTest, RequestsAreRecordedWithTheirFieldsAndAnsweredInOrder) {
  const FileRequest open{.title = "打开",
                         .filter = "*.SL|*.SL",
                         .initialFolder = "/p/投标文件/",
                         .defaultSuffix = ".SL",
                         .mustExist = true};
  const FileRequest save{.filter = "水利文件（*.SL）|*.SL", .proposedName = "/p/[招标文件]甲.SL"};
  const FolderRequest folder{.title = "选择文件夹", .initialFolder = "/p/"};
  const TextPrompt prompt{.title = "提示", .label = "请输入密码：", .initialText = "x"};
  // Seven answers for the seven requests below, in the same order. The queue doesn't know which
  // dialog an answer is meant for beyond its type, so moving one line shifts the answers of those
  // after it.
  ui.AnswerText("/p/投标文件/甲.SL");
  ui.AnswerCancel();
  ui.AnswerText("/p/out/");
  ui.AnswerText("名称");
  ui.AnswerText("");
  ui.AnswerColor(0x00563412);
  ui.AnswerCancel();
  EXPECT_EQ(ui.OpenFile(open), "/p/投标文件/甲.SL");
  EXPECT_EQ(ui.SaveFile(save), std::nullopt);
  EXPECT_EQ(ui.ChooseFolder(folder), "/p/out/");
  EXPECT_EQ(ui.PromptText(prompt), "名称");
  EXPECT_EQ(ui.PromptPassword(prompt), "");  // an empty password is an answer, not a cancel
  EXPECT_EQ(ui.ChooseColor(0x00808080), 0x00563412u);
  EXPECT_EQ(ui.ChooseColor(0x00FF0000), std::nullopt);
  EXPECT_EQ(ui.PendingAnswers(), 0);

  // The reference is taken after the last request, and index i matches the i-th request above,
  // whether it was answered or cancelled.
  const auto& calls = ui.Calls();
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[0].kind, ScriptedUi::Call::kOpenFile);
  EXPECT_EQ(calls[0].file, open);
  EXPECT_EQ(calls[1].kind, ScriptedUi::Call::kSaveFile);
  EXPECT_EQ(calls[1].file, save);
  EXPECT_EQ(calls[2].kind, ScriptedUi::Call::kChooseFolder);
  EXPECT_EQ(calls[2].folder, folder);
  EXPECT_EQ(calls[3].kind, ScriptedUi::Call::kPromptText);
  EXPECT_EQ(calls[3].prompt, prompt);
  EXPECT_EQ(calls[4].kind, ScriptedUi::Call::kPromptPassword);
  EXPECT_EQ(calls[4].prompt, prompt);
  EXPECT_EQ(calls[5].kind, ScriptedUi::Call::kChooseColor);
  EXPECT_EQ(calls[5].color, 0x00808080u);
  // The cancelled colour request still carries its initial colour, because the call is recorded
  // before the answer is looked up.
  EXPECT_EQ(calls[6].color, 0x00FF0000u);
}

TEST_F(ScriptedUiQuestionTest, AnAnswerOfTheWrongSortFailsTheTest) {
  ui.Answer(kIdYes);
  // The inner EXPECT_EQ has to hold as well. If it failed there would be two failures, and the
  // outer macro accepts just one.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(ui.OpenFile({.title = "打开工程"}), std::nullopt),
                          "open-file dialog 打开工程");
  // The button answer refused by OpenFile is still first in the queue, so this question gets it.
  EXPECT_EQ(ui.ShowMessage(MsgKind::kYesNo, "覆盖？", "提示"), kIdYes);
  ui.AnswerText("/p/a.SL");
  ui.AnswerText("/p/b.SL");
  // With a path in front, neither the question nor the colour request finds a fitting answer, and
  // both leave the two paths in place.
  EXPECT_NONFATAL_FAILURE(ui.ShowMessage(MsgKind::kYesNo, "覆盖？", "提示"), "覆盖？");
  EXPECT_NONFATAL_FAILURE(ui.ChooseColor(0), "colour dialog");
  // The answers stay queued for the requests they fit.
  EXPECT_EQ(ui.PromptText({.label = "名称："}), "/p/a.SL");
  // PromptText took the first path, so only the second remains, and it blocks the next colour
  // request in the same way.
  EXPECT_EQ(ui.PendingAnswers(), 1);
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(ui.ChooseColor(0), std::nullopt), "colour dialog");
}

TEST_F(ScriptedUiQuestionTest, OpeningsAndTheBusyCursorAreRecorded) {
  EXPECT_TRUE(ui.OpenUrl("www.example.com"));
  EXPECT_TRUE(ui.OpenLocalFile("/p/说明.pdf"));
  {
    // Two guards in one scope show that the depth counts nesting: it reaches 2 here and returns to
    // 0 when the scope ends.
    BusyCursor outer;
    BusyCursor inner;
    EXPECT_EQ(ui.BusyCursorDepth(), 2);
  }
  // The exception leaves the scope early; the depth of 0 checked afterwards shows that the guard's
  // destructor ended the busy cursor during unwinding.
  try {
    BusyCursor guard;
    throw std::runtime_error("failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ui.BusyCursorDepth(), 0);
  const auto urls = ui.CallsOf(ScriptedUi::Call::kOpenUrl);
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0].text, "www.example.com");
  const auto files = ui.CallsOf(ScriptedUi::Call::kOpenLocalFile);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].text, "/p/说明.pdf");
  // Two guards in the block and one in the try make three begins, matched by three ends.
  EXPECT_EQ(ui.CallsOf(ScriptedUi::Call::kBeginBusyCursor).size(), 3u);
  EXPECT_EQ(ui.CallsOf(ScriptedUi::Call::kEndBusyCursor).size(), 3u);
}

TEST(ScriptedUiDefaultTest, AnUnansweredQuestionThrowsWithoutAHandler) {
  // No fixture here, so the handler from the constructor is still in place and throws instead of
  // reporting a test failure.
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
  // The later action is scheduled first, which shows that the pump count decides the order and not
  // the order of scheduling.
  ui.OnProcessEvents(3, [&] { ran.push_back(3); });
  ui.OnProcessEvents(1, [&] { ran.push_back(1); });
  ui.ProcessEvents();
  EXPECT_EQ(ran, (std::vector<int>{1}));
  ui.ProcessEvents();
  EXPECT_EQ(ran, (std::vector<int>{1}));
  ui.ProcessEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  // A fourth pump shows that an action runs once: its entry is gone after the third.
  ui.ProcessEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));

  // Counted from the call that schedules it, also from inside an action.
  ui.OnProcessEvents(2, [&] {
    // Four pumps have happened, so this action is stored under 6. While it runs the count is
    // already 6, so the nested action gets 7 and has to wait for the next pump.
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
  // The action reads the loop counter by reference at the moment it runs. StepProgress pumps once
  // per step and ShowProgress doesn't pump, so the third pump falls inside the step with steps
  // equal to 3.
  ui.OnProcessEvents(3, [&] { stepsBeforeClick = steps; });
  ShowProgress("正在计算", 10, false);
  for (steps = 1; steps <= 5; ++steps) StepProgress(1);
  EXPECT_EQ(stepsBeforeClick, 3);
  CloseProgress();
}

// The progress window's "取消": pressed at the scripted update when offered, recorded,
// forgotten at CloseProgress.
TEST(ScriptedUiEventsTest, PressesProgressCancelAtTheScriptedUpdate) {
  using Kind = ScriptedUi::Call::Kind;
  // One scenario per row. Each performs four updates: step, text "a", step, text "b", numbered 1
  // to 4.
  struct Case {
    const char* name;
    bool enable;
    int pressAt;           // 0: by text "b"
    int requestedAfter;    // updates done when the request is first seen; -1: never
  };
  // Text "b" is set by update 4, hence the 4 in the third row. In the last row the press falls on
  // update 2 but the button was not enabled, so no request is ever seen.
  const Case cases[] = {
      {"third update", true, 3, 3},
      {"first update", true, 1, 1},
      {"by text", true, 0, 4},
      {"not offered", false, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new instance for each row starts the update count at 0 and leaves no presses over from the
    // row before.
    ScriptedUi ui;
    // Not offered while the window is closed.
    ui.EnableProgressCancel();
    ui.ShowProgress("正在生成PDF...", 100, false);
    if (c.enable) ui.EnableProgressCancel();
    if (c.pressAt > 0) {
      ui.PressProgressCancelAt(c.pressAt);
    } else {
      ui.PressProgressCancelAtText("b");
    }
    int seenAfter = -1;
    const char* texts[] = {"a", "b"};
    int updates = 0;
    for (const char* text : texts) {
      ui.StepProgress(10);
      ++updates;
      // Asking stops once a request has been seen, so the last recorded query holds the final
      // outcome: 1 if the press took effect, otherwise 0.
      if (seenAfter < 0 && ui.ProgressCancelRequested()) seenAfter = updates;
      ui.SetProgressText(text);
      ++updates;
      if (seenAfter < 0 && ui.ProgressCancelRequested()) seenAfter = updates;
    }
    EXPECT_EQ(seenAfter, c.requestedAfter);
    // The enable call made before the window opened is not recorded, so the count reflects only
    // the one made under c.enable.
    EXPECT_EQ(ui.CallsOf(Kind::kEnableProgressCancel).size(), c.enable ? 1u : 0u);
    const auto asked = ui.CallsOf(Kind::kProgressCancelRequested);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().number, c.requestedAfter >= 0 ? 1 : 0);

    ui.CloseProgress();
    EXPECT_FALSE(ui.ProgressCancelRequested());
    // A second window checks that neither the offer nor the request carries over; the button must
    // be enabled again for each window.
    ui.ShowProgress("again", 10, false);
    EXPECT_FALSE(ui.Progress().CancelEnabled());
    EXPECT_FALSE(ui.ProgressCancelRequested());
    ui.CloseProgress();
  }
}

}  // namespace
}  // namespace morvex::testsupport
