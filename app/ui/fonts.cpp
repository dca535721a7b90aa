// Font substitutions for "宋体" and its kin, for Qt and for fontconfig.
#include "app/ui/fonts.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <QFont>
#include <QStringList>

namespace morvex {
namespace {

// The names the original documents use, and what stands in for them, best first.
// resources/fonts/morvex-fonts.conf lists the same for fontconfig.
constexpr const char* kSongNames[] = {"宋体", "SimSun", "新宋体"};
constexpr const char* kSongSubstitutes[] = {"AR PL UMing CN", "Noto Serif CJK SC",
                                            "Noto Sans CJK SC"};

}  // namespace

void InstallFontSubstitutions() {
  QStringList substitutes;
  for (const char* family : kSongSubstitutes) substitutes << QString::fromUtf8(family);
  for (const char* name : kSongNames) {
    const QString family = QString::fromUtf8(name);
    QFont::removeSubstitutions(family);
    QFont::insertSubstitutions(family, substitutes);
  }
}

std::string FontAliasFile(const std::string& appPath) {
  return appPath + "fonts/morvex-fonts.conf";
}

bool LoadFontAliases(const std::string& confFile) {
  if (confFile.empty() || access(confFile.c_str(), R_OK) != 0) return false;
  if (!FcInit()) return false;
  FcConfig* config = FcConfigGetCurrent();
  if (config == nullptr) return false;
  return FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(confFile.c_str()),
                              FcTrue) == FcTrue;
}

}  // namespace morvex
