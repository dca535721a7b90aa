// The start-up steps without a window: the folders, the setup archive and its unreadable
// forms, the edition settings, the title, and the project folder emptied at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/startup.h"
#include "data/ut_Global.h"
#include "platform/text/gbk.h"
#include "platform/zip/signatures.h"
#include "platform/zip/zip_output.h"
#include "platform/zip/zip_writer.h"
#include "tests/data/u_zip_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testsupport::Exists;
using testsupport::ListTree;
using testsupport::ReadBytes;
using testsupport::ReadLines;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Builds setup archives in memory, writes them as "setinfo" into a temporary program folder and
// runs the start on them. PrepareStartupFolders makes the folders and unpacks the archive;
// ApplyEditionSettings then reads the unpacked files into g_SetInfo and the title, removes them
// and returns the bytes of the picture. The order matters, as the second step lives on what the
// first one left in g_ProjectDir. Settings, folder paths and title are global, so the fixture and
// the table loops set them up again before each start.
constexpr const char* kPassword = "ABCDefgh123456";
using Entries = std::vector<std::pair<std::string, std::string>>;

// The defaults give a readable archive; a test that needs a bad one overrides just the password or
// just the signatures, so a single thing is wrong with it.
std::string Archive(const Entries& entries, const std::string& password = kPassword,
                    const ZipSignatures& signatures = kPackageSignatures) {
  MemoryZipOutput out;
  ZipWriter writer(out, signatures, password);
  // The fixed time keeps the clock out of the archive.
  for (const auto& [name, bytes] : entries) writer.AddBytes(name, bytes, 1700000000);
  // Finish has to come before the bytes are taken, since a zip archive ends with the directory of
  // its entries.
  writer.Finish();
  return out.Bytes();
}

// "setinfo.ini" of the setup archive, in GBK as the maintainer's tool writes it.
std::string SetInfoIni(const std::string& lines) { return ToGbk("[setting]\r\n" + lines); }

// A program folder holding "Setting.ini" with the archive password; the globals point
// at it and the title is the default.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The password file is in place before anything runs that could look for it.
    WriteBytes(app_ / "Setting.ini",
               "[Set]\r\nSetupArchivePassword=" + std::string(kPassword) + "\r\n");
    InitGlobals(app_.path());
    SetApplicationTitle(kDefaultApplicationTitle);
  }
  // The title outlives the fixture, so it is put back for whatever test runs next in this process.
  void TearDown() override { SetApplicationTitle(kDefaultApplicationTitle); }

  void WriteArchive(const std::string& bytes) { WriteBytes(app_ / "setinfo", bytes); }
  void WriteVersionIni(const std::string& lines) {
    WriteBytes(app_ / "Version.ini", ToGbk("[SoftVersion]\r\n" + lines));
  }
  // Start-up's two steps: the folders with the archive, then the splash's show step.
  std::string Start() {
    // Swapping these two calls would read the settings before "setinfo.ini" has been unpacked.
    PrepareStartupFolders();
    return ApplyEditionSettings();
  }
  std::vector<std::string> LogLines() const {
    // No log file counts as an empty log, so tests can ask for "nothing logged" without checking
    // for the file.
    if (!Exists(app_ / "Log.txt")) return {};
    std::vector<std::string> lines;
    for (const std::string& line : ReadLines(app_ / "Log.txt")) lines.push_back(FromGbk(line));
    return lines;
  }

  TempDir app_;
};

// The value is compared as a whole: "11" begins with 1 and still gives the bid side, as do an
// empty value, a missing key and a missing archive.
TEST_F(StartupTest, MakSideIsTenderOnlyForExactlyOne) {
  const struct {
    const char* what;
    const char* lines;  // nullptr: no archive
    int makSide;
  } cases[] = {
      {"1", "makside=1\r\n", 1},   {"2", "makside=2\r\n", 0},   {"0", "makside=0\r\n", 0},
      {"empty", "makside=\r\n", 0}, {"no key", "Other_1=X\r\n", 0}, {"11", "makside=11\r\n", 0},
      {"no archive", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InitGlobals(app_.path());
    // The archive of the case before must go, or the "no archive" case would read the "makside=11"
    // one. Removing a file that is not there is no error.
    fs::remove(app_ / "setinfo");
    if (c.lines != nullptr) WriteArchive(Archive({{"setinfo.ini", SetInfoIni(c.lines)}}));
    Start();
    EXPECT_EQ(g_SetInfo->MakSide, c.makSide);
  }
  // A missing archive is a normal start and writes no log line, unlike an unreadable one.
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(StartupTest, AfterStartNeitherFileIsLeftAndTheWorkingFolderExists) {
  WriteArchive(Archive({{"setinfo.ini", SetInfoIni("makside=1\r\nOther_1=甲\r\nOther_2=乙\r\n"
                                                   "Other_3=a$b$c\r\nAreaCode=330\r\n")},
                        {"start.jpg", "JPEG bytes"}}));
  EXPECT_EQ(Start(), "JPEG bytes");
  // Only "Temp/" remains, so both unpacked files are gone although their contents are still in use
  // through g_SetInfo and the returned bytes.
  EXPECT_EQ(ListTree(g_ProjectDir), (std::set<std::string>{"Temp/"}));
  EXPECT_EQ(g_SetInfo->MakSide, 1);
  EXPECT_EQ(g_SetInfo->Other_1, "甲");
  EXPECT_EQ(g_SetInfo->Other_2, "乙");
  EXPECT_EQ(g_SetInfo->Other_3, "a$b$c");
  EXPECT_EQ(g_SetInfo->AreaCode, "330");
  // There is no "Version.ini" here, so the title falls back to Other_1.
  EXPECT_EQ(ApplicationTitle(), "甲");
}

// The title is "side title-area name.area number-version", as in "T-A.1-2". Area name, area number
// and version must all be filled; otherwise Other_1 is taken, and without that the default. An
// empty side title does not trigger the fallback and gives "-A.1-2".
TEST_F(StartupTest, TheTitleComesFromOther1AndVersionIni) {
  const struct {
    const char* what;
    const char* setinfo;  // lines of "setinfo.ini"
    const char* version;  // lines of "Version.ini"; nullptr: none
    const char* title;
  } cases[] = {
      {"tender side", "makside=1\r\n",
       "ZBTitle=T\r\nTBTitle=B\r\nAreaName=A\r\nAreaNo=1\r\nVersionNo=2\r\n", "T-A.1-2"},
      {"bid side", "makside=2\r\n",
       "ZBTitle=T\r\nTBTitle=B\r\nAreaName=A\r\nAreaNo=1\r\nVersionNo=2\r\n", "B-A.1-2"},
      {"Chinese texts", "makside=1\r\n",
       "ZBTitle=水利招标\r\nAreaName=浙江\r\nAreaNo=1\r\nVersionNo=2\r\n", "水利招标-浙江.1-2"},
      {"no side title", "makside=1\r\n", "AreaName=A\r\nAreaNo=1\r\nVersionNo=2\r\n", "-A.1-2"},
      {"area name empty", "makside=1\r\nOther_1=X\r\n",
       "ZBTitle=T\r\nAreaName=\r\nAreaNo=1\r\nVersionNo=2\r\n", "X"},
      {"area number empty", "makside=1\r\nOther_1=X\r\n",
       "ZBTitle=T\r\nAreaName=A\r\nVersionNo=2\r\n", "X"},
      {"version empty", "makside=1\r\n", "ZBTitle=T\r\nAreaName=A\r\nAreaNo=1\r\n", "morvex"},
      {"no Version.ini", "makside=1\r\nOther_1=X\r\n", nullptr, "X"},
      {"nothing set", "makside=1\r\n", nullptr, "morvex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InitGlobals(app_.path());
    // Without this reset a title left by the case before, such as "X", could show up in "nothing
    // set", which expects the default.
    SetApplicationTitle(kDefaultApplicationTitle);
    fs::remove(app_ / "Version.ini");
    if (c.version != nullptr) WriteVersionIni(c.version);
    WriteArchive(Archive({{"setinfo.ini", SetInfoIni(c.setinfo)}}));
    Start();
    EXPECT_EQ(ApplicationTitle(), c.title);
  }
}

TEST_F(StartupTest, AnUnreadableArchiveGivesTheDefaultsLeavesNothingAndLogsOnce) {
  const Entries entries = {{"setinfo.ini", SetInfoIni("makside=1\r\nOther_1=X\r\n")},
                           {"start.jpg", "JPEG"}};
  // Both cut archives are made from this one, so they differ from a readable archive only in their
  // length.
  const std::string good = Archive(entries);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"standard signatures", Archive(entries, kPassword, kStandardZipSignatures)},
      {"wrong password", Archive(entries, "ABCDefgh123457")},
      {"cut at half its length", good.substr(0, good.size() / 2)},
      {"cut before its last entry's data ends", good.substr(0, good.size() - 120)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InitGlobals(app_.path());
    // Each case counts its own log lines from zero.
    fs::remove(app_ / "Log.txt");
    // A stale picture of an earlier start that ended early goes too.
    fs::create_directories(g_ProjectDir);
    WriteBytes(g_ProjectDir + "start.jpg", "stale");
    WriteArchive(c.bytes);
    // The two steps are called apart here, not through Start, to show that a failed unpacking
    // already leaves neither file behind before the settings step could remove them.
    PrepareStartupFolders();
    EXPECT_FALSE(Exists(g_ProjectDir + "setinfo.ini"));
    EXPECT_FALSE(Exists(g_ProjectDir + "start.jpg"));
    EXPECT_EQ(ApplyEditionSettings(), "");
    EXPECT_EQ(g_SetInfo->MakSide, 0);
    EXPECT_EQ(g_SetInfo->Other_1, "");
    EXPECT_EQ(ApplicationTitle(), "morvex");
    EXPECT_EQ(ListTree(g_ProjectDir), (std::set<std::string>{"Temp/"}));
    const std::vector<std::string> log = LogLines();
    // One line for the whole start, and an assertion because the next check reads log[0].
    ASSERT_EQ(log.size(), 1u);
    // Only the end of the line is compared, so what stands before the "  : " is left open. The
    // "\r" is part of the line because ReadLines leaves it there.
    EXPECT_TRUE(log[0].ends_with("  : " + UnreadableSetupArchiveLog(g_AppPath + "setinfo") + "\r"))
        << log[0];
  }
  EXPECT_EQ(UnreadableSetupArchiveLog("/p/setinfo"), "读取安装文件[/p/setinfo]失败，使用默认设置");
}

TEST_F(StartupTest, AnArchiveWithoutEntriesExtractsAndDeletesNothingThatWasNotThere) {
  // The working folder is made beforehand, so the listing taken before the start already holds
  // "Temp/" and can be compared for equality afterwards.
  fs::create_directories(g_TempDir);
  WriteBytes(g_ProjectDir + "other.txt", "kept");
  WriteBytes(g_TempDir + "ATemp.dat", "kept");
  WriteArchive(Archive({}));
  const std::set<std::string> before = ListTree(g_ProjectDir);
  PrepareStartupFolders();
  EXPECT_EQ(ListTree(g_ProjectDir), before);
  Start();
  EXPECT_EQ(ListTree(g_ProjectDir), before);
  EXPECT_EQ(ReadBytes(g_ProjectDir + "other.txt"), "kept");
  EXPECT_EQ(g_SetInfo->MakSide, 0);
  // An archive without entries is readable, so it gives the defaults without a log line.
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(StartupTest, TheFoldersAreMadeWithTheirParents) {
  // Neither "a" nor "a/b" exists yet. The path ends with a slash, as the program's folder paths
  // do, because names are appended to it directly.
  InitGlobals(app_ / "a/b/");
  PrepareStartupFolders();
  EXPECT_TRUE(fs::is_directory(app_ / "a/b/我的工程/Temp/"));
}

TEST_F(StartupTest, EmptyProjectFolderKeepsOnlyTheFolder) {
  // The contents cover a nested folder, a hidden file and a name outside ASCII, all of which have
  // to go.
  fs::create_directories(g_TempDir + "sub");
  WriteBytes(g_TempDir + "sub/ATemp.dat", "x");
  WriteBytes(g_ProjectDir + ".hidden", "x");
  WriteBytes(g_ProjectDir + "工程A.SL", "x");
  // A link to a file outside is removed, never followed.
  WriteBytes(app_ / "outside.txt", "kept");
  fs::create_symlink(app_ / "outside.txt", g_ProjectDir + "link");
  EmptyProjectFolder();
  EXPECT_TRUE(fs::is_directory(g_ProjectDir));
  EXPECT_TRUE(ListTree(g_ProjectDir).empty());
  EXPECT_EQ(ReadBytes(app_ / "outside.txt"), "kept");
  // A missing folder is no failure.
  fs::remove_all(g_ProjectDir);
  // Emptying must not create the folder either, as the next line checks.
  EmptyProjectFolder();
  EXPECT_FALSE(Exists(g_ProjectDir));
}

}  // namespace
}  // namespace morvex
