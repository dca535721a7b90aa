// The program's global state, its start-up settings, the log and the bill-row kind names.
#include "data/ut_Global.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pwd.h>

#include "platform/error.h"
#include "platform/fs/append_file.h"
#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex {

// Holds the program's shared state and fills it in two stages. InitGlobals derives the folders
// from the program folder and puts every setting at its default; LoadIniSettings then overwrites
// the settings from the two ini files found in that folder, so it has to run second. Most settings
// are rows of one table that both stages walk, which keeps the defaults in one place for them. The
// log writer also depends on the program folder being set.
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
// The initial values here repeat the defaults in kStartupSettings, so a changed default has to be
// changed in both places.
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
  // An empty folder becomes "/", so the result always ends with a slash and file names can be
  // appended directly.
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

// The user's home folder with a trailing "/".
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // A HOME that is set but empty is treated like an unset one, and the password database is asked
  // next.
  if (home != nullptr && *home != '\0') return WithSlash(home);
  // getpwuid returns storage that a later call may overwrite; WithSlash copies the path into a
  // string at once.
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return WithSlash(pw->pw_dir);
  return "/";
}

// One integer or flag read once at start-up: its file in the program folder, its
// section and key (keys are not trimmed: two begin with a blank), its default and
// the global it sets.
struct StartupSetting {
  const char* file;
  const char* section;
  const char* key;
  std::int32_t defaultValue;
  // Exactly one of the two pointers is set in each row; ApplyStartupSetting tests this one and
  // otherwise writes through `number` unchecked.
  bool* flag;            // a flag setting, or
  std::int32_t* number;  // an integer setting
};

// In reading order; "Config.ini" [MoBan] "Type" and [Set] "DriveRoot" are texts and
// are read beside these.
const StartupSetting kStartupSettings[] = {
    {"Config.ini", "Other", "MustFix", 0, &g_MustFix, nullptr},
    {"Config.ini", "Other", "IsOutPDF", 0, &g_IsOutPDF, nullptr},
    {"Config.ini", "Other", "WaterFontSize", 20, nullptr, &g_WaterFontSize},
    {"Config.ini", "Other", "WaterCount", 9, nullptr, &g_WaterCount},
    {"Config.ini", "Other", "CalAngle", 0, &g_CalAngle, nullptr},
    {"Config.ini", "Other", "PDFConfig", 0, nullptr, &g_PDFConfig},
    {"Config.ini", "Other", "TimeOut", 10000, nullptr, &g_TimeOut},
    {"Setting.ini", "Set", "IsImportQDUnitPrice", 0, &g_IsImportQDUnitPrice, nullptr},
    {"Setting.ini", "Set", "HDOnly", 0, &g_HDOnly, nullptr},
    {"Setting.ini", "Set", " g_IsImportQTXMQuantities", 0, &g_IsImportQTXMQuantities, nullptr},
    {"Setting.ini", "Set", " IsDealDJZC", 0, &g_IsDealDJZC, nullptr},
};

// A null `file` means "use the default", which lets InitGlobals reset the settings without opening
// any file. For flags, the integer default counts as true when it is not 0.
void ApplyStartupSetting(const StartupSetting& s, const IniFile* file) {
  if (s.flag != nullptr)
    *s.flag = file != nullptr ? file->ReadBool(s.section, s.key, s.defaultValue != 0)
                              : s.defaultValue != 0;
  else
    *s.number = file != nullptr ? file->ReadInteger(s.section, s.key, s.defaultValue)
                                : s.defaultValue;
}

// Reads every start-up setting of `fileName`, opening the file once.
void LoadStartupSettingsOf(const IniFile& file, std::string_view fileName) {
  // Rows are matched by exact file name, so a row whose name is neither of the two that
  // LoadIniSettings passes would never be read.
  for (const StartupSetting& s : kStartupSettings)
    if (fileName == s.file) ApplyStartupSetting(s, &file);
}

}  // namespace

void InitGlobals(std::string_view appPath) {
  // This comes first because the other folders build on it: "/opt/x" gives "/opt/x/", then
  // "/opt/x/我的工程/" and "/opt/x/我的工程/Temp/".
  g_AppPath = WithSlash(appPath);
  g_ProjectDir = g_AppPath + "我的工程/";
  g_TempDir = g_ProjectDir + "Temp/";
  g_CheckDir.clear();
  g_CheckConfigFile.clear();
  g_DriveRoot = HomeFolder();
  // Any earlier record is replaced, so pointers into the old one become invalid, and MakSide
  // returns to 0, the bid side.
  g_SetInfo = std::make_unique<TsetInfo>();
  g_SetInfo->MoBanType = "1";
  g_PrjAttri.reset();

  // This also discards values loaded from the ini files earlier; LoadIniSettings must run again to
  // bring them back.
  for (const StartupSetting& s : kStartupSettings) ApplyStartupSetting(s, nullptr);
  g_WaterColor = 0x00808080;
  g_WaterTransparency = 70;
  g_Busy = false;
  g_HotKeyId = 0;
  g_ConfigMode = false;
  g_PdfPrinting = false;
  g_OutPdfCount = 0;
}

void LoadIniSettings() {
  // An existing record is kept, so fields such as MakSide that were filled before this call
  // survive it.
  if (g_SetInfo == nullptr) g_SetInfo = std::make_unique<TsetInfo>();
  {
    const IniFile config(g_AppPath + "Config.ini");
    g_SetInfo->MoBanType = config.ReadString("MoBan", "Type", "1");
    LoadStartupSettingsOf(config, "Config.ini");
  }
  {
    const IniFile setting(g_AppPath + "Setting.ini");
    LoadStartupSettingsOf(setting, "Setting.ini");
    // A missing key and an empty value look the same here, and both select the home folder; any
    // other value gets its trailing slash added if needed.
    std::string root = setting.ReadString("Set", "DriveRoot", "");
    g_DriveRoot = root.empty() ? HomeFolder() : WithSlash(root);
  }
}

bool IsValidProjectName(std::string_view name) {
  // A byte search is enough for UTF-8 names: the forbidden characters are all ASCII, and the bytes
  // of multi-byte characters are all 0x80 or above, so Chinese text cannot match by accident.
  return name.find_first_of("\\/\":?<>*|[]") == std::string_view::npos;
}

void WriteLog(std::string_view text) {
  const std::string path = g_AppPath + "Log.txt";
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The stamp takes 17 characters plus the terminator, so 32 bytes leave room to spare.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d %H:%M:%S", &local);
  std::string line = ToGbk(std::string(stamp) + "  : " + std::string(text));
  line += "\r\n";

  // The line is handed over complete with its line ending in a single call, and a non-zero result
  // is an errno value used for the message.
  if (const int err = AppendToFile(path, line); err != 0)
    throw Error("无法写入日志文件 " + path + ": " + std::strerror(err));
}

std::string NodeKindShortName(std::string_view kind) {
  std::int32_t n = 0;
  // Text that is not an integer gives an empty name, just like a number outside 1 to 11: "4" gives
  // "部", while "abc" and "12" give "".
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
