// Test helper: runs a shell command (an outside tool that checks an output) and
// captures what it prints.
#pragma once

#include <string>
#include <string_view>

namespace morvex::testsupport {

struct CommandResult {
  int exitCode = -1;   // the command's exit status, -1 when it did not exit normally
  std::string output;  // what the command printed (see StandardError)
};

// What becomes of a command's standard error.
enum class StandardError {
  kJoined,   // joined to the standard output in CommandResult::output (2>&1)
  kDropped,  // thrown away, so that output holds the standard output alone
};

// Runs `command` with /bin/sh and waits for it.
CommandResult RunShell(const std::string& command,
                       StandardError standardError = StandardError::kJoined);

// The standard output of `command` run with /bin/sh, its standard error thrown away:
// for tools whose output the test reads (pdftotext, pdfinfo, sqlite3 ...).
std::string ShellOutput(const std::string& command);

// `text` quoted for the shell as one word, whatever characters it holds.
std::string ShellQuote(std::string_view text);

}  // namespace morvex::testsupport
