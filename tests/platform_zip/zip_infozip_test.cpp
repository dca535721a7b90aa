// Our archives checked with Info-ZIP's unzip, and archives made by zip read by us.
#include <gtest/gtest.h>

#include <string>

#include "platform/zip/zip_output.h"
#include "platform/zip/zip_reader.h"
#include "platform/zip/zip_writer.h"
#include "tests/platform_zip/zip_test_data.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::MixedBytes;
using testsupport::ReadBytes;
using testsupport::RunShell;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Exchanges archives with the Info-ZIP command line tools in both directions. The samples are
// written to a temporary folder; then either our writer packs them and unzip tests, lists and
// extracts the result, or zip packs them and ZipReader decodes the entries. Contents are compared
// with the sample files on disk, so neither side is checked against itself alone.
class InfoZipTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::UseFixedTimeZone(); }

  // Writes a.bin (large, mixed), b.txt (small) and empty.txt into `folder`.
  void WriteSamples(const std::string& folder) {
    // The names are appended directly, so `folder` must end with a separator.
    WriteBytes(folder + "a.bin", MixedBytes(700000, 7));
    WriteBytes(folder + "b.txt", "hello zip\n");
    WriteBytes(folder + "empty.txt", "");
  }
};

TEST_F(InfoZipTest, UnzipAcceptsOurArchives) {
  TempDir dir;
  WriteSamples(dir.path());
  for (const std::string password : {"", "Pw1234abcdXYZ9"}) {
    for (ZipMethod method : {ZipMethod::kStored, ZipMethod::kDeflated}) {
      SCOPED_TRACE("password '" + password + (method == ZipMethod::kStored ? "', stored" : "', deflated"));
      const std::string archive = dir / "ours.zip";
      {
        // The block ends before unzip runs, so the archive is complete and in place by then.
        // Finish has to come before Commit, since it completes the archive that Commit publishes.
        // Later rounds replace the file of the round before.
        AtomicZipFile file(archive);
        ZipWriter writer(file, kStandardZipSignatures, password);
        for (const char* name : {"a.bin", "b.txt", "empty.txt"}) writer.AddFile(name, dir / name, method);
        writer.AddBytes("sub/中文.txt", "中文内容", 1700000000, method);
        writer.Finish();
        file.Commit();
      }
      // Without -P unzip would stop and ask for the password of an encrypted entry.
      const std::string pw = password.empty() ? "" : " -P " + ShellQuote(password);
      const auto test = RunShell("unzip -t" + pw + " " + ShellQuote(archive));
      EXPECT_EQ(test.exitCode, 0) << test.output;
      EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;
      const auto list = RunShell("unzip -Z1 " + ShellQuote(archive));
      EXPECT_EQ(list.exitCode, 0);
      // The comparison stops at "sub/", so it does not depend on how unzip prints the Chinese file
      // name.
      EXPECT_EQ(list.output.substr(0, list.output.find("sub/")), "a.bin\nb.txt\nempty.txt\n");
      const auto content = RunShell("unzip -p" + pw + " " + ShellQuote(archive) + " a.bin");
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing 700000 bytes of binary data.
      EXPECT_TRUE(content.output == ReadBytes(dir / "a.bin"));
    }
  }
}

struct ZipToolCase {
  const char* label;
  std::string command;  // run in the sample folder, writes x.zip
  std::string password;
  bool dataDescriptor;
};

TEST_F(InfoZipTest, WeReadArchivesMadeByZip) {
  // A pipe can't be rewound to fill in the CRC and sizes, so zip puts them in a descriptor behind
  // the data. The encrypted case is expected to carry descriptors too.
  const ZipToolCase cases[] = {
      {"zip -6", "zip -q -6 x.zip a.bin b.txt empty.txt", "", false},
      {"zip -0", "zip -q -0 x.zip a.bin b.txt empty.txt", "", false},
      {"zip into a pipe", "zip -q - a.bin b.txt empty.txt | cat > x.zip", "", true},
      {"zip -P", "zip -q -P pw x.zip a.bin b.txt empty.txt", "pw", true},
  };
  for (const ZipToolCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    WriteSamples(dir.path());
    // The shell binds a pipe tighter than &&, so in the piped case cat also runs after the cd and
    // x.zip lands in the sample folder.
    const auto made = RunShell("cd " + ShellQuote(dir.path()) + " && " + c.command);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    std::string error;
    std::unique_ptr<ZipReader> reader =
        ZipReader::OpenFile(dir / "x.zip", kStandardZipSignatures, &error);
    ASSERT_NE(reader, nullptr) << error;
    ASSERT_EQ(reader->Entries().size(), 3u);
    for (const ZipEntry& e : reader->Entries()) {
      SCOPED_TRACE(e.name);
      // Bit 3 of the flags, value 8, announces a data descriptor.
      EXPECT_EQ((e.flags & 8) != 0, c.dataDescriptor);
      std::string bytes;
      ASSERT_EQ(reader->ReadEntry(e, c.password, bytes), ZipEntryError::kNone);
      EXPECT_TRUE(bytes == ReadBytes(dir / e.name));
      if (!c.password.empty()) {
        // A wrong password passes the one-byte check of traditional encryption once
        // in 256 tries; only the CRC of the data catches it then, and an empty entry
        // has no data to check.
        if (e.uncompressedSize != 0) {
          EXPECT_NE(reader->ReadEntry(e, "bad", bytes), ZipEntryError::kNone);
        }
        // A missing password is reported by its own code, for the empty entry as well.
        EXPECT_EQ(reader->ReadEntry(e, "", bytes), ZipEntryError::kNeedsPassword);
      }
    }
  }
}

}  // namespace
}  // namespace morvex
