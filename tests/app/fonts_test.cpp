// The stand-ins for "宋体" and its kin, in Qt and in fontconfig.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QFontInfo>
#include <QTemporaryDir>

#include <fstream>
#include <string>

#include "app/ui/fonts.h"

namespace morvex {
namespace {

constexpr const char* kNames[] = {"宋体", "SimSun", "新宋体"};

// The family fontconfig picks for `name` with the current configuration.
std::string FontconfigMatch(const char* name) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string family;
  FcChar8* value = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
    family = reinterpret_cast<const char*>(value);
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return family;
}

TEST(FontsTest, QtShowsTheSongNamesInArPlUMing) {
  InstallFontSubstitutions();
  for (const char* name : kNames) {
    const QString family = QString::fromUtf8(name);
    // Qt keeps the substitutes in lower case.
    EXPECT_EQ(QFont::substitutes(family).join(",").toStdString(),
              "ar pl uming cn,noto serif cjk sc,noto sans cjk sc")
        << name;
    EXPECT_EQ(QFontInfo(QFont(family)).family().toStdString(), "AR PL UMing CN") << name;
  }
  // Installing twice gives the same list, not a longer one.
  InstallFontSubstitutions();
  EXPECT_EQ(QFont::substitutes(QStringLiteral("宋体")).size(), 3);
}

TEST(FontsTest, ShippedAliasFileMapsTheSongNamesInFontconfig) {
  ASSERT_TRUE(LoadFontAliases(MORVEX_SOURCE_DIR "resources/fonts/morvex-fonts.conf"));
  for (const char* name : kNames) EXPECT_EQ(FontconfigMatch(name), "AR PL UMing CN") << name;
  // The system's own rules still hold.
  EXPECT_FALSE(FontconfigMatch("sans-serif").empty());
}

TEST(FontsTest, MissingOrBrokenAliasFileIsRefused) {
  EXPECT_FALSE(LoadFontAliases(""));
  EXPECT_FALSE(LoadFontAliases("/nonexistent/morvex-fonts.conf"));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string broken = dir.filePath("broken.conf").toStdString();
  std::ofstream(broken) << "<fontconfig><alias>";
  EXPECT_FALSE(LoadFontAliases(broken));
}

TEST(FontsTest, AliasFileLiesInTheProgramFolder) {
  EXPECT_EQ(FontAliasFile("/opt/morvex/"), "/opt/morvex/fonts/morvex-fonts.conf");
}

}  // namespace
}  // namespace morvex
