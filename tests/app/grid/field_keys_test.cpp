// The key lists, the data views and the binding of a column's key to a record field.
#include "app/grid/field_keys.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

namespace morvex {
namespace {

// Every position of `b` but the one stored for `field` (none when empty) is kUnbound.
void ExpectOnly(const FieldPositions& b, std::string_view field, int position) {
  // The whole set of slots is checked, not just the expected one, so a position that lands in a
  // second field is caught as well. With an empty name no slot matches, and the position passed in
  // plays no part.
  for (const FieldSlot& s : b.Slots()) {
    const int expected = s.field->name == field ? position : kUnbound;
    EXPECT_EQ(s.position, expected) << s.field->name;
  }
}

TEST(FieldKeys, ListsHaveTheirKeysAndEachNamedFieldIsInTheLayout) {
  struct Case {
    KeyListId id;
    std::size_t size;
  };
  // The sizes include the two keys of each list that have no field, so BILL with 36 keys has 34
  // slots.
  const Case cases[] = {
      {KeyListId::JBXX, 9},  {KeyListId::FLSZ, 14}, {KeyListId::GCHZ, 9},  {KeyListId::QTXM, 11},
      {KeyListId::LXXM, 12}, {KeyListId::BILL, 36}, {KeyListId::DEHL, 12}, {KeyListId::DEQF, 10},
      {KeyListId::ZYCL, 16}, {KeyListId::CJHZ, 15}, {KeyListId::JGCL, 13}, {KeyListId::JGJX, 11},
      {KeyListId::PHB, 23},  {KeyListId::JXTB, 27}, {KeyListId::FSD, 8},   {KeyListId::SSL, 10},
      {KeyListId::SSLGX, 6},
  };
  std::size_t keys = 0, bound = 0;
  for (const Case& c : cases) {
    const std::span<const FieldKey> list = KeyList(c.id);
    EXPECT_EQ(list.size(), c.size) << static_cast<int>(c.id);
    keys += list.size();
    // The positions are built from the same list, which gives the record layout in which the field
    // names are looked up.
    const FieldPositions positions(c.id);
    for (const FieldKey& k : list) {
      // A key without a field is allowed only for the row's key and its code. Those columns are
      // handled apart from the record fields, so any other empty name would be a column whose text
      // is lost.
      if (k.field.empty()) {
        EXPECT_TRUE(k.key == "GUID" || k.key == "UID" || k.key == "FlagLock") << k.key;
        continue;
      }
      const FieldDesc* f = positions.Layout().Find(k.field);
      // A missing field has to stop the test here because the next line reads through the pointer.
      ASSERT_NE(f, nullptr) << k.key;
      EXPECT_EQ(f->name, k.field);  // the exact name, not only up to case
      ++bound;
    }
    EXPECT_EQ(positions.Slots().size(), c.size - 2);
  }
  // The totals tie the table together: 17 lists with two keys each that have no field make 34, and
  // 242 less 34 is 208.
  EXPECT_EQ(keys, 242u);
  EXPECT_EQ(bound, 208u);
}

TEST(FieldKeys, DataViewsAreTheGridsInTheProjectWindowsOrder) {
  const char* const names[] = {
      "DataViewjbxx",    "DataViewflsz",    "DataViewgchz",    "DataViewqtxm",    "DataViewlxxm",
      "DataViewJZ_DEHL", "DataViewJD_DEHL", "DataViewJS_DEHL", "DataViewCS_DEHL", "DataViewJZ_DEQF",
      "DataViewJD_DEQF", "DataViewJS_DEQF", "DataViewCS_DEQF", "DataViewJZGC",    "DataViewJDGC",
      "DataViewJSGC",    "DataViewCSXM",    "DataViewRcjzycl", "DataViewRcjhz",   "DataViewRcjjgcl",
      "DataViewRcjjgjx", "DataViewRcjphb",  "DataViewRcjjxtb", "DataViewFDJ",     "DataViewSDJ",
      "DataViewDDJ",     "DataViewSSL",     "DataViewSSLGX",
  };
  const std::span<const DataView> views = DataViews();
  // The loop uses one index for both arrays, so a different length must end the test before it
  // starts.
  ASSERT_EQ(views.size(), std::size(names));
  for (std::size_t i = 0; i < views.size(); ++i) {
    EXPECT_EQ(views[i].grid, names[i]);
    // The addresses are compared: a lookup has to return the entry in the table itself, not an
    // equal one kept elsewhere.
    EXPECT_EQ(FindDataView(names[i]), &views[i]);
    // The layout is stated twice, in the view and through its key list. Were the two to differ,
    // positions bound for the grid would be applied to another kind of record.
    EXPECT_EQ(views[i].layout, &FieldPositions(views[i].keys).Layout());
  }

  struct Case {
    const char* grid;
    KeyListId keys;
    const RecordLayout* layout;
    const char* title;
  };
  // Views that share a key list still have titles of their own, so the title cannot be derived
  // from the list.
  const Case cases[] = {
      {"DataViewjbxx", KeyListId::JBXX, &kTJBXXRecordLayout, "基本信息"},
      {"DataViewlxxm", KeyListId::LXXM, &kTOOUnitRecordLayout, "零星工作"},
      {"DataViewJZGC", KeyListId::BILL, &kTFBFXRecordLayout, "建筑工程"},
      {"DataViewJD_DEHL", KeyListId::DEHL, &kTDEHLRecordLayout, "机电设备及安装工程-定额含量"},
      {"DataViewCS_DEQF", KeyListId::DEQF, &kTDEQFRecordLayout, "措施项目-定额取费"},
      {"DataViewRcjhz", KeyListId::CJHZ, &kTRCJUnitRecordLayout, "人材机汇总"},
      {"DataViewRcjjxtb", KeyListId::JXTB, &kTConstructRecordLayout, "施工机械台班"},
      {"DataViewFDJ", KeyListId::FSD, &kTFSDRecordLayout, "风单价"},
      {"DataViewSSLGX", KeyListId::SSLGX, &kTSSLGXRecordLayout, "砂石料工序"},
  };
  for (const Case& c : cases) {
    const DataView* v = FindDataView(c.grid);
    ASSERT_NE(v, nullptr) << c.grid;
    EXPECT_EQ(v->keys, c.keys) << c.grid;
    EXPECT_EQ(v->layout, c.layout) << c.grid;
    EXPECT_EQ(v->title, c.title) << c.grid;
  }

  // Exact names: case and blanks count.
  for (const char* name : {"dataviewjbxx", "DataViewJBXX", "DataViewjbxx ", "DataViewRcjHz", ""})
    EXPECT_EQ(FindDataView(name), nullptr) << name;
}

TEST(FieldKeys, BindColumnStoresThePositionOfTheKeysFieldOnly) {
  struct Case {
    const char* view;
    const char* key;
    int position;
    KeyListId positions;
    const char* field;  // the field whose position is stored; "" for none
    int offset;         // that field's offset in the record
  };
  // One key can lead to different fields: "序号" is XH for FLSZ, OrdCode for BILL and Code for SSL.
  // The near misses bind nothing: "措施费（上限）" for "措施费上限", "level" for "Level", or a grid name in
  // the wrong case.
  const Case cases[] = {
      {"DataViewflsz", "措施费上限", 3, KeyListId::FLSZ, "CSFS", 312},
      {"DataViewflsz", "措施费（上限）", 3, KeyListId::FLSZ, "", 0},
      {"DataViewflsz", "名称", 3, KeyListId::FLSZ, "", 0},
      {"DataViewflsz", "GUID", 3, KeyListId::FLSZ, "", 0},
      {"DataViewflsz", "FlagLock", 3, KeyListId::FLSZ, "", 0},
      {"DataViewflsz", "", 3, KeyListId::FLSZ, "", 0},
      {"DataViewflsz", "费率名称", 4, KeyListId::FLSZ, "Name", 51},
      {"DataViewflsz", "序号", 0, KeyListId::FLSZ, "XH", 20},
      {"DataViewJZ_DEHL", "数量", 7, KeyListId::DEHL, "Quantity", 616},
      {"dataviewjbxx", "序号", 0, KeyListId::JBXX, "", 0},
      {"DataViewjbxx", "项目名称", 1, KeyListId::JBXX, "Name", 51},
      {"DataViewjbxx", "名称", 1, KeyListId::JBXX, "", 0},
      {"DataViewFDJ", "序号", 0, KeyListId::FSD, "Code", 20},
      {"DataViewDDJ", "序号", 0, KeyListId::FSD, "Code", 20},
      {"DataViewSSL", "序号", 0, KeyListId::SSL, "Code", 20},
      {"DataViewSSLGX", "序号", 0, KeyListId::SSLGX, "Code", 20},
      {"DataViewJZGC", "序号", 0, KeyListId::BILL, "OrdCode", 20},
      {"DataViewJZGC", "材料费", 14, KeyListId::BILL, "Machine", 4536},
      {"DataViewCSXM", "机械费", 15, KeyListId::BILL, "Material", 4544},
      {"DataViewlxxm", "UID", 9, KeyListId::LXXM, "", 0},
      {"DataViewgchz", "Level", 8, KeyListId::GCHZ, "Level", 1144},
      {"DataViewgchz", "level", 8, KeyListId::GCHZ, "", 0},
      {"DataViewRcjhz", "ResourceMark", 14, KeyListId::CJHZ, "ResourceMark", 1018},
      {"DataViewRcjzycl", "ResourceMark", 14, KeyListId::ZYCL, "", 0},
      {"DataViewRcjzycl", "评审项", 11, KeyListId::ZYCL, "PS", 1015},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.view) + " " + c.key);
    // Each case starts with fresh positions, so that nothing bound by the case before can hide a
    // missing or extra one.
    FieldPositions b(c.positions);
    BindColumn(c.view, c.key, c.position, b);
    ExpectOnly(b, c.field, c.position);
    if (*c.field != '\0') {
      for (const FieldSlot& s : b.Slots()) {
        if (s.field->name == c.field) {
          // The offset shows that the slot points at the right place in the record, which the
          // field's name alone would not prove.
          EXPECT_EQ(s.field->offset, c.offset);
        }
      }
      EXPECT_EQ(b.PositionOf(c.field), c.position);
    }
  }
}

TEST(FieldKeys, TheLaterOfTwoColumnsWithOneKeyWins) {
  FieldPositions b(KeyListId::BILL);
  // Both calls use the same key, as when a file gives two columns one field. The second replaces
  // the first, so 3 must not survive anywhere.
  BindColumn("DataViewJZGC", "备注", 3, b);
  BindColumn("DataViewJZGC", "备注", 8, b);
  ExpectOnly(b, "Remark", 8);
  // A later column at a position outside 0 to 99 leaves the field without a column.
  BindColumn("DataViewJZGC", "备注", 150, b);
  // The 150 is stored as given and replaces the 8. The field does not fall back to its earlier,
  // usable column.
  EXPECT_EQ(b.PositionOf("Remark"), 150);
  for (const FieldSlot& s : b.Slots()) EXPECT_FALSE(s.Bound()) << s.field->name;
}

TEST(FieldKeys, OnlyPositionsFrom0To99AreColumns) {
  struct Case {
    int position;
    bool valid;
  };
  // 99 and 100 are the two sides of the upper limit, -1 lies just below the lower one, and the
  // extremes of int show that the check does not overflow.
  const Case cases[] = {{0, true},   {1, true},    {99, true},       {100, false},
                        {-1, false}, {150, false}, {INT_MIN, false}, {INT_MAX, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidPosition(c.position), c.valid) << c.position;
    FieldPositions b(KeyListId::DEQF);
    BindColumn("DataViewJS_DEQF", "费率", c.position, b);
    const FieldSlot* rate = nullptr;
    for (const FieldSlot& s : b.Slots())
      if (s.field->name == "Rate") rate = &s;
    ASSERT_NE(rate, nullptr);
    // Binding keeps the number unchanged even when it is no column. The decision is left to
    // Bound(), so code that uses a position has to ask it first.
    EXPECT_EQ(rate->position, c.position);
    EXPECT_EQ(rate->Bound(), c.valid) << c.position;
  }
}

TEST(FieldKeys, PositionsStartAndResetUnbound) {
  FieldPositions b(KeyListId::PHB);
  // PHB has 23 keys, two of them without a field, which leaves 21 slots.
  ASSERT_EQ(b.Slots().size(), 21u);
  ExpectOnly(b, "", 0);
  int p = 0;
  // The counter also advances for the keys without a field, so a position equals the key's place
  // in the list. The numbers run from 0 to 22 and stay within the valid range.
  for (const FieldKey& k : KeyList(KeyListId::PHB)) BindColumn("DataViewRcjphb", k.key, p++, b);
  for (const FieldSlot& s : b.Slots()) EXPECT_TRUE(s.Bound()) << s.field->name;
  // The slots follow the list: "序号" is the list's first key, "外加剂费用" its last with a field.
  EXPECT_EQ(b.PositionOf("OrdCode"), 0);
  // Position 20 for the last of 21 fields means that the two keys without a field stand behind it,
  // at 21 and 22.
  EXPECT_EQ(b.PositionOf("AdditiveTotal"), 20);
  // Fields no key binds have no slot.
  EXPECT_EQ(b.PositionOf("ReservedText"), kUnbound);
  EXPECT_EQ(b.PositionOf("UID"), kUnbound);
  // Unbinding clears the positions but keeps the slots, so the same object can be bound again.
  b.UnbindAll();
  ExpectOnly(b, "", 0);
}

TEST(FieldKeys, PositionsOfAnotherKeyListAreAProgramFault) {
  FieldPositions dehl(KeyListId::DEHL);
  // DEHL has a key "数量" of its own, so the call could find a field by name. It still throws,
  // because the grid's key list is not the one the positions were made for.
  EXPECT_THROW(BindColumn("DataViewJZGC", "数量", 1, dehl), std::logic_error);
  FieldPositions bill(KeyListId::BILL);
  EXPECT_THROW(BindColumn("DataViewJZ_DEHL", "数量", 1, bill), std::logic_error);
  // The call that threw has stored nothing: the positions are as unbound as before.
  ExpectOnly(bill, "", 0);
  // The grids of one list share it; an unknown grid does nothing, whatever the positions.
  FieldPositions fsd(KeyListId::FSD);
  BindColumn("DataViewSDJ", "合计", 4, fsd);
  EXPECT_EQ(fsd.PositionOf("Total"), 4);
  // An unknown grid has no key list to compare, so the call returns without throwing and leaves
  // the positions alone.
  EXPECT_NO_THROW(BindColumn("DataViewXYZ", "数量", 1, dehl));
  ExpectOnly(dehl, "", 0);
}

}  // namespace
}  // namespace morvex
