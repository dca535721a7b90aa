// Tests of the small dialogs' logic: the bid-letter entry read from and written to
// "Config.ini", the edition texts of the about box, the version texts and the web
// addresses of "Setting.ini".
#include "app/core/small_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Runs the helpers of the small dialogs on tables of raw texts and compares the results by value.
// Ini cases first write a file into a fresh temporary folder and then read it through the helper,
// so no case depends on another one's file. The bid letter uses two keys of [Other]: the initial
// entry comes from "cbbComboBox1", while a choice is stored under "SetReportTbh". The about texts
// are built from smaller steps, which are tested alone before MakeAboutTexts joins them. Addresses
// that are not web addresses come out of the readers as an empty text.
TEST(BidLetterTest, TheInitialEntryIsASelectableIndexOrNone) {
  TempDir dir;
  const std::string config = dir / "Config.ini";
  EXPECT_EQ(InitialBidLetterEntry(config), 0) << "a missing file gives the default";
  const struct {
    const char* value;
    // A number outside 0 and 1 selects nothing (-1), but a text that is no number, such as "x" or
    // an empty value, falls back to the default 0 like a missing file.
    int entry;
  } cases[] = {{"0", 0}, {"1", 1}, {"2", -1}, {"5", -1}, {"-1", -1}, {"x", 0}, {"", 0}};
  for (const auto& c : cases) {
    WriteBytes(config, std::string("[Other]\r\ncbbComboBox1=") + c.value + "\r\n");
    EXPECT_EQ(InitialBidLetterEntry(config), c.entry) << c.value;
  }
}

// Storing must leave "cbbComboBox1" alone, even where it holds 5, which is no selectable index.
TEST(BidLetterTest, TheChoiceIsWrittenAsSetReportTbhAndNothingElseChanges) {
  TempDir dir;
  const std::string config = dir / "Config.ini";
  // [Other] is not the last section and a GBK comment follows its key, so the new line has to go
  // into the middle of the file without disturbing other bytes.
  const std::string before = ToGbk("[Other]\r\ncbbComboBox1=5\r\n; 注释\r\n[Set]\r\nA=1\r\n");
  for (int entry : {-1, 1}) {
    WriteBytes(config, before);
    StoreBidLetterEntry(config, entry);
    const IniFile ini(config);
    // The default 99 equals neither stored entry, so a key that was not written cannot pass as -1
    // or 1.
    EXPECT_EQ(ini.ReadInteger("Other", "SetReportTbh", 99), entry);
    EXPECT_EQ(ini.ReadInteger("Other", "cbbComboBox1", 99), 5);
    // Every other line stays as it was: without the new line the file is the old one.
    std::string after = ReadBytes(config);
    const std::string line = "SetReportTbh=" + std::to_string(entry) + "\r\n";
    const std::size_t at = after.find(line);
    // This has to stop the test: erase with npos as its position would throw.
    ASSERT_NE(at, std::string::npos) << after;
    EXPECT_EQ(after.erase(at, line.size()), before);
  }
}

TEST(AboutTextsTest, EditionTextsNeedExactlyThreeParts) {
  using Texts = std::array<std::string, 3>;
  // Parts are trimmed, and one closing "$" is ignored: "a$b$c$" still has three parts, while
  // "a$b$c$$" has a fourth, empty one and is refused. An empty part in front counts, so "$b$c" is
  // accepted. Any other number of parts gives three empty texts.
  const struct {
    const char* other3;
    Texts texts;
  } cases[] = {
      {"a$b$c", {"a", "b", "c"}},
      {" a $ b $ c ", {"a", "b", "c"}},
      {"a$b$c$", {"a", "b", "c"}},
      {"甲公司$乙$丙", {"甲公司", "乙", "丙"}},
      {"$b$c", {"", "b", "c"}},
      {"a$b", {}},
      {"a$b$c$d", {}},
      {"a$b$c$$", {}},
      {"", {}},
      {"abc", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(EditionTexts(c.other3), c.texts) << c.other3;
}

TEST(AboutTextsTest, VersionTextsFillMissingPartsWithZero) {
  const struct {
    const char* version;
    const char* full;
    const char* brief;
  } cases[] = {
      {"1.2.3.4", "1.2.3.4", "1.2"}, {"", "0.0.0.0", "0.0"},          {"0.1", "0.1.0.0", "0.1"},
      {"7", "7.0.0.0", "7.0"},       {"1.2.3.4.5", "1.2.3.4", "1.2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatVersionText(c.version, true), c.full) << c.version;
    EXPECT_EQ(FormatVersionText(c.version, false), c.brief) << c.version;
  }
  // The expected text is made from the version the build passes in, so these lines hold when the
  // project version changes.
  EXPECT_EQ(GetFileVersionText(true), FormatVersionText(MORVEX_TEST_PROJECT_VERSION, true));
  EXPECT_EQ(GetFileVersionText(false), FormatVersionText(MORVEX_TEST_PROJECT_VERSION, false));
}

TEST(AboutTextsTest, MakesTheLabelsTexts) {
  EXPECT_EQ(MakeAboutTexts("T", "a$b$c", "1.2.3.4", "https://example.org"),
            (AboutTexts{"T", "版本： 1.2.3.4", "a", "b", "c", "https://example.org"}));
  // Each bad input blanks only its own labels: two parts empty all three edition texts, the ftp
  // address empties the link, and the version line still shows zeros.
  EXPECT_EQ(MakeAboutTexts("T", "a$b", "", "ftp://x"),
            (AboutTexts{"T", "版本： 0.0.0.0", "", "", "", ""}));
}

// The scheme is compared without regard to case, something must follow the "//", and a leading
// blank is not trimmed away.
TEST(WebAddressTest, OnlyHttpAndHttpsAddressesCount) {
  const struct {
    const char* address;
    bool web;
  } cases[] = {
      {"https://example.org", true},
      {"http://example.org/a?b", true},
      {"HTTPS://X", true},
      {"HtTp://x", true},
      {"", false},
      {"ftp://x", false},
      {"https://", false},
      {"example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {" https://x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address;

  TempDir dir;
  const std::string setting = dir / "Setting.ini";
  EXPECT_EQ(HomePageUrl(setting), "");
  WriteBytes(setting, "[Set]\r\nHomePageUrl=https://example.org\r\nUpdateUrl=ftp://x\r\n");
  EXPECT_EQ(HomePageUrl(setting), "https://example.org");
  EXPECT_EQ(UpdateUrl(setting), "");
  WriteBytes(setting, "[Set]\r\nHomePageUrl=\r\nUpdateUrl=HTTP://u.example.org\r\n");
  EXPECT_EQ(HomePageUrl(setting), "");
  // The address is returned in its own spelling; the upper-case scheme is not normalised.
  EXPECT_EQ(UpdateUrl(setting), "HTTP://u.example.org");
}

TEST(WebAddressTest, TheShippedSettingsHoldBothAddressesEmpty) {
  // The folder and the file are joined without a separator, so MORVEX_SOURCE_DIR has to end with a
  // slash.
  const IniFile shipped(std::string(MORVEX_SOURCE_DIR) + "resources/Setting.ini");
  for (const char* key : {"HomePageUrl", "UpdateUrl"}) {
    EXPECT_TRUE(shipped.ValueExists("Set", key)) << key;
    // The default "unset" tells a key that is there but empty from one that is missing.
    EXPECT_EQ(shipped.ReadString("Set", key, "unset"), "") << key;
  }
}

}  // namespace
}  // namespace morvex
