// The setup archive "setinfo": flat extraction, the password, make-setinfo and the built program folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "data/u_ZIP.h"
#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/zip/zip_output.h"
#include "platform/zip/zip_writer.h"
#include "tests/data/u_zip_fixture.h"
#include "tests/support/shell_command.h"
#include "tests/support/zip_signature_patcher.h"

namespace morvex {
namespace {

using testsupport::Exists;
using testsupport::ListTree;
using testsupport::ReadBytes;
using testsupport::RunShell;
using testsupport::ShellQuote;
using testsupport::WriteBytes;

// The password for the archives built here. The wrong-password test tries a value that differs
// from it in the last character only, so a check of the length or of a prefix would not pass.
constexpr const char* kPassword = "ABCDefgh123456";

// Builds the archive in memory, with the entries in the order given; a vector of pairs rather than
// a map keeps that order. It carries the package signatures, so a standard zip tool can read it
// only after patching. Finish has to run before Bytes is taken, because a zip's central directory
// follows its entries.
std::string BuildArchive(const std::vector<std::pair<std::string, std::string>>& entries,
                         const std::string& password) {
  MemoryZipOutput out;
  ZipWriter writer(out, kPackageSignatures, password);
  for (const auto& [name, bytes] : entries) writer.AddBytes(name, bytes, 1700000000);
  writer.Finish();
  return out.Bytes();
}

class SetupArchiveTest : public testsupport::PackageFixture {
 protected:
  // Built on each call, so it follows the current g_AppPath. That path must end in a separator, as
  // the name is simply appended.
  std::string archive() const { return g_AppPath + "setinfo"; }
};

TEST_F(SetupArchiveTest, EntriesLandDirectlyInTheFolder) {
  WriteBytes(archive(), BuildArchive({{"x/y/setinfo.ini", "[setting]\r\nmakside=1\r\n"},
                                      {"start.jpg", "JPEG"}},
                                     kPassword));
  ASSERT_TRUE(ExtractSetupArchive(archive(), g_ProjectDir, kPassword));
  // ListTree marks folders with a trailing slash. Temp/ does not come from the extraction: it is
  // also there when a wrong password extracts nothing. No x/ or x/y/ may appear, since
  // x/y/setinfo.ini keeps only its last component.
  EXPECT_EQ(ListTree(g_ProjectDir), (std::set<std::string>{"Temp/", "setinfo.ini", "start.jpg"}));
  EXPECT_EQ(ReadBytes(g_ProjectDir + "setinfo.ini"), "[setting]\r\nmakside=1\r\n");
  EXPECT_EQ(ReadBytes(g_ProjectDir + "start.jpg"), "JPEG");
}

// Having no entries counts as success here, while UnpackProject refuses such a package. The
// contents are compared as well as the tree, because the tree shows names only.
TEST_F(SetupArchiveTest, AnEmptyArchiveExtractsAndDeletesNothing) {
  WriteBytes(archive(), BuildArchive({}, kPassword));
  WriteBytes(g_ProjectDir + "setinfo.ini", "left");
  const auto before = ListTree(g_ProjectDir);
  EXPECT_TRUE(ExtractSetupArchive(archive(), g_ProjectDir, kPassword));
  EXPECT_EQ(ListTree(g_ProjectDir), before);
  EXPECT_EQ(ReadBytes(g_ProjectDir + "setinfo.ini"), "left");
}

TEST_F(SetupArchiveTest, AWrongPasswordExtractsNothing) {
  WriteBytes(archive(), BuildArchive({{"setinfo.ini", "[setting]\r\n"}, {"start.jpg", "J"}}, kPassword));
  // An earlier start.jpg, so that overwriting or deleting it before the password is checked would
  // show.
  WriteBytes(g_ProjectDir + "start.jpg", "old");
  for (const std::string wrong : {"", "ABCDefgh123457"}) {
    SCOPED_TRACE(wrong);
    EXPECT_FALSE(ExtractSetupArchive(archive(), g_ProjectDir, wrong));
    EXPECT_FALSE(Exists(g_ProjectDir + "setinfo.ini"));
    EXPECT_EQ(ReadBytes(g_ProjectDir + "start.jpg"), "old");
    // The whole tree is compared, so a temporary file left by the failed run would show too.
    EXPECT_EQ(ListTree(g_ProjectDir), (std::set<std::string>{"Temp/", "start.jpg"}));
  }
}

TEST_F(SetupArchiveTest, NamesWithoutAFileComponentAreRefused) {
  for (const std::string bad : {"x/", "x\\", "x/.", "x/..", "..", "../setinfo.ini", "/etc/setinfo.ini"}) {
    SCOPED_TRACE(bad);
    WriteBytes(archive(), BuildArchive({{bad, "bad"}, {"start.jpg", "J"}}, kPassword));
    EXPECT_FALSE(ExtractSetupArchive(archive(), g_ProjectDir, kPassword));
    // A refused entry makes the result false but does not stop the run: start.jpg, which comes
    // after it, is still extracted. It is removed at the end of each pass, so an earlier pass
    // cannot supply it.
    EXPECT_EQ(ListTree(g_ProjectDir), (std::set<std::string>{"Temp/", "start.jpg"}));
    EXPECT_EQ(ListTree(g_AppPath).count("x/"), 0u);
    ::unlink((g_ProjectDir + "start.jpg").c_str());
  }
}

TEST_F(SetupArchiveTest, TheSettingHoldsThePassword) {
  WriteBytes(g_AppPath + "Setting.ini", "[Set]\r\nSetupArchivePassword=" + std::string(kPassword) + "\r\n");
  EXPECT_EQ(ReadSetupArchivePassword(g_AppPath + "Setting.ini"), kPassword);
  // A missing settings file reads as an empty password, not as an error.
  EXPECT_EQ(ReadSetupArchivePassword(g_AppPath + "missing.ini"), "");
}

// make-setinfo, checked with Info-ZIP after patching in the standard signatures.
TEST_F(SetupArchiveTest, MakeSetinfoWritesAnArchiveUnzipDecrypts) {
  const std::string setting = g_AppPath + "Setting.ini";
  WriteBytes(setting, ToGbk("[Set]\r\nSetupArchivePassword=" + std::string(kPassword) + "\r\n"));
  const std::string ini = app_ / "setinfo-source.ini";
  // UTF-8 with bare line feeds. The tool has to store it as GBK and leave the line ends alone,
  // which the comparison with ToGbk(iniText) below checks.
  const std::string iniText = "[setting]\nmakside=1\nOther_1=水利工程\n";
  WriteBytes(ini, iniText);
  const std::string jpg = std::string(MORVEX_SOURCE_DIR) + "resources/setinfo/start.jpg";
  const auto made = RunShell(std::string(ShellQuote(MORVEX_ADMIN_TOOL)) + " make-setinfo --setting " +
                             ShellQuote(setting) + " --ini " + ShellQuote(ini) + " --picture " +
                             ShellQuote(jpg) + " --out " + ShellQuote(archive()));
  ASSERT_EQ(made.exitCode, 0) << made.output;

  // Only this copy is patched. The archive itself must keep the package signatures for
  // ExtractSetupArchive further down.
  std::string bytes = ReadBytes(archive());
  ASSERT_TRUE(testsupport::PatchZipSignatures(bytes, kPackageSignatures, kStandardZipSignatures));
  const std::string patched = app_ / "patched.zip";
  WriteBytes(patched, bytes);
  const auto test = RunShell("unzip -t -P " + std::string(kPassword) + " " + ShellQuote(patched));
  EXPECT_EQ(test.exitCode, 0) << test.output;
  EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;
  EXPECT_NE(test.output.find("setinfo.ini"), std::string::npos);
  EXPECT_NE(test.output.find("start.jpg"), std::string::npos);

  // The password is read back from the same setting the tool used, so both sides must take the
  // same value from the file.
  ASSERT_TRUE(ExtractSetupArchive(archive(), g_ProjectDir, ReadSetupArchivePassword(setting)));
  EXPECT_EQ(ReadBytes(g_ProjectDir + "setinfo.ini"), ToGbk(iniText));
  // Compared inside EXPECT_TRUE, so a mismatch does not print the picture's bytes.
  EXPECT_TRUE(ReadBytes(g_ProjectDir + "start.jpg") == ReadBytes(jpg));
}

TEST_F(SetupArchiveTest, MakeSetinfoNeedsThePassword) {
  const std::string setting = g_AppPath + "Setting.ini";
  WriteBytes(setting, "[Set]\r\n");
  // The settings file also stands for the ini and the picture, so that both inputs exist and the
  // absent password is what makes the tool fail.
  const auto made = RunShell(std::string(ShellQuote(MORVEX_ADMIN_TOOL)) + " make-setinfo --setting " +
                             ShellQuote(setting) + " --ini " + ShellQuote(setting) + " --picture " +
                             ShellQuote(setting) + " --out " + ShellQuote(archive()));
  EXPECT_EQ(made.exitCode, 1);
  EXPECT_FALSE(Exists(archive()));
}

// The program folder that the build laid out holds the edition's setup archive.
TEST_F(SetupArchiveTest, TheBuiltProgramFolderHoldsTheEditionsSetinfo) {
  const std::string program = MORVEX_PROGRAM_DIR;
  ASSERT_TRUE(Exists(program + "setinfo"));
  const std::string password = ReadSetupArchivePassword(program + "Setting.ini");
  // Only the length is checked here; the extraction that follows shows whether the value itself is
  // right.
  ASSERT_EQ(password.size(), 14u);
  ASSERT_TRUE(ExtractSetupArchive(program + "setinfo", g_ProjectDir, password));
  EXPECT_EQ(ListTree(g_ProjectDir), (std::set<std::string>{"Temp/", "setinfo.ini", "start.jpg"}));
  // In this file the bid edition is 2 and any other is 1, whereas the tests that set
  // g_SetInfo->MakSide use 0 for the bid side.
  const std::string expected = std::string(MORVEX_EDITION_NAME) == "bid" ? "2" : "1";
  EXPECT_EQ(IniFile(g_ProjectDir + "setinfo.ini").ReadString("setting", "makside", ""), expected);
  const std::string sources = std::string(MORVEX_SOURCE_DIR) + "resources/setinfo/";
  EXPECT_EQ(ReadBytes(g_ProjectDir + "setinfo.ini"),
            ToGbk(ReadBytes(sources + MORVEX_EDITION_NAME + "/setinfo.ini")));
  EXPECT_TRUE(ReadBytes(g_ProjectDir + "start.jpg") == ReadBytes(sources + "start.jpg"));
}

}  // namespace
}  // namespace morvex
