// Tests of damaged and foreign container files: every read must end in one of the
// file messages, leave every list empty and the file unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "data/uMXData.h"
#include "tests/data/table_test_support.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using tabletest::EntryBytes;
using tabletest::FileBuilder;
using tabletest::Le;
using tabletest::RandomRecord;

// Builds container files from random records, damages them at chosen bytes and checks how reading
// ends. Most cases go through ExpectLoadAllFails, which demands a given message, empty lists and
// an unchanged file. Some then read a single list through TFileIO from the same path, where the
// whole records before the damage stay in the list. This text is the message expected for damaged
// structure, while wrong versions and a wrong file mark have messages of their own.
const std::string kDamaged = "文件数据已损坏！";

class BadInput : public ::testing::Test {
 protected:
  std::string Path() const { return dir_ / "ATemp.dat"; }

  // A bill item with `charges` and `contents` sub-records, as stored.
  std::string Bill(int charges, int contents) {
    // A bill is stored as its own record, a ZMQF sub-entry with its charge records of 864 bytes,
    // and a DEHL sub-entry with its content records of 704 bytes. Bill(2, 1) thus announces 1728
    // and 704 bytes.
    std::string s = RandomRecord(kTFBFXRecordLayout, 1, rng_) + EntryBytes("ZMQF", 0, 0, charges * 864);
    for (int i = 0; i < charges; ++i) s += RandomRecord(kTDEQFRecordLayout, 0, rng_);
    s += EntryBytes("DEHL", 0, 0, contents * 704);
    for (int i = 0; i < contents; ++i) s += RandomRecord(kTDEHLRecordLayout, 0, rng_);
    return s;
  }

  // A small valid project file.
  std::string ValidFile() {
    // Three directory entries of 64 bytes follow the 28-byte header, so the data begins at 28 + 3
    // * 64 = 220. Tests that patch the directory count on this order of tables.
    return FileBuilder()
        .Add("JBXX", 0, RandomRecord(kTJBXXRecordLayout, 0, rng_) + RandomRecord(kTJBXXRecordLayout, 0, rng_))
        .Add("JZGC", 1, Bill(1, 1) + Bill(0, 2))
        .Add("PHB", 1, RandomRecord(kTPHBRecordLayout, 1, rng_))
        .Build(7);
  }

  // LoadAll on `bytes` must raise `message`, leave every list empty and the file as it was.
  void ExpectLoadAllFails(const std::string& bytes, const std::string& message) {
    // The file stays at Path() afterwards, and several tests open it again there to read a single
    // list.
    testsupport::WriteBytes(Path(), bytes);
    // Created outside the try block: opening a damaged file must not fail yet, only loading it.
    TMXDataBase db(Path());
    try {
      db.LoadAll();
      ADD_FAILURE() << "LoadAll succeeded; expected " << message;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
    // Covers the tables read before the damage too, so a partly loaded project never remains.
    for (const TTableInfo& t : TMXDataBase::TableOrder())
      EXPECT_EQ(db.ListByKey(t.key)->Count(), 0) << t.key;
    EXPECT_TRUE(testsupport::ReadBytes(Path()) == bytes);
  }

  // Replaces the bytes at `offset` of `file`.
  static std::string Patch(std::string file, std::size_t offset, const std::string& bytes) {
    // The file is taken by value, so the caller's valid bytes can be patched again. The same
    // number of bytes is replaced, which keeps the positions of all that follows.
    return file.replace(offset, bytes.size(), bytes);
  }

  testsupport::TempDir dir_;
  // The seed is fixed and each test has its own generator, so the records are the same on every
  // run.
  std::mt19937 rng_{17};
};

TEST_F(BadInput, TheValidFileLoads) {
  testsupport::WriteBytes(Path(), ValidFile());
  TMXDataBase db(Path());
  db.LoadAll();
  // Proves that the undamaged file loads, so that the failures in the other tests come from the
  // damage alone.
  EXPECT_EQ(db.JBXX().Count(), 2);
  EXPECT_EQ(db.JZGC().Count(), 2);
  EXPECT_EQ(db.JZGC().Items(1)->DEHL().Count(), 2);
  EXPECT_EQ(db.PHB().Count(), 1);
}

TEST_F(BadInput, HeaderChecks) {
  const std::string valid = ValidFile();
  ExpectLoadAllFails(Patch(valid, 3, "X"), "文件标示不对！");
  ExpectLoadAllFails(Patch(valid, 0, "\x04"), "文件标示不对！");
  // The major version takes two bytes at offset 16 and the minor version the two after it, each
  // with its own message.
  ExpectLoadAllFails(Patch(valid, 16, Le<std::uint16_t>(2)), "文件大版本号不对！");
  ExpectLoadAllFails(Patch(valid, 18, Le<std::uint16_t>(1)), "文件小版本号不对！");
}

TEST_F(BadInput, MajorVersionTwoOnEveryRoad) {
  const std::string bad = Patch(ValidFile(), 16, Le<std::uint16_t>(2));
  testsupport::WriteBytes(Path(), bad);
  TFileIO io(Path());
  TJBXXDataList list;
  // One record is put in beforehand. The count of 1 after the failed read shows that the version
  // is checked before the list is cleared.
  list.Add();
  try {
    io.ReadList("JBXX", list);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "文件大版本号不对！");
  }
  EXPECT_EQ(list.Count(), 1);
  try {
    io.WriteList("JBXX", list);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "文件大版本号不对！");
  }
  TMXDataBase db(Path());
  EXPECT_THROW(db.SaveAll(), Error);
  // Neither WriteList nor SaveAll may touch a file whose version they refuse.
  EXPECT_TRUE(testsupport::ReadBytes(Path()) == bad);
  ExpectLoadAllFails(bad, "文件大版本号不对！");
}

TEST_F(BadInput, EveryPrefixOfAValidFile) {
  const std::string valid = FileBuilder()
                                .Add("JBXX", 0, RandomRecord(kTJBXXRecordLayout, 0, rng_))
                                .Add("JZGC", 1, Bill(1, 1))
                                .Add("PHBCL", 0, RandomRecord(kTPHBCLRecordLayout, 0, rng_))
                                .Build();
  // The message depends on where the cut falls: in the file mark, in a version or behind them. The
  // test therefore accepts any of the four.
  const std::set<std::string> allowed = {"文件标示不对！", "文件大版本号不对！", "文件小版本号不对！", kDamaged};
  // Runs from the empty file up to the file lacking its last byte. Even a single missing byte must
  // be noticed.
  for (std::size_t n = 0; n < valid.size(); ++n) {
    // A fresh file each time: rewriting one file would wait for its writeback.
    const std::string path = dir_ / ("prefix" + tabletest::Num(n));
    testsupport::WriteBytes(path, valid.substr(0, n));
    TMXDataBase db(path);
    try {
      db.LoadAll();
      ADD_FAILURE() << "prefix of " << n << " bytes loaded";
    } catch (const Error& e) {
      ASSERT_TRUE(allowed.count(e.what())) << n << ": " << e.what();
    }
    for (const TTableInfo& t : TMXDataBase::TableOrder())
      ASSERT_EQ(db.ListByKey(t.key)->Count(), 0) << n;
    std::filesystem::remove(path);
  }
}

TEST_F(BadInput, DirectoryChecks) {
  // An entry count that the file cannot hold.
  std::string huge = tabletest::HeaderBytes(1, 0x7FFFFFFF);
  huge.resize(100, '\0');
  ExpectLoadAllFails(huge, kDamaged);
  // The entry count takes the last four bytes of the header, at offset 24. With all bits set it
  // would be -1 as a signed number.
  ExpectLoadAllFails(Patch(ValidFile(), 24, Le<std::uint32_t>(0xFFFFFFFF)), kDamaged);

  const std::string valid = ValidFile();
  const std::int64_t length = static_cast<std::int64_t>(valid.size());
  const std::size_t jzgc = 28 + 64;  // the second entry
  struct Case {
    const char* what;
    std::int64_t offset, size;
  };
  // In the last case offset + size exceeds the largest 64-bit signed number, so a plain comparison
  // of the sum with the file length would not catch it. In the case before, the offset is valid
  // but the size is that of the whole file.
  const Case cases[] = {
      {"negative offset", -1, 0},
      {"negative size", 28 + 3 * 64, -5648},
      {"offset past the end", length + 1, 0},
      {"size past the end", 28 + 3 * 64, length},
      {"offset and size overflow", 0x7FFFFFFFFFFFFF00, 0x200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Within a directory entry the offset is at byte 32 and the size at byte 40, eight bytes each.
    ExpectLoadAllFails(Patch(Patch(valid, jzgc + 32, Le(c.offset)), jzgc + 40, Le(c.size)), kDamaged);
  }
  // A key named twice.
  ExpectLoadAllFails(Patch(valid, 28 + 2 * 64, std::string("\x04JBXX", 5)), kDamaged);
}

TEST_F(BadInput, AnEntryOfTwoAndAHalfRecords) {
  // The 432 bytes added below are half of this record.
  const std::string rec = RandomRecord(kTSSLRecordLayout, 0, rng_);
  const std::string file = FileBuilder().Add("SSL", 0, rec + rec + rec.substr(0, 432)).Build();
  ExpectLoadAllFails(file, kDamaged);
  TFileIO io(Path());
  TSSLDataList list;
  EXPECT_THROW(io.ReadList("SSL", list), EReadError);
  // A single list read keeps the two whole records that came before the damage, unlike LoadAll,
  // which empties everything.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(tabletest::RecordBytes(*list.Items(1)), rec);
}

TEST_F(BadInput, DamagedSubEntries) {
  const std::string good = Bill(2, 1) + Bill(0, 0);
  // The third bill item's charge sub-entry is the one damaged; the segment goes on.
  const std::string third = RandomRecord(kTFBFXRecordLayout, 1, rng_);
  // One charge record and an empty DEHL sub-entry. Behind a sub-entry of version 0 and size 864
  // this would complete the third bill, so each case fails through its sub-entry alone.
  const std::string tail = RandomRecord(kTDEQFRecordLayout, 0, rng_) + EntryBytes("DEHL", 0, 0, 0);
  struct Case {
    const char* what;
    std::string subEntry;
    std::string message;
  };
  // 1000 is no multiple of 864, and -864 is one but negative. Two records claim 1728 bytes where
  // one record and a sub-entry are left. The last size is right, so its version alone is refused,
  // under the name DEQF although the entry is stored as ZMQF.
  const Case cases[] = {
      {"size 1000", EntryBytes("ZMQF", 0, 0, 1000), kDamaged},
      {"size 2^40", EntryBytes("ZMQF", 0, 0, std::int64_t{1} << 40), kDamaged},
      {"negative size", EntryBytes("ZMQF", 0, 0, -864), kDamaged},
      {"records past the segment", EntryBytes("ZMQF", 0, 0, 2 * 864), kDamaged},
      {"version 1", EntryBytes("ZMQF", 1, 0, 864), "表[DEQF]的数据版本[1]高于本软件支持的版本！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = FileBuilder().Add("JSGC", 1, good + third + c.subEntry + tail).Build();
    ExpectLoadAllFails(file, c.message);
    TFileIO io(Path());
    TFBFXDataList list;
    try {
      io.ReadList("JSGC", list);
      ADD_FAILURE();
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // The two bills before the damage remain complete with their sub-records, and the unfinished
    // third one is not in the list.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->DEQF().Count(), 2);
    EXPECT_EQ(list.Items(0)->DEHL().Count(), 1);
  }
  // A quota-content sub-entry of a newer version names DEHL.
  ExpectLoadAllFails(
      FileBuilder().Add("JZGC", 1, third + EntryBytes("ZMQF", 0, 0, 0) + EntryBytes("DEHL", 3, 0, 0)).Build(),
      "表[DEHL]的数据版本[3]高于本软件支持的版本！");
  // A segment that ends inside a bill record or a sub-entry.
  ExpectLoadAllFails(FileBuilder().Add("CSXM", 1, good + third.substr(0, 100)).Build(), kDamaged);
  // The segment ends 10 bytes into the sub-entry, so not even its size can be read.
  ExpectLoadAllFails(FileBuilder().Add("CSXM", 1, good + third + EntryBytes("ZMQF", 0, 0, 0).substr(0, 10)).Build(),
                     kDamaged);
}

TEST_F(BadInput, NewerLayoutVersionsAreRefused) {
  const std::string phb = RandomRecord(kTPHBRecordLayout, 1, rng_);
  const std::string file = FileBuilder()
                               .Add("JBXX", 0, RandomRecord(kTJBXXRecordLayout, 0, rng_))
                               .Add("PHB", 3, phb.substr(0, 560))
                               .Build();
  // The JBXX table before it is valid, yet it must be empty as well after the failure.
  ExpectLoadAllFails(file, "表[PHB]的数据版本[3]高于本软件支持的版本！");
  TFileIO io(Path());
  TPHBCalDataList list;
  EXPECT_THROW(io.ReadList("PHB", list), Error);
  EXPECT_EQ(list.Count(), 0);
  // Neither of these two entries has any data, so the version must be checked even when there is
  // no record to read.
  ExpectLoadAllFails(FileBuilder().Add("ZYCL", 3, "").Build(), "表[ZYCL]的数据版本[3]高于本软件支持的版本！");
  ExpectLoadAllFails(FileBuilder().Add("JBXX", 1, "").Build(), "表[JBXX]的数据版本[1]高于本软件支持的版本！");
}

TEST_F(BadInput, AMissingFile) {
  TFileIO io(dir_ / "none.dat");
  TJBXXDataList list;
  EXPECT_THROW(io.ReadList("JBXX", list), Error);
  // Writing a list needs an existing container. It must raise an error and not create the file.
  EXPECT_THROW(io.WriteList("JBXX", list), Error);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "none.dat"));
}

}  // namespace
}  // namespace morvex
