// The command line and timing shared by the exchange and import benchmarks.
#include "bench/exchange/bench_run.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>

#include "platform/text/number_format.h"

namespace morvex::bench {
namespace {

std::map<std::string, double>& Best() {
  static std::map<std::string, double> best;
  return best;
}

}  // namespace

std::vector<char*> TakeMegabytesOption(int argc, char** argv, std::size_t& megabytes) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mb") == 0 && i + 1 < argc) {
      double mb = 0;
      if (TryStrToFloat(argv[++i], mb) && mb > 0) megabytes = static_cast<std::size_t>(mb);
      continue;
    }
    args.push_back(argv[i]);
  }
  return args;
}

void TimeOnce(benchmark::State& state, const std::string& name, const std::function<void()>& run) {
  ::sync();  // no dirty pages of earlier runs to write back while this one is timed
  const auto start = std::chrono::steady_clock::now();
  run();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.SetIterationTime(seconds);
  auto it = Best().find(name);
  if (it == Best().end() || seconds < it->second) Best()[name] = seconds;
}

double BestSeconds(const std::string& name) {
  auto it = Best().find(name);
  return it == Best().end() ? 0 : it->second;
}

void OneTimedRun(benchmark::internal::Benchmark* b) {
  b->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
}

}  // namespace morvex::bench
