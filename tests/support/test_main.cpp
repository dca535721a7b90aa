// The main function of every GoogleTest executable of the suite. It exits with
// kSkippedExitCode when no test failed and at least one was skipped (a missing outside
// tool, say), which CTest shows as a skipped test, so that no skip goes unnoticed; a
// failure always wins over a skip, and so does a sanitizer's report at exit.
#include <gtest/gtest.h>

namespace {

// The exit code CTest's SKIP_RETURN_CODE of every test names (cmake/MorvexHelpers.cmake).
constexpr int kSkippedExitCode = 77;

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (RUN_ALL_TESTS() != 0) return 1;
  return ::testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? kSkippedExitCode : 0;
}
