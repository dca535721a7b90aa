// Tests of the table container file's bytes: new files, single-table writes, whole
// saves, bill segments, and the layout an outside dump (od) sees.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "data/uMXData.h"
#include "tests/data/table_test_support.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using tabletest::EntryBytes;
using tabletest::Hex;
using tabletest::Le;

// Each test writes a container through TFileIO or TMXDataBase, reads the file back as raw bytes
// and compares them with bytes or offsets worked out by hand. The layout under test is a 28-byte
// header, a directory of 64-byte entries, then the table segments in directory order with no gaps.
// The fixture gives each test its own temporary folder and one path in it, and its helpers reread
// the file on every call, so a string taken before a write is a snapshot. Numbers are
// little-endian: the write counter stands at offset 20 and the entry count at 24.
class ContainerFile : public ::testing::Test {
 protected:
  std::string Path() const { return dir_ / "ATemp.dat"; }
  std::string Bytes() const { return testsupport::ReadBytes(Path()); }
  std::string At(std::size_t offset, std::size_t n) const { return Hex(Bytes().substr(offset, n)); }

  testsupport::TempDir dir_;
};

TEST_F(ContainerFile, CreateNewWritesTheHeaderOnly) {
  auto io = TFileIO::CreateNew(Path());
  EXPECT_EQ(io->FileName(), Path());
  EXPECT_EQ(Hex(Bytes()),
            "05 4B 51 4D 58 42 00 00 00 00 00 00 00 00 00 00 "
            "01 00 00 00 01 00 00 00 00 00 00 00");
  // CreateNew replaces an existing file.
  testsupport::WriteBytes(Path(), std::string(500, 'x'));
  // The returned object is dropped at once. A result of 28 bytes shows that none of the 500 old
  // bytes stay behind the new header.
  TFileIO::CreateNew(Path());
  EXPECT_EQ(Bytes().size(), 28u);
}

TEST_F(ContainerFile, OneWriteListOfAnEmptyList) {
  auto io = TFileIO::CreateNew(Path());
  TJBXXDataList empty;
  io->WriteList("JBXX", empty);
  const std::string f = Bytes();
  // 28 header bytes plus one 64-byte entry make 92. An empty list still gets an entry, whose
  // offset points to the end of the file: 92 is 5C in hex, found at 28 + 32 = 60.
  ASSERT_EQ(f.size(), 92u);
  EXPECT_EQ(At(20, 4), "02 00 00 00");
  EXPECT_EQ(At(24, 4), "01 00 00 00");
  EXPECT_EQ(Hex(f.substr(28)), Hex(EntryBytes("JBXX", 0, 92, 0)));
  EXPECT_EQ(At(28, 5), "04 4A 42 58 58");
  EXPECT_EQ(At(60, 8), "5C 00 00 00 00 00 00 00");
}

// The directory order of a full save into a new file. The index is shared with kCurrentVersion, so
// both arrays must change together; the bill test below also relies on JZGC being at index 5.
const char* const kSaveOrder[22] = {"JBXX", "FLSZ", "GCHZ", "QTXM", "LXXM", "JZGC", "JDGC", "JSGC",
                                    "CSXM", "ZYCL", "CJHZ", "JGCL", "JGJX", "PHB",  "PHBCL", "JXTB",
                                    "JXTBCL", "FDJ", "SDJ", "DDJ", "SSL", "SSLGX"};
const int kCurrentVersion[22] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 0, 1, 0, 0, 0, 0, 0, 0};

TEST_F(ContainerFile, SaveAllOfANewDatabase) {
  TMXDataBase db(Path());
  db.SaveAll();
  const std::string f = Bytes();
  // 28 + 22 * 64 = 1436, a header and directory without any segment. The counter starts at 1 in a
  // new file and rises by one per table, which gives the 23 expected below.
  ASSERT_EQ(f.size(), 1436u);
  EXPECT_EQ(Hex(f.substr(0, 28)), Hex(tabletest::HeaderBytes(23, 22)));
  for (int i = 0; i < 22; ++i)
    EXPECT_EQ(Hex(f.substr(28 + 64 * static_cast<std::size_t>(i), 64)),
              Hex(EntryBytes(kSaveOrder[i], kCurrentVersion[i], 1436, 0)))
        << kSaveOrder[i];
}

// Fills a bill item's record with something recognisable.
void FillBill(TFBFXDataItem& item, int charges, int contents, int seed) {
  // The seed goes into every value set here, except the price, so records of bills with different
  // seeds differ and a swapped row shows up in a comparison.
  item.Data()->Code.Set("CODE" + tabletest::Num(seed));
  item.Data()->Name.Set("土方开挖" + tabletest::Num(seed));
  item.Data()->Quantity = seed * 1.5;
  for (int k = 0; k < charges; ++k) {
    TDEQFDataItem* c = item.DEQF().Items(item.DEQF().Add());
    c->Data()->Name.Set("费" + tabletest::Num(seed * 10 + k));
    c->Data()->FeeID = seed * 10 + k;
  }
  for (int k = 0; k < contents; ++k) {
    TDEHLDataItem* c = item.DEHL().Items(item.DEHL().Add());
    c->Data()->Code.Set("R" + tabletest::Num(seed * 10 + k));
    c->Data()->Price = k + 0.25;
  }
}

TEST_F(ContainerFile, SaveAllWithOneBillItem) {
  TMXDataBase db(Path());
  FillBill(*db.JZGC().Items(db.JZGC().Add()), 3, 2, 1);
  db.SaveAll();
  std::string f = Bytes();
  // The single bill adds 9648 bytes to the 1436 of an empty project. They are its 5520-byte
  // record, a 64-byte sub-entry with three charges of 864 bytes, and another sub-entry with two
  // contents of 704 bytes.
  ASSERT_EQ(f.size(), 11084u);
  // 348 is 28 + 5 * 64, the place of the sixth entry.
  EXPECT_EQ(Hex(f.substr(348, 64)), Hex(EntryBytes("JZGC", 1, 1436, 9648)));
  EXPECT_EQ(9648, 5520 + 64 + 2592 + 64 + 1408);
  for (int i = 0; i < 22; ++i) {
    if (i == 5) continue;
    // Empty tables take no bytes, so those listed before JZGC share its start, 1436, and those
    // after it point to its end, 1436 + 9648 = 11084.
    const std::int64_t offset = i < 5 ? 1436 : 11084;
    EXPECT_EQ(Hex(f.substr(28 + 64 * static_cast<std::size_t>(i), 64)),
              Hex(EntryBytes(kSaveOrder[i], kCurrentVersion[i], offset, 0)))
        << kSaveOrder[i];
  }
  // A sub-entry starts right behind the bill record, at 1436 + 5520 = 6956. Its offset field holds
  // its own position, not that of its rows, which begin 64 bytes later; its size field counts the
  // rows only. The DEHL sub-entry follows at 6956 + 64 + 2592 = 9612 by the same rule.
  EXPECT_EQ(Hex(f.substr(6956, 64)), Hex(EntryBytes("ZMQF", 0, 6956, 2592)));
  EXPECT_EQ(At(6956, 5), "04 5A 4D 51 46");
  EXPECT_EQ(At(6956 + 32, 8), "2C 1B 00 00 00 00 00 00");
  EXPECT_EQ(At(6956 + 40, 8), "20 0A 00 00 00 00 00 00");
  EXPECT_EQ(Hex(f.substr(9612, 64)), Hex(EntryBytes("DEHL", 0, 9612, 1408)));
  EXPECT_EQ(At(9612 + 32, 2), "8C 25");
  EXPECT_EQ(At(9612 + 40, 2), "80 05");
  // The records themselves, at their places.
  EXPECT_EQ(f.substr(1436, 5520), tabletest::RecordBytes(*db.JZGC().Items(0)));
  EXPECT_EQ(f.substr(6956 + 64, 864), tabletest::RecordBytes(*db.JZGC().Items(0)->DEQF().Items(0)));
  EXPECT_EQ(f.substr(9612 + 64 + 704, 704),
            tabletest::RecordBytes(*db.JZGC().Items(0)->DEHL().Items(1)));

  // Saving unchanged data again may alter only the counter, from 23 to 45 (2D in hex). Those four
  // bytes are put back before the whole files are compared.
  db.SaveAll();
  std::string again = Bytes();
  EXPECT_EQ(Hex(again.substr(20, 4)), "2D 00 00 00");
  again.replace(20, 4, f.substr(20, 4));
  EXPECT_TRUE(again == f);
}

// An outside view of the same file: od's dump of the ZMQF sub-entry.
TEST_F(ContainerFile, OutsideDumpOfASubEntry) {
  TMXDataBase db(Path());
  FillBill(*db.JZGC().Items(db.JZGC().Add()), 3, 2, 1);
  db.SaveAll();
  // The 48 bytes fill three lines of od output, 16 bytes each. The third line starts at 6956 + 32
  // = 6988 and so shows the offset and size fields together. Dumping single bytes keeps the text
  // independent of the machine's byte order.
  const testsupport::CommandResult od =
      testsupport::RunShell("od -A d -t x1 -j 6956 -N 48 " + testsupport::ShellQuote(Path()));
  ASSERT_EQ(od.exitCode, 0) << od.output;
  const std::string& out = od.output;
  EXPECT_NE(out.find("0006956 04 5a 4d 51 46 00 00 00"), std::string::npos) << out;
  EXPECT_NE(out.find("0006988 2c 1b 00 00 00 00 00 00 20 0a 00 00 00 00 00 00"),
            std::string::npos)
      << out;
}

TEST_F(ContainerFile, BillSegmentsRoundTrip) {
  {
    TMXDataBase db(Path());
    // A bill without charges or contents still writes both sub-entries: 5520 + 64 + 64 = 5648
    // bytes.
    db.CSXM().Add();
    db.SaveAll();
    EXPECT_EQ(Bytes().size(), 1436u + 5648u);
  }
  // This database is not loaded first, so its CSXM list is empty and the save drops the row stored
  // above.
  TMXDataBase db(Path());
  // The three bills take 5648, 9648 and 6512 bytes, so the reader has to find where each one ends
  // from its sub-entries and not from a fixed step.
  const int rows[3][2] = {{0, 0}, {3, 2}, {1, 0}};
  for (int i = 0; i < 3; ++i) FillBill(*db.JDGC().Items(db.JDGC().Add()), rows[i][0], rows[i][1], i);
  db.SaveAll();
  TMXDataBase fresh(Path());
  fresh.LoadAll();
  ASSERT_EQ(fresh.JDGC().Count(), 3);
  ASSERT_EQ(fresh.CSXM().Count(), 0);  // the first database's save was replaced
  for (int i = 0; i < 3; ++i) {
    const TFBFXDataItem& a = *db.JDGC().Items(i);
    const TFBFXDataItem& b = *fresh.JDGC().Items(i);
    EXPECT_EQ(tabletest::RecordBytes(a), tabletest::RecordBytes(b));
    ASSERT_EQ(b.DEQF().Count(), rows[i][0]);
    ASSERT_EQ(b.DEHL().Count(), rows[i][1]);
    for (int k = 0; k < rows[i][0]; ++k)
      EXPECT_EQ(tabletest::RecordBytes(*a.DEQF().Items(k)), tabletest::RecordBytes(*b.DEQF().Items(k)));
    for (int k = 0; k < rows[i][1]; ++k)
      EXPECT_EQ(tabletest::RecordBytes(*a.DEHL().Items(k)), tabletest::RecordBytes(*b.DEHL().Items(k)));
  }
}

// The entries of a file: (name, offset, size) in directory order.
std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> Directory(const std::string& f) {
  std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> out;
  std::uint32_t count;
  std::memcpy(&count, f.data() + 24, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    const char* e = f.data() + 28 + 64 * i;
    std::int64_t off, size;
    std::memcpy(&off, e + 32, 8);
    std::memcpy(&size, e + 40, 8);
    // The first byte of an entry is the length of the name. It is read as unsigned so that a large
    // value can't turn negative.
    out.emplace_back(std::string(e + 1, static_cast<unsigned char>(e[0])), off, size);
  }
  return out;
}

TEST_F(ContainerFile, WriteListKeepsPositionsAndMovesTheSegmentsBehind) {
  auto io = TFileIO::CreateNew(Path());
  TJBXXDataList jbxx;
  TRCJUnitDataList zycl;
  TSSLDataList ssl;
  jbxx.Add();
  zycl.Add();
  ssl.Add();
  io->WriteList("JBXX", jbxx);
  io->WriteList("ZYCL", zycl);
  io->WriteList("SSL", ssl);
  const std::string sslRecord = tabletest::RecordBytes(*ssl.Items(0));
  for (int i = 0; i < 3; ++i) jbxx.Add();
  io->WriteList("JBXX", jbxx);
  const std::string f = Bytes();
  const auto dir = Directory(f);
  ASSERT_EQ(dir.size(), 3u);
  EXPECT_EQ(std::get<0>(dir[0]), "JBXX");
  EXPECT_EQ(std::get<0>(dir[1]), "ZYCL");
  EXPECT_EQ(std::get<0>(dir[2]), "SSL");
  EXPECT_EQ(std::get<2>(dir[0]), 4 * 1120);
  // The walk repeats the layout rule: the first segment starts behind the three entries, at 28 +
  // 192 = 220, and each next one where the last ended. With four JBXX rows of 1120 bytes, ZYCL has
  // to move to 220 + 4480 = 4700.
  std::int64_t expectOffset = 28 + 64 * 3, total = 28 + 64 * 3;
  for (const auto& [name, off, size] : dir) {
    EXPECT_EQ(off, expectOffset) << name;
    expectOffset += size;
    total += size;
  }
  EXPECT_EQ(static_cast<std::int64_t>(f.size()), total);
  EXPECT_EQ(f.substr(static_cast<std::size_t>(std::get<1>(dir[2])), 864), sslRecord);
  // The counter is 5 because the new file starts at 1 and four WriteList calls follow, the rewrite
  // of JBXX included.
  EXPECT_EQ(Hex(f.substr(20, 4)), "05 00 00 00");
  // A table written by WriteList alone keeps its stored version.
  TSSLDataList back;
  io->ReadList("SSL", back);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(tabletest::RecordBytes(*back.Items(0)), sslRecord);
}

TEST_F(ContainerFile, ReadListAppendsAndIgnoresMissingKeys) {
  auto io = TFileIO::CreateNew(Path());
  TFSDDataList fdj;
  fdj.Add();
  fdj.Add();
  io->WriteList("FDJ", fdj);
  TFSDDataList list;
  list.Add();
  io->ReadList("SDJ", list);
  EXPECT_EQ(list.Count(), 1);
  io->ReadList("FDJ", list);
  ASSERT_EQ(list.Count(), 3);
  // The list held one row of its own, so the rows of FDJ land at 1 and 2, and row 2 must equal the
  // second one written.
  EXPECT_EQ(tabletest::RecordBytes(*list.Items(2)), tabletest::RecordBytes(*fdj.Items(1)));
  io->ReadList("fdj", list);  // names are case-sensitive
  EXPECT_EQ(list.Count(), 3);
}

TEST_F(ContainerFile, LongKeysAreCutTo25Bytes) {
  auto io = TFileIO::CreateNew(Path());
  const std::string key(30, 'K');
  TSSLGXDataList list;
  list.Add();
  io->WriteList(key, list);
  io->WriteList(key, list);  // replaces the cut entry instead of adding a second one
  const auto dir = Directory(Bytes());
  ASSERT_EQ(dir.size(), 1u);
  EXPECT_EQ(std::get<0>(dir[0]), std::string(25, 'K'));
  TSSLGXDataList back;
  io->ReadList(key, back);
  // WriteList cuts the key before it looks for an entry, but ReadList looks for the key as given.
  // The 30-byte key therefore finds nothing, and only its first 25 bytes lead to the row.
  EXPECT_EQ(back.Count(), 0);
  io->ReadList(std::string(25, 'K'), back);
  EXPECT_EQ(back.Count(), 1);
}

}  // namespace
}  // namespace morvex
