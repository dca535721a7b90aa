// The data-exchange library's program folder, log file and settings file.
#include "exchange/exchange_env.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/error.h"
#include "platform/fs/append_file.h"
#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex::exchange {
namespace {

// Holds the folder set by testing::SetProgramFolder; empty means none was set. The static is
// created on the first call, so it can already be used while the library is being loaded.
std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

bool g_hasBRate = false;

std::string TwoDigits(int v) {
  std::string s = FormatGeneral(static_cast<double>(v));
  return s.size() < 2 ? "0" + s : s;
}

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the local tm, not a static one shared between threads. tm_year counts from
  // 1900 and tm_mon from 0, hence the additions below.
  localtime_r(&now, &local);
  std::string year = FormatGeneral(static_cast<double>(local.tm_year + 1900));
  while (year.size() < 4) year.insert(year.begin(), '0');
  return year + "-" + TwoDigits(local.tm_mon + 1) + "-" + TwoDigits(local.tm_mday) + " " +
         TwoDigits(local.tm_hour) + ":" + TwoDigits(local.tm_min) + ":" + TwoDigits(local.tm_sec);
}

}  // namespace

std::string ProgramFolder() {
  // An override wins, and then /proc is not read at all.
  if (!FolderOverride().empty()) return FolderOverride();
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw Error("无法确定程序所在的文件夹");
  std::string folder = exe.parent_path().string();
  // "/opt/app/run" gives "/opt/app/"; a program directly in the root gives "/", which already ends
  // with the slash. Callers append file names without a separator of their own.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

void WriteExchangeLog(std::string_view message) {
  std::string path = ProgramFolder() + "MORVEXLog.txt";
  std::string line = ToGbk(std::string(message) + ": " + TimeStamp() + "\n");
  if (const int err = AppendToFile(path, line); err != 0)
    throw Error("无法写入日志文件" + path + "：" + std::strerror(err));
}

bool ParseHasBRate(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // Hexadecimal of at most 32 bits; a bad digit or a longer value is not a number.
    int significant = 0;
    for (char c : text.substr(2)) {
      bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!digit) return false;
      // Leading zeros do not count towards the length: "0x0010" has two significant digits and is
      // true, "0x000" has none and is false, and nine significant digits exceed 32 bits and are
      // false.
      if (c != '0' || significant > 0) ++significant;
    }
    return significant > 0 && significant <= 8;
  }
  std::int32_t value = 0;
  if (!TryStrToInt(text, value)) return false;
  return value != 0;
}

void ReadExchangeSettings() {
  // Every failure, including one from ProgramFolder, ends as false, so no exception leaves this
  // function and no value of an earlier read survives.
  try {
    IniFile ini(ProgramFolder() + "MORVEXDLL.ini");
    g_hasBRate = ParseHasBRate(ini.ReadString("Set", "HasBRate", ""));
  } catch (...) {
    g_hasBRate = false;
  }
}

bool HasBRate() { return g_hasBRate; }

namespace testing {
void SetProgramFolder(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  FolderOverride() = std::move(folder);
}
}  // namespace testing

}  // namespace morvex::exchange
