// Tests of the record-layout versions: sizes, the version rule and the upgrades of
// older records, from single records up to whole segments in a container file.
#include <gtest/gtest.h>

#include <random>

#include "data/uMXData.h"
#include "tests/data/table_test_support.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using tabletest::FileBuilder;
using tabletest::Hex;
using tabletest::RandomRecord;

// Walks the chain of TRCJUnit layouts from version 2 down to 0, where Previous is null. Versions 1
// and 2 are both 1024 bytes long, so only the stored version number can tell them apart.
TEST(LayoutVersions, ChainsAndSizes) {
  TRCJUnitVerControlVer2 rcj;
  EXPECT_EQ(rcj.Version(), 2);
  EXPECT_EQ(rcj.RecordSize(), 1024);
  ASSERT_NE(rcj.Previous(), nullptr);
  EXPECT_EQ(rcj.Previous()->Version(), 1);
  EXPECT_EQ(rcj.Previous()->RecordSize(), 1024);
  ASSERT_NE(rcj.Previous()->Previous(), nullptr);
  EXPECT_EQ(rcj.Previous()->Previous()->RecordSize(), 1016);
  EXPECT_EQ(rcj.Previous()->Previous()->Previous(), nullptr);
  // A version outside the known range is sized as version 0, not as the newest. The last value is
  // the smallest int, written as a subtraction because its positive literal would not fit in an
  // int.
  for (int stored : {-1, 0, 3, 100, -2147483647 - 1}) EXPECT_EQ(rcj.SizeOfVersion(stored), 1016) << stored;
  EXPECT_EQ(rcj.SizeOfVersion(1), 1024);
  EXPECT_EQ(rcj.SizeOfVersion(2), 1024);

  EXPECT_EQ(TFBFXVerControlVer1().SizeOfVersion(0), 5504);
  EXPECT_EQ(TFBFXVerControlVer1().SizeOfVersion(1), 5520);
  // Version 2 is unknown to a chain that ends at 1, so the answer is the 1144 bytes of version 0
  // and not the current 1152.
  EXPECT_EQ(TOOUnitVerControlVer1().SizeOfVersion(2), 1144);
  EXPECT_EQ(TPHBVerControlVer1().SizeOfVersion(3), 560);
  EXPECT_EQ(TConstructVerControlVer1().SizeOfVersion(-5), 976);
  EXPECT_EQ(TConstructVerControlVer1().SizeOfVersion(1), 1040);
  EXPECT_EQ(TJBXXControlVer0().SizeOfVersion(1), 1120);
  EXPECT_EQ(TSSLGXVerControlVer0().RecordSize(), 576);
}

TEST(LayoutVersions, OldTextsAreCopiedAsTextsCurrentRecordsRaw) {
  TRCJUnitVerControlVer2 rcj;
  std::mt19937 rng(7);
  std::string v0 = RandomRecord(kTRCJUnitRecordLayout, 0, rng);
  const std::size_t ord = offsetof(TRCJUnitRecord, OrdCode);
  // The text's length byte says 2, so "ab" is the text and "XYZ" is stale data behind it.
  v0[ord] = 2;
  v0.replace(ord + 1, 5, "abXYZ");
  // Filled with 0x55 so that any byte the conversion fails to write shows up.
  std::string out(1024, '\x55');
  rcj.ConvertRecord(reinterpret_cast<std::uint8_t*>(out.data()),
                    reinterpret_cast<const std::uint8_t*>(v0.data()), 0);
  // The literal is split after \x02 because the hex escape would otherwise take in the a and b as
  // further digits.
  EXPECT_EQ(Hex(out.substr(ord, 6)), Hex(std::string("\x02" "ab\0\0\0", 6)));
  // ord + 3 lies past the length byte and the two characters. The rest of the text field must be
  // cleared, not copied from the old record.
  EXPECT_EQ(out.substr(ord + 3, 28), std::string(28, '\0'));

  // A record already in the current version is copied byte for byte, stale text bytes included.
  std::string v2 = RandomRecord(kTRCJUnitRecordLayout, 2, rng, /*staleBytes=*/true);
  v2[ord] = 2;
  v2.replace(ord + 1, 5, "abXYZ");
  rcj.ConvertRecord(reinterpret_cast<std::uint8_t*>(out.data()),
                    reinterpret_cast<const std::uint8_t*>(v2.data()), 2);
  EXPECT_EQ(out, v2);
}

// The value an upgrade gives a field that the stored version did not have.
std::string UpgradeValue(const RecordLayout& layout, const FieldDesc& f) {
  // Level starts at -1, which is four FF bytes as a 32-bit integer; the other new fields start at
  // zero. The layout is recognised by its address, so callers must pass the global object and not
  // a copy.
  if (&layout == &kTOOUnitRecordLayout && f.name == "Level") return "\xFF\xFF\xFF\xFF";
  return std::string(f.width, '\0');
}

// The record a step-by-step upgrade must give, worked out from the descriptors.
std::string ExpectedUpgrade(const RecordLayout& layout, const std::string& old, int stored) {
  // Starting from zeros makes the gaps between fields and the unused ends of texts part of what is
  // expected.
  std::string want(static_cast<std::size_t>(layout.Size()), '\0');
  for (const FieldDesc& f : layout.fields) {
    if (f.since > stored) {
      want.replace(f.offset, f.width, UpgradeValue(layout, f));
    } else if (f.kind == FieldKind::Text) {
      // The length byte is read as unsigned, or lengths above 127 would turn negative, and is
      // limited to the field's capacity. With a capacity of 30, a stored length of 200 counts as
      // 30, so 31 bytes are copied.
      const auto len = std::min<std::size_t>(static_cast<unsigned char>(old[f.offset]), f.capacity);
      want.replace(f.offset, 1 + len, old.substr(f.offset, 1 + len));
      // The copy above brought the old length byte along, so the limited value has to be written
      // after it.
      want[f.offset] = static_cast<char>(len);
    } else {
      // The same offset serves both records: a field keeps its place from one version to the next.
      want.replace(f.offset, f.width, old.substr(f.offset, f.width));
    }
  }
  return want;
}

TEST(LayoutVersions, EveryOlderVersionUpgradesFieldByField) {
  std::mt19937 rng(11);
  for (const auto& family : tabletest::AllFamilies()) {
    auto list = family.make();
    const RecordLayout& layout = *family.layout;
    // A layout still at version 0 has nothing older, so the loop does not run for it.
    for (int stored = 0; stored < layout.version; ++stored) {
      SCOPED_TRACE(std::string(layout.name) + " from version " + tabletest::Num(stored));
      for (int n = 0; n < 200; ++n) {
        // Every second record carries stale bytes behind its texts, which the upgrade must drop.
        // The fixed seed makes a failure repeatable.
        const std::string old = RandomRecord(layout, stored, rng, /*staleBytes=*/n % 2 == 1);
        std::string out(static_cast<std::size_t>(layout.Size()), '\x55');
        list->VerControl().ConvertRecord(reinterpret_cast<std::uint8_t*>(out.data()),
                                         reinterpret_cast<const std::uint8_t*>(old.data()), stored);
        ASSERT_EQ(Hex(out), Hex(ExpectedUpgrade(layout, old, stored)));
      }
    }
  }
}

// ---- whole segments ------------------------------------------------------------------

class SegmentUpgrade : public ::testing::Test {
 protected:
  std::string Path() const { return dir_ / "ATemp.dat"; }
  void WriteFile(const std::string& bytes) const { testsupport::WriteBytes(Path(), bytes); }
  std::string ReadFile() const { return testsupport::ReadBytes(Path()); }

  testsupport::TempDir dir_;
  // googletest makes a new fixture for each test, so each one starts from the same seed whatever
  // ran before it.
  std::mt19937 rng_{3};
};

TEST_F(SegmentUpgrade, SummaryVersionZeroGetsLevelMinusOneAndSavesAsVersionOne) {
  std::string segment;
  for (int i = 0; i < 3; ++i) segment += RandomRecord(kTOOUnitRecordLayout, 0, rng_);
  WriteFile(FileBuilder().Add("GCHZ", 0, segment).Build());
  TMXDataBase db(Path());
  db.LoadAll();
  ASSERT_EQ(db.GCHZ().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const std::string rec = tabletest::RecordBytes(*db.GCHZ().Items(i));
    // The new bytes 1144 to 1151: Level as -1, then four zero bytes that fill the record up to
    // 1152.
    EXPECT_EQ(Hex(rec.substr(1144, 8)), "FF FF FF FF 00 00 00 00");
    // The old records lie 1144 bytes apart in the segment, so the third starts at 2288. Reading
    // with the new size of 1152 would shift the second and third.
    EXPECT_EQ(rec.substr(0, 20), segment.substr(static_cast<std::size_t>(i) * 1144, 20));
    EXPECT_EQ(db.GCHZ().Items(i)->Data()->Level, -1);
  }
  db.SaveAll();
  const std::string file = ReadFile();
  // GCHZ keeps directory position 1: version 1, 3 records of 1152 bytes.
  EXPECT_EQ(Hex(file.substr(28, 5)), Hex("\x04GCHZ"));
  // Within a directory entry the version is at offset 28 and the 64-bit byte length at 40. 3 *
  // 1152 is 3456, stored as 80 0D and six zero bytes.
  EXPECT_EQ(Hex(file.substr(28 + 28, 4)), "01 00 00 00");
  EXPECT_EQ(Hex(file.substr(28 + 40, 8)), Hex(tabletest::Le<std::int64_t>(3 * 1152)));
}

TEST_F(SegmentUpgrade, BillItemsVersionZeroKeepTheirFloatsAndSubRecords) {
  const std::string bill = RandomRecord(kTFBFXRecordLayout, 0, rng_);
  const std::string charge = RandomRecord(kTDEQFRecordLayout, 0, rng_);
  const std::string content1 = RandomRecord(kTDEHLRecordLayout, 0, rng_);
  const std::string content2 = RandomRecord(kTDEHLRecordLayout, 0, rng_);
  // The sub-record entries follow the bill record directly, at byte 5504. Taking the record for
  // the current 5520 bytes would swallow the first 16 bytes of the ZMQF entry and lose both lists.
  std::string segment = bill + tabletest::EntryBytes("ZMQF", 0, 0, 864) + charge +
                        tabletest::EntryBytes("DEHL", 0, 0, 2 * 704) + content1 + content2;
  WriteFile(FileBuilder().Add("JZGC", 0, segment).Build());
  TMXDataBase db(Path());
  db.LoadAll();
  ASSERT_EQ(db.JZGC().Count(), 1);
  const TFBFXDataItem& item = *db.JZGC().Items(0);
  const std::string rec = tabletest::RecordBytes(item);
  // Eighteen 8-byte floats from 4480 to 4623, compared as bytes because random bits may form a
  // NaN, which never equals itself.
  EXPECT_EQ(Hex(rec.substr(4480, 18 * 8)), Hex(bill.substr(4480, 18 * 8)));
  EXPECT_EQ(Hex(rec.substr(4544, 8)), Hex(bill.substr(4544, 8)));  // Material
  EXPECT_EQ(Hex(rec.substr(5496, 8)), Hex(bill.substr(5496, 8)));
  EXPECT_EQ(item.Data()->LimitedRate, 0.0);
  EXPECT_EQ(item.Data()->LimitedEquipmentRate, 0.0);
  // The 16 bytes added by version 1, which hold the two rates checked above.
  EXPECT_EQ(rec.substr(5504, 16), std::string(16, '\0'));
  ASSERT_EQ(item.DEQF().Count(), 1);
  ASSERT_EQ(item.DEHL().Count(), 2);
  EXPECT_EQ(tabletest::RecordBytes(*item.DEQF().Items(0)), charge);
  EXPECT_EQ(tabletest::RecordBytes(*item.DEHL().Items(1)), content2);
}

TEST_F(SegmentUpgrade, MainMaterialsVersionZeroKeepTheEvaluationFlag) {
  std::string record = RandomRecord(kTRCJUnitRecordLayout, 0, rng_);
  // Offset 1015 is the last byte of a version 0 record; the bytes added later begin right after it
  // at 1016.
  record[1015] = 1;
  WriteFile(FileBuilder().Add("ZYCL", 0, record + record).Build());
  TMXDataBase db(Path());
  db.LoadAll();
  ASSERT_EQ(db.ZYCL().Count(), 2);
  // The second record is checked because a wrong record size would misplace it: at 1024 bytes each
  // it would be read 8 bytes too late.
  const std::string rec = tabletest::RecordBytes(*db.ZYCL().Items(1));
  EXPECT_EQ(rec[1015], 1);
  EXPECT_TRUE(db.ZYCL().Items(1)->Data()->PS.Get());
  EXPECT_EQ(rec.substr(1016, 8), std::string(8, '\0'));
}

TEST_F(SegmentUpgrade, MixRatiosAndMachineShiftsKeepReservedFieldsAndGetZeroTotals) {
  const std::string phb = RandomRecord(kTPHBRecordLayout, 0, rng_);
  const std::string jxtb = RandomRecord(kTConstructRecordLayout, 0, rng_);
  WriteFile(FileBuilder().Add("PHB", 0, phb).Add("JXTB", 0, jxtb).Build());
  TMXDataBase db(Path());
  db.LoadAll();
  ASSERT_EQ(db.PHB().Count(), 1);
  ASSERT_EQ(db.JXTB().Count(), 1);
  const TPHBRecord& p = *db.PHB().Items(0)->Data();
  const std::string pr = tabletest::RecordBytes(*db.PHB().Items(0));
  // The length byte is at 528 and the text starts at 529. In the machine-shift record below they
  // are at 594 and 595.
  EXPECT_EQ(p.ReservedText.Gbk(), std::string_view(phb).substr(529, static_cast<unsigned char>(phb[528])));
  EXPECT_EQ(pr.substr(552, 8), phb.substr(552, 8));
  // Version 0 ends at 560, so the 48 bytes from there to 608 are new. For JXTB the new part is the
  // 64 bytes from 976 to 1040.
  EXPECT_EQ(pr.substr(560, 48), std::string(48, '\0'));
  const TConstructRecord& j = *db.JXTB().Items(0)->Data();
  const std::string jr = tabletest::RecordBytes(*db.JXTB().Items(0));
  EXPECT_EQ(j.ReservedText.Gbk(), std::string_view(jxtb).substr(595, static_cast<unsigned char>(jxtb[594])));
  EXPECT_EQ(jr.substr(968, 8), jxtb.substr(968, 8));
  EXPECT_EQ(jr.substr(976, 64), std::string(64, '\0'));
}

TEST_F(SegmentUpgrade, NegativeVersionsReadAsVersionZero) {
  const std::string record = RandomRecord(kTRCJUnitRecordLayout, 0, rng_);
  WriteFile(FileBuilder().Add("CJHZ", -1, record).Build());
  TMXDataBase db(Path());
  db.LoadAll();
  ASSERT_EQ(db.CJHZ().Count(), 1);
  // The stored version is -1, but the expected record is worked out for version 0. Only the 1016
  // bytes that version 0 had are compared.
  EXPECT_EQ(tabletest::RecordBytes(*db.CJHZ().Items(0)).substr(0, 1016),
            ExpectedUpgrade(kTRCJUnitRecordLayout, record, 0).substr(0, 1016));
}

}  // namespace
}  // namespace morvex
