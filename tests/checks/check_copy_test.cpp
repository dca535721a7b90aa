// Tests of the check copy: all or nothing, and a snapshot that neither file's later
// saves change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "checks/check_copy.h"
#include "data/uMXData.h"
#include "platform/fs/atomic_file.h"
#include "tests/support/project_builder.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Runs CopyToCheckFile on real files in a temporary folder and compares bytes before and after.
// One test overwrites an older copy and then makes two calls fail, one saves project and copy in
// turn to show that they share no content, and one copies from a different file system. The
// databases are opened on the files themselves, so what is compared is what a save leaves on disk.
TEST(CheckCopyTest, CopiesAndReplacesAllOrNothing) {
  testsupport::TempDir dir;
  WriteBytes(dir / "ATemp.dat", "project bytes");
  WriteBytes(dir / "ATemp1.dat", "old copy");
  ASSERT_TRUE(CopyToCheckFile(dir / "ATemp.dat", dir / "ATemp1.dat"));
  EXPECT_EQ(ReadBytes(dir / "ATemp1.dat"), "project bytes");
  EXPECT_FALSE(CopyToCheckFile(dir / "missing.dat", dir / "ATemp1.dat"));
  EXPECT_FALSE(CopyToCheckFile(dir.path(), dir / "ATemp1.dat"));  // a folder
  EXPECT_EQ(ReadBytes(dir / "ATemp1.dat"), "project bytes");
  std::size_t entries = 0;
  // Adding the negated flag counts non-folders only: ATemp.dat and ATemp1.dat make 2, and a
  // leftover temporary file would make 3.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += !e.is_directory();
  EXPECT_EQ(entries, 2u);  // no temporary file left
}

TEST(CheckCopyTest, LaterSavesOfEitherFileLeaveTheOtherAlone) {
  testsupport::TempDir dir;
  const std::string project = dir / "ATemp.dat", copy = dir / "ATemp1.dat";
  {
    TMXDataBase db(project);
    testsupport::AddBill(db.JZGC(), "1", 1);
    db.SaveAll();
  }
  ASSERT_TRUE(CopyToCheckFile(project, copy));
  const std::string copied = ReadBytes(copy);
  EXPECT_EQ(copied, ReadBytes(project));
  {
    TMXDataBase db(project);
    db.LoadAll();
    db.JZGC().Items(0)->Data()->Total = 2;
    db.SaveAll();
  }
  EXPECT_EQ(ReadBytes(copy), copied);
  const std::string projectBytes = ReadBytes(project);
  {
    TMXDataBase db(copy);
    db.LoadAll();
    db.JZGC().Items(0)->Data()->Total = 3;
    db.SaveAll({}, /*syncToDisk=*/false);
  }
  EXPECT_EQ(ReadBytes(project), projectBytes);
  WriteFileAtomic(project, "replaced");
  EXPECT_NE(ReadBytes(copy), "replaced");
}

TEST(CheckCopyTest, CopiesAcrossFileSystems) {
  if (!std::filesystem::is_directory("/dev/shm") || ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no /dev/shm";
  testsupport::TempDir dir;
  const std::string source = "/dev/shm/morvex-check-copy-" + std::to_string(::getpid());
  // 3 << 20 is 3,145,728 bytes and the tail makes 3,145,731, so a copy that stops at a whole
  // megabyte loses "end" and fails the comparison.
  WriteBytes(source, std::string(3 << 20, 'x') + "end");
  const bool copied = CopyToCheckFile(source, dir / "ATemp1.dat");
  const std::string bytes = copied ? ReadBytes(dir / "ATemp1.dat") : "";
  // The source lies outside the temporary folder, so it is removed by hand, and before the ASSERT,
  // which would leave the test early.
  std::filesystem::remove(source);
  ASSERT_TRUE(copied);
  EXPECT_EQ(bytes, std::string(3 << 20, 'x') + "end");
}

}  // namespace
}  // namespace morvex
