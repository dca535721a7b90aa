// Tests of the list operations: adding, inserting, deleting, finding, bill items'
// sub-lists, the revision, and handing items out and taking them back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "data/uMXData.h"
#include "tests/support/temp_dir.h"
#include "tests/data/table_test_support.h"

namespace morvex {
namespace {

TEST(ListOperations, InsertAppendsAtCountAndStartsAnEmptyList) {
  TJBXXDataList list;
  EXPECT_EQ(list.Insert(0), 0);
  EXPECT_EQ(list.Count(), 1);
  list.Items(0)->SetText("Name", "first");
  EXPECT_EQ(list.Insert(list.Count()), 1);
  list.Items(1)->SetText("Name", "last");
  EXPECT_EQ(list.Insert(1), 1);
  list.Items(1)->SetText("Name", "middle");
  EXPECT_EQ(list.Add(), 3);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Items(0)->GetText("Name"), "first");
  EXPECT_EQ(list.Items(1)->GetText("Name"), "middle");
  EXPECT_EQ(list.Items(2)->GetText("Name"), "last");
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.Items(i)->Index(), i);
    EXPECT_EQ(list.IndexOf(list.Items(i)), i);
  }
}

TEST(ListOperations, IndexOfBufferFindsOnlyWholeRecordsOfThisList) {
  TRCJUnitDataList a, b;
  a.Add();
  a.Add();
  b.Add();
  const std::uint8_t* second = a.Items(1)->Buffer();
  EXPECT_EQ(a.IndexOfBuffer(second), 1);
  EXPECT_EQ(a.IndexOfBuffer(second + 1), -1);
  EXPECT_EQ(a.IndexOfBuffer(b.Items(0)->Buffer()), -1);
  EXPECT_EQ(a.IndexOfBuffer(a.Items(0)->Data()), 0);
  EXPECT_EQ(a.IndexOf(b.Items(0)), -1);
}

TEST(ListOperations, PositionsOutOfRangeRaiseAndChangeNothing) {
  TFSDDataList list;
  list.Add();
  list.Add();
  const std::string before = tabletest::RecordBytes(*list.Items(0)) +
                             tabletest::RecordBytes(*list.Items(1));
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {"Items(-1)", [&] { list.Items(-1); }, "List index out of bounds (-1)"},
      {"Items(2)", [&] { list.Items(2); }, "List index out of bounds (2)"},
      {"Delete(2)", [&] { list.Delete(2); }, "List index out of bounds (2)"},
      {"Delete(-1)", [&] { list.Delete(-1); }, "List index out of bounds (-1)"},
      {"Insert(3)", [&] { list.Insert(3); }, "List index out of bounds (3)"},
      {"Insert(-1)", [&] { list.Insert(-1); }, "List index out of bounds (-1)"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << " did not raise";
    } catch (const EListError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
    ASSERT_EQ(list.Count(), 2) << c.what;
    EXPECT_EQ(tabletest::RecordBytes(*list.Items(0)) + tabletest::RecordBytes(*list.Items(1)),
              before)
        << c.what;
  }
}

TEST(ListOperations, DeleteAndClear) {
  TSSLDataList list;
  for (int i = 0; i < 3; ++i) list.Items(list.Add())->SetText("Code", std::string(1, 'a' + i));
  list.Delete(1);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(1)->GetText("Code"), "c");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.DataSize(), 0);
}

// Run under ASan: the sub-lists of deleted and cleared bill items must be freed.
TEST(ListOperations, BillItemsFreeTheirSubLists) {
  TFBFXDataList list;
  for (int i = 0; i < 3; ++i) {
    TFBFXDataItem* item = list.Items(list.Add());
    for (int k = 0; k < 4; ++k) item->DEQF().Add();
    for (int k = 0; k < 2; ++k) item->DEHL().Add();
    EXPECT_EQ(item->DEQF().Items(0)->Owner(), &item->DEQF());
  }
  EXPECT_EQ(list.DataSize(), 3 * (5520 + 64 + 4 * 864 + 64 + 2 * 704));
  list.Delete(0);
  EXPECT_EQ(list.DataSize(), 2 * (5520 + 64 + 4 * 864 + 64 + 2 * 704));
  list.Clear();
  EXPECT_EQ(list.DataSize(), 0);
}

TEST(ListOperations, StandAloneSubLists) {
  TDEQFDataList charges;
  TDEHLDataList contents;
  charges.Items(charges.Add())->SetNumber("FeeID", 7);
  contents.Add();
  EXPECT_EQ(charges.Items(0)->Data()->FeeID, 7);
  EXPECT_EQ(contents.Items(0)->GetSize(), 704);
  EXPECT_EQ(charges.DataSize(), 864);
}

// Frees rows of `family` whose records hold nothing but `byte`: the next rows made take
// their memory (in builds that keep rows in the row pool).
void FreeRowsHolding(const tabletest::Family& family, std::uint8_t byte) {
  const std::unique_ptr<TDataList> list = family.make();
  for (int i = 0; i < 8; ++i) {
    TDataItem* item = list->Items(list->Add());
    std::memset(item->Buffer(), byte, static_cast<std::size_t>(item->GetSize()));
    if (auto* bill = dynamic_cast<TFBFXDataItem*>(item)) {
      std::memset(bill->DEQF().Items(bill->DEQF().Add())->Buffer(), byte, 864);
      std::memset(bill->DEHL().Items(bill->DEHL().Add())->Buffer(), byte, 704);
    }
  }
}

// The records of every row of `list` and of the rows of its bill items' sub-lists.
std::string LoadedBytes(const TDataList& list) {
  std::string bytes;
  for (int i = 0; i < list.Count(); ++i) {
    bytes += tabletest::RecordBytes(*list.Items(i));
    if (const auto* bill = dynamic_cast<const TFBFXDataItem*>(list.Items(i))) {
      bytes += tabletest::RecordBytes(*bill->DEQF().Items(0));
      bytes += tabletest::RecordBytes(*bill->DEHL().Items(0));
    }
  }
  return bytes;
}

// Rows made for a load are not zero-filled first: every layout version must write every
// byte of the records, whatever the memory held before.
TEST(ListLoads, WriteEveryByteOfTheirRecordsWhateverTheMemoryHeld) {
  std::mt19937 rng(3);
  for (const tabletest::Family& family : tabletest::AllFamilies()) {
    const bool bills = family.layout == &kTFBFXRecordLayout;
    for (int version = 0; version <= family.layout->version; ++version) {
      SCOPED_TRACE(std::string(family.layout->name) + " version " + tabletest::Num(version));
      const std::unique_ptr<TDataList> converter = family.make();
      std::string segment;
      std::string expected;  // the records converted into memory of either fill
      for (int i = 0; i < 5; ++i) {
        const std::string record = tabletest::RandomRecord(*family.layout, version, rng);
        segment += record;
        std::string converted[2];
        for (int k = 0; k < 2; ++k) {
          converted[k].assign(converter->VerControl().RecordSize(), k == 0 ? '\xA5' : '\x5A');
          converter->VerControl().ConvertRecord(
              reinterpret_cast<std::uint8_t*>(converted[k].data()),
              reinterpret_cast<const std::uint8_t*>(record.data()), version);
        }
        EXPECT_TRUE(converted[0] == converted[1]) << "a conversion left bytes unwritten";
        expected += converted[0];
        if (bills) {
          const std::string charge = tabletest::RandomRecord(kTDEQFRecordLayout, 0, rng);
          const std::string content = tabletest::RandomRecord(kTDEHLRecordLayout, 0, rng);
          segment += tabletest::EntryBytes("ZMQF", 0, 0, 864) + charge +
                     tabletest::EntryBytes("DEHL", 0, 0, 704) + content;
          expected += charge + content;
        }
      }
      std::string loaded[2];
      const std::uint8_t fills[2] = {0xA5, 0x5A};
      for (int k = 0; k < 2; ++k) {
        FreeRowsHolding(family, fills[k]);
        const std::unique_ptr<TDataList> list = family.make();
        TReadStream in(reinterpret_cast<const std::uint8_t*>(segment.data()), segment.size());
        TTableEntry entry = MakeEntry(family.layout->name);
        entry.Version = version;
        entry.Offset = 0;
        entry.Size = static_cast<std::int64_t>(segment.size());
        list->LoadFromStream(entry, in);
        ASSERT_EQ(list->Count(), 5);
        loaded[k] = LoadedBytes(*list);
      }
      EXPECT_TRUE(loaded[0] == expected);
      EXPECT_TRUE(loaded[1] == expected);
    }
  }
}

TEST(ListOperations, SaveToStreamOfAnEmptyListWritesNothing) {
  TPHBCalDataList list;
  TMemoryWriteStream out;
  out.Write("abc", 3);
  TTableEntry entry = MakeEntry("PHB");
  list.SaveToStream(entry, out);
  EXPECT_EQ(entry.Size, 0);
  EXPECT_EQ(entry.Offset, 3);
  EXPECT_EQ(entry.Version, 1);
  EXPECT_EQ(out.Bytes(), "abc");
}

// Every operation that adds, removes or reorders items raises the revision; a change
// inside a record does not.
TEST(ListOperations, TheRevisionCountsEveryChangeOfTheItems) {
  TFBFXDataList list;
  list.Add();
  list.Add();
  struct Case {
    const char* what;
    std::function<void()> op;
    bool raises;
  } cases[] = {
      {"Add", [&] { list.Add(); }, true},
      {"Insert", [&] { list.Insert(1); }, true},
      {"Delete", [&] { list.Delete(0); }, true},
      {"a record's field", [&] { list.Items(0)->SetNumber("Rate", 5); }, false},
      {"a bill item's sub-list", [&] { list.Items(0)->DEQF().Add(); }, false},
      {"NewItem", [&] { list.NewItem(); }, false},
      {"ReleaseItems and AdoptItems",
       [&] { list.AdoptItems(list.ReleaseItems()); }, true},
      {"RecycleItems", [&] { list.RecycleItems(); }, true},
      {"Clear", [&] { list.Clear(); }, true},
  };
  for (const Case& c : cases) {
    const std::uint64_t before = list.Revision();
    c.op();
    EXPECT_EQ(list.Revision() != before, c.raises) << c.what;
  }
}

TEST(ListOperations, LoadingRaisesTheRevision) {
  testsupport::TempDir dir;
  {
    TMXDataBase db(dir / "ATemp.dat");
    db.ZYCL().Add();
    db.SaveAll();
  }
  TMXDataBase db(dir / "ATemp.dat");
  const std::uint64_t made = db.ZYCL().Revision();
  db.LoadAll();
  const std::uint64_t loaded = db.ZYCL().Revision();
  EXPECT_GT(loaded, made);
  db.ReloadAll();
  EXPECT_GT(db.ZYCL().Revision(), loaded);
  EXPECT_EQ(db.ZYCL().Count(), 1);
}

TEST(ListOperations, ItemsHandedOutComeBackInANewOrder) {
  TFBFXDataList list;
  for (const char* code : {"a", "b", "c"}) {
    TFBFXDataItem& item = *list.Items(list.Add());
    item.SetText("Code", code);
    item.DEHL().Add();
  }
  std::vector<std::unique_ptr<TDataItem>> items = list.ReleaseItems();
  EXPECT_EQ(list.Count(), 0);
  ASSERT_EQ(items.size(), 3u);
  std::swap(items[0], items[2]);
  std::vector<std::unique_ptr<TDataItem>> dropped;
  dropped.push_back(std::move(items[1]));
  items.erase(items.begin() + 1);
  TDataList::FreeLastFirst(dropped);
  EXPECT_TRUE(dropped.empty());
  list.AdoptItems(std::move(items));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0)->GetText("Code"), "c");
  EXPECT_EQ(list.Items(1)->GetText("Code"), "a");
  EXPECT_EQ(list.Items(1)->DEHL().Count(), 1);
}

TEST(ListOperations, AdoptItemsRefusesAnotherListsItems) {
  TFBFXDataList list, other;
  list.Add();
  other.Add();
  std::vector<std::unique_ptr<TDataItem>> mine = list.ReleaseItems();
  std::vector<std::unique_ptr<TDataItem>> mixed;
  mixed.push_back(std::move(mine[0]));
  mixed.push_back(other.NewItem());
  const std::uint64_t before = list.Revision();
  EXPECT_THROW(list.AdoptItems(std::move(mixed)), std::logic_error);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Revision(), before);
  list.Add();
  std::vector<std::unique_ptr<TDataItem>> own;
  own.push_back(list.NewItem());
  EXPECT_THROW(list.AdoptItems(std::move(own)), std::logic_error);  // the list is not empty
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace morvex
