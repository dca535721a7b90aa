// The entry of the morvex program: the start-up sequence on the program's own folder.
#include <unistd.h>

#include <string>

#include "app/ui/program.h"

#ifdef MORVEX_BENCH
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QCoreApplication>
#endif

namespace {

// The folder of the running executable, ending with "/"; "" when it cannot be found.
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

#ifdef MORVEX_BENCH
// The start-up benchmark's trace (builds with MORVEX_BENCH only): with
// MORVEX_STARTUP_TRACE set, the first turn of the event loop after the main window's
// show() writes "morvex-ready pause_us=<the splash pause in microseconds>" to the standard
// output and ends the loop.
morvex::StartupObserver StartupTrace() {
  if (std::getenv("MORVEX_STARTUP_TRACE") == nullptr) return {};
  using Clock = std::chrono::steady_clock;
  return
      [start = Clock::now(), painted = Clock::time_point(), pause = Clock::duration(),
       steps = std::string()](morvex::StartupStep step) mutable {
        steps += ' ' + std::to_string(static_cast<int>(step)) + ':' +
                 std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                                    Clock::now() - start)
                                    .count());
        switch (step) {
          case morvex::StartupStep::kSplashPainted: painted = Clock::now(); break;
          case morvex::StartupStep::kSplashPauseEnded: pause = Clock::now() - painted; break;
          case morvex::StartupStep::kEventLoopRunning:
            std::printf("morvex-ready pause_us=%lld steps_us=%s\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::microseconds>(pause).count()),
                        steps.c_str());
            std::fflush(stdout);
            QCoreApplication::quit();
            break;
          default: break;
        }
      };
}
#endif

}  // namespace

int main(int argc, char** argv) {
  morvex::StartupObserver observer;
#ifdef MORVEX_BENCH
  observer = StartupTrace();
#endif
  return morvex::RunProgram(argc, argv, ProgramFolder(), observer);
}
