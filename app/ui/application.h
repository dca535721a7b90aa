// The program's application object: errors that nobody handled end in one message box.
#pragma once

#include <QApplication>

#include "app/core/unhandled_error.h"

namespace morvex {

// Shows the box for an error that nobody handled (ShowUnhandledErrorBox) through the
// installed IUi, and resets the cursor to the default.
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
