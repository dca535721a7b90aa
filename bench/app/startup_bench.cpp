// Benchmark of the program's start-up as processes, on the offscreen platform: morvex
// of this build (with MORVEX_STARTUP_TRACE set, in a scratch copy of its program folder
// with a private runtime folder) from its spawn to the first turn of the event loop after
// the main window's show(), minus the splash's pause that it reports, against a bare
// QMainWindow program built by the same CMake and flags doing the same. Target: morvex
// at most 1.5 times the bare program (ratio of medians). The two kinds of round take
// turns, each round starting with the next kind; both are given with their median,
// fastest and slowest round, and morvex's pause too.
//
// Usage: startup_bench [Google Benchmark options]   (Release build, -DMORVEX_BENCH=ON)
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/app/app_bench_project.h"
#include "tests/app/scratch_program.h"

extern char** environ;

namespace {

using namespace morvex::bench;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 12;

std::map<std::string, std::vector<double>> g_rounds;  // seconds of each kind, by name
const morvex::testsupport::ScratchProgram* g_program = nullptr;

[[noreturn]] void Die(const std::string& s) {
  std::fputs((s + "\n").c_str(), stderr);
  std::exit(1);
}

struct Run {
  double seconds = 0;  // from the spawn to the line read
  std::string line;    // the first line the program wrote
};

// Spawns `program` with the environment given and times it up to its first line on the
// standard output; then waits for it to end.
Run Spawn(const std::string& program, const std::vector<std::string>& env) {
  int out[2];
  if (::pipe(out) != 0) Die("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

  Run run;
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
    Die("cannot start " + program);
  ::close(out[1]);
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') run.line += c;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  while (::read(out[0], &c, 1) == 1) {
  }
  ::close(out[0]);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Die(program + " did not end with 0");
  return run;
}

std::vector<std::string> Environment(bool trace) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string s = *e;
    if (s.rfind("QT_QPA_PLATFORM=", 0) == 0 || s.rfind("XDG_RUNTIME_DIR=", 0) == 0 ||
        s.rfind("MORVEX_STARTUP_TRACE=", 0) == 0)
      continue;
    env.push_back(s);
  }
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back("XDG_RUNTIME_DIR=" + g_program->Runtime());
  if (trace) env.push_back("MORVEX_STARTUP_TRACE=1");
  return env;
}

void StartMorvex() {
  const Run run = Spawn(g_program->Program(), Environment(true));
  constexpr const char* kPrefix = "morvex-ready pause_us=";
  if (run.line.rfind(kPrefix, 0) != 0) Die("morvex wrote \"" + run.line + "\"");
  const double pause = std::strtod(run.line.c_str() + std::strlen(kPrefix), nullptr) / 1e6;
  g_rounds["morvex: pause"].push_back(pause);
  g_rounds["morvex"].push_back(run.seconds - pause);
}

void StartBare() {
  const Run run = Spawn(MORVEX_BARE_PROGRAM, Environment(false));
  if (run.line != "bare-ready") Die("the bare program wrote \"" + run.line + "\"");
  g_rounds["bare"].push_back(run.seconds);
}

void BM_StartupRounds(benchmark::State& state) {
  bool morvexFirst = true;
  for (auto _ : state) {
    if (morvexFirst) {
      StartMorvex();
      StartBare();
    } else {
      StartBare();
      StartMorvex();
    }
    morvexFirst = !morvexFirst;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Say("load average at the start " + LoadAverage());
  morvex::testsupport::ScratchProgram program;
  g_program = &program;
  // One start of each before the rounds, so that both run from a warm file cache.
  StartMorvex();
  StartBare();
  g_rounds.clear();

  RunRounds(argc, argv, "start morvex vs a bare QMainWindow program", BM_StartupRounds, kRounds);

  Say("");
  Say("Closing figures: median (fastest to slowest); load average at the end " + LoadAverage());
  const Spread morvex = SpreadOf(g_rounds["morvex"]), bare = SpreadOf(g_rounds["bare"]);
  Say("  " + std::to_string(kRounds) + " rounds of each kind in turn: morvex without its pause " +
      Milliseconds(morvex) + " vs the bare QMainWindow program " + Milliseconds(bare) +
      ": ratio of medians " + Ratio(morvex.median, bare.median) + " (target at most 1.5)");
  Say("    morvex's splash pause " + Milliseconds(SpreadOf(g_rounds["morvex: pause"])));
  return 0;
}
