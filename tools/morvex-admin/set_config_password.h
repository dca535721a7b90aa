// The maintainer's command that sets the configuration password of a program folder.
#pragma once

#include <string>
#include <string_view>

namespace morvex::admin {

// Reads the new configuration password from standard input, never from the command line.
// On a terminal it asks on standard error twice, with echo off ("新的配置模式密码：",
// "再输入一次："), and the two must match; otherwise it takes the first line. Throws
// morvex::Error when the two differ or nothing can be read.
std::string ReadNewConfigPassword();

// Writes MakePasswordDigest of `password`, trimmed as the hot key trims what is typed
// (TrimPasswordText), into [Set] "ConfigPassword" of the "Setting.ini" at `settingIni`,
// all or nothing, keeping every other line byte for byte (the section and the key are
// added when missing, an existing key's line is replaced). Throws morvex::Error when the
// trimmed password is empty or the file is missing or cannot be read or written; nothing
// is written then.
void SetConfigPassword(const std::string& settingIni, std::string_view password);

}  // namespace morvex::admin
