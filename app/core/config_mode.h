// The configuration mode: the hot key that switches g_ConfigMode with the maintainer's
// password, that password's setting, and the gate of the main window's settings commands.
//
// The password is kept as a digest (MakePasswordDigest) in the program folder's
// "Setting.ini" [Set] "ConfigPassword", read anew at every hot key; `morvex-admin
// set-config-password` writes it. None is shipped: until a maintainer sets one the mode
// cannot be entered.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/core/menu_side.h"
#include "platform/ui/iui.h"

namespace morvex {

// The section and key of the configuration password in "Setting.ini".
inline constexpr std::string_view kConfigPasswordSection = "Set";
inline constexpr std::string_view kConfigPasswordKey = "ConfigPassword";

// The log line written when "Setting.ini" holds a configuration password that is not a
// digest: such a setting never matches.
inline constexpr std::string_view kMalformedConfigPasswordLog =
    "配置模式密码设置[Setting.ini [Set] ConfigPassword]无效";

// `text` without the characters of code 32 or below (blanks, TABs, line ends and other
// control characters) at both ends: how a typed configuration password is taken, by the
// hot key and by the admin command alike.
std::string_view TrimPasswordText(std::string_view text);

// True when `typed` (already trimmed) is the configuration password that the "Setting.ini"
// at `settingIni` holds. A missing file, key or empty value never matches. A value that is
// not in digest form never matches either (a clear password in the file is refused, so
// that the password cannot be read from it) and writes kMalformedConfigPasswordLog to
// "Log.txt"; a log that cannot be written is skipped. The comparison is case-sensitive.
bool ConfigPasswordMatches(const std::string& settingIni, std::string_view typed);

// What switching the mode does to the project window, given by whoever shows it, so that
// the controller depends on no window class. Empty functions are skipped.
struct ConfigModeHooks {
  // Applies the window's editing locks for the new value of g_ConfigMode.
  std::function<void()> applyEditLocks;
  // Tells the main window which menu profile to apply: (0, MenuSide::kConfigMode) when
  // the mode is now on, (1, the edition's side) when it is now off.
  std::function<void(int state, MenuSide side)> menuState;
  // Applies the window's columns, pages, buttons and panels again.
  std::function<void()> applyWindowSettings;
};

// The project window's handler of the configuration hot key (Alt+Up). One lives with each
// project window; the mode itself, g_ConfigMode, outlives the window.
class ConfigModeController {
 public:
  // `ui` must outlive the controller (the installed interface unless given).
  explicit ConfigModeController(ConfigModeHooks hooks, IUi& ui = CurrentUi());

  // The hot key. Does nothing while g_Busy is set. Otherwise asks for the password
  // (PromptPassword, caption "提示", label "请输入密码："); Cancel, or a trimmed text that
  // does not match the password of g_AppPath + "Setting.ini" (ConfigPasswordMatches),
  // ends here without a message. On a match: inverts g_ConfigMode, then calls
  // applyEditLocks, menuState ((0, kConfigMode) when now on, (1, MenuSideOf(*g_SetInfo))
  // when now off) and applyWindowSettings, in that order. Returns whether the mode was
  // switched.
  bool OnHotKey();

 private:
  ConfigModeHooks hooks_;
  IUi& ui_;
};

// The settings commands of the main window that work only in the configuration mode.
enum class SettingsCommand {
  kTabSettings,     // the tab and button settings dialog
  kColumnSettings,  // the column settings dialog
  kMenuSettings,    // the menu settings dialog
};

// True in the configuration mode. Outside it shows (caption "提示")
// "不处于二次开发状态下，不能进行列设置！" for the tab and the column settings or
// "不处于二次开发状态下，不能进行菜单设置！" for the menu settings, and is false.
bool RequireConfigMode(SettingsCommand command);

}  // namespace morvex
