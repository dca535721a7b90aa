// The all-or-nothing archive file: replaced whole, or kept when writing fails.
#include "platform/zip/zip_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/error.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Checks that an archive file appears whole or not at all. Bytes go to AtomicZipFile by Write and
// WriteAt, and the target changes at Commit; without it, or after a failed write, the old content
// stays. FileCount shows leftovers: a count of 1 means that the target is alone in its folder.
std::size_t FileCount(const std::string& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(AtomicZipFileTest, CommitReplacesEvenAReadOnlyTarget) {
  TempDir dir;
  const std::string target = dir / "p.SL";
  WriteBytes(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  {
    AtomicZipFile file(target);
    file.Write("new bytes", 9);
    // Patches the first byte in place: "new bytes" becomes "New bytes", and the position stays at
    // 9.
    file.WriteAt(0, "N", 1);
    EXPECT_EQ(file.Position(), 9u);
    file.Commit();
  }
  EXPECT_EQ(ReadBytes(target), "New bytes");
  EXPECT_EQ(FileCount(dir.path()), 1u);
}

TEST(AtomicZipFileTest, WithoutCommitTheTargetStaysAndNoTemporaryFileIsLeft) {
  TempDir dir;
  const std::string target = dir / "p.SL";
  WriteBytes(target, "old");
  {
    AtomicZipFile file(target);
    file.Write("new", 3);
  }
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(FileCount(dir.path()), 1u);
}

TEST(AtomicZipFileTest, AFailedWriteThrowsAndKeepsTheTarget) {
  TempDir dir;
  const std::string target = dir / "p.SL";
  WriteBytes(target, "old");
  // The first write brings the total to 3 bytes, within the limit of 5; the second would make it 7
  // and throws.
  testing::SetZipFileFailAfter(5);
  {
    AtomicZipFile file(target);
    file.Write("abc", 3);
    EXPECT_THROW(file.Write("defg", 4), Error);
  }
  // The limit isn't tied to one file object, so it must be lifted for later tests.
  testing::SetZipFileFailAfter(std::nullopt);
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(FileCount(dir.path()), 1u);
}

TEST(AtomicZipFileTest, AMissingFolderThrows) {
  TempDir dir;
  EXPECT_THROW(AtomicZipFile(dir / "missing/p.SL"), Error);
}

TEST(AtomicZipFileTest, NewFilesGetTheDefaultPermissions) {
  TempDir dir;
  // With this mask a default mode of 0666 becomes 0644. The mask belongs to the whole process and
  // is restored below.
  const mode_t old = ::umask(022);
  {
    AtomicZipFile file(dir / "p.SL");
    file.Commit();
  }
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "p.SL").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
}  // namespace morvex
