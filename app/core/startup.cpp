// The start-up steps without a window: folders, the setup archive, the edition settings
// and the title, and the project folder emptied at the end.
#include "app/core/startup.h"

#include <filesystem>
#include <system_error>

#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/fs/atomic_file.h"
#include "platform/ini/ini_file.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

// The two files the setup archive holds, extracted into g_ProjectDir for the splash.
constexpr const char* kSetInfoIni = "setinfo.ini";
constexpr const char* kSplashPicture = "start.jpg";

std::string& Title() {
  static std::string title(kDefaultApplicationTitle);
  return title;
}

void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Extracts the setup archive; one that cannot be read or extracted leaves neither of its
// files behind and is logged once.
void ExtractSetupArchiveOrDefaults() {
  const std::string archive = g_AppPath + "setinfo";
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(archive, ec))) return;
  const std::string password = ReadSetupArchivePassword(g_AppPath + "Setting.ini");
  if (ExtractSetupArchive(archive, g_ProjectDir, password)) return;
  RemoveQuietly(g_ProjectDir + kSetInfoIni);
  RemoveQuietly(g_ProjectDir + kSplashPicture);
  try {
    WriteLog(UnreadableSetupArchiveLog(archive));
  } catch (const std::exception&) {
    // The log is a help, not a step of the start-up.
  }
}

// The title from "Version.ini" when its area name, area number and version are all set.
void ApplyVersionTitle() {
  const std::string path = g_AppPath + "Version.ini";
  std::error_code ec;
  if (!fs::exists(path, ec)) return;
  const IniFile version(path);
  constexpr const char* kSection = "SoftVersion";
  const std::string sideTitle =
      version.ReadString(kSection, g_SetInfo->MakSide == 1 ? "ZBTitle" : "TBTitle", "");
  const std::string areaName = version.ReadString(kSection, "AreaName", "");
  if (areaName.empty()) return;
  const std::string areaNo = version.ReadString(kSection, "AreaNo", "");
  if (areaNo.empty()) return;
  const std::string versionNo = version.ReadString(kSection, "VersionNo", "");
  if (versionNo.empty()) return;
  SetApplicationTitle(sideTitle + "-" + areaName + "." + areaNo + "-" + versionNo);
}

}  // namespace

const std::string& ApplicationTitle() { return Title(); }

void SetApplicationTitle(std::string_view title) { Title() = std::string(title); }

std::string UnreadableSetupArchiveLog(const std::string& archivePath) {
  return "读取安装文件[" + archivePath + "]失败，使用默认设置";
}

void PrepareStartupFolders() {
  std::error_code ec;
  fs::create_directories(g_ProjectDir, ec);
  fs::create_directories(g_TempDir, ec);
  ExtractSetupArchiveOrDefaults();
}

std::string ApplyEditionSettings() {
  const std::string picturePath = g_ProjectDir + kSplashPicture;
  const std::string iniPath = g_ProjectDir + kSetInfoIni;
  std::string picture = ReadFileBytes(picturePath).value_or(std::string());

  const IniFile setinfo(iniPath);
  constexpr const char* kSection = "setting";
  TsetInfo& info = *g_SetInfo;
  info.MakSide = setinfo.ReadString(kSection, "makside", "2") == "1" ? 1 : 0;
  info.Other_1 = setinfo.ReadString(kSection, "Other_1", "");
  info.Other_2 = setinfo.ReadString(kSection, "Other_2", "");
  info.Other_3 = setinfo.ReadString(kSection, "Other_3", "");
  info.AreaCode = setinfo.ReadString(kSection, "AreaCode", "");
  if (!info.Other_1.empty()) SetApplicationTitle(info.Other_1);

  RemoveQuietly(iniPath);
  RemoveQuietly(picturePath);
  ApplyVersionTitle();
  return picture;
}

void EmptyProjectFolder() { DelTree(g_ProjectDir); }

}  // namespace morvex
