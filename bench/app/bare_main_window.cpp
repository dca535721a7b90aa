// The start-up benchmark's baseline: a bare QMainWindow program that, like morvex under
// MORVEX_STARTUP_TRACE, shows its window and at the first turn of the event loop after
// show() writes "bare-ready" to the standard output and ends.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(1024, 565);
  window.show();
  QTimer::singleShot(0, &app, [] {
    std::puts("bare-ready");
    std::fflush(stdout);
    QCoreApplication::quit();
  });
  return app.exec();
}
