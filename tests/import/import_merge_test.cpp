// The linear merge by key and anchor against a plain model that inserts into a vector,
// and the match classes' first-in-list-order rule.
#include <gtest/gtest.h>

#include <random>

#include "import/import_match.h"
#include "import/import_merge.h"
#include "tests/import/import_test_support.h"

namespace morvex::importtest {
namespace {

Guid KeyOf(int n) {
  Guid g{};
  TryStringToGuid(Key(n), g);
  return g;
}

std::vector<std::string> Names(const TDataList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Items(i)->GetText("Name"));
  return out;
}

// Random placements of new rows after found rows, after new rows, at the top and at
// the end give the order that inserting into the list one row at a time gives; the
// rows the list held keep their quota rows.
TEST(ListMergeTest, MatchesInsertingOneRowAtATime) {
  std::mt19937 random(20261221);
  for (int round = 0; round < 200; ++round) {
    TFBFXDataList list;
    const int original = static_cast<int>(random() % 6);
    std::vector<std::string> model;  // names in list order
    std::vector<std::string> modelNodes;  // name of each merge row
    for (int i = 0; i < original; ++i) {
      auto& item = AddRow(list, {{"UID", Key(i + 1)}, {"Name", "o" + std::to_string(i)}});
      AddRow(item.DEHL(), {{"Name", "c" + std::to_string(i)}});
      model.push_back("o" + std::to_string(i));
      modelNodes.push_back("o" + std::to_string(i));
    }
    TListMerge<TFBFXDataList> merge(list);
    const int steps = static_cast<int>(random() % 8);
    for (int s = 0; s < steps; ++s) {
      const std::string name = "n" + std::to_string(s);
      const int choice = static_cast<int>(random() % 3);
      int row;
      if (choice == 0) {
        row = merge.Append();
        model.push_back(name);
      } else {
        const int anchor = static_cast<int>(random() % (modelNodes.size() + 1)) - 1;  // -1: top
        row = merge.InsertAfter(anchor);
        auto at = anchor < 0 ? model.begin()
                             : std::find(model.begin(), model.end(), modelNodes[static_cast<std::size_t>(anchor)]) + 1;
        model.insert(at, name);
      }
      modelNodes.push_back(name);
      merge.RecordOf(row).Name.Set(name);
      merge.RecordOf(row).UID = merge.NewRowKey(KeyOf(100 + s));
    }
    const std::vector<int> positions = merge.Commit();
    ASSERT_EQ(Names(list), model) << "round " << round;
    for (std::size_t i = 0; i < positions.size(); ++i)
      EXPECT_EQ(list.Items(positions[i])->GetText("Name"), "n" + std::to_string(i));
    for (int i = 0; i < list.Count(); ++i) {
      const std::string name = list.Items(i)->GetText("Name");
      if (name[0] == 'o') {
        ASSERT_EQ(list.Items(i)->DEHL().Count(), 1);
        EXPECT_EQ(list.Items(i)->DEHL().Items(0)->GetText("Name"), "c" + name.substr(1));
      } else {
        EXPECT_EQ(list.Items(i)->DEHL().Count(), 0);
      }
    }
  }
}

TEST(ListMergeTest, FindsTheFirstHeldRowAndNeverAStagedOne) {
  TOOUnitDataList list;
  AddRow(list, {{"UID", Key(1)}, {"Name", "a"}});
  AddRow(list, {{"UID", Key(2)}, {"Name", "b"}});
  AddRow(list, {{"UID", Key(1)}, {"Name", "c"}});
  EXPECT_EQ(TGCHZMatch::FindByUID(list, KeyOf(1)), list.Items(0)->Data());
  EXPECT_EQ(TGCHZMatch::FindByUID(list, KeyOf(3)), nullptr);
  TListMerge<TOOUnitDataList> merge(list);
  EXPECT_EQ(merge.Find(KeyOf(1)), 0);
  EXPECT_EQ(merge.Find(KeyOf(2)), 1);
  const int row = merge.Append();
  merge.RecordOf(row).UID = merge.NewRowKey(KeyOf(7));
  EXPECT_EQ(merge.RecordOf(row).UID, KeyOf(7));
  EXPECT_EQ(merge.Find(KeyOf(7)), merge.kNone);
  // A key that a held or a staged row has already is replaced by a fresh one.
  EXPECT_NE(merge.NewRowKey(KeyOf(7)), KeyOf(7));
  EXPECT_NE(merge.NewRowKey(KeyOf(2)), KeyOf(2));
  merge.Commit();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "c", ""}));
}

}  // namespace
}  // namespace morvex::importtest
