// The bindings of the four bill pages: the bill grid, and the two detail grids that show
// the quota contents (DEHL) and the quota charges (DEQF) of the focused bill row.
//
// The detail grids edit copies of a bill row's quota records held on the row
// (TZMRecord); the bill item's own sub-lists change only when the bill grid is stored.
// The copies are made when a row is first focused, not when the grid is filled, which
// comes to the same since nothing may change a table while its grid is filled (the
// revision guard of TDataControl), and spares the fill a copy of every quota record.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/grid/data_control.h"
#include "data/mx_lists.h"

namespace morvex {

// The copies of one bill row's quota records, owned by the row.
class TZMRecord : public RowPayload {
 public:
  TZMRecord() = default;
  // Empties DEHL, then, when `source` is given, appends a byte-for-byte copy of each of
  // its records.
  void AssignDEHL(const TDEHLDataList* source);
  // The same for DEQF.
  void AssignDEQF(const TDEQFDataList* source);
  // True when a detail grid stored into the copies since they were assigned or stored.
  bool Changed() const;
  // Counts the copies as stored into the bill item.
  void MarkStored();

  TDEHLDataList DEHL;
  TDEQFDataList DEQF;  // declared last: freed first

 private:
  std::uint64_t dehlRevision_ = 0;
  std::uint64_t deqfRevision_ = 0;
};

// A detail grid's binding: shows and edits the list attached to it (the copies of the
// focused bill row), or nothing. Without a list its grid is empty, no cell is editable
// and the row operations do nothing. Every change of the grid, by a person, a program or
// a row operation, is stored into the attached list at once (DetailDataChanged).
class TDetailDataControl : public TDataControl, private GridModelListener {
 public:
  ~TDetailDataControl() override;
  // The base BindGrid, then listens to the grid's changes.
  void BindGrid(GridModel& grid, const IniFile& ini) override;
  // Fills the grid from the attached list, or empties it.
  void LoadDetailGrid();
  // Stores the grid into the attached list (nothing to do without one); false after the
  // message of a bad cell, with the list unchanged.
  bool SaveDetailGrid();
  // Reacts to a change of the grid: stores it into the attached list.
  void DetailDataChanged();
  void LoadToGrid() override { LoadDetailGrid(); }
  bool SaveFromGrid() override { return SaveDetailGrid(); }

 protected:
  explicit TDetailDataControl(std::string_view grid, EmptyValues empties)
      : TDataControl(grid, empties, nullptr) {}
  void GridChangedByOperation() override { DetailDataChanged(); }

 private:
  void OnReset() override { Changed(); }
  void OnRowsInserted(int, int) override { Changed(); }
  void OnRowsRemoved(int, int) override { Changed(); }
  void OnRowMoved(int, int) override { Changed(); }
  void OnCellsChanged(int, int, int) override { Changed(); }
  void Changed() {
    if (!Busy()) DetailDataChanged();
  }
};

// The quota-content grid of a bill page (DataViewJZ_DEHL ...); empty numbers are -1.
class TDEHLDataControl : public TDetailDataControl {
 public:
  explicit TDEHLDataControl(std::string_view grid);
  // Attaches the list to show and edit (nullptr: none); LoadDetailGrid shows it.
  void SetList(TDEHLDataList* list) { AttachList(list); }
};

// The quota-charge grid of a bill page (DataViewJZ_DEQF ...); empty numbers and an
// empty FeeID are -1.
class TDEQFDataControl : public TDetailDataControl {
 public:
  explicit TDEQFDataControl(std::string_view grid);
  void SetList(TDEQFDataList* list) { AttachList(list); }
};

// A bill grid (DataViewJZGC ...) with the two detail bindings of its page. Empty
// numbers are 0. When a row gets the focus its copies are attached to the detail
// bindings (made first when the row has none); before the row whose copies are
// attached leaves the grid, and whenever the grid is about to be reset, both detail
// bindings are detached and their grids emptied, so that they never hold copies that
// are gone. Storing writes a row's copies byte for byte into its bill item's sub-lists
// when a detail grid stored into them; otherwise the sub-lists stay as they are.
class TFBFXDataControl : public TDataControl, private GridModelListener {
 public:
  // The binding of the bill grid `grid` to `list`; `content` and `charge` are the
  // detail bindings of the same page and must outlive this one.
  TFBFXDataControl(TFBFXDataList& list, TDEHLDataControl& content, TDEQFDataControl& charge,
                   std::string_view grid);
  // Frees the copies and empties the grid (FreeRowCopies).
  ~TFBFXDataControl() override;

  // The base BindGrid, then listens to the grid's focus and changes.
  void BindGrid(GridModel& grid, const IniFile& ini) override;
  // Frees every row's copies and fills the grid from the list; no row has the focus.
  void LoadToGrid() override;
  bool SaveFromGrid() override;
  // Also checks the attached detail grids.
  std::string SaveProblem() const override;
  // The focus moved to `row` (-1: none, which changes nothing): attaches its copies,
  // made from its bill item (checked by CheckListUnchanged) or empty for a row made in
  // the grid, and loads both detail grids.
  void BillRowFocused(int row);
  // Detaches the detail bindings, frees the copies of every row and empties the grid.
  void FreeRowCopies();

  TDEHLDataControl& ContentControl() { return content_; }
  TDEQFDataControl& ChargeControl() { return charge_; }

 protected:
  void RowStored(int row, TDataItem& item) override;

 private:
  void Detach();
  void OnAboutToReset() override { Detach(); }
  void OnRowsAboutToBeRemoved(int first, int last) override;
  void OnFocusChanged(int previous, int current) override { BillRowFocused(current); }

  TDEHLDataControl& content_;
  TDEQFDataControl& charge_;
  TZMRecord* attached_ = nullptr;  // the copies the detail bindings show
};

}  // namespace morvex
