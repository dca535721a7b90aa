// The configuration mode's hot key, password check and settings-command gate.
#include "app/core/config_mode.h"

#include <optional>
#include <string>
#include <utility>

#include "app/core/password_digest.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/error.h"
#include "platform/ini/ini_file.h"

namespace morvex {

// The result is a view into the caller's text, which must outlive it. The casts matter where char
// is signed: bytes of 128 and up, as in UTF-8 Chinese text, would be negative there and be cut off
// as blanks.
std::string_view TrimPasswordText(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

bool ConfigPasswordMatches(const std::string& settingIni, std::string_view typed) {
  const std::string stored =
      IniFile(settingIni).ReadString(kConfigPasswordSection, kConfigPasswordKey, "");
  // Tested before the digest form, so that a password nobody has set is refused without a log
  // line.
  if (stored.empty()) return false;
  if (!IsPasswordDigest(stored)) {
    try {
      WriteLog(kMalformedConfigPasswordLog);
    } catch (const Error&) {
      // The refusal stands without its log line.
    }
    return false;
  }
  return PasswordMatches(stored, typed);
}

ConfigModeController::ConfigModeController(ConfigModeHooks hooks, IUi& ui)
    : hooks_(std::move(hooks)), ui_(ui) {}

bool ConfigModeController::OnHotKey() {
  if (g_Busy) return false;
  const std::optional<std::string> typed =
      ui_.PromptPassword({.title = "提示", .label = "请输入密码：", .initialText = ""});
  // Cancel gives no value; an empty entry confirmed with OK does, and goes on to the comparison.
  if (!typed) return false;
  if (!ConfigPasswordMatches(g_AppPath + "Setting.ini", TrimPasswordText(*typed))) return false;

  // Switched before the hooks run, because they are to apply the new value.
  g_ConfigMode = !g_ConfigMode;
  if (hooks_.applyEditLocks) hooks_.applyEditLocks();
  // g_SetInfo is dereferenced only when the mode goes off, so it must be set by then.
  if (hooks_.menuState) {
    if (g_ConfigMode) hooks_.menuState(0, MenuSide::kConfigMode);
    else hooks_.menuState(1, MenuSideOf(*g_SetInfo));
  }
  if (hooks_.applyWindowSettings) hooks_.applyWindowSettings();
  return true;
}

bool RequireConfigMode(SettingsCommand command) {
  if (g_ConfigMode) return true;
  // Every command but kMenuSettings takes the column text, a newly added one included.
  ShowInfoMsg(command == SettingsCommand::kMenuSettings ? "不处于二次开发状态下，不能进行菜单设置！"
                                                        : "不处于二次开发状态下，不能进行列设置！",
              "提示");
  return false;
}

}  // namespace morvex
