// Tests of `morvex-admin set-config-password`, run as the maintainer runs it: the digest
// that the hot key accepts, every other line kept, a second run, the refusals and their
// exit codes, the password in no file and no argument, and the terminal's two quiet
// prompts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "app/core/config_mode.h"
#include "app/core/password_digest.h"
#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::ReadBytes;
using testsupport::RunShell;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::WriteBytes;

// A program folder's "Setting.ini" with the lines that must survive byte for byte: keys
// with a leading blank, a comment, a bare LF, another section after [Set].
const std::string kSetting = ToGbk(
    "[Set]\r\n"
    "IsImportQDUnitPrice=0\r\n"
    " IsDealDJZC=0\r\n"
    "; 配置模式密码由 morvex-admin set-config-password 写入\r\n"
    "HDOnly=0\n"
    "[Other]\r\n"
    "Name=值\r\n");

class ConfigPasswordToolTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteBytes(setting_, kSetting); }

  // Runs the command with `input` on standard input (no terminal).
  testsupport::CommandResult Run(const std::string& input, const std::string& args) const {
    WriteBytes(dir_ / "input", input);
    return RunShell(ShellQuote(MORVEX_ADMIN_TOOL) + " set-config-password " + args + " < " +
                    ShellQuote(dir_ / "input"));
  }
  testsupport::CommandResult Set(const std::string& input) const {
    return Run(input, "--setting " + ShellQuote(setting_));
  }
  std::string Stored() const {
    return IniFile(setting_).ReadString("Set", "ConfigPassword", "");
  }

  TempDir dir_;
  std::string setting_ = dir_ / "Setting.ini";
};

TEST_F(ConfigPasswordToolTest, WritesADigestTheHotKeyAcceptsAndKeepsEveryOtherLine) {
  const auto result = Set("  abc123\t\r\nsecond line\n");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.output, "");
  const std::string stored = Stored();
  EXPECT_TRUE(IsPasswordDigest(stored)) << stored;
  EXPECT_TRUE(ConfigPasswordMatches(setting_, "abc123"));
  EXPECT_FALSE(ConfigPasswordMatches(setting_, "second line"));
  // The key goes at the end of [Set]; nothing else moves.
  const std::string expected = ToGbk(
      "[Set]\r\n"
      "IsImportQDUnitPrice=0\r\n"
      " IsDealDJZC=0\r\n"
      "; 配置模式密码由 morvex-admin set-config-password 写入\r\n"
      "HDOnly=0\n"
      "ConfigPassword=" + stored + "\r\n"
      "[Other]\r\n"
      "Name=值\r\n");
  EXPECT_EQ(ReadBytes(setting_), expected);

  // A second run replaces the digest in its line.
  ASSERT_EQ(Set("xyz\n").exitCode, 0);
  const std::string again = Stored();
  EXPECT_NE(again, stored);
  EXPECT_TRUE(ConfigPasswordMatches(setting_, "xyz"));
  EXPECT_FALSE(ConfigPasswordMatches(setting_, "abc123"));
  std::string replaced = expected;
  replaced.replace(replaced.find(stored), stored.size(), again);
  EXPECT_EQ(ReadBytes(setting_), replaced);

  // The password is in no file of the folder.
  for (const std::string& name : dir_.Entries()) {
    if (name == "input") continue;
    EXPECT_EQ(ReadBytes(dir_ / name).find("xyz"), std::string::npos) << name;
  }
}

TEST_F(ConfigPasswordToolTest, RefusalsWriteNothing) {
  struct Case {
    const char* what;
    std::string input;
    std::string args;
    int exitCode;
  } const cases[] = {
      {"an empty password", "\n", "--setting " + ShellQuote(setting_), 1},
      {"blanks only", " \t \r\n", "--setting " + ShellQuote(setting_), 1},
      {"no input", "", "--setting " + ShellQuote(setting_), 1},
      {"a missing file", "abc123\n", "--setting " + ShellQuote(dir_ / "missing.ini"), 1},
      {"no option", "abc123\n", "", 2},
      {"no value", "abc123\n", "--setting", 2},
      {"another option", "abc123\n", "--password abc123", 2},
      {"the setting twice and more", "abc123\n", "--setting a --setting", 2},
  };
  for (const Case& c : cases) {
    const auto result = Run(c.input, c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.what << ": " << result.output;
    EXPECT_FALSE(result.output.empty()) << c.what;
    EXPECT_EQ(ReadBytes(setting_), kSetting) << c.what;
  }
  EXPECT_EQ(dir_.Entries(), (std::set<std::string>{"Setting.ini", "input"}));
}

// Reads from the terminal's master side until `text` has arrived; what arrived goes to `seen`.
void ReadUntil(int master, const std::string& text, std::string& seen) {
  char buffer[256];
  while (seen.find(text) == std::string::npos) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0) << "the terminal closed before " << text << "; seen: " << seen;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
}

// Runs the command on a new terminal, typing `first` and `second` at its two prompts and
// then reading until `last` has arrived (before the tool's end, since what a terminal holds
// when its last user closes it is not read reliably). Returns the exit code; `seen` gets
// everything the terminal showed.
int RunOnTerminal(const std::string& setting, const std::string& first, const std::string& second,
                  const std::string& last, std::string& seen) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
  const std::string slave = ::ptsname(master);
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    const int fd = ::open(slave.c_str(), O_RDWR);
    if (fd < 0) ::_exit(127);
    ::dup2(fd, STDIN_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    ::execl(MORVEX_ADMIN_TOOL, MORVEX_ADMIN_TOOL, "set-config-password", "--setting",
            setting.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Each prompt is shown after the echo is off: typing after it is never echoed.
  ReadUntil(master, "新的配置模式密码：", seen);
  EXPECT_EQ(::write(master, (first + "\n").data(), first.size() + 1),
            static_cast<ssize_t>(first.size() + 1));
  ReadUntil(master, "再输入一次：", seen);
  EXPECT_EQ(::write(master, (second + "\n").data(), second.size() + 1),
            static_cast<ssize_t>(second.size() + 1));
  ReadUntil(master, last, seen);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(master);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ConfigPasswordToolTest, OnATerminalAsksTwiceWithoutEcho) {
  std::string seen;
  ASSERT_EQ(RunOnTerminal(setting_, "abc123", "abc123", "", seen), 0) << seen;
  EXPECT_EQ(seen.find("abc123"), std::string::npos) << seen;
  EXPECT_TRUE(ConfigPasswordMatches(setting_, "abc123"));

  seen.clear();
  EXPECT_EQ(RunOnTerminal(setting_, "new1", "new2", "两次输入的密码不一致", seen), 1) << seen;
  EXPECT_NE(seen.find("两次输入的密码不一致"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("new1"), std::string::npos) << seen;
  EXPECT_TRUE(ConfigPasswordMatches(setting_, "abc123"));
}

}  // namespace
}  // namespace morvex
