// A small Qt program for the leak-checking test: it runs one slot from the event loop,
// a QTimer::singleShot, and with --leak that slot leaks a block. LeakSanitizer must
// report the block with the suite's own suppressions in force, and nothing without it.
#include <QApplication>
#include <QTimer>

#include <cstring>

namespace {

char* volatile g_lastBlock = nullptr;

// Allocates a block that nothing refers to once the function returns.
[[gnu::noinline]] void PlantedLeak() {
  char* block = new char[4242];
  std::memset(block, 0x5A, 4242);
  g_lastBlock = block;
  g_lastBlock = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const bool leak = argc > 1 && std::strcmp(argv[1], "--leak") == 0;
  QApplication app(argc, argv);
  QTimer::singleShot(0, &app, [leak] {
    if (leak) PlantedLeak();
    QCoreApplication::quit();
  });
  return QApplication::exec();
}
