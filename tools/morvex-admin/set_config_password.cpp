// set-config-password: the configuration password's digest into a "Setting.ini".
#include "tools/morvex-admin/set_config_password.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

#include "app/core/config_mode.h"
#include "app/core/password_digest.h"
#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/ini/ini_file.h"

namespace morvex::admin {
namespace {

// Turns the terminal's echo off from construction to destruction.
class EchoOff {
 public:
  EchoOff() {
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

// One line of standard input without its line end; nothing at the end of the input.
std::optional<std::string> ReadLine() {
  std::string line;
  if (!std::getline(std::cin, line) && line.empty()) return std::nullopt;
  return line;
}

// Asks for a line on standard error with the terminal's echo off.
std::string AskQuietly(const char* prompt) {
  std::optional<std::string> line;
  {
    EchoOff quiet;
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    line = ReadLine();
  }
  std::fputs("\n", stderr);  // the line end the person typed was not echoed
  if (!line) throw Error("没有读到密码");
  return *line;
}

}  // namespace

std::string ReadNewConfigPassword() {
  if (::isatty(STDIN_FILENO)) {
    const std::string first = AskQuietly("新的配置模式密码：");
    const std::string second = AskQuietly("再输入一次：");
    if (first != second) throw Error("两次输入的密码不一致");
    return first;
  }
  std::optional<std::string> line = ReadLine();
  if (!line) throw Error("没有读到密码");
  return *line;
}

void SetConfigPassword(const std::string& settingIni, std::string_view password) {
  const std::string_view trimmed = TrimPasswordText(password);
  if (trimmed.empty()) throw Error("密码不能为空");

  struct stat st {};
  if (::stat(settingIni.c_str(), &st) != 0) throw Error("找不到文件: " + settingIni);
  int openError = 0;
  const std::optional<std::string> bytes =
      ReadFilePrefix(settingIni, static_cast<std::size_t>(st.st_size) + 1, &openError);
  if (!bytes) throw Error("无法读取文件: " + settingIni + ": " + ReadFailureReason(settingIni, openError));

  IniDocument doc = IniDocument::Parse(*bytes);
  doc.Set(kConfigPasswordSection, kConfigPasswordKey, MakePasswordDigest(trimmed));
  WriteFileAtomic(settingIni, doc.Bytes());
}

}  // namespace morvex::admin
