// The font names of the original documents ("宋体" and its kin) mapped to the
// Song-style CJK fonts of this system, for Qt and for fontconfig.
#pragma once

#include <string>

namespace morvex {

// Registers with QFont::insertSubstitutions, for "宋体", "SimSun" and "新宋体", the
// fonts that stand in for them: "AR PL UMing CN", then the Noto CJK families.
void InstallFontSubstitutions();

// The fontconfig alias file that the program folder ships for the same names.
std::string FontAliasFile(const std::string& appPath);

// Adds the rules of the fontconfig file `confFile` to the current fontconfig
// configuration, after the system's own rules, so that every user of fontconfig in
// the process (Qt, cairo/pango) finds the substitutes. Returns false when the file
// is missing or fontconfig refuses it; the system configuration then stays as it is.
bool LoadFontAliases(const std::string& confFile);

}  // namespace morvex
