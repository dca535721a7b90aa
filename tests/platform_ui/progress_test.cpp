// Tests of the shared progress window's rules through the program's free functions.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "data/u_Progress.h"
#include "platform/ui/progress_model.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/scripted_ui_fixture.h"

namespace morvex {
namespace {

// The tests call the program's free functions for the progress window and read the outcome from
// the ProgressModel of the scripted UI. Ticks stands in for the timer: it fires the given number
// of ticks and notes the position after each, so no test has to wait. ProcessEventsCalls counts,
// among the recorded calls, those that let events run. The last test works without the fixture,
// since it needs no UI to be installed.
class ProgressTest : public testsupport::ScriptedUiTest {
 protected:
  const ProgressModel& bar() { return ui.Progress(); }
  std::vector<int> Ticks(int count) {
    std::vector<int> positions;
    for (int i = 0; i < count; ++i) {
      ui.TickProgress();
      positions.push_back(bar().Position());
    }
    return positions;
  }
  int ProcessEventsCalls() const {
    int n = 0;
    for (const auto& call : ui.Calls()) n += call.kind == testsupport::ScriptedUi::Call::kProcessEvents;
    return n;
  }
};

TEST_F(ProgressTest, AnimatedTicksRunToTheMaximumAndStartAgain) {
  ShowProgress("正在保存", 100, true);
  std::vector<int> expected;
  // Steps of 5 reach 100 in 20 ticks; the twenty-first starts again at 5, not at 0.
  for (int p = 5; p <= 100; p += 5) expected.push_back(p);
  expected.push_back(5);
  EXPECT_EQ(Ticks(21), expected);
  EXPECT_EQ(ProgressModel::kTimerIntervalMs, 500);
}

TEST_F(ProgressTest, TicksAreClampedToASmallMaximum) {
  ShowProgress("正在保存", 7, true);
  // The second tick would reach 10 and is cut to 7; the one after the maximum is 5 again.
  EXPECT_EQ(Ticks(4), (std::vector<int>{5, 7, 5, 7}));
}

TEST_F(ProgressTest, TicksDoNothingWithoutAnimation) {
  ShowProgress("正在保存", 100, false);
  EXPECT_EQ(Ticks(2), (std::vector<int>{0, 0}));
  ShowProgress("正在保存", 100, true);  // switching the timer on keeps the position
  EXPECT_EQ(Ticks(1), (std::vector<int>{5}));
}

TEST_F(ProgressTest, StepsAreClampedAndWrapToZeroAtTheMaximum) {
  ShowProgress("正在检查", 100, false);
  // 150 is cut to the maximum of 100, and a step that reaches the maximum sets the position to 0.
  StepProgress(150);
  EXPECT_EQ(bar().Position(), 0);
  std::vector<int> positions;
  for (int i = 0; i < 3; ++i) {
    StepProgress(30);
    positions.push_back(bar().Position());
  }
  EXPECT_EQ(positions, (std::vector<int>{30, 60, 90}));
  // 90 + 10 meets the maximum exactly, which wraps just as going past it does.
  StepProgress(10);
  EXPECT_EQ(bar().Position(), 0);
  StepProgress(-5);
  EXPECT_EQ(bar().Position(), 0);
}

TEST_F(ProgressTest, ASecondShowKeepsThePositionAndTakesTheNewTitleAndMaximum) {
  ShowProgress("第一步", 100, false);
  StepProgress(60);
  // No close comes between, so the open window is changed; after a close, a show begins at 0.
  ShowProgress("第二步", 200, true);
  EXPECT_TRUE(bar().IsOpen());
  EXPECT_EQ(bar().Position(), 60);
  EXPECT_EQ(bar().Title(), "第二步");
  EXPECT_EQ(bar().Maximum(), 200);
  EXPECT_TRUE(bar().Animated());
}

TEST_F(ProgressTest, TextAndStepsLetEventsRun) {
  ShowProgress("正在导入", 10, false);
  // Showing lets no events run, while the text, the step and the close add one call each.
  EXPECT_EQ(ProcessEventsCalls(), 0);
  SetProgressText("正在导入清单");
  EXPECT_EQ(bar().Title(), "正在导入清单");
  EXPECT_EQ(ProcessEventsCalls(), 1);
  StepProgress(1);
  EXPECT_EQ(ProcessEventsCalls(), 2);
  CloseProgress();
  EXPECT_EQ(ProcessEventsCalls(), 3);
}

TEST_F(ProgressTest, CallsWhileClosedDoNothing) {
  SetProgressText("无窗口");
  StepProgress(3);
  CloseProgress();
  EXPECT_FALSE(bar().IsOpen());
  EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(ProgressTest, CloseTwiceIsHarmlessAndALaterShowStartsFresh) {
  ShowProgress("正在保存", 100, true);
  StepProgress(40);
  CloseProgress();
  CloseProgress();
  EXPECT_FALSE(bar().IsOpen());
  EXPECT_FALSE(bar().Animated());

  // Taken after both closes, so only the two calls on the closed window could raise the count.
  const std::size_t calls = ui.Calls().size();
  SetProgressText("关闭之后");
  StepProgress(10);
  EXPECT_EQ(ui.Calls().size(), calls);
  EXPECT_NE(bar().Title(), "关闭之后");

  ShowProgress("重新开始", 50, false);
  EXPECT_TRUE(bar().IsOpen());
  EXPECT_EQ(bar().Position(), 0);
  EXPECT_EQ(bar().Title(), "重新开始");
  EXPECT_EQ(bar().Maximum(), 50);
}

TEST(ProgressNoUiTest, CallingWithNoUiInstalledThrows) {
  // With no UI the functions throw, unlike calls on a closed window, which pass silently.
  InstallUi(nullptr);
  EXPECT_THROW(CurrentUi(), std::logic_error);
  EXPECT_THROW(ShowProgress("x", 10, false), std::logic_error);
  EXPECT_THROW(StepProgress(1), std::logic_error);
  EXPECT_THROW(CloseProgress(), std::logic_error);
}

}  // namespace
}  // namespace morvex
