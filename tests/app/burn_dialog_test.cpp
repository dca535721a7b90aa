// The burn dialog's window under the offscreen platform: its names and captions, the
// checks started after the show, the recorder list that takes no typing, and a write
// clicked through to "完成！" with ShowBurnCD's result.
#include "app/ui/burn_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "tests/app/core/burn_fixture.h"
#include "tests/app/when_modal.h"

namespace morvex {
namespace {
namespace fs = std::filesystem;
using testsupport::WhenModal;
using testsupport::WriteBytes;

// Drives the TfrmCD window with simulated clicks and keys, finding its widgets by object name.
// Most tests build the dialog on the fixture's controller and pump events themselves; the full
// write goes through ShowBurnCD, which returns only after the dialog closes, so its steps run from
// a WhenModal callback. Checks and writes advance only while events are processed, so
// RunEventsUntil stands between an action and the state it leads to.
template <class T = QWidget>
T* Child(const QWidget* window, const char* name) {
  T* child = window->findChild<T*>(QString::fromUtf8(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Lets events run until `done` holds (no time limit: a dialog that never gets there
// leaves the test waiting, which the run reports).
void RunEventsUntil(const std::function<bool()>& done) {
  while (!done()) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Adds nothing of its own; ui, checks, recorders and child come from the base fixture.
class BurnDialogTest : public testsupport::BurnTest {};

TEST_F(BurnDialogTest, ShowsItsComponentsWithTheirCaptions) {
  TfrmCD dialog(Dialog());
  EXPECT_EQ(dialog.objectName(), "frmCD");
  EXPECT_EQ(dialog.windowTitle(), "刻录光盘");
  for (const char* name : {"pnlTop", "pnlClient", "pnlBot"}) Child(&dialog, name);
  EXPECT_EQ(Child<QLabel>(&dialog, "lbl1")->text(), "刻录机选择：");
  EXPECT_EQ(Child<QLabel>(&dialog, "lblCDName")->text(), "光盘识别码：");
  Child<QLineEdit>(&dialog, "edtCDName");
  EXPECT_TRUE(Child<QPlainTextEdit>(&dialog, "mmoDetali")->isReadOnly());
  Child<QProgressBar>(&dialog, "pbProgress");
  EXPECT_EQ(Child<QPushButton>(&dialog, "btnAdd")->text(), "添加文件");
  EXPECT_EQ(Child<QPushButton>(&dialog, "btnKL")->text(), "刻录");
  EXPECT_EQ(Child<QPushButton>(&dialog, "btnCan")->text(), "退出");
  // Burning stays off until the checks have run, and here the dialog is not even shown.
  EXPECT_FALSE(Child<QPushButton>(&dialog, "btnKL")->isEnabled());
  const QTimer* tmr = Child<QTimer>(&dialog, "tmr");
  EXPECT_EQ(tmr->interval(), 1000);
  EXPECT_FALSE(tmr->isActive());
}

TEST_F(BurnDialogTest, TheChecksStartAfterTheShowAndTheListTakesNoTyping) {
  TfrmCD dialog(Dialog());
  dialog.show();
  EXPECT_FALSE(Child<QPushButton>(&dialog, "btnKL")->isEnabled());  // off at show
  // No events have been pumped since show(), so this proves that the checks wait for the event
  // loop.
  EXPECT_TRUE(checks.kindsRun.empty());
  RunEventsUntil([&] { return !checks.kindsRun.empty(); });
  EXPECT_TRUE(Child<QPushButton>(&dialog, "btnKL")->isEnabled());
  EXPECT_EQ(Child<QPlainTextEdit>(&dialog, "mmoDetali")->toPlainText(),
            "开始错误检查.....\n规范性检查没有发现错误.....");

  QComboBox* cbb = Child<QComboBox>(&dialog, "cbb");
  EXPECT_FALSE(cbb->isEditable());
  EXPECT_EQ(cbb->count(), 2);
  EXPECT_EQ(cbb->currentText().toStdString(), recorders[0]);
  cbb->setFocus();
  // A list that is not editable may still take keys as a search and jump to another entry, so
  // either recorder is accepted below, but never the typed text.
  QTest::keyClicks(cbb, "stdio:/etc/passwd");
  EXPECT_TRUE(cbb->currentText().toStdString() == recorders[0] ||
              cbb->currentText().toStdString() == recorders[1]);
  dialog.reject();
}

TEST_F(BurnDialogTest, AWriteClickedThroughEndsWithCompleteAndTrue) {
  fs::create_directories(Burn());
  WriteBytes(Burn() + "p.SL", "package");
  InstallDiscBurnerFactory([] {
    auto burner = std::make_unique<testsupport::FakeDiscBurner>();
    burner->steps.clear();  // the write ends at the first tick
    return burner;
  });
  // ShowBurnCD reaches the real dialog through this runner.
  InstallBurnDialogRunner([](BurnController& controller) { RunBurnDialog(controller, nullptr); });
  // Set up before ShowBurnCD, since that call blocks until the dialog is closed.
  WhenModal<TfrmCD> person([&](TfrmCD* dialog) {
    auto* burn = Child<QPushButton>(dialog, "btnKL");
    auto* close = Child<QPushButton>(dialog, "btnCan");
    RunEventsUntil([&] { return burn->isEnabled(); });
    QTest::mouseClick(burn, Qt::LeftButton);
    // Checked straight after the click, before more events run, while the write is still under
    // way.
    EXPECT_FALSE(Child<QPushButton>(dialog, "btnAdd")->isEnabled());
    EXPECT_TRUE(Child<QTimer>(dialog, "tmr")->isActive());
    RunEventsUntil([&] { return close->text() == "完成！"; });
    EXPECT_FALSE(Child<QTimer>(dialog, "tmr")->isActive());
    const QProgressBar* bar = Child<QProgressBar>(dialog, "pbProgress");
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(Child<QPlainTextEdit>(dialog, "mmoDetali")->toPlainText().endsWith("刻录完成....."));
    // This click closes the dialog and lets ShowBurnCD return.
    QTest::mouseClick(close, Qt::LeftButton);
  });
  EXPECT_TRUE(ShowBurnCD(nullptr, &child));
  // Without this, a callback that never ran would skip its expectations unnoticed.
  EXPECT_TRUE(person.Seen());
  // Empty functions take the test's factory and runner out again, so that later tests do not
  // inherit them.
  InstallDiscBurnerFactory({});
  InstallBurnDialogRunner({});
}

TEST_F(BurnDialogTest, TheFrameDuringAWriteAsksAndKeepsTheDialogOpen) {
  fs::create_directories(Burn());
  WriteBytes(Burn() + "p.SL", "package");
  TfrmCD dialog(Dialog());
  dialog.show();
  RunEventsUntil([&] { return Child<QPushButton>(&dialog, "btnKL")->isEnabled(); });
  QTest::mouseClick(Child<QPushButton>(&dialog, "btnKL"), Qt::LeftButton);
  // The questions below arise only during a write, so the test stops here if none has started.
  ASSERT_TRUE(Dialog().Writing());
  // The answer is set first because close() asks its question before it returns.
  ui.Answer(kIdNo);
  dialog.close();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(Dialog().Writing());
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"正在刻录，确定要取消刻录吗？"});
  // Yes lets the write be cancelled, yet the window stays up after the key press; the test then
  // pumps events until the write has ended.
  ui.Answer(kIdYes);
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
  RunEventsUntil([&] { return !Dialog().Writing(); });
  // This caption tells a cancelled write from a finished one, which shows "完成！".
  EXPECT_EQ(Child<QPushButton>(&dialog, "btnCan")->text(), "关闭");
  // With no write running, the same close() now hides the window.
  dialog.close();
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace morvex
