// LeakSanitizer sees leaks made in slots that the Qt event loop runs: the suite's
// suppressions (tests/lsan.supp) hide allocations inside the outside libraries, never
// a leak of the program's own code whose stack passes through them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/shell_command.h"

namespace morvex {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecking = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecking = true;
#else
constexpr bool kLeakChecking = false;
#endif
#else
constexpr bool kLeakChecking = false;
#endif

// Runs the planted program with `argument` under the environment of this test (the
// suite's ASAN_OPTIONS and LSAN_OPTIONS, the offscreen platform).
testsupport::CommandResult RunPlanted(const std::string& argument) {
  return testsupport::RunShell(testsupport::ShellQuote(MORVEX_PLANTED_LEAK) + " " + argument);
}

TEST(LeakCheckTest, ALeakInASlotOfTheEventLoopIsReported) {
  if (!kLeakChecking) GTEST_SKIP() << "built without AddressSanitizer: no leak checking";
  const testsupport::CommandResult run = RunPlanted("--leak");
  EXPECT_NE(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("4242 byte(s) in 1 object(s)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("PlantedLeak"), std::string::npos) << run.output;
}

TEST(LeakCheckTest, TheEventLoopAloneLeaksNothingUnderTheSuppressions) {
  if (!kLeakChecking) GTEST_SKIP() << "built without AddressSanitizer: no leak checking";
  const testsupport::CommandResult run = RunPlanted("");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("LeakSanitizer"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace morvex
