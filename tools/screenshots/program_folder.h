// A program folder of its own for a screenshot entry: copies of what its windows read of
// the program folder, and the program's folders pointed at it while a window is made.
#pragma once

#include <initializer_list>
#include <string>

#include "tools/screenshots/window_registry.h"

namespace morvex::screenshots {

// The program's folders (g_AppPath, g_ProjectDir, g_TempDir) set to `appPath` while the
// object lives, then set back.
class ProgramFolderScope {
 public:
  explicit ProgramFolderScope(const std::string& appPath);
  ~ProgramFolderScope();
  ProgramFolderScope(const ProgramFolderScope&) = delete;
  ProgramFolderScope& operator=(const ProgramFolderScope&) = delete;

 private:
  std::string appPath_, projectDir_, tempDir_;
};

// A program folder `name` under the work folder with copies of what a project window
// reads of the program folder ("GridColumns.ini", "Config.ini", "模板数据", "费率设置.ini")
// and of the entries `more`; returns its path, ending with "/".
std::string MakeProgramFolder(const ShotContext& context, const std::string& name,
                              std::initializer_list<const char*> more = {});

}  // namespace morvex::screenshots
