// Tests of the globals' start-up settings, the log and the small text helpers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "data/ut_Global.h"
#include "platform/error.h"
#include "platform/text/gbk.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

// True when `bytes` matches `pattern`, in which "9" stands for any ASCII digit and
// every other byte for itself (a byte-exact stand-in for [0-9] in a regex).
bool MatchesDigitPattern(const std::string& bytes, const std::string& pattern) {
  if (bytes.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool ok = pattern[i] == '9' ? (bytes[i] >= '0' && bytes[i] <= '9') : bytes[i] == pattern[i];
    if (!ok) return false;
  }
  return true;
}

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// A temporary program folder with the globals pointed at it.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* home = std::getenv("HOME");
    if (home != nullptr) savedHome_ = home;
    hadHome_ = home != nullptr;
    InitGlobals(temp_.path());
  }
  void TearDown() override {
    if (hadHome_)
      ::setenv("HOME", savedHome_.c_str(), 1);
    else
      ::unsetenv("HOME");
  }
  // Writes a settings file of the program folder in GBK.
  void WriteIni(const std::string& name, const std::string& utf8) {
    WriteBytes(temp_ / name, ToGbk(utf8));
  }
  std::string HomeWithSlash() const {
    std::string home = std::getenv("HOME");
    if (home.empty() || home.back() != '/') home += '/';
    return home;
  }

  TempDir temp_;
  std::string savedHome_;
  bool hadHome_ = false;
};

void ExpectDefaults() {
  ASSERT_NE(g_SetInfo, nullptr);
  EXPECT_EQ(g_SetInfo->MoBanType, "1");
  EXPECT_EQ(g_WaterFontSize, 20);
  EXPECT_EQ(g_WaterCount, 9);
  EXPECT_EQ(g_TimeOut, 10000);
  EXPECT_EQ(g_PDFConfig, 0);
  EXPECT_EQ(g_WaterTransparency, 70);
  EXPECT_EQ(g_WaterColor, 0x00808080u);
  for (bool flag : {g_MustFix, g_IsOutPDF, g_CalAngle, g_IsImportQDUnitPrice, g_HDOnly,
                    g_IsImportQTXMQuantities, g_IsDealDJZC, g_Busy, g_ConfigMode, g_PdfPrinting})
    EXPECT_FALSE(flag);
}

TEST_F(SettingsTest, FoldersFollowTheProgramFolder) {
  EXPECT_EQ(g_AppPath, temp_.path());
  EXPECT_EQ(g_ProjectDir, temp_.path() + "我的工程/");
  EXPECT_EQ(g_TempDir, temp_.path() + "我的工程/Temp/");
  InitGlobals(temp_.path().substr(0, temp_.path().size() - 1));  // without the slash
  EXPECT_EQ(g_AppPath, temp_.path());
}

TEST_F(SettingsTest, NoFilesGiveEveryDefault) {
  LoadIniSettings();
  ExpectDefaults();
  EXPECT_EQ(g_DriveRoot, HomeWithSlash());
}

TEST_F(SettingsTest, UnusableFilesGiveEveryDefault) {
  WriteBytes(temp_ / "Config.ini", std::string(64, '\0'));
  WriteBytes(temp_ / "Setting.ini", "[Set]\r\n\xFF\xFF=1\r\n HDOnly\x81");
  LoadIniSettings();
  ExpectDefaults();
}

TEST_F(SettingsTest, ConfigIniValues) {
  WriteIni("Config.ini", "[other]\r\nmustfix=2\r\nTimeOut=abc\r\nIsOutPDF=True");
  LoadIniSettings();
  EXPECT_TRUE(g_MustFix);
  EXPECT_EQ(g_TimeOut, 10000);
  EXPECT_FALSE(g_IsOutPDF);
}

TEST_F(SettingsTest, EveryConfigIniKeyIsRead) {
  WriteIni("Config.ini",
           "[MoBan]\r\nType=水利\r\n[Other]\r\nMustFix=1\r\nIsOutPDF=1\r\nWaterFontSize=32\r\n"
           "WaterCount=4\r\nCalAngle=1\r\nPDFConfig=3\r\nTimeOut=60\r\n");
  LoadIniSettings();
  EXPECT_EQ(g_SetInfo->MoBanType, "水利");
  EXPECT_TRUE(g_MustFix);
  EXPECT_TRUE(g_IsOutPDF);
  EXPECT_EQ(g_WaterFontSize, 32);
  EXPECT_EQ(g_WaterCount, 4);
  EXPECT_TRUE(g_CalAngle);
  EXPECT_EQ(g_PDFConfig, 3);
  EXPECT_EQ(g_TimeOut, 60);
}

TEST_F(SettingsTest, SettingIniKeysWithALeadingBlank) {
  WriteIni("Setting.ini", "[Set]\r\n IsDealDJZC=1");
  LoadIniSettings();
  EXPECT_TRUE(g_IsDealDJZC);

  WriteIni("Setting.ini", "[Set]\r\nIsDealDJZC=1");
  LoadIniSettings();
  EXPECT_FALSE(g_IsDealDJZC);

  WriteIni("Setting.ini",
           "[Set]\r\nIsImportQDUnitPrice=1\r\nHDOnly=5\r\n g_IsImportQTXMQuantities=1\r\n");
  LoadIniSettings();
  EXPECT_TRUE(g_IsImportQDUnitPrice);
  EXPECT_TRUE(g_HDOnly);
  EXPECT_TRUE(g_IsImportQTXMQuantities);
  EXPECT_FALSE(g_IsDealDJZC);
}

TEST_F(SettingsTest, DriveRootDefaultsToTheHomeFolder) {
  ::setenv("HOME", "/srv/someone", 1);
  InitGlobals(temp_.path());
  EXPECT_EQ(g_DriveRoot, "/srv/someone/");
  LoadIniSettings();
  EXPECT_EQ(g_DriveRoot, "/srv/someone/");
}

TEST_F(SettingsTest, DriveRootFromSettingIni) {
  const std::string root = temp_ / "驱动器";
  WriteIni("Setting.ini", "[Set]\r\nDriveRoot=" + root + "\r\n");
  LoadIniSettings();
  EXPECT_EQ(g_DriveRoot, root + "/");

  WriteIni("Setting.ini", "[set]\r\ndriveroot=" + root + "/\r\n");
  LoadIniSettings();
  EXPECT_EQ(g_DriveRoot, root + "/");
}

TEST_F(SettingsTest, WriteLogAppendsOneGbkLinePerCall) {
  const std::string log = temp_ / "Log.txt";
  struct stat st{};
  ASSERT_NE(::stat(log.c_str(), &st), 0);

  const std::time_t before = std::time(nullptr);
  WriteLog("测试");
  EXPECT_EQ(::stat(log.c_str(), &st), 0) << "the first call creates the file";
  WriteLog("测试");
  const std::time_t after = std::time(nullptr);

  const std::string bytes = ReadBytes(log);
  // ^[0-9]{8} [0-9]{2}:[0-9]{2}:[0-9]{2}  : \xB2\xE2\xCA\xD4\r\n$
  const std::string line = "99999999 99:99:99  : \xB2\xE2\xCA\xD4\r\n";
  ASSERT_EQ(bytes.size() % 2, 0u);
  const std::string first = bytes.substr(0, bytes.size() / 2);
  const std::string second = bytes.substr(bytes.size() / 2);
  EXPECT_TRUE(MatchesDigitPattern(first, line)) << first;
  EXPECT_TRUE(MatchesDigitPattern(second, line)) << second;

  // The stamp is local time between the two readings of the clock.
  auto stamp = [](std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d %H:%M:%S", &local);
    return std::string(text);
  };
  for (const std::string& written : {first, second}) {
    EXPECT_GE(written.substr(0, 17), stamp(before));
    EXPECT_LE(written.substr(0, 17), stamp(after));
  }
}

TEST_F(SettingsTest, WriteLogRaisesWhenTheLogCannotBeWritten) {
  InitGlobals(temp_ / "missing-folder");
  EXPECT_THROW(WriteLog("测试"), Error);
}

TEST(NodeKindShortNameTest, Table) {
  const struct {
    const char* kind;
    const char* expected;
  } cases[] = {
      {"1", "根"},  {"2", "部"},  {"3", "部"},    {"4", "部"},  {"5", "部"},
      {"6", "部"},  {"7", "暂"},  {"8", "清"},    {"09", "清费"}, {"9", "清费"},
      {"10", "定"}, {"11", "定费"}, {"12", ""},   {"", ""},     {"abc", ""},
      {"清", ""},   {"0", ""},    {"-1", ""},     {"1.0", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NodeKindShortName(c.kind), c.expected) << c.kind;
}

TEST(IsValidProjectNameTest, RefusesPathAndWildcardCharacters) {
  EXPECT_TRUE(IsValidProjectName("工程A"));
  for (const char* bad : {"a\\b", "a/b", "a\"b", "a:b", "a?b", "a<b", "a>b", "a*b", "a|b", "a[b",
                          "a]b", "[", "]"})
    EXPECT_FALSE(IsValidProjectName(bad)) << bad;
}

}  // namespace
}  // namespace morvex
