// Errors that event handlers let through end in the one box of the application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEvent>

#include <stdexcept>

#include "app/ui/application.h"
#include "tests/support/scripted_ui.h"

namespace morvex {
namespace {

// Checks that an exception leaving a Qt event handler ends as a message box instead of breaking
// out of event delivery. Thrower throws on QEvent::User; the test delivers one such event directly
// and one through the queue, and ScriptedUi records one box for each.
class Thrower : public QObject {
 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("internal detail");
    return QObject::event(e);
  }
};

TEST(ApplicationTest, ErrorFromAnEventHandlerShowsTheMessageAndTheLoopGoesOn) {
  testsupport::ScriptedUi ui;
  InstallUi(&ui);
  // Two cursors are stacked, so the nullptr check below holds only when the whole override stack
  // is undone, not just its top.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QApplication::setOverrideCursor(Qt::BusyCursor);

  Thrower thrower;
  QEvent sent(QEvent::User);
  EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &sent));
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  QCoreApplication::processEvents();

  ASSERT_EQ(ui.Calls().size(), 2u);
  for (const testsupport::ScriptedUi::Call& call : ui.Calls()) {
    EXPECT_EQ(call.kind, testsupport::ScriptedUi::Call::kMessage);
    EXPECT_EQ(call.msgKind, MsgKind::kInfo);
    EXPECT_EQ(call.text, "软件发生一个异常，请重新尝试。如果问题还存在，请与软件供应商联系！");
    EXPECT_EQ(call.caption, "提示");
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  InstallUi(nullptr);
}

}  // namespace
}  // namespace morvex
