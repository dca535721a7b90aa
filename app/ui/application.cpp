// The program's application object and its handler of unhandled errors.
#include "app/ui/application.h"

#include <cstdio>

#include "platform/ui/iui.h"

namespace morvex {

void ShowUnhandledError() {
  while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  try {
    ShowUnhandledErrorBox(CurrentUi());
  } catch (...) {
    // No interface installed: at least leave a trace for whoever started us.
    std::fputs("morvex: unhandled error\n", stderr);
  }
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowUnhandledError();
    return false;
  }
}

}  // namespace morvex
