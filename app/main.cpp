// The entry of the morvex program.
#include <QApplication>

#include "app/ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  morvex::TfrmMain window;
  window.show();
  return app.exec();
}
