// Tests of the grids of a whole project: a project stored without edits is saved byte
// for byte as it was loaded, on both sides and in both modes; a bad cell or a table
// changed outside its grid stops the store before any list changes.
#include "app/grid/project_grids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/grid/bill_controls.h"
#include "data/mx_database.h"
#include "tests/app/grid/full_project.h"
#include "tests/app/grid/grid_fixture.h"
#include "tests/support/files.h"

namespace morvex {
namespace {

using testsupport::GridTest;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

std::uint32_t SaveCounter(const std::string& bytes) {
  std::uint32_t counter;
  std::memcpy(&counter, bytes.data() + 20, sizeof counter);
  return counter;
}

// The two files are equal but for the save counter, which is `raised` higher in `after`.
void ExpectSameButTheCounter(const std::string& before, const std::string& after,
                             std::uint32_t raised, const std::string& what) {
  ASSERT_EQ(before.size(), after.size()) << what;
  EXPECT_EQ(SaveCounter(after), SaveCounter(before) + raised) << what;
  EXPECT_EQ(before.substr(0, 20), after.substr(0, 20)) << what;
  const auto [b, a] = std::mismatch(before.begin() + 24, before.end(), after.begin() + 24);
  EXPECT_EQ(b, before.end()) << what << ": first different byte at " << (b - before.begin());
}

// A project saved to `dir`/ATemp.dat, opened anew with its grids bound and set up from
// the shipped file for the side and mode, and filled.
struct OpenProject {
  TMXDataBase db;
  ProjectGrids grids{db};
  OpenProject(const std::string& file, const IniFile& ini, bool configMode, bool tenderSide)
      : db(file) {
    db.LoadAll();
    g_ConfigMode = configMode;
    g_SetInfo->MakSide = tenderSide ? 1 : 0;
    grids.BindAll(ini);
    grids.ApplyColumns(ini, configMode, tenderSide);
    grids.ReloadAll();
  }
};

TEST_F(GridTest, AProjectStoredWithoutEditsIsSavedAsItWasLoaded) {
  for (std::string_view empty : {"", "SSLGX", "JZGC"}) {
    const std::string file = dir / "ATemp.dat";
    {
      TMXDataBase db(file);
      testsupport::FillFullProject(db, empty);
      db.SaveAll();
    }
    const std::string saved = ReadBytes(file);
    for (bool tender : {true, false}) {
      for (bool mode : {false, true}) {
        const std::string what =
            std::string(empty) + (tender ? " tender" : " bid") + (mode ? " mode" : "");
        WriteBytes(dir / "copy.dat", saved);
        OpenProject p(dir / "copy.dat", Shipped(), mode, tender);
        GridModel& bills = *p.grids.Model("DataViewJZGC");
        for (int r = 0; r < bills.RowCount(); ++r) bills.SetFocusedRow(r);
        EXPECT_TRUE(p.grids.StoreAll()) << what;
        p.db.SaveAll();
        ExpectSameButTheCounter(saved, ReadBytes(dir / "copy.dat"), 22, what);
      }
    }
  }
  EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(GridTest, ABadCellStopsTheStoreOfEveryGrid) {
  const std::string file = dir / "ATemp.dat";
  {
    TMXDataBase db(file);
    testsupport::FillFullProject(db);
    db.SaveAll();
  }
  const std::string saved = ReadBytes(file);
  OpenProject p(file, Shipped(), false, false);
  GridModel& jbxx = *p.grids.Model("DataViewjbxx");
  jbxx.SetCellText(0, jbxx.FindColumnByName("CxTLCName"), "renamed");  // stored only with the rest
  GridModel& bills = *p.grids.Model("DataViewJZGC");
  bills.SetCellText(1, bills.FindColumnByName("CxTLCJzgc_Rate"), "abc");
  std::string problem;
  EXPECT_FALSE(p.grids.StoreAll(&problem));
  EXPECT_EQ(Shown(),
            std::vector<std::string>{"提示|[建筑工程]第2行[建安单价]：“abc”不是有效的数值"});
  EXPECT_EQ(problem, "[建筑工程]第2行[建安单价]：“abc”不是有效的数值");
  p.db.SaveAll();
  ExpectSameButTheCounter(saved, ReadBytes(file), 22, "after the refused store");

  bills.SetCellText(1, bills.FindColumnByName("CxTLCJzgc_Rate"), "12.5");
  EXPECT_TRUE(p.grids.StoreAll());
  EXPECT_EQ(p.db.JBXX().Items(0)->GetText("Name"), "renamed");
  EXPECT_EQ(p.db.JZGC().Items(1)->Data()->Rate, 12.5);
}

TEST_F(GridTest, ATableChangedOutsideItsGridIsNeverStored) {
  const std::string file = dir / "ATemp.dat";
  {
    TMXDataBase db(file);
    testsupport::FillFullProject(db);
    db.SaveAll();
  }
  OpenProject p(file, Shipped(), false, true);
  GridModel& jbxx = *p.grids.Model("DataViewjbxx");
  jbxx.SetCellText(0, jbxx.FindColumnByName("CxTLCName"), "renamed");
  p.db.JZGC().Clear();
  try {
    p.grids.StoreAll();
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "表格[DataViewJZGC]的数据表已在表格之外被更改，须先重新载入表格");
  }
  EXPECT_NE(p.db.JBXX().Items(0)->GetText("Name"), "renamed");
  EXPECT_EQ(p.db.JZGC().Count(), 0);

  // Focusing a bill row whose item is gone is refused the same way.
  try {
    p.grids.Model("DataViewJZGC")->SetFocusedRow(1);
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "表格[DataViewJZGC]的数据表已在表格之外被更改，须先重新载入表格");
  }
  EXPECT_EQ(p.grids.Model("DataViewJZGC")->Payload(1), nullptr);
  EXPECT_FALSE(p.grids.Binding("DataViewJZ_DEHL")->HasList());

  p.grids.ReloadAll();  // reloaded, the grids stand for the tables again
  EXPECT_TRUE(p.grids.StoreAll());
}

TEST_F(GridTest, GridsAndBindingsByName) {
  TMXDataBase db(dir / "ATemp.dat");
  ProjectGrids grids(db);
  int count = 0;
  for (const DataView& v : DataViews()) {
    ASSERT_NE(grids.Model(v.grid), nullptr) << v.grid;
    EXPECT_EQ(grids.Model(v.grid)->Name(), v.grid);
    EXPECT_EQ(&grids.Binding(v.grid)->View(), &v);
    ++count;
  }
  EXPECT_EQ(count, 28);
  EXPECT_EQ(grids.Model("dataviewjbxx"), nullptr);
  EXPECT_EQ(grids.Binding("DataViewPHBCL"), nullptr);
  auto* bill = dynamic_cast<TFBFXDataControl*>(grids.Binding("DataViewCSXM"));
  ASSERT_NE(bill, nullptr);
  EXPECT_EQ(&bill->ContentControl(), grids.Binding("DataViewCS_DEHL"));
  EXPECT_EQ(&bill->ChargeControl(), grids.Binding("DataViewCS_DEQF"));
}

}  // namespace
}  // namespace morvex
