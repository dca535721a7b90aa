// The program's application object: errors that nobody handled end in one message box.
#pragma once

#include <QApplication>

namespace morvex {

// The text of the box shown for an error that nobody handled (caption "提示").
inline constexpr const char* kUnhandledErrorText =
    "软件发生一个异常，请重新尝试。如果问题还存在，请与软件供应商联系！";

// Shows the box for an error that nobody handled, through the installed IUi (the
// error's own message is not shown), and resets the cursor to the default.
void ShowUnhandledError();

class Application : public QApplication {
  Q_OBJECT
 public:
  Application(int& argc, char** argv);

  // Delivers an event; an exception that an event handler let through is caught
  // here, shown with ShowUnhandledError, and the event counts as not handled.
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace morvex
