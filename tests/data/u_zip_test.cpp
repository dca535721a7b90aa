// The project package: packing, unpacking, Info-ZIP's view of it, and archives made by zip.
#include "data/u_ZIP.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "data/ut_Global.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"
#include "platform/zip/signatures.h"
#include "platform/zip/zip_output.h"
#include "platform/zip/zip_reader.h"
#include "platform/zip/zip_writer.h"
#include "tests/data/u_zip_fixture.h"
#include "tests/support/shell_command.h"
#include "tests/support/zip_signature_patcher.h"

namespace morvex {
namespace {

using testsupport::Exists;
using testsupport::ListTree;
using testsupport::MTime;
using testsupport::PatchZipSignatures;
using testsupport::ReadBytes;
using testsupport::RunShell;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Returns the names in the reader's order. A package that cannot be opened gives an empty list
// just like one without entries, so callers first assert that packing succeeded.
std::vector<std::string> EntryNames(const std::string& package) {
  std::vector<std::string> names;
  if (auto reader = ZipReader::OpenFile(package, kPackageSignatures))
    for (const ZipEntry& e : reader->Entries()) names.push_back(e.name);
  return names;
}

// A copy of `from` with the signatures swapped, written to `to`.
void PatchCopy(const std::string& from, const std::string& to, const ZipSignatures& a,
               const ZipSignatures& b) {
  std::string bytes = ReadBytes(from);
  // ASSERT_TRUE needs a function that returns void, and a failure leaves only this helper: the
  // caller goes on, with `to` not written.
  ASSERT_TRUE(PatchZipSignatures(bytes, a, b));
  WriteBytes(to, bytes);
}

class PackageTest : public testsupport::PackageFixture {};

TEST_F(PackageTest, OurPackageCheckedWithInfoZip) {
  const auto files = WriteMembers();
  const std::string package = g_ProjectDir + "ATemp.vip";
  ASSERT_TRUE(PackProject(package, ""));
  // A standard local file header starts with 50 4B 03 04; the package has 53 4C in place of the
  // first two bytes.
  EXPECT_EQ(ReadBytes(package).substr(0, 4), std::string("\x53\x4C\x03\x04", 4));

  // With its own signatures the package must not pass as a zip. The same bytes pass below once
  // patched, so the signatures alone make the difference.
  EXPECT_NE(RunShell("unzip -t " + ShellQuote(package)).exitCode, 0);
  const std::string patched = app_ / "patched.zip";
  PatchCopy(package, patched, kPackageSignatures, kStandardZipSignatures);
  const auto test = RunShell("unzip -t " + ShellQuote(patched));
  EXPECT_EQ(test.exitCode, 0) << test.output;
  EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;
  // -Z1 prints one name per line in archive order, so this fixes the order of the members as well
  // as the set.
  EXPECT_EQ(RunShell("unzip -Z1 " + ShellQuote(patched)).output,
            "ATemp.zb\nATemp.tb\nFLSZ.ini\nATemp.arr\nATemp.dat\nZB.xml\n");

  const std::string dest = app_ / "out/";
  ASSERT_TRUE(UnpackProject(package, dest, ""));
  EXPECT_EQ(ListTree(dest), (std::set<std::string>{"ATemp.zb", "ATemp.tb", "FLSZ.ini", "ATemp.arr",
                                                    "ATemp.dat", "ZB.xml"}));
  for (const auto& [name, bytes] : files) {
    // WriteMembers also writes Config.ini, but it is packed only when NeedTbh is set, so there is
    // nothing to compare.
    if (name == "Config.ini") continue;
    SCOPED_TRACE(name);
    EXPECT_TRUE(ReadBytes(dest + name) == bytes);
    const std::time_t original = MTime(g_TempDir + name);
    // Zip's DOS times count in steps of two seconds and are rounded down here: a file changed at
    // second 37 comes back as 36. The result may therefore be up to one second early, but never
    // late.
    EXPECT_LE(MTime(dest + name), original);
    EXPECT_GT(MTime(dest + name), original - 2);
  }
}

// One combination of side and place of the NeedTbh flag. makSide is 1 for the tender side and 0
// for the bid side.
struct NeedTbhCase {
  const char* label;
  std::uint8_t makSide;
  bool inProgramFolder;
  bool inWorkingFolder;
  bool expectConfig;
};

TEST_F(PackageTest, NeedTbhIsReadFromTheSidesConfigIni) {
  // The tender side takes the flag from the program folder, the bid side from the working folder.
  // The two "only" rows set it in the folder the other side reads, where it must have no effect.
  const NeedTbhCase cases[] = {
      {"tender side, program folder", 1, true, false, true},
      {"tender side, working folder only", 1, false, true, false},
      {"bid side, working folder", 0, false, true, true},
      {"bid side, program folder only", 0, true, false, false},
      {"neither", 1, false, false, false},
  };
  for (const NeedTbhCase& c : cases) {
    SCOPED_TRACE(c.label);
    WriteMembers();
    g_SetInfo->MakSide = c.makSide;
    WriteBytes(g_AppPath + "Config.ini", c.inProgramFolder ? "[Other]\r\nNeedTbh=1\r\n" : "[Other]\r\n");
    // Has to come after WriteMembers, which writes a Config.ini of its own into the working
    // folder.
    WriteBytes(g_TempDir + "Config.ini", c.inWorkingFolder ? "[Other]\r\nNeedTbh=1\r\n" : "[Other]\r\n");
    const std::string package = g_ProjectDir + "p.SL";
    ASSERT_TRUE(PackProject(package, ""));
    const std::vector<std::string> names = EntryNames(package);
    if (c.expectConfig) {
      // ASSERT, not EXPECT, because the next line indexes names[6].
      ASSERT_EQ(names.size(), 7u);
      EXPECT_EQ(names[6], "Config.ini");
    } else {
      EXPECT_EQ(names.size(), 6u);
    }
  }
}

struct ZipToolCase {
  const char* label;
  std::string command;  // run in the working folder; writes x.zip
  std::string password;
};

TEST_F(PackageTest, ArchivesMadeByZipUnpackWithOurSignatures) {
  const auto files = WriteMembers();
  const std::string members = "ATemp.zb ATemp.tb FLSZ.ini ATemp.arr ATemp.dat ZB.xml";
  // These cover deflated, stored and encrypted members. Through the pipe zip cannot seek back to
  // fill in the local headers, so sizes and checksums follow the data in descriptors.
  const ZipToolCase cases[] = {
      {"zip -6", "zip -q -6 x.zip " + members, ""},
      {"zip -0", "zip -q -0 x.zip " + members, ""},
      {"zip into a pipe", "zip -q - " + members + " | cat > x.zip", ""},
      {"zip -P", "zip -q -P pw x.zip " + members, "pw"},
  };
  for (const ZipToolCase& c : cases) {
    SCOPED_TRACE(c.label);
    ::unlink((g_TempDir + "x.zip").c_str());
    // x.zip is removed before each pass because zip would otherwise update the existing archive
    // instead of making a new one.
    const auto made = RunShell("cd " + ShellQuote(g_TempDir) + " && " + c.command);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string package = app_ / "x.SL";
    PatchCopy(g_TempDir + "x.zip", package, kStandardZipSignatures, kPackageSignatures);

    if (!c.password.empty()) {
      for (const std::string wrong : {"bad", ""}) {
        SCOPED_TRACE("password '" + wrong + "'");
        const std::string dest = app_ / "wrong/";
        ::mkdir(dest.c_str(), 0777);
        // An existing member in the target folder: a wrong password must neither replace it nor
        // add others next to it. It is written again for each wrong password.
        WriteBytes(dest + "FLSZ.ini", "keep");
        EXPECT_FALSE(UnpackProject(package, dest, wrong));
        EXPECT_EQ(ListTree(dest), std::set<std::string>{"FLSZ.ini"});
        EXPECT_EQ(ReadBytes(dest + "FLSZ.ini"), "keep");
      }
    }
    // The position of the case in the array, 0 to 3, gives each one a fresh folder. This works
    // only because c is a reference into cases.
    const std::string dest = app_ / ("made-" + FormatGeneral(static_cast<double>(&c - cases)) + "/");
    ASSERT_TRUE(UnpackProject(package, dest, c.password));
    for (const auto& [name, bytes] : files) {
      if (name == "Config.ini") continue;
      SCOPED_TRACE(name);
      EXPECT_TRUE(ReadBytes(dest + name) == bytes);
    }
  }
}

TEST_F(PackageTest, AStandardZipIsNotAPackage) {
  WriteMembers();
  ASSERT_EQ(RunShell("cd " + ShellQuote(g_TempDir) + " && zip -q x.zip ATemp.zb ATemp.dat").exitCode, 0);
  const std::string dest = app_ / "out/";
  EXPECT_FALSE(UnpackProject(g_TempDir + "x.zip", dest, ""));
  // The archive is refused before the target folder is made.
  EXPECT_FALSE(Exists(dest));
}

// WriteMembers(false) leaves out ZB.xml. A missing member is skipped without failing the pack, and
// the others keep their order.
TEST_F(PackageTest, AFolderWithoutZbXmlPacksTheOtherFive) {
  const auto files = WriteMembers(false);
  const std::string package = g_ProjectDir + "p.SL";
  ASSERT_TRUE(PackProject(package, ""));
  EXPECT_EQ(EntryNames(package),
            (std::vector<std::string>{"ATemp.zb", "ATemp.tb", "FLSZ.ini", "ATemp.arr", "ATemp.dat"}));
  const std::string dest = app_ / "out/";
  ASSERT_TRUE(UnpackProject(package, dest, ""));
  for (const auto& [name, bytes] : files) {
    if (name != "Config.ini") {
      EXPECT_TRUE(ReadBytes(dest + name) == bytes) << name;
    }
  }
}

// Packing nothing still succeeds and writes an archive without entries. It is the unpacking that
// refuses it, and it does so without making the target folder.
TEST_F(PackageTest, AnEmptyWorkingFolderGivesAPackageThatDoesNotUnpack) {
  const std::string package = g_ProjectDir + "p.SL";
  ASSERT_TRUE(PackProject(package, ""));
  EXPECT_TRUE(EntryNames(package).empty());
  EXPECT_FALSE(UnpackProject(package, app_ / "out/", ""));
  EXPECT_FALSE(Exists(app_ / "out"));
}

TEST_F(PackageTest, UnpackingReplacesExistingFiles) {
  const auto files = WriteMembers();
  const std::string package = g_ProjectDir + "p.SL";
  ASSERT_TRUE(PackProject(package, ""));
  const std::string dest = app_ / "out/";
  ::mkdir(dest.c_str(), 0777);
  WriteBytes(dest + "ATemp.dat", "old data");
  // Longer than its replacement, so writing over it without truncating would leave a tail of the
  // old text.
  WriteBytes(dest + "ZB.xml", "old xml, longer than the new one ........................");
  ASSERT_TRUE(UnpackProject(package, dest, ""));
  EXPECT_TRUE(ReadBytes(dest + "ATemp.dat") == files.at("ATemp.dat"));
  EXPECT_EQ(ReadBytes(dest + "ZB.xml"), files.at("ZB.xml"));
}

TEST_F(PackageTest, UnpackingIntoThePackagesOwnFolderMayReplaceThePackage) {
  WriteMembers();
  const std::string package = g_TempDir + "ATemp.dat";  // the package is named like a member
  // Packed elsewhere first, since ATemp.dat has to serve as a member before the package takes its
  // name. Its bytes are read before the rename replaces it.
  const std::string other = g_ProjectDir + "p.SL";
  ASSERT_TRUE(PackProject(other, ""));
  const std::string original = ReadBytes(g_TempDir + "ATemp.dat");
  ::rename(other.c_str(), package.c_str());
  // The package is source and target at once. ZB.xml comes after ATemp.dat in it, so replacing the
  // file must not cost the unpacking its data.
  ASSERT_TRUE(UnpackProject(package, g_TempDir, ""));
  EXPECT_TRUE(ReadBytes(package) == original);
}

TEST_F(PackageTest, StoredAttributesAreIgnoredAndNamesBecomeUtf8) {
  // A GBK name, stored with a read-only Unix mode and the DOS read-only and hidden bits.
  MemoryZipOutput out;
  ZipWriter writer(out, kPackageSignatures);
  writer.AddBytes("招标说明.rtf", "rtf", 1700000000);
  writer.Finish();
  std::string bytes = out.Bytes();
  // Counts back from the end: 22 bytes of end record, 46 of fixed central header and the GBK name,
  // here 12 bytes, so 80 in all. This holds only for a single entry without extra field or
  // comments.
  const std::size_t central = bytes.size() - 22 - 46 - ToGbk("招标说明.rtf").size();
  const std::uint32_t attributes = (0100400u << 16) | 0x03;
  // The external attributes are at offset 38 of the central header, low byte first. The value
  // 0x81000003 is written as 03 00 00 81.
  for (int i = 0; i < 4; ++i) bytes[central + 38 + i] = static_cast<char>((attributes >> (8 * i)) & 0xFF);
  const std::string package = app_ / "p.SL";
  WriteBytes(package, bytes);

  // A fixed umask makes the expected mode certain: 0666 without 022 is 0644. The result is kept in
  // a variable so that the old umask is restored before an assertion can end the test.
  const mode_t old = ::umask(022);
  const std::string dest = app_ / "out/";
  const bool unpacked = UnpackProject(package, dest, "");
  ::umask(old);
  ASSERT_TRUE(unpacked);
  EXPECT_EQ(ListTree(dest), std::set<std::string>{"招标说明.rtf"});
  struct stat st {};
  ASSERT_EQ(::stat((dest + "招标说明.rtf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// 0x100000000 bytes is one more than a 32-bit zip size field can hold, so the pack must fail
// rather than store a wrapped size of 0.
TEST_F(PackageTest, AMemberOf4GiBFailsAndKeepsTheOldPackage) {
  WriteMembers();
  const std::string package = g_ProjectDir + "p.SL";
  ASSERT_TRUE(PackProject(package, ""));
  const std::string old = ReadBytes(package);
  // A sparse file: it takes no room on disk.
  ASSERT_EQ(::truncate((g_TempDir + "ATemp.dat").c_str(), 0x100000000ll), 0);
  // Taken with the old package in place, so a partly written file left beside it would show.
  const auto before = ListTree(g_ProjectDir);
  EXPECT_FALSE(PackProject(package, ""));
  EXPECT_TRUE(ReadBytes(package) == old);
  EXPECT_EQ(ListTree(g_ProjectDir), before);
}

TEST_F(PackageTest, AReadOnlyPackageIsReplaced) {
  WriteMembers();
  const std::string package = g_ProjectDir + "p.SL";
  WriteBytes(package, "old package");
  // Mode 0444 denies an ordinary user opening the old file for writing, so packing cannot rely on
  // writing into it.
  ASSERT_EQ(::chmod(package.c_str(), 0444), 0);
  ASSERT_TRUE(PackProject(package, ""));
  EXPECT_EQ(EntryNames(package).size(), 6u);
}

TEST_F(PackageTest, PackingIntoAMissingFolderFails) {
  WriteMembers();
  // The missing parent folder is not created on the way to failing.
  EXPECT_FALSE(PackProject(app_ / "missing/p.SL", ""));
  EXPECT_FALSE(Exists(app_ / "missing"));
}

TEST_F(PackageTest, AFailedWriteKeepsTheOldPackage) {
  WriteMembers();
  const std::string package = g_ProjectDir + "p.SL";
  ASSERT_TRUE(PackProject(package, ""));
  const std::string old = ReadBytes(package);
  const auto before = ListTree(g_ProjectDir);
  // Changed after the first pack, so that a package replaced in part or in full would differ from
  // the old bytes.
  WriteBytes(g_TempDir + "ATemp.dat", testsupport::MixedBytes(200000, 9));
  for (std::uint64_t n : {0ull, 1ull, 100ull, 50000ull}) {
    SCOPED_TRACE(n);
    testing::SetZipFileFailAfter(n);
    // EXPECT, not ASSERT, so that the reset on the next line always runs. The setting outlives the
    // call and would otherwise make later packs fail too.
    EXPECT_FALSE(PackProject(package, ""));
    testing::SetZipFileFailAfter(std::nullopt);
    EXPECT_TRUE(ReadBytes(package) == old);
    EXPECT_EQ(ListTree(g_ProjectDir), before);
  }
}

}  // namespace
}  // namespace morvex
