// Tests of the bill grids with their quota grids: the focused row's copies, what a store
// writes into the bill items' sub-lists, and detail grids that never keep copies that
// are gone (run under AddressSanitizer).
#include "app/grid/bill_controls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/grid/project_grids.h"
#include "data/mx_database.h"
#include "tests/app/grid/full_project.h"
#include "tests/app/grid/grid_fixture.h"
#include "tests/support/files.h"
#include "tests/support/project_builder.h"

namespace morvex {
namespace {

using testsupport::BillPageGrids;
using testsupport::GridTest;
using testsupport::ReadBytes;
using testsupport::Segment;

constexpr std::size_t kBill = 5520, kSub = 64, kCharge = 864, kContent = 704;

// Bill items coded "b0", "b1" ... on the bid side (FlagLock 11), item i with i charges
// named "c<i>.<k>" and i contents coded "q<i>.<k>".
void AddBills(TFBFXDataList& list, int count) {
  for (int i = 0; i < count; ++i) {
    TFBFXDataItem& bill = testsupport::AddBill(list, "8", 100 * i, 0, "b" + std::to_string(i));
    for (int k = 0; k < i; ++k) {
      testsupport::AddCharge(bill, std::to_string(k),
                             "c" + std::to_string(i) + "." + std::to_string(k));
      testsupport::AddContent(bill, "q" + std::to_string(i) + "." + std::to_string(k), "content");
    }
  }
}

TEST_F(GridTest, AnEditedChargeReachesOnlyItsBillItem) {
  const std::string file = dir / "ATemp.dat";
  TMXDataBase db(file);
  TFBFXDataItem& first = testsupport::AddBill(db.JZGC(), "8", 10, 0, "first");
  TFBFXDataItem& second = testsupport::AddBill(db.JZGC(), "8", 20, 0, "second");
  for (int k = 0; k < 3; ++k) testsupport::AddCharge(second, std::to_string(k), "charge");
  for (int k = 0; k < 2; ++k) testsupport::AddContent(second, std::to_string(k), "content");
  (void)first;
  db.SaveAll();
  const std::string before = ReadBytes(file);

  ProjectGrids grids(db);
  grids.BindAll(Shipped());
  grids.ApplyColumns(Shipped(), false, false);
  grids.ReloadAll();
  grids.Model("DataViewJZGC")->SetFocusedRow(1);
  GridModel& charges = *grids.Model("DataViewJZ_DEQF");
  ASSERT_EQ(charges.RowCount(), 3);
  EXPECT_TRUE(grids.Binding("DataViewJZ_DEQF")
                  ->EditCell(0, charges.FindColumnByName("CxTLCJzDeqf_Rate"), "12.5"));
  EXPECT_TRUE(grids.StoreAll());
  db.SaveAll();

  const std::string after = ReadBytes(file);
  const std::string_view was = Segment(before, "JZGC");
  const std::string_view now = Segment(after, "JZGC");
  const std::size_t item1 = kBill + 2 * kSub;
  ASSERT_EQ(now.size(), item1 + kBill + kSub + 3 * kCharge + kSub + 2 * kContent);
  EXPECT_EQ(now.substr(0, item1), was.substr(0, item1));
  double rate;
  std::memcpy(&rate, now.data() + item1 + kBill + kSub + 328, sizeof rate);
  EXPECT_EQ(rate, 12.5);
  EXPECT_EQ(db.JZGC().Items(1)->DEQF().Items(0)->Data()->Rate, 12.5);
  // The rest of the second item is as it was.
  EXPECT_EQ(now.substr(item1, kBill), was.substr(item1, kBill));
  EXPECT_EQ(now.substr(item1 + kBill + kSub + kCharge), was.substr(item1 + kBill + kSub + kCharge));
}

TEST_F(GridTest, ANewBillRowTakesTheRecordsAddedToItsDetails) {
  const std::string file = dir / "ATemp.dat";
  TMXDataBase db(file);
  ProjectGrids grids(db);
  grids.BindAll(Shipped());
  grids.ApplyColumns(Shipped(), false, false);
  grids.ReloadAll();
  grids.Binding("DataViewJZGC")->AppendRow();  // focused: an empty copy is attached
  TDataControl& contents = *grids.Binding("DataViewJZ_DEHL");
  ASSERT_TRUE(contents.HasList());
  contents.AppendRow();
  contents.AppendRow();
  EXPECT_EQ(grids.Model("DataViewJZ_DEHL")->RowCount(), 2);
  EXPECT_TRUE(grids.StoreAll());
  db.SaveAll();
  const std::string saved = ReadBytes(file);
  const std::string_view segment = Segment(saved, "JZGC");
  ASSERT_EQ(segment.size(), kBill + kSub + kSub + 2 * kContent);
  TTableEntry charges, quota;
  std::memcpy(&charges, segment.data() + kBill, sizeof charges);
  std::memcpy(&quota, segment.data() + kBill + kSub, sizeof quota);
  EXPECT_EQ(EntryName(charges), "ZMQF");
  EXPECT_EQ(charges.Size, 0);
  EXPECT_EQ(EntryName(quota), "DEHL");
  EXPECT_EQ(quota.Size, 1408);
  EXPECT_EQ(db.JZGC().Items(0)->DEHL().Items(1)->Data()->FlagLock, 11);
}

TEST_F(GridTest, AMovedBillRowKeepsItsOwnQuotaRecords) {
  TFBFXDataList list;
  AddBills(list, 4);
  BillPageGrids page(list, Shipped());
  page.Apply(Shipped(), false, false);
  page.billControl->LoadToGrid();
  page.bill->SetFocusedRow(2);  // this row's copies exist; the others' do not
  page.bill->SetFocusedRow(1);
  auto keys = [](const TFBFXDataItem& bill) {
    std::string s = bill.GetText("UID") + ":";
    for (int k = 0; k < bill.DEHL().Count(); ++k) s += bill.DEHL().Items(k)->GetText("UID");
    for (int k = 0; k < bill.DEQF().Count(); ++k) s += bill.DEQF().Items(k)->GetText("UID");
    return s;
  };
  std::vector<std::string> was;
  for (int i = 0; i < list.Count(); ++i) was.push_back(keys(*list.Items(i)));
  page.bill->MoveRow(3, 0);
  EXPECT_TRUE(page.billControl->SaveFromGrid());
  std::vector<std::string> now;
  for (int i = 0; i < list.Count(); ++i) now.push_back(keys(*list.Items(i)));
  EXPECT_EQ(now, (std::vector<std::string>{was[3], was[0], was[1], was[2]}));
  EXPECT_EQ(list.Items(0)->GetText("Code"), "b3");
}

TEST_F(GridTest, DetailGridsFollowTheFocusAndNeverKeepCopiesThatAreGone) {
  SetSide(true);
  TFBFXDataList list;
  AddBills(list, 3);
  for (int i = 0; i < 3; ++i) list.Items(i)->Data()->FlagLock = -1;  // free rows
  BillPageGrids page(list, Shipped());
  page.Apply(Shipped(), true, true);
  g_ConfigMode = true;
  TFBFXDataControl& bill = *page.billControl;
  bill.LoadToGrid();
  GridModel& contents = *page.content;
  const int code = BillPageGrids::Col(contents, "CxTLCJzDehl_Code");

  page.bill->SetFocusedRow(1);
  ASSERT_EQ(contents.RowCount(), 1);
  EXPECT_EQ(contents.CellText(0, code), "q1.0");
  // Removing the focused row: the copies go, the detail grids follow the row that now
  // has the focus.
  ui.Answer(kIdYes);
  bill.DeleteSelectedRows();
  EXPECT_EQ(page.bill->FocusedRow(), 1);
  ASSERT_EQ(contents.RowCount(), 2);
  EXPECT_EQ(contents.CellText(1, code), "q2.1");
  EXPECT_TRUE(page.contentControl.EditCell(1, code, "edited"));

  // Filling the bill grid again: no row has the focus, the detail grids are detached.
  bill.LoadToGrid();
  for (TDataControl* d : {static_cast<TDataControl*>(&page.contentControl),
                          static_cast<TDataControl*>(&page.chargeControl)}) {
    EXPECT_FALSE(d->HasList());
    EXPECT_EQ(d->Grid()->RowCount(), 0);
    d->AppendRow();
    EXPECT_EQ(d->Grid()->RowCount(), 0);
  }
  contents.InsertRows(0, 1);  // a program's row: kept nowhere, never editable
  EXPECT_FALSE(page.contentControl.EditCell(0, code, "lost"));
  EXPECT_TRUE(page.contentControl.SaveFromGrid());
  EXPECT_EQ(list.Items(2)->DEHL().Items(1)->GetText("Code"), "q2.1");  // the edit was never stored

  // Removing the only row left with the focus: nothing to attach afterwards.
  page.bill->SetFocusedRow(1);
  page.bill->RemoveRow(0);
  page.bill->RemoveRow(0);  // the focused row: its copies go, the last row's come
  ASSERT_EQ(page.bill->RowCount(), 1);
  EXPECT_EQ(contents.RowCount(), 2);
  ui.Answer(kIdYes);
  bill.DeleteSelectedRows();
  EXPECT_EQ(page.bill->RowCount(), 0);
  EXPECT_FALSE(page.contentControl.HasList());
  EXPECT_FALSE(page.chargeControl.HasList());
  EXPECT_EQ(contents.RowCount(), 0);
  EXPECT_TRUE(bill.SaveFromGrid());
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(GridTest, ARowNeverFocusedKeepsItsSubListsByteForByte) {
  TFBFXDataList list;
  AddBills(list, 3);
  testsupport::PutRawText(*list.Items(2)->DEHL().Items(0), "Name", "ab", "left over");
  std::string was;
  for (int k = 0; k < list.Items(2)->DEHL().Count(); ++k)
    was.append(reinterpret_cast<const char*>(list.Items(2)->DEHL().Items(k)->Buffer()), kContent);
  BillPageGrids page(list, Shipped());
  page.Apply(Shipped(), false, false);
  page.billControl->LoadToGrid();
  page.bill->SetFocusedRow(1);
  EXPECT_TRUE(
      page.contentControl.EditCell(0, BillPageGrids::Col(*page.content, "CxTLCJzDehl_Price"), "3"));
  EXPECT_TRUE(page.billControl->SaveFromGrid());
  std::string now;
  for (int k = 0; k < list.Items(2)->DEHL().Count(); ++k)
    now.append(reinterpret_cast<const char*>(list.Items(2)->DEHL().Items(k)->Buffer()), kContent);
  EXPECT_EQ(now, was);
  EXPECT_EQ(list.Items(1)->DEHL().Items(0)->Data()->Price, 3);
}

}  // namespace
}  // namespace morvex
