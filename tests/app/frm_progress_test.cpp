// The progress window shown by QtUi under the offscreen platform: layout, texts,
// timer and its life from ShowProgress to CloseProgress.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QDialog>
#include <QTest>
#include <QPointer>
#include <QTimer>

#include "app/ui/frm_progress.h"
#include "app/ui/qt_ui.h"

namespace morvex {
namespace {

// Looks `name` up among all descendants of the form, not just its direct children, and only
// matches a widget or object of type T. A miss records a failure but does not end the test, so the
// null result comes back and callers must assert on it before use.
template <typename T>
T* Child(QWidget* form, const char* name) {
  T* child = form->findChild<T*>(QString::fromUtf8(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// The geometry of `w` in the coordinates of the form's content area.
QRect InForm(QWidget* form, QWidget* w) {
  // mapTo adds up the offsets of every parent between the two, so a label nested inside a panel is
  // still measured from the form's corner. `form` must be an ancestor of `w`, or the form itself.
  return QRect(w->mapTo(form, QPoint(0, 0)), w->size());
}

TEST(FrmProgressTest, LayoutTextsAndTimer) {
  QtUi ui;
  ui.ShowProgress("正在保存工程...", 100, true);
  TfrmProgress* form = ui.ProgressWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(form->windowType(), Qt::Tool);
  EXPECT_FALSE(form->isModal());
  EXPECT_EQ(form->windowModality(), Qt::NonModal);
  EXPECT_EQ(form->size(), QSize(342, 93));

  auto* pnl1 = Child<QFrame>(form, "pnl1");
  auto* lblTitle = Child<QLabel>(form, "lblTitle");
  auto* lbl1 = Child<QLabel>(form, "lbl1");
  // Found by type alone, so this lookup does not depend on the bar's object name.
  auto* bar = form->findChild<QProgressBar*>();
  auto* tmr = Child<QTimer>(form, "tmr");
  // Child only records a miss, so this assertion is what keeps the lines below from following a
  // null pointer.
  ASSERT_TRUE(pnl1 && lblTitle && lbl1 && bar && tmr);

  EXPECT_EQ(InForm(form, pnl1), QRect(0, 0, 342, 93));
  EXPECT_TRUE(pnl1->autoFillBackground());
  // Compared with the application's palette rather than a fixed colour, so the check holds under
  // whatever palette the platform supplies.
  EXPECT_EQ(pnl1->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::ToolTipBase));

  const QRect title = InForm(form, lblTitle);
  EXPECT_EQ(title.topLeft(), QPoint(13, 14));
  EXPECT_EQ(title.width(), 316);
  EXPECT_EQ(lblTitle->text(), QStringLiteral("正在保存工程..."));

  EXPECT_EQ(InForm(form, lbl1).topLeft(), QPoint(12, 37));
  EXPECT_EQ(lbl1->text(), QStringLiteral("请稍候...."));

  EXPECT_EQ(InForm(form, bar), QRect(12, 59, 313, 25));
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 0);

  EXPECT_EQ(tmr->interval(), 500);
  EXPECT_TRUE(tmr->isActive());
  ui.CloseProgress();
}

TEST(FrmProgressTest, TimerAdvancesTheBarByFive) {
  QtUi ui;
  // The maximum of 7 leaves room for one tick of 5 but not for a second, which would make 10.
  ui.ShowProgress("title", 7, true);
  QProgressBar* bar = ui.ProgressWindow()->Bar();
  QElapsedTimer clock;
  clock.start();
  // However late a busy machine lets the timer fire, never before its interval.
  while (bar->value() == 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  // The loop ends at the first value other than 0, so this sees the result of a single tick: 0 + 5
  // = 5.
  EXPECT_EQ(bar->value(), 5);
  // The clock starts after ShowProgress, when the timer may already be running, so the measured
  // time can fall short of the 500 ms interval. The bound of 400 leaves room for that.
  EXPECT_GE(clock.elapsed(), 400);
  ui.CloseProgress();
}

// All three shows act on one open window, and the flag of the latest call decides: true starts a
// stopped timer, false stops a running one.
TEST(FrmProgressTest, NoTimerWithoutAnimation) {
  QtUi ui;
  ui.ShowProgress("title", 100, false);
  EXPECT_FALSE(ui.ProgressWindow()->Timer()->isActive());
  ui.ShowProgress("title", 100, true);
  EXPECT_TRUE(ui.ProgressWindow()->Timer()->isActive());
  ui.ShowProgress("title", 100, false);
  EXPECT_FALSE(ui.ProgressWindow()->Timer()->isActive());
  ui.CloseProgress();
}

TEST(FrmProgressTest, BarShowsTheModelAndNeverABusyRange) {
  QtUi ui;
  ui.ShowProgress("title", 0, false);
  QProgressBar* bar = ui.ProgressWindow()->Bar();
  EXPECT_EQ(bar->minimum(), 0);
  // A QProgressBar whose minimum and maximum are both 0 turns into a busy indicator. The bar
  // therefore gets 1 while the model keeps the 0 it was given.
  EXPECT_EQ(bar->maximum(), 1);
  EXPECT_EQ(ui.Progress().Maximum(), 0);

  ui.ShowProgress("title", 100, false);
  ui.StepProgress(30);
  ui.StepProgress(30);
  EXPECT_EQ(bar->value(), 60);
  // 60 + 150 = 210 passes the maximum of 100, and the bar then stands at 0 instead of being held
  // at 100.
  ui.StepProgress(150);
  EXPECT_EQ(bar->value(), 0);
  ui.SetProgressText("下一步");
  EXPECT_EQ(ui.ProgressWindow()->TitleLabel()->text(), QStringLiteral("下一步"));
  ui.CloseProgress();
}

TEST(FrmProgressTest, SecondShowReusesTheWindowAndKeepsThePosition) {
  QtUi ui;
  ui.ShowProgress("first", 100, false);
  TfrmProgress* form = ui.ProgressWindow();
  ui.StepProgress(60);
  // No close comes between the two shows, so the position carries over unscaled: 60 of 100 becomes
  // 60 of 200, not 120.
  ui.ShowProgress("second", 200, false);
  EXPECT_EQ(ui.ProgressWindow(), form);
  EXPECT_EQ(form->Bar()->value(), 60);
  EXPECT_EQ(form->Bar()->maximum(), 200);
  EXPECT_EQ(form->TitleLabel()->text(), QStringLiteral("second"));
  ui.CloseProgress();
}

TEST(FrmProgressTest, CloseFreesTheWindowAndLaterCallsDoNothing) {
  QtUi ui;
  ui.ShowProgress("title", 100, true);
  // A QPointer turns null when its object is destroyed. The test runs no event loop of its own
  // after the close, so the window must be gone by the time CloseProgress returns, not merely
  // hidden or waiting for deletion.
  QPointer<TfrmProgress> form = ui.ProgressWindow();
  ui.StepProgress(20);
  ui.CloseProgress();
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(ui.ProgressWindow(), nullptr);
  ui.CloseProgress();
  ui.SetProgressText("ignored");
  ui.StepProgress(10);
  EXPECT_EQ(ui.ProgressWindow(), nullptr);
  EXPECT_FALSE(ui.Progress().IsOpen());

  ui.ShowProgress("again", 100, false);
  ASSERT_NE(ui.ProgressWindow(), nullptr);
  // Unlike a second show on an open window, a show after a close starts from 0; the 20 stepped
  // earlier is forgotten.
  EXPECT_EQ(ui.ProgressWindow()->Bar()->value(), 0);
  ui.CloseProgress();
}

TEST(FrmProgressTest, CentredOnTheMainWindow) {
  QMainWindow window;
  window.setGeometry(200, 150, 800, 600);
  window.show();
  QtUi ui;
  ui.SetOwner(&window);
  ui.ShowProgress("title", 10, false);
  TfrmProgress* form = ui.ProgressWindow();
  EXPECT_EQ(form->parentWidget(), &window);
  const QPoint delta = form->frameGeometry().center() - window.frameGeometry().center();
  // Integer rectangles round their centres, so the two may differ by a pixel on each axis; the
  // limit is on |dx| + |dy|.
  EXPECT_LE(delta.manhattanLength(), 2) << delta.x() << "," << delta.y();
  ui.CloseProgress();
}

TEST(FrmProgressTest, CloseFromAnEventHandlerThatShowsAgainKeepsTheWindow) {
  QtUi ui;
  ui.ShowProgress("title", 10, false);
  // The test processes no events itself, so this callback can only run inside CloseProgress. That
  // makes a new show arrive in the middle of the close, and the window it asks for must survive.
  QTimer::singleShot(0, [&] { ui.ShowProgress("again", 10, false); });
  ui.CloseProgress();
  ASSERT_NE(ui.ProgressWindow(), nullptr);
  EXPECT_TRUE(ui.Progress().IsOpen());
  EXPECT_EQ(ui.ProgressWindow()->TitleLabel()->text(), QStringLiteral("again"));
  ui.CloseProgress();
  EXPECT_EQ(ui.ProgressWindow(), nullptr);
}

TEST(FrmProgressTest, CancelButtonOnlyWhenOfferedAndGoneAtClose) {
  QtUi ui;
  ui.ShowProgress("正在打印报表...", 3, false);
  TfrmProgress* form = ui.ProgressWindow();
  auto* button = Child<QPushButton>(form, "btnProgressCancel");
  ASSERT_NE(button, nullptr);
  // The button exists from the first show but stays hidden until EnableProgressCancel, which is
  // why the lookup above succeeds.
  EXPECT_FALSE(button->isVisible());
  EXPECT_EQ(form->size(), QSize(342, 93));
  EXPECT_FALSE(ui.ProgressCancelRequested());

  ui.EnableProgressCancel();
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(button->text(), QStringLiteral("取消"));
  // Offering the button makes the form taller by its row and leaves the width alone.
  EXPECT_EQ(form->size(), QSize(342, 93 + TfrmProgress::kCancelRowHeight));
  EXPECT_TRUE(form->rect().contains(InForm(form, button)));
  EXPECT_FALSE(InForm(form, button).intersects(InForm(form, form->Bar())));
  // A text or a step keeps the button.
  ui.SetProgressText("正在打印【表2-01 a】");
  ui.StepProgress(1);
  EXPECT_TRUE(button->isVisible());

  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(ui.ProgressCancelRequested());
  EXPECT_FALSE(button->isEnabled());

  ui.CloseProgress();
  EXPECT_FALSE(ui.ProgressCancelRequested());
  ui.ShowProgress("again", 3, false);
  // `form` and `button` belonged to the closed window and must not be used here, so everything is
  // fetched again through `ui`. The offer does not outlast a close: each new window starts without
  // the button and at the base height.
  EXPECT_FALSE(ui.ProgressWindow()->CancelButton()->isVisible());
  EXPECT_EQ(ui.ProgressWindow()->size(), QSize(342, 93));
  EXPECT_FALSE(ui.ProgressCancelRequested());
  ui.CloseProgress();
}

// Under a modal dialog the window belongs to the dialog, so its button takes clicks
// that the modal dialog would otherwise keep from the main window's children.
TEST(FrmProgressTest, CancelTakesClicksUnderAModalDialog) {
  QMainWindow window;
  window.setGeometry(200, 150, 800, 600);
  window.show();
  QDialog dialog(&window);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.resize(545, 373);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // The dialog has to be the active modal widget before ShowProgress, because the parent expected
  // below is the dialog and not the owner that was set.
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);

  QtUi ui;
  ui.SetOwner(&window);
  ui.ShowProgress("正在生成PDF...", 100, false);
  ui.EnableProgressCancel();
  TfrmProgress* form = ui.ProgressWindow();
  EXPECT_EQ(form->parentWidget(), &dialog);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  QTest::mouseClick(form->CancelButton(), Qt::LeftButton);
  ui.ProcessEvents();
  EXPECT_TRUE(ui.ProgressCancelRequested());
  ui.CloseProgress();
}

}  // namespace
}  // namespace morvex
