// The maintainer's command that writes the edition's setup archive "setinfo".
#pragma once

#include <string>

namespace morvex::admin {

struct MakeSetinfoOptions {
  std::string settingIni;  // a "Setting.ini" (GBK, as in a program folder) holding the password
  std::string setinfoIni;  // the edition's "setinfo.ini" source, UTF-8 text
  std::string startJpg;    // the splash picture
  std::string output;      // the archive to write, normally <program folder>/setinfo
};

// Writes the setup archive: "setinfo.ini" (converted to GBK) and "start.jpg", with
// the program's record signatures, encrypted with "Setting.ini" [Set]
// "SetupArchivePassword". The archive replaces `output` whole. Throws morvex::Error
// when the password is missing, an input cannot be read or the archive cannot be written.
void MakeSetinfo(const MakeSetinfoOptions& options);

}  // namespace morvex::admin
