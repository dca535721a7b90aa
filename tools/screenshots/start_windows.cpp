// The screenshot entry of the splash window.
#include "tools/screenshots/start_windows.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "app/ui/fm_start.h"
#include "data/u_ZIP.h"
#include "platform/fs/atomic_file.h"

namespace morvex::screenshots {

void MakeSplashWindow(const ShotContext& context, ShotSet& shots) {
  const std::string folder = context.workDir + "splash/";
  std::filesystem::create_directories(folder);
  // The archive is unpacked into the work folder with the password read from "Setting.ini".
  // Failure throws, so no splash picture is registered.
  if (!ExtractSetupArchive(context.programDir + "setinfo", folder,
                           ReadSetupArchivePassword(context.programDir + "Setting.ini")))
    throw std::runtime_error("the program folder's setup archive cannot be read");
  auto splash = std::make_unique<Tfm_start>();
  // If "start.jpg" cannot be read, the window gets an empty string instead of an exception.
  splash->ShowPicture(ReadFileBytes(folder + "start.jpg").value_or(std::string()));
  shots.Add("splash", std::move(splash));
}

}  // namespace morvex::screenshots
