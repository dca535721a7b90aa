// Test helper for the spreadsheet import and export: an open project with its grids, a
// scripted person, and sheets written as hand-made .xlsx files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/grid/project_grids.h"
#include "data/mx_database.h"
#include "data/mx_lists.h"
#include "import/spreadsheet/import_data.h"
#include "tests/app/grid/grid_fixture.h"
#include "tests/support/sheets/sheet_files.h"

namespace morvex::testsupport {

// An open project: a new database with its 28 grids bound, set up from the shipped
// "GridColumns.ini" for the side and filled.
class SheetTest : public GridTest {
 protected:
  void OpenProject(bool tenderSide) {
    SetSide(tenderSide);
    db = std::make_unique<TMXDataBase>(dir / "ATemp.dat");
    grids = std::make_unique<ProjectGrids>(*db);
    const IniFile ini = Shipped();
    grids->BindAll(ini);
    grids->ApplyColumns(ini, false, tenderSide);
    grids->ReloadAll();
  }
  ~SheetTest() override {
    grids.reset();
    db.reset();
  }

  GridModel& Grid(const char* name) { return *grids->Model(name); }
  TDataControl& Binding(const char* name) { return *grids->Binding(name); }

  // The dialog's logic over the building-works page.
  std::unique_ptr<ImportDataLogic> Dialog(int kind = 0) {
    static const char* const kGrids[] = {"DataViewJZGC", "DataViewJDGC", "DataViewJSGC", "DataViewCSXM"};
    return std::make_unique<ImportDataLogic>(ui, &Grid(kGrids[kind]), &Binding(kGrids[kind]), db.get(),
                                             kind, g_SetInfo->MakSide != 0);
  }

  // The texts of field `field` of every row of `list`.
  static std::vector<std::string> Texts(const TFBFXDataList& list, const char* field) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Items(i)->GetText(field));
    return out;
  }

  std::unique_ptr<TMXDataBase> db;
  std::unique_ptr<ProjectGrids> grids;
};

}  // namespace morvex::testsupport
