// The program's main window (for now an empty frame).
#include "app/ui/main_window.h"

namespace morvex {

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("morvex"));
  resize(1024, 700);
}

}  // namespace morvex
