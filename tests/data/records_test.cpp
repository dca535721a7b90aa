// Tests of the record layouts, new records, text and flag fields and fields by name.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "data/uMXData.h"
#include "platform/text/gbk.h"
#include "tests/data/table_test_support.h"

namespace morvex {
namespace {

using tabletest::AllFamilies;
using tabletest::Hex;

// Checks the field descriptors in two ways: as data, against a CSV table and fixed record sizes,
// and through use, by creating items in lists and looking at the raw bytes of their records.
// ReadLayoutsCsv returns the rows by record and field name and also their file order, so the
// descriptor test can compare both values and sequence. The later tests write through typed fields
// or by field name and then read the buffer or the other access path. Tests that cover every
// family loop over AllFamilies, so the expected bytes there follow from the descriptors.
struct CsvRow {
  int offset, width, capacity, since;
  std::string kind, isNew;
};

// tests/fixtures/data/layouts.csv: record,field,offset,width,kind,capacity,since,new
std::map<std::pair<std::string, std::string>, CsvRow> ReadLayoutsCsv(std::vector<std::string>* order) {
  // The checks in this function are the non-fatal kind because gtest's ASSERT macros need a
  // function that returns void.
  std::ifstream in(std::string(MORVEX_FIXTURES_DIR) + "data/layouts.csv");
  EXPECT_TRUE(in.good());
  std::map<std::pair<std::string, std::string>, CsvRow> rows;
  std::string line;
  std::getline(in, line);
  // The cells below are picked by position, so a moved or added column must show up here first.
  EXPECT_EQ(line, "record,field,offset,width,kind,capacity,since,new");
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::vector<std::string> c;
    std::string cell;
    while (std::getline(ss, cell, ',')) c.push_back(cell);
    // getline gives no cell after a trailing comma, so a row whose last column is empty yields 7
    // cells and is reported here instead of being read past its end.
    if (c.size() != 8) {
      ADD_FAILURE() << "bad line " << line;
      continue;
    }
    // The members of CsvRow are not in column order: the four numbers come first, then kind
    // (column 4) and new (column 7). A repeated record and field overwrites the earlier row here,
    // but both stay in the order list, so the final order comparison fails.
    rows[{c[0], c[1]}] = {std::stoi(c[2]), std::stoi(c[3]), std::stoi(c[5]), std::stoi(c[6]),
                          c[4], c[7]};
    order->push_back(c[0] + "." + c[1]);
  }
  return rows;
}

// The strings are the spellings of the CSV's kind column, so Float has to give float64 and not
// float.
std::string KindName(FieldKind k) {
  switch (k) {
    case FieldKind::Guid: return "guid";
    case FieldKind::Int32: return "int32";
    case FieldKind::Float: return "float64";
    case FieldKind::Flag: return "flag";
    case FieldKind::Text: return "text";
    case FieldKind::ZText: return "ztext";
  }
  return "?";
}

TEST(RecordLayouts, DescriptorsMatchTheTranscribedTable) {
  std::vector<std::string> csvOrder;
  const auto csv = ReadLayoutsCsv(&csvOrder);
  std::vector<std::string> descOrder;
  for (const RecordLayout* layout : AllRecordLayouts()) {
    for (const FieldDesc& f : layout->fields) {
      const std::string where = std::string(layout->name) + "." + std::string(f.name);
      descOrder.push_back(where);
      auto it = csv.find({std::string(layout->name), std::string(f.name)});
      // This must stop the test, since the next line dereferences the iterator.
      ASSERT_NE(it, csv.end()) << where << " is not in layouts.csv";
      const CsvRow& r = it->second;
      EXPECT_EQ(f.offset, r.offset) << where;
      EXPECT_EQ(f.width, r.width) << where;
      EXPECT_EQ(KindName(f.kind), r.kind) << where;
      // The capacity column means different things for the two text kinds. For Text it is the
      // descriptor's capacity, while for ZText it is the full field width, including the closing
      // zero. For the other kinds the column is not compared.
      if (f.kind == FieldKind::Text) EXPECT_EQ(f.capacity, r.capacity) << where;
      if (f.kind == FieldKind::ZText) EXPECT_EQ(f.width, r.capacity) << where;
      EXPECT_EQ(f.since, r.since) << where;
      // The key is sorted out first because it is neither empty nor zero in a new record. Of the
      // rest, fields that start as the empty number are null in the CSV and the others are zero.
      const std::string isNew = f.kind == FieldKind::Guid ? "guid"
                                : f.NewRecordEmptyNumber() ? "null"
                                                           : "zero";
      EXPECT_EQ(isNew, r.isNew) << where << ": new-record value";
    }
  }
  // Same fields, in the same order, nothing more.
  EXPECT_EQ(descOrder, csvOrder);
}

// Position v in each list is the record size at layout version v, so a record with two sizes has 1
// as its newest version. A new version need not change the size: TRCJUnitRecord has 1024 for both
// versions 1 and 2.
TEST(RecordLayouts, RecordSizesPerVersion) {
  const std::map<std::string, std::vector<int>> expected = {
      {"TFBFXRecord", {5504, 5520}},      {"TDEQFRecord", {864}},
      {"TDEHLRecord", {704}},             {"TJBXXRecord", {1120}},
      {"TFeeCalRecord", {664}},           {"TOOUnitRecord", {1144, 1152}},
      {"TRCJUnitRecord", {1016, 1024, 1024}}, {"TPHBRecord", {560, 608}},
      {"TPHBCLRecord", {88}},             {"TConstructRecord", {976, 1040}},
      {"TConstructCLRecord", {80}},       {"TFSDRecord", {848}},
      {"TSSLRecord", {864}},              {"TSSLGXRecord", {576}},
  };
  ASSERT_EQ(AllRecordLayouts().size(), expected.size());
  for (const RecordLayout* layout : AllRecordLayouts()) {
    const auto& sizes = expected.at(std::string(layout->name));
    // Stops on a mismatch, as the loop below indexes the layout's own sizes with the expected
    // count.
    ASSERT_EQ(layout->version + 1, static_cast<int>(sizes.size())) << layout->name;
    for (std::size_t v = 0; v < sizes.size(); ++v)
      EXPECT_EQ(layout->sizes[v], sizes[v]) << layout->name << " version " << v;
  }
  // The structs that code accesses directly must be as large as the newest stored version; padding
  // or a missing member would shift them against the descriptors.
  EXPECT_EQ(sizeof(TFBFXRecord), 5520u);
  EXPECT_EQ(sizeof(TJBXXRecord), 1120u);
  EXPECT_EQ(sizeof(TRCJUnitRecord), 1024u);
}

// Looks up each field by its own name and compares addresses. If two fields of a record matched
// the same name, at least one of them would get the other's descriptor back.
TEST(RecordLayouts, FieldNamesAreUniqueIgnoringCase) {
  for (const RecordLayout* layout : AllRecordLayouts())
    for (const FieldDesc& f : layout->fields) EXPECT_EQ(layout->Find(f.name), &f) << f.name;
}

// ---- new records -------------------------------------------------------------------

TEST(NewItem, EveryFamilyGivesTheNewRecordValues) {
  // The explicit lengths are needed because the strings contain zero bytes. Both are -2147483648
  // in little-endian order, once as an 8-byte double and once as a 4-byte integer.
  const std::string nullFloat("\x00\x00\x00\x00\x00\x00\xE0\xC1", 8);
  const std::string nullInt("\x00\x00\x00\x80", 4);
  for (const auto& family : AllFamilies()) {
    SCOPED_TRACE(std::string(family.layout->name));
    auto list = family.make();
    std::unique_ptr<TDataItem> item = list->NewItem();
    // An item from NewItem knows its list but is not in it: the count stays 0 and the index is -1.
    EXPECT_EQ(list->Count(), 0);
    ASSERT_EQ(item->GetSize(), family.layout->Size());
    EXPECT_EQ(item->Owner(), list.get());
    EXPECT_EQ(item->Index(), -1);
    const std::string rec = tabletest::RecordBytes(*item);
    // Written as a literal, so it holds bytes 16 to 19 of every family to the empty integer
    // independently of the descriptors.
    EXPECT_EQ(Hex(rec.substr(16, 4)), "00 00 00 80");
    // Starting from zeros makes the comparison cover texts, flags and gap bytes too. Only the key,
    // which differs for each item, and the empty numbers are then filled in.
    std::string expected(rec.size(), '\0');
    expected.replace(0, 16, rec.substr(0, 16));  // the key
    for (const FieldDesc& f : family.layout->fields) {
      if (!f.NewRecordEmptyNumber()) continue;
      expected.replace(f.offset, f.width, f.kind == FieldKind::Float ? nullFloat : nullInt);
    }
    EXPECT_EQ(Hex(rec), Hex(expected));
  }
}

TEST(NewItem, KeysAreNewVersionFourGuids) {
  TJBXXDataList list;
  std::set<std::string> keys;
  for (int i = 0; i < 1000; ++i) {
    auto item = list.NewItem();
    const std::string key = tabletest::RecordBytes(*item).substr(0, 16);
    // The third group of a GUID is stored little-endian in bytes 6 and 7, so its leading digit,
    // the version, is the upper half of byte 7. The cast keeps a negative char from being shifted
    // as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(key[7]) >> 4, 4);
    keys.insert(key);
  }
  // The set drops duplicates, so 1000 entries means no key came twice.
  EXPECT_EQ(keys.size(), 1000u);
  EXPECT_EQ(list.Count(), 0);
}

// A new bill item holds the empty number in every one of these fields, named one by one.
TEST(NewItem, BillItemDefaultsByName) {
  TFBFXDataList list;
  auto* item = list.Items(list.Add());
  for (const char* f : {"Ratio", "Quantity", "Rate", "Total", "EquipmentRate", "EquipmentTotal",
                        "Labor", "Machine", "Material", "Other", "Measures", "Overhead", "Fees",
                        "Profit", "Materialreserve", "Taxes", "RatePrivilege", "LaborReserve",
                        "DEID", "RateClass", "FlagLock"})
    EXPECT_EQ(item->GetNumber(f), -2147483648.0) << f;
  // These two start at zero although Rate and EquipmentRate start empty, so the new-record value
  // can't be guessed from a similar name.
  EXPECT_EQ(item->GetNumber("LimitedRate"), 0.0);
  EXPECT_EQ(item->GetNumber("LimitedEquipmentRate"), 0.0);
  EXPECT_FALSE(item->GetFlag("Mainflag"));
  EXPECT_EQ(item->Data()->Mainflag.Raw, 0);
  EXPECT_EQ(item->GetText("Name"), "");
  EXPECT_EQ(item->DEQF().Count(), 0);
  EXPECT_EQ(item->DEHL().Count(), 0);
  TOOUnitDataList oo;
  EXPECT_EQ(oo.Items(oo.Add())->Data()->Level, 0);
}

// ---- text fields ----------------------------------------------------------------------

TEST(TextFields, CutToCapacityAtWholeCharacters) {
  TFBFXDataList list;
  // The reference points into an item held by the list, so the list has to outlive it.
  TFBFXRecord& rec = *list.Items(list.Add())->Data();
  const auto* raw = reinterpret_cast<const unsigned char*>(&rec.OrdCode);

  rec.OrdCode.Set(std::string(31, 'a'));
  // Byte 0 holds the length and the text starts at byte 1. Of the 31 letters 30 fit, which is
  // 0x1E.
  EXPECT_EQ(raw[0], 0x1E);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw + 1), 30), std::string(30, 'a'));

  std::string chinese = "A";
  for (int i = 0; i < 15; ++i) chinese += "测";
  // One letter and 15 two-byte characters make 31 GBK bytes. A plain cut at 30 would split the
  // last character, so 14 of them stay: 1 + 14 * 2 = 29, or 0x1D.
  ASSERT_EQ(GbkLength(chinese), 31u);
  rec.OrdCode.Set(chinese);
  EXPECT_EQ(raw[0], 0x1D);
  // The same cut counted in UTF-8, where each of these characters takes three bytes: 1 + 14 * 3 =
  // 43.
  EXPECT_EQ(rec.OrdCode.Get(), chinese.substr(0, 1 + 14 * 3));
  EXPECT_EQ(raw[30], 0);  // the byte after the 29 is zeroed, not half a character
  EXPECT_EQ(rec.OrdCode.Gbk(), ToGbk(chinese.substr(0, 1 + 14 * 3)));
}

TEST(TextFields, SettingZeroFillsAndReadingClampsTheLength) {
  TRCJUnitDataList list;
  TRCJUnitRecord& rec = *list.Items(list.Add())->Data();
  rec.Code.Set("ABCDEFGH");
  rec.Code.Set("XY");
  const auto* raw = reinterpret_cast<const unsigned char*>(&rec.Code);
  EXPECT_EQ(raw[0], 2);
  // XY fills bytes 1 and 2; from byte 3 on, the remains of the longer first text must be gone.
  for (int i = 3; i <= 30; ++i) EXPECT_EQ(raw[i], 0) << i;
  EXPECT_EQ(rec.Code.Get(), "XY");

  // A length byte above the capacity reads as the capacity.
  std::memset(&rec.Code, 'z', sizeof rec.Code);
  const_cast<unsigned char*>(raw)[0] = 200;
  EXPECT_EQ(rec.Code.Get(), std::string(30, 'z'));
  // Bytes beyond the length are not part of the value.
  const_cast<unsigned char*>(raw)[0] = 3;
  EXPECT_EQ(rec.Code.Get(), "zzz");
}

TEST(TextFields, LongZeroTerminatedTexts) {
  TFBFXDataList list;
  TFBFXRecord& rec = *list.Items(list.Add())->Data();
  rec.Name.Set(std::string(3000, 'n'));
  // One byte is kept for the closing zero, so 2047 of the 3000 letters remain.
  EXPECT_EQ(rec.Name.Get(), std::string(2047, 'n'));
  EXPECT_EQ(rec.Name.Bytes[2047], 0);
  std::string chinese;
  for (int i = 0; i < 1100; ++i) chinese += "测";  // 2200 GBK bytes
  rec.Attr.Set(chinese);
  // 2047 is odd, so only 1023 two-byte characters fit, which is 2046 bytes. The zero then follows
  // at index 2046.
  EXPECT_EQ(rec.Attr.Gbk().size(), 2046u);
  EXPECT_EQ(rec.Attr.Bytes[2046], 0);
  rec.Attr.Set("短");
  EXPECT_EQ(rec.Attr.Get(), "短");
  // The short text takes two GBK bytes, so everything from index 2 must be cleared of the earlier
  // long value.
  for (int i = 2; i < 2048; ++i) ASSERT_EQ(rec.Attr.Bytes[i], 0) << i;
  // A field without a zero stops after 2047 bytes.
  std::memset(rec.Name.Bytes, 'q', sizeof rec.Name.Bytes);
  EXPECT_EQ(rec.Name.Get(), std::string(2047, 'q'));
}

TEST(FlagFields, WrittenAsOneAnyNonZeroReadsTrue) {
  TRCJUnitDataList list;
  // The base pointer serves access by name, and the cast below gives the typed record, so each way
  // can be checked against the other.
  TDataItem* item = list.Items(list.Add());
  auto* rec = static_cast<TRCJUnitDataItem*>(item)->Data();
  item->SetFlag("PS", true);
  EXPECT_EQ(rec->PS.Raw, 1);
  // A value that SetFlag does not write itself, to show that reading tests for non-zero and not
  // for 1.
  rec->ZBCL.Raw = 0x7F;
  EXPECT_TRUE(item->GetFlag("ZBCL"));
  EXPECT_TRUE(rec->ZBCL.Get());
  item->SetFlag("ZBCL", false);
  EXPECT_EQ(rec->ZBCL.Raw, 0);
}

// ---- fields by name -------------------------------------------------------------------

TEST(FieldsByName, TextsNumbersFlagsAndTheKey) {
  TFBFXDataList list;
  TFBFXDataItem* item = list.Items(list.Add());
  item->SetText("Code", "500101001001");
  EXPECT_EQ(item->Data()->Code.Get(), "500101001001");
  item->SetText("name", "土方开挖");  // names ignore case
  EXPECT_EQ(item->Data()->Name.Get(), "土方开挖");
  item->SetNumber("Quantity", 12.5);
  EXPECT_EQ(item->Data()->Quantity, 12.5);
  item->SetNumber("DEID", 42);
  EXPECT_EQ(item->Data()->DEID, 42);
  // DEID is a 32-bit integer field: 1.5 is not whole and 3e9 is above 2147483647, and both must
  // throw instead of being rounded or wrapped.
  EXPECT_THROW(item->SetNumber("DEID", 1.5), std::invalid_argument);
  EXPECT_THROW(item->SetNumber("DEID", 3e9), std::invalid_argument);
  // A field of another kind and an unknown name are errors as well, not silent conversions or
  // defaults.
  EXPECT_THROW(item->SetText("Quantity", "1"), std::invalid_argument);
  EXPECT_THROW(item->GetNumber("NoSuchField"), std::invalid_argument);
  item->SetFlag("Mainflag", true);
  EXPECT_EQ(item->Data()->Mainflag.Raw, 1);

  const std::string key = "{0123ABCD-4567-89EF-0123-456789ABCDEF}";
  item->SetText("UID", key);
  EXPECT_EQ(item->GetText("UID"), key);
  EXPECT_EQ(item->Data()->UID[0], 0xCD);  // Data1 is little-endian
  EXPECT_THROW(item->SetText("UID", "not a key"), std::invalid_argument);

  // The capacity cut applies by name too.
  item->SetText("Unit", std::string(25, 'u'));
  EXPECT_EQ(item->GetText("Unit"), std::string(20, 'u'));
}

TEST(FieldsByName, GapBytesStayZeroWhenEveryFieldIsSet) {
  for (const auto& family : AllFamilies()) {
    SCOPED_TRACE(std::string(family.layout->name));
    auto list = family.make();
    TDataItem* item = list->Items(list->Add());
    // One mark for each record byte, set for the bytes that some field covers; those left unmarked
    // are the gaps.
    std::vector<bool> covered(static_cast<std::size_t>(item->GetSize()), false);
    for (const FieldDesc& f : family.layout->fields) {
      for (int i = 0; i < f.width; ++i) covered[static_cast<std::size_t>(f.offset + i)] = true;
      switch (f.kind) {
        case FieldKind::Text:
        // Longer than any field's capacity here, so a write that failed to cut the text would run
        // on into the bytes behind the field.
        case FieldKind::ZText: item->SetText(f.name, std::string(3000, 'x')); break;
        case FieldKind::Float:
        // As an Int32, -1 sets all four bytes to FF, so a write at a wrong offset would leave a
        // visible trace in a gap.
        case FieldKind::Int32: item->SetNumber(f.name, -1); break;
        case FieldKind::Flag: item->SetFlag(f.name, true); break;
        case FieldKind::Guid: break;
      }
    }
    for (std::size_t i = 0; i < covered.size(); ++i)
      if (!covered[i]) EXPECT_EQ(item->Buffer()[i], 0) << "gap byte " << i;
  }
}

}  // namespace
}  // namespace morvex
