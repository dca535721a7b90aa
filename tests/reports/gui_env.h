// Test helper: one QGuiApplication on the offscreen platform for the whole test run,
// with the program's font substitutions.
#pragma once

namespace rpt::test {

// Creates the application (once) and installs the "宋体" substitutions. Fails the
// running test when "宋体" does not resolve to the Song face the reports need.
void EnsureGui();

}  // namespace rpt::test
