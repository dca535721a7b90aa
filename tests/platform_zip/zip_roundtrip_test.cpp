// Writing archives and reading them back: methods, encryption, names, times, signatures.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/gbk.h"
#include "platform/zip/crc32.h"
#include "platform/zip/dos_time.h"
#include "platform/zip/zip_reader.h"
#include "platform/zip/zip_writer.h"
#include "tests/platform_zip/zip_test_data.h"

namespace morvex {
namespace {

using testsupport::MixedBytes;

// Builds archives in memory with ZipWriter and opens the bytes again with ZipReader through
// OpenBytes, which returns null when they are no archive under the given signatures. The reader
// must return the names, sizes, CRCs and contents that went in. Other tests look at the bytes
// themselves, change a declared size to provoke an error, or convert DOS times, which depend on
// the time zone the fixture sets.
std::unique_ptr<ZipReader> OpenBytes(const std::string& bytes, const ZipSignatures& sigs,
                                     std::string* error = nullptr) {
  return ZipReader::Open(std::make_unique<MemoryByteSource>(bytes), sigs, error);
}

class ZipRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::UseFixedTimeZone(); }
};

struct RoundTripCase {
  const char* label;
  ZipMethod method;
  std::string password;
  std::size_t size;
};

TEST_F(ZipRoundTripTest, EveryMethodSizeAndPasswordReadsBack) {
  // Size 0 covers entries without data, where a deflated or encrypted entry still has some bytes
  // of its own. The largest cases are 3145728 bytes deflated and 2097159 stored; the odd 7 and 3
  // keep a size from being a round power of two.
  const RoundTripCase cases[] = {
      {"stored empty", ZipMethod::kStored, "", 0},
      {"deflated empty", ZipMethod::kDeflated, "", 0},
      {"stored small", ZipMethod::kStored, "", 100},
      {"deflated small", ZipMethod::kDeflated, "", 100},
      {"deflated over several chunks", ZipMethod::kDeflated, "", 3u << 20},
      {"stored over several chunks", ZipMethod::kStored, "", (2u << 20) + 7},
      {"stored encrypted", ZipMethod::kStored, "ABCDefgh123456", 5000},
      {"deflated encrypted", ZipMethod::kDeflated, "ABCDefgh123456", 5000},
      {"deflated encrypted empty", ZipMethod::kDeflated, "pw", 0},
      {"deflated encrypted large", ZipMethod::kDeflated, "pw", (1u << 20) + 3},
  };
  for (const ZipSignatures& sigs : {kStandardZipSignatures, kPackageSignatures}) {
    for (const RoundTripCase& c : cases) {
      SCOPED_TRACE(c.label);
      // The size is also the seed, so a failing case produces the same bytes on the next run.
      const std::string data = MixedBytes(c.size, static_cast<std::uint32_t>(c.size));
      MemoryZipOutput out;
      ZipWriter writer(out, sigs, c.password);
      writer.AddBytes("first.bin", data, 1700000000, c.method);
      writer.AddBytes("second.txt", "second", 1700000000, c.method);
      writer.Finish();

      std::string error;
      std::unique_ptr<ZipReader> reader = OpenBytes(out.Bytes(), sigs, &error);
      ASSERT_NE(reader, nullptr) << error;
      ASSERT_EQ(reader->Entries().size(), 2u);
      // Refers into the reader's own list, so the reader must outlive it.
      const ZipEntry& e = reader->Entries()[0];
      EXPECT_EQ(e.name, "first.bin");
      EXPECT_EQ(e.uncompressedSize, data.size());
      EXPECT_EQ(e.crc32, Crc32::Of(data));
      // The entry holds the number from the archive, 0 for stored and 8 for deflated. Empty data
      // keeps the method that was asked for.
      EXPECT_EQ(e.method, c.method == ZipMethod::kStored ? 0 : 8);
      EXPECT_EQ(e.IsEncrypted(), !c.password.empty());
      EXPECT_FALSE(e.IsLinkOrDevice());

      std::string back;
      ASSERT_EQ(reader->ReadEntry(e, c.password, back), ZipEntryError::kNone);
      EXPECT_TRUE(back == data);
      ASSERT_NE(reader->FindEntry("second.txt"), nullptr);
      ASSERT_EQ(reader->ReadEntry(*reader->FindEntry("second.txt"), c.password, back),
                ZipEntryError::kNone);
      EXPECT_EQ(back, "second");

      if (!c.password.empty()) {
        EXPECT_EQ(reader->ReadEntry(e, "", back), ZipEntryError::kNeedsPassword);
        EXPECT_NE(reader->ReadEntry(e, c.password + "x", back), ZipEntryError::kNone);
        // `back` held "second" from the read above, so this shows that a failed read empties the
        // output instead of leaving old data in it.
        EXPECT_TRUE(back.empty());
      }
    }
  }
}

TEST_F(ZipRoundTripTest, SignaturesMustMatch) {
  MemoryZipOutput out;
  ZipWriter writer(out, kPackageSignatures);
  writer.AddBytes("a.txt", "a", 1700000000);
  writer.Finish();
  // Just the two letters differ from a standard local header, which starts with PK followed by the
  // same 3 and 4.
  EXPECT_EQ(out.Bytes().substr(0, 4), std::string("SL\x03\x04", 4));
  EXPECT_EQ(OpenBytes(out.Bytes(), kStandardZipSignatures), nullptr);
  EXPECT_NE(OpenBytes(out.Bytes(), kPackageSignatures), nullptr);
}

TEST_F(ZipRoundTripTest, EmptyArchiveIsAnEndRecordOnly) {
  MemoryZipOutput out;
  ZipWriter writer(out, kPackageSignatures);
  writer.Finish();
  // An end record without a comment is 22 bytes long; with no entries nothing comes before it.
  EXPECT_EQ(out.Bytes().size(), 22u);
  std::unique_ptr<ZipReader> reader = OpenBytes(out.Bytes(), kPackageSignatures);
  ASSERT_NE(reader, nullptr);
  EXPECT_TRUE(reader->Entries().empty());
}

TEST_F(ZipRoundTripTest, NamesAreGbkUnlessTheyHaveNoGbkForm) {
  const std::string gbkName = "招标说明/填表须知.rtf";
  const std::string utf8Name = "emoji-\xF0\x9F\x98\x80.txt";  // U+1F600 has no GBK form
  MemoryZipOutput out;
  ZipWriter writer(out, kStandardZipSignatures);
  writer.AddBytes(gbkName, "g", 1700000000);
  writer.AddBytes(utf8Name, "u", 1700000000);
  writer.Finish();
  std::unique_ptr<ZipReader> reader = OpenBytes(out.Bytes(), kStandardZipSignatures);
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(reader->Entries().size(), 2u);
  EXPECT_EQ(reader->Entries()[0].rawName, ToGbk(gbkName));
  // Bit 11 of the flags, 0x800, marks a name stored as UTF-8. It must be clear for the GBK name,
  // and `name` is UTF-8 in both cases.
  EXPECT_EQ(reader->Entries()[0].flags & 0x800, 0);
  EXPECT_EQ(reader->Entries()[0].name, gbkName);
  EXPECT_EQ(reader->Entries()[1].rawName, utf8Name);
  EXPECT_NE(reader->Entries()[1].flags & 0x800, 0);
  EXPECT_EQ(reader->Entries()[1].name, utf8Name);
}

TEST_F(ZipRoundTripTest, DeflatedDataBeyondTheDeclaredSizeIsRefused) {
  const std::string data(100000, 'x');
  MemoryZipOutput out;
  ZipWriter writer(out, kStandardZipSignatures);
  writer.AddBytes("big.txt", data, 1700000000);
  writer.Finish();
  std::string bytes = out.Bytes();
  // Declare 1000 bytes in the central directory (offset 24 of the only record).
  const std::size_t central = bytes.size() - 22 - 46 - 7;
  // Confirms the offset sum: 22 bytes of end record, 46 of fixed central header and 7 for
  // "big.txt" lie between the record's start and the end of the archive.
  ASSERT_EQ(bytes.substr(central, 4), std::string("PK\x01\x02", 4));
  // The size is little-endian: 1000 is 0x3E8, so the bytes are E8 03 00 00.
  bytes[central + 24] = static_cast<char>(1000 & 0xFF);
  bytes[central + 25] = static_cast<char>(1000 >> 8);
  bytes[central + 26] = 0;
  bytes[central + 27] = 0;
  std::unique_ptr<ZipReader> reader = OpenBytes(bytes, kStandardZipSignatures);
  ASSERT_NE(reader, nullptr);
  std::size_t produced = 0;
  const ZipEntryError error = reader->Decode(
      reader->Entries()[0], "", [&produced](const unsigned char*, std::size_t n) {
        produced += n;
        return true;
      });
  EXPECT_EQ(error, ZipEntryError::kSizeMismatch);
  // One byte past the declared 1000 is enough to notice the excess, so decoding must stop there
  // and not hand out all 100000.
  EXPECT_LE(produced, 1001u);
}

TEST_F(ZipRoundTripTest, DosTimesKeepTwoSecondStepsAndClampTheirRange) {
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so month 2 is March. An isdst of -1 lets mktime
  // work out daylight saving itself.
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 15;
  tm.tm_hour = 13;
  tm.tm_min = 45;
  tm.tm_sec = 31;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  const DosDateTime dos = ToDosDateTime(t);
  EXPECT_EQ(dos.date, ((2024 - 1980) << 9) | (3 << 5) | 15);
  // The seconds field holds pairs: 31 / 2 gives 15, which reads back as 30. Hence the t - 1 below.
  EXPECT_EQ(dos.time, (13 << 11) | (45 << 5) | 15);
  EXPECT_EQ(FromDosDateTime(dos), t - 1);

  // In the fixed zone this is 08:00 on 1 January 1970. Dates before 1980 become 1 January 1980 at
  // midnight, so the hour is dropped too.
  const DosDateTime early = ToDosDateTime(0);  // 1970
  EXPECT_EQ(early.date, (1 << 5) | 1);
  EXPECT_EQ(early.time, 0);
  tm = {};
  tm.tm_year = 2150 - 1900;
  tm.tm_mday = 1;
  tm.tm_isdst = -1;
  const DosDateTime late = ToDosDateTime(std::mktime(&tm));
  // Seven bits of year end at 1980 + 127 = 2107, so 2150 becomes 31 December 2107.
  EXPECT_EQ(late.date, (127 << 9) | (12 << 5) | 31);
}

}  // namespace
}  // namespace morvex
