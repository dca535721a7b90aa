// Tests of how the bindings turn fields into cells and cells back into fields: empty
// values per table, numbers kept bit for bit, new rows, and texts cut to their fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/grid/bill_controls.h"
#include "app/grid/plain_controls.h"
#include "data/mx_lists.h"
#include "data/ut_Pubfun.h"
#include "platform/text/gbk.h"
#include "tests/app/grid/grid_fixture.h"

namespace morvex {
namespace {

using testsupport::BillPageGrids;
using testsupport::Bits;
using testsupport::BoundGrid;
using testsupport::GridTest;

TEST_F(GridTest, FeeRatesAreEmptyAtMinusOne) {
  g_ConfigMode = true;
  TFeeCalDataList list;
  TFeeCalRecord& r = *list.Items(list.Add())->Data();
  // In this table -1 is the empty value, while 0 is a real rate and has to show as "0".
  r.GLF = -1;
  r.GF = 0;
  r.LR = 5;
  r.FLID = 3;
  BoundGrid<TFeeDataControl> g("DataViewflsz", list);
  g.Bind(Shipped()).Apply(Shipped(), true, true);
  g->LoadToGrid();
  GridModel& m = g.grid();
  const int glf = g.Col("CxTLCFLSZ_GLF"), gf = g.Col("CxTLCFLSZ_GF"), lr = g.Col("CxTLCFLSZ_LR");
  const int flid = g.Col("CxTLCFLSZ_FLID");
  EXPECT_EQ(m.CellText(0, glf), "");
  EXPECT_EQ(m.CellText(0, gf), "0");
  EXPECT_EQ(m.CellText(0, flid), "3");
  EXPECT_TRUE(g->EditCell(0, glf, ""));  // cleared again: no change
  // Clearing a cell that held a number stores the empty value: 5 and 3 both become -1, not 0.
  EXPECT_TRUE(g->EditCell(0, lr, ""));
  EXPECT_TRUE(g->EditCell(0, flid, ""));
  EXPECT_TRUE(g->SaveFromGrid());
  // Bits compares the stored pattern, so even a tiny deviation from -1.0 would fail. `r` still
  // refers to the list's record, so the save is expected to write into that record and not replace
  // it.
  EXPECT_EQ(Bits(r.GLF), Bits(-1.0));
  EXPECT_EQ(r.GF, 0);
  EXPECT_EQ(r.LR, -1);
  EXPECT_EQ(r.FLID, -1);
}

TEST_F(GridTest, NumbersShowTheirValueAndStayBitForBit) {
  g_ConfigMode = true;
  TRCJUnitDataList list;
  TRCJUnitRecord& r = *list.Items(list.Add())->Data();
  // The double next above 0.3: its pattern ends in ...34, that of 0.3 in ...33. Both show as
  // "0.3", so only the bits can tell whether a save went through the text.
  r.Quantity = 0.30000000000000004;
  r.Price = -2147483648.0;
  r.LimitedPrice = 1234567.125;
  r.MaterialsBC = 0;
  r.Remark.Set("x");
  BoundGrid<TZYCLDataControl> g("DataViewRcjzycl", list);
  g.Bind(Shipped()).Apply(Shipped(), true, false);
  g->LoadToGrid();
  GridModel& m = g.grid();
  const int quantity = g.Col("CxTLCZycl_Quantity"), price = g.Col("CxTLCZycl_Price");
  const int limited = g.Col("CxTLCZycl_LimitedPrice"), bc = g.Col("CxTLCZycl_MaterialsBC");
  EXPECT_EQ(m.CellText(0, quantity), "0.3");
  EXPECT_EQ(m.CellText(0, price), "-2147483648");
  EXPECT_EQ(m.CellText(0, limited), "1234567.125");
  EXPECT_EQ(m.CellText(0, bc), "");  // 0 is empty here
  EXPECT_EQ(m.CellNumber(0, limited), 1234567.125);

  // Storing an untouched cell must leave the field alone; parsing the shown "0.3" would lose the
  // last bit.
  EXPECT_TRUE(g->SaveFromGrid());  // unedited
  EXPECT_EQ(Bits(r.Quantity), 0x3FD3333333333334u);
  EXPECT_EQ(Bits(r.Price), Bits(-2147483648.0));
  // Typing exactly what the cell shows counts as no change, so the pattern still ends in 34.
  EXPECT_TRUE(g->EditCell(0, quantity, "0.3"));  // re-typed as shown
  EXPECT_TRUE(g->SaveFromGrid());
  EXPECT_EQ(Bits(r.Quantity), 0x3FD3333333333334u);
  // "0.30" differs from the shown text, so this time it is parsed, and the field takes the plain
  // 0.3 ending in 33.
  EXPECT_TRUE(g->EditCell(0, quantity, "0.30"));
  EXPECT_TRUE(g->EditCell(0, limited, ""));
  EXPECT_TRUE(g->SaveFromGrid());
  EXPECT_EQ(Bits(r.Quantity), 0x3FD3333333333333u);
  EXPECT_EQ(Bits(r.LimitedPrice), Bits(0.0));  // a cleared cell stores 0
  EXPECT_EQ(m.CellText(0, quantity), "0.3");
}

TEST_F(GridTest, TheLevelIsShownAlwaysAndStoresMinusOneWhenCleared) {
  g_ConfigMode = true;
  TOOUnitDataList list;
  list.Items(list.Add())->Data()->Level = 0;
  BoundGrid<TGCHZDataControl> g("DataViewgchz", list);
  g.Bind(Shipped()).Apply(Shipped(), true, true);
  g->LoadToGrid();
  const int level = g.Col("CxTLCGchz_Level");
  EXPECT_EQ(g.grid().CellText(0, level), "0");
  EXPECT_TRUE(g->EditCell(0, level, ""));
  EXPECT_TRUE(g->SaveFromGrid());
  EXPECT_EQ(list.Items(0)->Data()->Level, -1);
  // Neither 0 nor -1 is blank in this column: the cleared cell stores -1 and shows it as "-1"
  // after the save.
  EXPECT_EQ(g.grid().CellText(0, level), "-1");
}

TEST_F(GridTest, ANewFeeRowHoldsItsKeyItsCodeAndEmptyValues) {
  SetSide(true);
  // The two passes differ in whether CSFS has a column. Bound, its blank cell is stored as the
  // table's empty value -1. Unbound, there is no cell to read, and the new record holds
  // -2147483648 instead.
  for (bool bound : {true, false}) {
    TFeeCalDataList list;
    BoundGrid<TFeeDataControl> g("DataViewflsz", list);
    g.Bind(Shipped()).Apply(Shipped(), false, true);
    if (!bound)
      for (FieldSlot& s : g->Positions().Slots())
        if (s.field->name == "CSFS") s.position = kUnbound;
    g->AppendRow();
    // The key is already in the cell before the save, so the stored UID can be checked against it
    // and not against a key made later.
    const std::string key = g.grid().CellText(0, g->UIDColumn());
    EXPECT_TRUE(g->SaveFromGrid());
    ASSERT_EQ(list.Count(), 1);
    const std::uint8_t* bytes = list.Items(0)->Buffer();
    EXPECT_EQ(Bits(list.Items(0)->Data()->CSFS), Bits(bound ? -1.0 : -2147483648.0)) << bound;
    // Read as raw bytes, the four from offset 16 are a little-endian 6. The explicit length is
    // needed because the literal contains zero bytes, which would otherwise end the string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 16), 4),
              std::string("\x06\0\0\0", 4));
    EXPECT_EQ(list.Items(0)->GetText("UID"), key);
    EXPECT_EQ(list.Items(0)->Data()->FLID, -1);
    EXPECT_EQ(list.Items(0)->Data()->Name.Get(), "");
    // After the save the row is tied to the new list item and no longer counts as changed.
    EXPECT_EQ(g.grid().RowItem(0), list.Items(0));
    EXPECT_FALSE(g.grid().IsRowChanged(0));
  }
}

TEST_F(GridTest, TextsAreCutAtAWholeCharacter) {
  g_ConfigMode = true;
  const std::string chinese15 = "一二三四五六七八九十一二三四五";
  // The field keeps 30 bytes, and a Chinese character takes two in GBK. Fifteen of them fill it
  // exactly, so a trailing A is dropped. With the A in front the text is 31 bytes, and a cut at 30
  // would split the last character, so that character goes entirely and 29 bytes remain.
  struct Case {
    std::string text;
    std::string kept;
  } cases[] = {
      {std::string(31, 'a'), std::string(30, 'a')},
      {chinese15 + "A", chinese15},
      {"A" + chinese15, "A一二三四五六七八九十一二三四"},
  };
  for (const Case& c : cases) {
    TJBXXDataList list;
    list.Add();
    BoundGrid<TJBXXDataControl> g("DataViewjbxx", list);
    g.Bind(Shipped()).Apply(Shipped(), true, true);
    g->LoadToGrid();
    EXPECT_TRUE(g->EditCell(0, g.Col("CxTLCXh"), c.text));
    EXPECT_TRUE(g->SaveFromGrid());
    const TJBXXRecord& r = *list.Items(0)->Data();
    EXPECT_EQ(r.OrdCode.Get(), c.kept);
    // Len counts GBK bytes, not characters: 30, 30 and 29 for the three cases.
    EXPECT_EQ(r.OrdCode.Len, ToGbk(c.kept).size());
  }

  TFBFXDataList bills;
  bills.Add();
  BillPageGrids page(bills, Shipped());
  page.Apply(Shipped(), true, true);
  page.billControl->LoadToGrid();
  std::string long3000;
  // 1500 characters make 3000 bytes in GBK, though 4500 in this UTF-8 string.
  for (int i = 0; i < 1500; ++i) long3000 += "工";
  EXPECT_TRUE(
      page.billControl->EditCell(0, BillPageGrids::Col(*page.bill, "CxTLCJzgc_Name"), long3000));
  EXPECT_TRUE(page.billControl->SaveFromGrid());
  const TFBFXRecord& r = *bills.Items(0)->Data();
  const std::string_view name = r.Name.Gbk();
  EXPECT_LE(name.size(), 2047u);
  // The limit of 2047 is odd, so the last whole character ends at 2046, which is 1023 characters
  // of two bytes.
  EXPECT_EQ(name.size(), 2046u);
  EXPECT_EQ(r.Name.Bytes[name.size()], 0);
  // TrimHalfChar has nothing to remove, so the text does not end in the first half of a character.
  EXPECT_EQ(TrimHalfChar(name), name);
}

TEST_F(GridTest, BillAndQuotaEmptyValues) {
  g_ConfigMode = true;
  TFBFXDataList list;
  TFBFXDataItem& item = *list.Items(list.Add());
  TFBFXRecord& r = *item.Data();
  // A bill item treats 0 as empty in these three fields, whereas its quota contents below treat -1
  // as empty and show 0.
  r.LaborReserve = 0;
  r.Rate = 0;
  r.DEID = 0;
  r.RateClass = 4;
  for (double q : {-1.0, 0.0}) {
    TDEHLRecord& content = *item.DEHL().Items(item.DEHL().Add())->Data();
    content.Quantity = q;
    content.Price = -1;
    content.LimitedPrice = 2;
  }
  BillPageGrids page(list, Shipped());
  page.Apply(Shipped(), true, true);
  page.billControl->LoadToGrid();
  GridModel& bill = *page.bill;
  EXPECT_EQ(bill.CellText(0, BillPageGrids::Col(bill, "CxTLCJzgc_LaborReserve")), "");
  EXPECT_EQ(bill.CellText(0, BillPageGrids::Col(bill, "CxTLCJzgc_Rate")), "");
  EXPECT_EQ(bill.CellText(0, BillPageGrids::Col(bill, "CxTLCJzgc_DEID")), "");
  EXPECT_EQ(bill.CellText(0, BillPageGrids::Col(bill, "CxTLCJzgc_RateClass")), "4");

  // The contents grid is filled from the focused bill row, so the focus has to be set before its
  // cells can be checked.
  bill.SetFocusedRow(0);
  GridModel& contents = *page.content;
  const int quantity = BillPageGrids::Col(contents, "CxTLCJzDehl_Quantity");
  ASSERT_EQ(contents.RowCount(), 2);
  EXPECT_EQ(contents.CellText(0, quantity), "");
  EXPECT_EQ(contents.CellText(1, quantity), "0");
  EXPECT_EQ(contents.CellText(0, BillPageGrids::Col(contents, "CxTLCJzDehl_Price")), "");
  EXPECT_EQ(contents.CellText(0, BillPageGrids::Col(contents, "CxTLCJzDehl_LimitedPrice")), "2");

  // A quota charge added in the grid and stored with an empty 费ID holds -1 there.
  page.chargeControl.AppendRow();
  // The charge was added to the focused row's copy; saving the bill grid is what carries it into
  // the item's own DEQF list.
  EXPECT_TRUE(page.billControl->SaveFromGrid());
  ASSERT_EQ(item.DEQF().Count(), 1);
  std::int32_t feeId;
  // Copied out of the raw record to check the four bytes at offset 856 themselves, independently
  // of any field accessor.
  std::memcpy(&feeId, item.DEQF().Items(0)->Buffer() + 856, sizeof feeId);
  EXPECT_EQ(feeId, -1);
  EXPECT_EQ(Bits(item.DEQF().Items(0)->Data()->Rate), Bits(-1.0));
}

}  // namespace
}  // namespace morvex
