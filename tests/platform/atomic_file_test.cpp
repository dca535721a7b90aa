// Tests of the all-or-nothing file replacement and the whole-file reader.
#include "platform/fs/atomic_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <string>

#include "platform/error.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// These tests run the atomic writer and the whole-file readers on real files in a TempDir that
// each test makes for itself. Write failures are injected through SetAtomicWriteFailAfter, whose
// limit stays set after the call that meets it. The guard therefore sets the limit for one block
// and clears it when the block ends, also when an exception passes through. After a failed write
// the tests look at the bytes of the target and at the folder's entries, so a leftover temporary
// file shows up too.
class FailAfterGuard {
 public:
  explicit FailAfterGuard(std::size_t n) { testing::SetAtomicWriteFailAfter(n); }
  ~FailAfterGuard() { testing::SetAtomicWriteFailAfter(std::nullopt); }
};

TEST(AtomicFileTest, CreatesAndReplaces) {
  TempDir dir;
  // The length is given because a plain literal would end at the NUL: 5 letters, the NUL and the
  // "x" make 7 bytes.
  WriteFileAtomic(dir / "a.ini", std::string("first\0x", 7));
  EXPECT_EQ(ReadBytes(dir / "a.ini"), std::string("first\0x", 7));
  WriteFileAtomic(dir / "a.ini", "second");
  EXPECT_EQ(ReadBytes(dir / "a.ini"), "second");
  WriteFileAtomic(dir / "a.ini", "");
  EXPECT_EQ(ReadBytes(dir / "a.ini"), "");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"a.ini"});
}

TEST(AtomicFileTest, KeepsThePermissionsOfTheReplacedFile) {
  TempDir dir;
  WriteBytes(dir / "a.ini", "old");
  ASSERT_EQ(chmod((dir / "a.ini").c_str(), 0640), 0);
  WriteBytes(dir / "a.ini", "new");
  struct stat st {};
  ASSERT_EQ(stat((dir / "a.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(AtomicFileTest, FailureLeavesTheOldFileAndNoTemporaryFile) {
  const std::string old("old \xB2\xE2 bytes\r\n", 15);
  // A limit of 0 fails at once and 3 fails inside the text. 1000 is more than the 42 bytes of the
  // new text, yet an error is still expected, so this round covers a failure after all the bytes
  // are out.
  for (std::size_t failAfter : {0u, 3u, 1000u}) {
    TempDir dir;
    WriteBytes(dir / "Config.ini", old);
    {
      FailAfterGuard guard(failAfter);
      // A catch block is used instead of EXPECT_THROW because the message must name the target
      // path.
      try {
        WriteFileAtomic(dir / "Config.ini", "a new text that is longer than the old one");
        ADD_FAILURE() << "no error after " << failAfter << " bytes";
      } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(dir / "Config.ini"), std::string::npos) << e.what();
      }
    }
    EXPECT_EQ(ReadBytes(dir / "Config.ini"), old);
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"Config.ini"});
  }
}

TEST(AtomicFileTest, FailureOnANewFileLeavesNothing) {
  TempDir dir;
  {
    FailAfterGuard guard(2);
    EXPECT_THROW(WriteFileAtomic(dir / "new.ini", "abcdef"), Error);
  }
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(AtomicFileTest, MissingFolderAndFolderTarget) {
  TempDir dir;
  try {
    WriteFileAtomic(dir / "missing/a.ini", "x");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("missing/a.ini"), std::string::npos) << e.what();
  }
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  // A folder as the target must raise an error and stay in place, with no temporary file beside
  // it.
  EXPECT_THROW(WriteFileAtomic(dir / "sub", "x"), Error);
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"sub"});
}

TEST(AtomicFileTest, ReadFileBytes) {
  TempDir dir;
  EXPECT_FALSE(ReadFileBytes(dir / "missing").has_value());
  EXPECT_FALSE(ReadFileBytes(dir.path()).has_value());  // a folder
  // Opening a FIFO for reading normally blocks until a writer comes, and there is none here, so a
  // reader that simply opened the path would hang the test.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(ReadFileBytes(dir / "fifo").has_value());  // and no hang
  // The size is 196,625 bytes, three blocks of 64 KiB and 17 more, so a reader that stops after
  // one block or drops a short tail fails. As 7 is odd, the pattern runs through all 256 byte
  // values, NUL and line ends included.
  std::string big(3 * 65536 + 17, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  WriteBytes(dir / "big", big);
  EXPECT_EQ(ReadFileBytes(dir / "big"), big);
}

TEST(AtomicFileTest, ReadFilePrefix) {
  TempDir dir;
  // The start value -1 is neither an errno nor 0, so the checks below show that the call really
  // set it.
  int error = -1;
  EXPECT_FALSE(ReadFilePrefix(dir / "missing", 10, &error).has_value());
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(ReadFilePrefix(dir.path(), 10, &error).has_value());  // a folder
  // Error 0 with no content means that no system error is reported: the path is there but is not a
  // regular file.
  EXPECT_EQ(error, 0);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(ReadFilePrefix(dir / "fifo", 10, &error).has_value());  // and no hang
  EXPECT_EQ(error, 0);
  std::string big(3 * 65536 + 17, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  WriteBytes(dir / "big", big);
  EXPECT_EQ(ReadFilePrefix(dir / "big", 5), big.substr(0, 5));
  EXPECT_EQ(ReadFilePrefix(dir / "big", big.size()), big);
  EXPECT_EQ(ReadFilePrefix(dir / "big", big.size() + 1), big);
  WriteBytes(dir / "empty", "");
  EXPECT_EQ(ReadFilePrefix(dir / "empty", 10), "");
  // A file whose size the kernel does not know ahead (as /proc's) is read to the limit.
  EXPECT_EQ(ReadFilePrefix("/proc/self/status", 4)->substr(0, 4), "Name");
  EXPECT_GT(ReadFilePrefix("/proc/self/status", 1 << 20)->size(), 100u);
}

TEST(AtomicFileTest, ReadFailureReasonNamesWhatWentWrong) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  // A folder and a FIFO both come back with error 0, so ReadFailureReason needs the path as well
  // to tell them apart.
  struct Case {
    std::string path;
    std::string reason;
  } const cases[] = {
      {dir / "missing", std::strerror(ENOENT)},
      {dir.path(), std::strerror(EISDIR)},
      {dir / "fifo", "不是普通文件"},
  };
  for (const Case& c : cases) {
    int error = -1;
    ASSERT_FALSE(ReadFilePrefix(c.path, 10, &error).has_value()) << c.path;
    EXPECT_EQ(ReadFailureReason(c.path, error), c.reason) << c.path;
  }
}

}  // namespace
}  // namespace morvex
