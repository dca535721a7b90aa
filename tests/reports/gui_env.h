// Test helper: one QGuiApplication on the offscreen platform for the whole test run,
// with the program's font substitutions, and helpers to run outside PDF tools.
#pragma once

#include <string>

namespace rpt::test {

// Creates the application (once) and installs the "宋体" substitutions. Fails the
// running test when "宋体" does not resolve to the Song face the reports need.
void EnsureGui();

// Runs a shell command and returns its standard output; `status` gets the exit code.
std::string Run(const std::string& command, int* status = nullptr);

// Quotes a path for the shell.
std::string Quote(const std::string& path);

}  // namespace rpt::test
