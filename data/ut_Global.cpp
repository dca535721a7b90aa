// The program's global state, its start-up settings, the log and the bill-row kind names.
#include "data/ut_Global.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pwd.h>

#include "platform/error.h"
#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex {

std::string g_AppPath;
std::string g_ProjectDir;
std::string g_TempDir;
std::string g_CheckDir;
std::string g_CheckConfigFile;
std::string g_DriveRoot;

std::unique_ptr<TsetInfo> g_SetInfo;
std::unique_ptr<TPrjAttri> g_PrjAttri;

bool g_MustFix = false;
bool g_IsOutPDF = false;
std::int32_t g_WaterFontSize = 20;
std::int32_t g_WaterCount = 9;
bool g_CalAngle = false;
std::int32_t g_PDFConfig = 0;
std::int32_t g_TimeOut = 10000;
bool g_IsImportQDUnitPrice = false;
bool g_HDOnly = false;
bool g_IsImportQTXMQuantities = false;
bool g_IsDealDJZC = false;

std::uint32_t g_WaterColor = 0x00808080;
std::int32_t g_WaterTransparency = 70;

bool g_Busy = false;
int g_HotKeyId = 0;
bool g_ConfigMode = false;
bool g_PdfPrinting = false;
std::int32_t g_OutPdfCount = 0;

namespace {

std::string WithSlash(std::string_view folder) {
  std::string s(folder);
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

// The user's home folder with a trailing "/".
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return WithSlash(home);
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return WithSlash(pw->pw_dir);
  return "/";
}

}  // namespace

void InitGlobals(std::string_view appPath) {
  g_AppPath = WithSlash(appPath);
  g_ProjectDir = g_AppPath + "我的工程/";
  g_TempDir = g_ProjectDir + "Temp/";
  g_CheckDir.clear();
  g_CheckConfigFile.clear();
  g_DriveRoot = HomeFolder();
  g_SetInfo = std::make_unique<TsetInfo>();
  g_SetInfo->MoBanType = "1";
  g_PrjAttri.reset();

  g_MustFix = false;
  g_IsOutPDF = false;
  g_WaterFontSize = 20;
  g_WaterCount = 9;
  g_CalAngle = false;
  g_PDFConfig = 0;
  g_TimeOut = 10000;
  g_IsImportQDUnitPrice = false;
  g_HDOnly = false;
  g_IsImportQTXMQuantities = false;
  g_IsDealDJZC = false;
  g_WaterColor = 0x00808080;
  g_WaterTransparency = 70;
  g_Busy = false;
  g_HotKeyId = 0;
  g_ConfigMode = false;
  g_PdfPrinting = false;
  g_OutPdfCount = 0;
}

void LoadIniSettings() {
  {
    const IniFile config(g_AppPath + "Config.ini");
    if (g_SetInfo == nullptr) g_SetInfo = std::make_unique<TsetInfo>();
    g_SetInfo->MoBanType = config.ReadString("MoBan", "Type", "1");
    g_MustFix = config.ReadBool("Other", "MustFix", false);
    g_IsOutPDF = config.ReadBool("Other", "IsOutPDF", false);
    g_WaterFontSize = config.ReadInteger("Other", "WaterFontSize", 20);
    g_WaterCount = config.ReadInteger("Other", "WaterCount", 9);
    g_CalAngle = config.ReadBool("Other", "CalAngle", false);
    g_PDFConfig = config.ReadInteger("Other", "PDFConfig", 0);
    g_TimeOut = config.ReadInteger("Other", "TimeOut", 10000);
  }
  {
    const IniFile setting(g_AppPath + "Setting.ini");
    g_IsImportQDUnitPrice = setting.ReadBool("Set", "IsImportQDUnitPrice", false);
    g_HDOnly = setting.ReadBool("Set", "HDOnly", false);
    g_IsImportQTXMQuantities = setting.ReadBool("Set", " g_IsImportQTXMQuantities", false);
    g_IsDealDJZC = setting.ReadBool("Set", " IsDealDJZC", false);
    std::string root = setting.ReadString("Set", "DriveRoot", "");
    g_DriveRoot = root.empty() ? HomeFolder() : WithSlash(root);
  }
}

bool IsValidProjectName(std::string_view name) {
  return name.find_first_of("\\/\":?<>*|[]") == std::string_view::npos;
}

void WriteLog(std::string_view text) {
  const std::string path = g_AppPath + "Log.txt";
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d %H:%M:%S", &local);
  std::string line = ToGbk(std::string(stamp) + "  : " + std::string(text));
  line += "\r\n";

  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) throw Error("无法写入日志文件 " + path + ": " + std::strerror(errno));
  std::size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      throw Error("无法写入日志文件 " + path + ": " + std::strerror(err));
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) throw Error("无法写入日志文件 " + path + ": " + std::strerror(errno));
}

std::string NodeKindShortName(std::string_view kind) {
  std::int32_t n = 0;
  if (!TryStrToInt(kind, n)) return {};
  switch (n) {
    case 1: return "根";
    case 2: case 3: case 4: case 5: case 6: return "部";
    case 7: return "暂";
    case 8: return "清";
    case 9: return "清费";
    case 10: return "定";
    case 11: return "定费";
    default: return {};
  }
}

}  // namespace morvex
