// QtUi's message boxes under the offscreen platform: look, buttons and answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/ui/qt_ui.h"
#include "tests/app/when_modal.h"

namespace morvex {
namespace {

using ::testing::UnorderedElementsAreArray;

// What a test saw of a message box.
struct Seen {
  // Tells a box that did not show from one that showed with empty fields, so tests check it before
  // relying on the rest.
  bool appeared = false;
  std::string title;
  std::string text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Captions are appended, so each box needs its own Seen.
  std::vector<std::string> buttons;
  // Stays empty when the box has no default button.
  std::string defaultButton;
  bool staysOnTop = false;
  bool modal = false;
  QWidget* parent = nullptr;
};

// Compares the whole caption including the mnemonic mark, so "是(&Y)" matches but "是" does not;
// null when no button has that text.
QAbstractButton* ButtonWithText(QMessageBox* box, const QString& text) {
  for (QAbstractButton* b : box->buttons())
    if (b->text() == text) return b;
  return nullptr;
}

// Once the message box is up, records what it shows into `seen` and runs `act` on
// it (which must answer it), from the event loop that the box runs. The answer is
// given while the returned object lives.
std::unique_ptr<testsupport::WhenModal<QMessageBox>> WhenBoxShows(
    Seen* seen, std::function<void(QMessageBox*)> act) {
  // Copies `seen` as a pointer and `act` by value, since the callback runs later, inside
  // ShowMessage. The Seen must outlive the returned object, so tests declare it first.
  return std::make_unique<testsupport::WhenModal<QMessageBox>>([=](QMessageBox* box) {
    seen->appeared = true;
    seen->title = box->windowTitle().toStdString();
    seen->text = box->text().toStdString();
    seen->icon = box->icon();
    for (QAbstractButton* b : box->buttons()) seen->buttons.push_back(b->text().toStdString());
    if (box->defaultButton() != nullptr)
      seen->defaultButton = box->defaultButton()->text().toStdString();
    seen->staysOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    seen->modal = box->isModal() && box->windowModality() == Qt::ApplicationModal;
    seen->parent = box->parentWidget();
    // Comes last because answering closes the box, and the state recorded above, such as its flags
    // and parent, has to be that of the open box.
    act(box);
  });
}

// Only the pointer is captured, so pass a string literal or other text that lives until the box is
// answered.
std::function<void(QMessageBox*)> Click(const char* text) {
  return [text](QMessageBox* box) {
    QAbstractButton* b = ButtonWithText(box, QString::fromUtf8(text));
    // ASSERT_NE returns from the lambda, not from the test; a wrong caption leaves the box
    // unanswered.
    ASSERT_NE(b, nullptr) << text;
    b->click();
  };
}

// One row of the table below: the kind of box to show, how it should look, which button to press
// and the id that press should return.
struct BoxCase {
  const char* name;
  MsgKind kind;
  QMessageBox::Icon icon;
  std::vector<const char*> buttons;
  const char* defaultButton;
  // Must be one of `buttons`, spelled the same way, or Click() finds nothing to press.
  const char* click;
  int result;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BoxCase.
// Failures then print the case name instead of raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class QtUiBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(QtUiBoxTest, ShowsTheBoxAndReturnsTheButtonClicked) {
  const BoxCase& c = GetParam();
  QtUi ui;
  Seen seen;
  // Must exist before ShowMessage is called, because that call does not return until the box has
  // been answered.
  const auto answer = WhenBoxShows(&seen, Click(c.click));
  const int result = ui.ShowMessage(c.kind, "是否保存 [x] 工程？", "提示");

  ASSERT_TRUE(seen.appeared);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(seen.title, "提示");
  EXPECT_EQ(seen.text, "是否保存 [x] 工程？");
  EXPECT_EQ(seen.icon, c.icon);
  // The order of buttons is left open. The captions are turned into std::string so that they are
  // compared by content and not by address.
  EXPECT_THAT(seen.buttons, UnorderedElementsAreArray(
                                std::vector<std::string>(c.buttons.begin(), c.buttons.end())));
  EXPECT_EQ(seen.defaultButton, c.defaultButton);
  EXPECT_TRUE(seen.staysOnTop);
  EXPECT_TRUE(seen.modal);
  // No owner was set on this QtUi, so the box must have no parent.
  EXPECT_EQ(seen.parent, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, QtUiBoxTest,
    ::testing::Values(
        BoxCase{
            "InfoOk", MsgKind::kInfo, QMessageBox::Information, {"确定"}, "确定", "确定", kIdOk},
        BoxCase{"OkCancelOk",
                MsgKind::kOkCancel,
                QMessageBox::Question,
                {"确定", "取消"},
                "确定",
                "确定",
                kIdOk},
        BoxCase{"OkCancelCancel",
                MsgKind::kOkCancel,
                QMessageBox::Question,
                {"确定", "取消"},
                "确定",
                "取消",
                kIdCancel},
        BoxCase{"YesNoCancelYes",
                MsgKind::kYesNoCancel,
                QMessageBox::Question,
                {"是(&Y)", "否(&N)", "取消"},
                "是(&Y)",
                "是(&Y)",
                kIdYes},
        BoxCase{"YesNoCancelNo",
                MsgKind::kYesNoCancel,
                QMessageBox::Question,
                {"是(&Y)", "否(&N)", "取消"},
                "是(&Y)",
                "否(&N)",
                kIdNo},
        BoxCase{"YesNoCancelCancel",
                MsgKind::kYesNoCancel,
                QMessageBox::Question,
                {"是(&Y)", "否(&N)", "取消"},
                "是(&Y)",
                "取消",
                kIdCancel},
        BoxCase{"YesNoYes",
                MsgKind::kYesNo,
                QMessageBox::Question,
                {"是(&Y)", "否(&N)"},
                "是(&Y)",
                "是(&Y)",
                kIdYes},
        BoxCase{"YesNoNo",
                MsgKind::kYesNo,
                QMessageBox::Question,
                {"是(&Y)", "否(&N)"},
                "是(&Y)",
                "否(&N)",
                kIdNo},
        BoxCase{
            "WarningOk", MsgKind::kWarning, QMessageBox::Warning, {"确定"}, "确定", "确定", kIdOk},
        BoxCase{"YesNoDefaultNoYes",
                MsgKind::kYesNoDefaultNo,
                QMessageBox::Information,
                {"是(&Y)", "否(&N)"},
                "否(&N)",
                "是(&Y)",
                kIdYes},
        BoxCase{"YesNoDefaultNoNo",
                MsgKind::kYesNoDefaultNo,
                QMessageBox::Information,
                {"是(&Y)", "否(&N)"},
                "否(&N)",
                "否(&N)",
                kIdNo}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// Escape and the close button, per kind: the answer they give, or 0 when the box
// stays open (the test then clicks "否(&N)").
struct EscapeCase {
  const char* name;
  MsgKind kind;
  // True closes the box as its window's close button would; false sends the Escape key.
  bool useCloseButton;
  int result;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class QtUiEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(QtUiEscapeTest, EscapeAndCloseAnswerCancelOrOkOrNothing) {
  const EscapeCase& c = GetParam();
  QtUi ui;
  Seen seen;
  bool stayedOpen = false;
  const auto answer = WhenBoxShows(&seen, [&](QMessageBox* box) {
    // Becomes null if the box is deleted while it is being closed, so the check below does not
    // touch a dead object.
    QPointer<QMessageBox> guard(box);
    if (c.useCloseButton)
      box->close();
    else
      QTest::keyClick(box, Qt::Key_Escape);
    // The pointer is tested first; isVisible() is called only on a box that still exists.
    stayedOpen = guard && box->isVisible();
    // A box that ignored the key must still be answered, or ShowMessage would not return. The
    // cases that expect this are the two Yes/No kinds, and both have this button.
    if (stayedOpen) Click("否(&N)")(box);
  });
  const int result = ui.ShowMessage(c.kind, "text", "caption");
  ASSERT_TRUE(seen.appeared);
  // The box ignored Escape or close, so the id returned comes from the No click made above. For
  // YesNoEscape that means stayedOpen is true and the result is kIdNo.
  if (c.result == 0) {
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, kIdNo);
  } else {
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(result, c.result);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, QtUiEscapeTest,
    ::testing::Values(EscapeCase{"InfoEscape", MsgKind::kInfo, false, kIdOk},
                      EscapeCase{"InfoClose", MsgKind::kInfo, true, kIdOk},
                      EscapeCase{"OkCancelEscape", MsgKind::kOkCancel, false, kIdCancel},
                      EscapeCase{"OkCancelClose", MsgKind::kOkCancel, true, kIdCancel},
                      EscapeCase{"YesNoCancelEscape", MsgKind::kYesNoCancel, false, kIdCancel},
                      EscapeCase{"YesNoCancelClose", MsgKind::kYesNoCancel, true, kIdCancel},
                      EscapeCase{"YesNoEscape", MsgKind::kYesNo, false, 0},
                      EscapeCase{"YesNoClose", MsgKind::kYesNo, true, 0},
                      EscapeCase{"WarningEscape", MsgKind::kWarning, false, kIdOk},
                      EscapeCase{"WarningClose", MsgKind::kWarning, true, kIdOk},
                      EscapeCase{"YesNoDefaultNoEscape", MsgKind::kYesNoDefaultNo, false, 0},
                      EscapeCase{"YesNoDefaultNoClose", MsgKind::kYesNoDefaultNo, true, 0}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// Enter presses the default button: Yes on the Yes/No box, No on the one whose default
// is No.
TEST(QtUiTest, EnterAnswersTheDefaultButton) {
  QtUi ui;
  for (auto [kind, expected] :
       {std::pair{MsgKind::kYesNo, kIdYes}, std::pair{MsgKind::kYesNoDefaultNo, kIdNo}}) {
    // Made anew on each pass, together with the answer, so the second box is not recorded on top
    // of the first.
    Seen seen;
    const auto answer =
        WhenBoxShows(&seen, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    // The key goes to the box itself and no button is named, so the differing results come from
    // the default button alone.
    EXPECT_EQ(ui.ShowMessage(kind, "文件已存在，要覆盖吗？", "提示"), expected);
    EXPECT_TRUE(seen.appeared);
  }
}

TEST(QtUiTest, BoxIsOwnedByTheMainWindowWhenOneIsSet) {
  // Declared before `ui`, so the owner is destroyed after the QtUi that refers to it.
  QMainWindow window;
  window.show();
  QtUi ui;
  ui.SetOwner(&window);
  Seen seen;
  const auto answer = WhenBoxShows(&seen, Click("确定"));
  EXPECT_EQ(ui.ShowMessage(MsgKind::kOkCancel, "text", "caption"), kIdOk);
  EXPECT_EQ(seen.parent, &window);
  // Having a parent must not narrow the box to window modality; Seen::modal requires application
  // modality.
  EXPECT_TRUE(seen.modal);
}

TEST(QtUiTest, AnOwnerDestroyedWhileSetIsForgotten) {
  QtUi ui;
  {
    QMainWindow window;
    ui.SetOwner(&window);
  }
  // The window went out of scope without SetOwner being called again, so QtUi itself has to notice
  // that its owner is gone.
  EXPECT_EQ(ui.Owner(), nullptr);
  Seen seen;
  const auto answer = WhenBoxShows(&seen, Click("确定"));
  // Shows a box after the owner's death, to check that the old window is not used as its parent.
  // The answer does not matter here, so the result is dropped.
  ui.ShowMessage(MsgKind::kInfo, "text", "caption");
  EXPECT_EQ(seen.parent, nullptr);
}

TEST(QtUiTest, ProcessEventsRunsPendingEvents) {
  QtUi ui;
  bool ran = false;
  // A zero timer does not fire at once but waits for events to be processed, so `ran` can only
  // turn true inside ProcessEvents().
  QTimer::singleShot(0, [&] { ran = true; });
  ui.ProcessEvents();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace morvex
