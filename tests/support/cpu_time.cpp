// The processor time of the calling thread.
#include "tests/support/cpu_time.h"

#include <time.h>

namespace morvex::testsupport {
namespace {

double ThreadCpuNow() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

ThreadCpuTimer::ThreadCpuTimer() : start_(ThreadCpuNow()) {}

double ThreadCpuTimer::Seconds() const { return ThreadCpuNow() - start_; }

}  // namespace morvex::testsupport
