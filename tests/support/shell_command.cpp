// Shell commands run from tests.
#include "tests/support/shell_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace morvex::testsupport {

CommandResult RunShell(const std::string& command, StandardError standardError) {
  CommandResult result;
  const char* redirect = standardError == StandardError::kJoined ? " 2>&1" : " 2>/dev/null";
  // The braces make the redirection apply to the whole command, pipes and lists too.
  std::FILE* pipe = ::popen(("{ " + command + "\n}" + redirect).c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = ::pclose(pipe);
  if (status != -1 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

std::string ShellOutput(const std::string& command) {
  return RunShell(command, StandardError::kDropped).output;
}

std::string ShellQuote(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

}  // namespace morvex::testsupport
