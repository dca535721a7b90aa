// Tests of the streaming atomic file writer that saves the container file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

// Checks that AtomicFileWriter makes a new file appear whole or not at all. Pieces go in through
// Write and WriteKept, and the target changes at Commit. A writer that is dropped or fails before
// that must leave the old file and no temporary one, which the tests prove by comparing all bytes
// and listing the folder. The failure limit set by SetAtomicWriteFailAfter lives outside the
// fixture and has to be reset after use.
class AtomicWriter : public ::testing::Test {
 protected:
  // Resets the limit here as well, so that a test that stops early cannot make the writers of
  // later tests fail.
  ~AtomicWriter() override { testing::SetAtomicWriteFailAfter(std::nullopt); }
  // Lists hidden names too, so a leftover temporary or scratch file shows up in the comparison.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      names.insert(e.path().filename().string());
    return names;
  }
  testsupport::TempDir dir_;
};

TEST_F(AtomicWriter, StreamsPiecesOfAnySize) {
  const std::string path = dir_ / "f.dat";
  std::string expected;
  {
    AtomicFileWriter w(path);
    for (int i = 0; i < 300; ++i) {
      // The sizes jump around below 5000 and include an empty piece: i = 0 gives 0 bytes, 135
      // gives 4995 and 136 gives 5032 % 5000 = 32.
      const std::string piece(static_cast<std::size_t>(i * 37 % 5000), static_cast<char>('a' + i % 26));
      w.Write(piece);
      expected += piece;
    }
    const std::string large(3 << 20, 'L');  // bigger than the buffer
    w.Write(large);
    expected += large;
    w.Write("end");
    expected += "end";
    EXPECT_FALSE(std::filesystem::exists(path));  // nothing is visible before Commit
    // Commit runs inside the block, so the writer is already destroyed when the file and the
    // folder are examined.
    w.Commit();
  }
  EXPECT_TRUE(testsupport::ReadBytes(path) == expected);
  EXPECT_EQ(Entries(), std::set<std::string>{"f.dat"});
}

TEST_F(AtomicWriter, KeptPiecesKeepTheirPlaceAmongCopiedOnes) {
  // Records as a list saves them: thousands of kept pieces (more than one system call
  // takes, more than one flush holds) between small copied ones and large ones.
  std::vector<std::string> records;
  // Records of 700 to 1599 bytes, about 5.6 million bytes together. They are all built before the
  // writer starts and not touched until Commit, because kept pieces have to stay in place.
  for (int i = 0; i < 5000; ++i)
    records.emplace_back(static_cast<std::size_t>(700 + i % 900), static_cast<char>('A' + i % 26));
  const std::string path = dir_ / "f.dat";
  std::string expected;
  AtomicFileWriter w(path, /*syncToDisk=*/false);
  for (int i = 0; i < 5000; ++i) {
    if (i % 7 == 0) {
      // This string is gone at the end of the block, long before Commit, so Write must not hold on
      // to the caller's bytes. The same goes for the large piece below.
      const std::string header = "#" + std::to_string(i);
      w.Write(header);
      expected += header;
    }
    // One piece of a little over 1 MiB in the middle. It must not overtake the kept pieces still
    // waiting before it.
    if (i == 2500) {
      const std::string large((1 << 20) + 5, 'L');
      w.Write(large);
      expected += large;
    }
    w.WriteKept(records[static_cast<std::size_t>(i)]);
    expected += records[static_cast<std::size_t>(i)];
  }
  w.Commit();
  EXPECT_TRUE(testsupport::ReadBytes(path) == expected);
}

TEST_F(AtomicWriter, AReusedScratchFileBecomesTheTargetWithOnlyTheNewBytes) {
  const std::string path = dir_ / "f.dat", scratch = dir_ / ".scratch";
  testsupport::WriteBytes(path, "old");
  testsupport::WriteBytes(scratch, std::string(100000, 's'));  // longer than the new content
  struct stat before {};
  ASSERT_EQ(::stat(scratch.c_str(), &before), 0);
  {
    AtomicFileWriter w(path, /*syncToDisk=*/false, scratch);
    w.Write("new");
    w.WriteKept(std::string_view("content"));
    w.Commit();
  }
  EXPECT_EQ(testsupport::ReadBytes(path), "newcontent");
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // The same inode as the scratch file had shows that the scratch file itself was renamed to the
  // target. The exact content above shows that nothing of its 100,000 old bytes was left at the
  // end.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(Entries(), std::set<std::string>{"f.dat"});

  // A scratch file with another link is never written over; an abandoned writer removes
  // the scratch file it took.
  testsupport::WriteBytes(scratch, "shared");
  // Both names now lead to the same file, so writing into the scratch file would change "other" as
  // well.
  ASSERT_EQ(::link(scratch.c_str(), (dir_ / "other").c_str()), 0);
  {
    AtomicFileWriter w(path, /*syncToDisk=*/false, scratch);
    w.Write("again");
    w.Commit();
  }
  EXPECT_EQ(testsupport::ReadBytes(path), "again");
  EXPECT_EQ(testsupport::ReadBytes(dir_ / "other"), "shared");
  // Removed so that the folder listing below has to show the target alone.
  std::filesystem::remove(dir_ / "other");
  { AtomicFileWriter w(path, /*syncToDisk=*/false, scratch); }
  // The writer in the line above was dropped without Commit, so neither the scratch file nor a
  // temporary one may remain.
  EXPECT_EQ(Entries(), std::set<std::string>{"f.dat"});
  EXPECT_EQ(testsupport::ReadBytes(path), "again");
}

TEST_F(AtomicWriter, AReusedFileHoldingMostOfTheNewContentEndsExactlyWithIt) {
  // The new content: a small header through the buffer, then 3,000 kept records of
  // 700 to 5,600 bytes, more than one writev and one flush. The scratch file holds an
  // earlier version of it, changed in the ways a later save differs.
  std::vector<std::string> records;
  // The sizes run from 700 to 5,600 in eight steps. 375 rounds of 25,200 bytes make 9,450,000
  // bytes, plus the 8 of the header.
  for (int i = 0; i < 3000; ++i)
    records.push_back(std::string(700 + i % 8 * 700, static_cast<char>('a' + i % 26)));
  const std::string header = "HEAD0001";
  std::string content = header;
  for (const std::string& r : records) content += r;

  struct Variant {
    const char* name;
    std::string old;
  };
  std::string changedHere = content;
  // The header takes bytes 0 to 7, so offset 3 changes the header and offset 9 the first record.
  // The other two fall in the middle and on the very last byte.
  for (std::size_t at : {std::size_t{3}, std::size_t{9}, content.size() / 2, content.size() - 1})
    changedHere[at] = '#';
  // The last record has 5,600 bytes, so cutting off 1,234 ends inside it. The shifted variant puts
  // every byte in a different place although the content is nearly the same.
  std::vector<Variant> variants = {
      {"the same bytes", content},
      {"a few bytes changed, in the header, the first, a middle and the last record", changedHere},
      {"longer", content + std::string(5000, 'x')},
      {"shorter, ending inside a record", content.substr(0, content.size() - 1234)},
      {"shifted by one byte", "X" + content},
      {"empty", ""},
  };
  const std::string path = dir_ / "f.dat", scratch = dir_ / ".scratch";
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    // Commit turns the scratch file into the target, so each variant needs a new one.
    testsupport::WriteBytes(scratch, v.old);
    {
      AtomicFileWriter w(path, /*syncToDisk=*/false, scratch);
      // The exact final size is announced here. Wrong sizes are covered by the next test.
      w.Reserve(content.size());
      w.Write(header);
      for (const std::string& r : records) w.WriteKept(r);
      w.Commit();
    }
    EXPECT_TRUE(testsupport::ReadBytes(path) == content);
    EXPECT_EQ(Entries(), std::set<std::string>{"f.dat"});
  }
}

TEST_F(AtomicWriter, AReservedSizeNeverChangesTheFileSize) {
  // The file holds what was written, whether the reservation was larger or smaller.
  for (const unsigned long long reserved : {0ull, 10ull, 1ull << 20, 16ull << 20}) {
    const std::string path = dir_ / "f.dat";
    AtomicFileWriter w(path);
    w.Reserve(reserved);
    w.Write(std::string(70000, 'r'));
    w.Commit();
    // 70,000 bytes were written. Reservations of 0 and 10 are too small and those of 1 and 16 MiB
    // too large, and neither may show in the size.
    EXPECT_EQ(std::filesystem::file_size(path), 70000u) << reserved;
  }
}

TEST_F(AtomicWriter, AnUncommittedWriterLeavesTheOldFile) {
  const std::string path = dir_ / "f.dat";
  testsupport::WriteBytes(path, "old");
  {
    AtomicFileWriter w(path);
    // The block ends without Commit, so the destructor has to discard these 2 MiB.
    w.Write(std::string(2 << 20, 'n'));
  }
  EXPECT_EQ(testsupport::ReadBytes(path), "old");
  EXPECT_EQ(Entries(), std::set<std::string>{"f.dat"});
}

TEST_F(AtomicWriter, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  const std::string path = dir_ / "f.dat";
  testsupport::WriteBytes(path, "old");
  // A full pass would write 3,145,728 + 10,000,000 bytes, more than the highest limit, so each
  // pass must fail. The highest limit, 4,194,311, lies beyond the large piece and so among the
  // kept ones.
  for (std::size_t failAfter : {std::size_t{0}, std::size_t{5}, std::size_t{(1 << 20) + 3},
                                std::size_t{(4 << 20) + 7}}) {
    testing::SetAtomicWriteFailAfter(failAfter);
    // The writer lives inside the checked block. It is therefore destroyed by the exception before
    // the folder is examined.
    EXPECT_THROW(
        {
          AtomicFileWriter w(path, /*syncToDisk=*/false);
          w.Write(std::string(3 << 20, 'x'));
          const std::string kept(5000, 'k');
          for (int i = 0; i < 2000; ++i) w.WriteKept(kept);
          w.Commit();
        },
        Error)
        << failAfter;
    EXPECT_EQ(testsupport::ReadBytes(path), "old");
    EXPECT_EQ(Entries(), std::set<std::string>{"f.dat"});
  }
  testing::SetAtomicWriteFailAfter(std::nullopt);
}

TEST_F(AtomicWriter, KeepsPermissionsAndRefusesFolders) {
  const std::string path = dir_ / "f.dat";
  testsupport::WriteBytes(path, "old");
  ::chmod(path.c_str(), 0640);
  // The target is replaced by another file, so the writer has to carry the old mode 0640 over to
  // it.
  AtomicFileWriter w(path, /*syncToDisk=*/false);
  w.Write("new");
  w.Commit();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(testsupport::ReadBytes(path), "new");
  // The constructor itself refuses a folder as target, and below it a path whose parent folder
  // does not exist, so a caller learns of it before writing anything.
  EXPECT_THROW(AtomicFileWriter(dir_.path()), Error);
  EXPECT_THROW(AtomicFileWriter(dir_ / "missing/f.dat"), Error);
}

}  // namespace
}  // namespace morvex
