// Test helper for the grid bindings: globals in a temporary program folder, a scripted
// user interface, the shipped "GridColumns.ini", small ini files of a test's own, and
// one grid bound to one binding.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/grid/bill_controls.h"
#include "app/grid/data_control.h"
#include "app/grid/grid_model.h"
#include "data/ut_Global.h"
#include "platform/ini/ini_file.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvex::testsupport {

class GridTest : public ScriptedUiTest {
 public:
  // The "GridColumns.ini" that the build writes into the program folder.
  static std::string ShippedPath() { return std::string(MORVEX_PROGRAM_DIR) + "GridColumns.ini"; }

 protected:
  GridTest() {
    InitGlobals(dir.path());
    SetSide(false);
  }
  ~GridTest() override { g_ConfigMode = false; }

  static void SetSide(bool tender) { g_SetInfo->MakSide = tender ? 1 : 0; }

  static IniFile Shipped() { return IniFile(ShippedPath()); }
  IniFile NoFile() const { return IniFile(dir / "missing.ini"); }

  // An ini file `name` in the test's folder, holding `base` (a file's bytes, may be
  // empty) with the (section, key, value) settings written over it.
  IniFile WriteIni(const std::string& name,
                   std::initializer_list<std::array<std::string, 3>> settings,
                   const std::string& base = "") {
    WriteBytes(dir / name, base);
    {
      IniFile ini(dir / name);
      ini.BeginUpdate();
      for (const auto& s : settings) ini.WriteString(s[0], s[1], s[2]);
      ini.EndUpdate();
    }
    return IniFile(dir / name);
  }

  // The messages shown, each as caption + "|" + text.
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    for (const auto& c : ui.Calls())
      if (c.kind == ScriptedUi::Call::kMessage) shown.push_back(c.caption + "|" + c.text);
    return shown;
  }

  TempDir dir;
};

// One grid as designed with its binding, bound with `ini` and, when `apply` is given,
// set up from it for the mode and side.
template <class Binding>
struct BoundGrid {
  std::unique_ptr<GridModel> model;
  std::unique_ptr<Binding> binding;

  template <class... Args>
  explicit BoundGrid(std::string_view grid, Args&&... args)
      : model(MakeGridModel(grid)),
        binding(std::make_unique<Binding>(std::forward<Args>(args)...)) {}
  ~BoundGrid() { binding.reset(); }  // the binding goes before its grid

  BoundGrid& Bind(const IniFile& ini) {
    binding->BindGrid(*model, ini);
    return *this;
  }
  BoundGrid& Apply(const IniFile& ini, bool configMode, bool tenderSide) {
    binding->ApplyGridColumns(ini, configMode, tenderSide);
    return *this;
  }
  GridModel& grid() { return *model; }
  Binding& operator*() { return *binding; }
  Binding* operator->() { return binding.get(); }
  // The position of the column named `name` (e.g. "CxTLCJzgc_Rate"); fails the test
  // when there is none.
  int Col(std::string_view name) const {
    const int c = model->FindColumnByName(name);
    EXPECT_GE(c, 0) << "no column " << name;
    return c;
  }
};

// A bill page: the bill grid of `list` with its two detail grids, each bound with
// `ini` and, when `apply`, set up from it for the mode and side.
struct BillPageGrids {
  std::unique_ptr<GridModel> bill = MakeGridModel("DataViewJZGC");
  std::unique_ptr<GridModel> content = MakeGridModel("DataViewJZ_DEHL");
  std::unique_ptr<GridModel> charge = MakeGridModel("DataViewJZ_DEQF");
  TDEHLDataControl contentControl{"DataViewJZ_DEHL"};
  TDEQFDataControl chargeControl{"DataViewJZ_DEQF"};
  std::unique_ptr<TFBFXDataControl> billControl;

  BillPageGrids(TFBFXDataList& list, const IniFile& ini)
      : billControl(std::make_unique<TFBFXDataControl>(list, contentControl, chargeControl,
                                                       "DataViewJZGC")) {
    contentControl.BindGrid(*content, ini);
    chargeControl.BindGrid(*charge, ini);
    billControl->BindGrid(*bill, ini);
  }
  ~BillPageGrids() { billControl.reset(); }
  void Apply(const IniFile& ini, bool configMode, bool tenderSide) {
    for (TDataControl* c :
         {static_cast<TDataControl*>(&contentControl), static_cast<TDataControl*>(&chargeControl),
          static_cast<TDataControl*>(billControl.get())})
      c->ApplyGridColumns(ini, configMode, tenderSide);
  }
  static int Col(const GridModel& grid, std::string_view name) {
    const int c = grid.FindColumnByName(name);
    EXPECT_GE(c, 0) << "no column " << name;
    return c;
  }
};

// The bits of a double, to tell values apart that print alike.
inline std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

}  // namespace morvex::testsupport
