// What the exchange and import benchmarks share: the command line, the timing of one
// run and the fastest time of each step.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace morvex::bench {

// Takes "--mb N" out of the command line into `megabytes` (left as it is when N is
// not a positive number) and returns the other arguments for benchmark::Initialize.
std::vector<char*> TakeMegabytesOption(int argc, char** argv, std::size_t& megabytes);

// Runs `run` once after sync(2), so that no earlier run's writing is still under
// way, gives its wall time to `state` as the iteration's manual time and keeps the
// fastest time of `name`.
void TimeOnce(benchmark::State& state, const std::string& name, const std::function<void()>& run);

// The fastest time of `name` in seconds so far; 0 when it never ran.
double BestSeconds(const std::string& name);

// Makes `b` a single run in milliseconds whose time TimeOnce gives. The benchmarks
// register several rounds of such runs, taken in turn, so that a busy machine
// weighs on all alike, and compare the fastest of each.
void OneTimedRun(benchmark::internal::Benchmark* b);

}  // namespace morvex::bench
