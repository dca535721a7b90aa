// The screenshot entries' own program folders.
#include "tools/screenshots/program_folder.h"

#include <filesystem>

#include "data/ut_Global.h"

namespace morvex::screenshots {

namespace fs = std::filesystem;

// The initialisers copy the three globals before the body overwrites them, so the destructor has
// the earlier values to put back.
ProgramFolderScope::ProgramFolderScope(const std::string& appPath)
    : appPath_(g_AppPath), projectDir_(g_ProjectDir), tempDir_(g_TempDir) {
  // `appPath` must end with "/", since the parts are simply joined. The order matters too: each
  // folder is built from the one set just before it, so "w/bid-new/" gives "w/bid-new/我的工程/Temp/".
  g_AppPath = appPath;
  g_ProjectDir = g_AppPath + "我的工程/";
  g_TempDir = g_ProjectDir + "Temp/";
}

ProgramFolderScope::~ProgramFolderScope() {
  g_AppPath = appPath_;
  g_ProjectDir = projectDir_;
  g_TempDir = tempDir_;
}

std::string MakeProgramFolder(const ShotContext& context, const std::string& name,
                              std::initializer_list<const char*> more) {
  const std::string folder = context.workDir + name + "/";
  fs::create_directories(folder);
  const auto copy = [&](const char* entry) {
    // `recursive` brings over the contents of a folder entry, and `overwrite_existing` lets a
    // second run reuse the same work folder. An entry missing from the program folder throws here.
    fs::copy(context.programDir + entry, folder + entry,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  };
  for (const char* entry : {"GridColumns.ini", "Config.ini", "模板数据", "费率设置.ini"}) copy(entry);
  for (const char* entry : more) copy(entry);
  return folder;
}

}  // namespace morvex::screenshots
