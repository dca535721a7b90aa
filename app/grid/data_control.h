// The binding of one table list to one grid: loading the list into the grid, storing
// the grid back, the four row operations with the FlagLock rules of the two sides, the
// editing guard and the checked user edit.
//
// The grid is the working copy of its table while the project window is open: the row
// operations and edits change only the grid, and the list changes only when the grid is
// stored. Storing follows one rule: a row loaded from a record writes only the cells
// that changed since the grid was filled or last stored, so a grid stored without edits
// leaves every record byte for byte as it was, fields that no column shows included; a
// row made in the grid becomes a new record with every bound cell written. Nothing is
// written until every cell to be written reads as its field's kind, so a bad cell stops
// the store with a message and leaves the list as it was.
//
// The side and the mode are read when an operation runs: g_SetInfo->MakSide (non-zero:
// the tender side) and g_ConfigMode. Questions and messages go through ShowYesNoMsg and
// ShowInfoMsg.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "app/grid/field_keys.h"
#include "app/grid/grid_model.h"

namespace morvex {

class IniFile;
class TDataList;

// The values that stand for "empty" in a table's number fields: a cell is left empty
// when its field holds them, and an empty cell stores them. `Level` is shown always and
// stores -1 when empty; the FlagLock column likewise.
struct EmptyValues {
  double number = 0;         // floating-point fields: 0, or -1 in the fee-rate and quota grids
  std::int32_t integer = 0;  // integer fields: 0 in the bill grids, -1 for FLID and FeeID
};

class TDataControl {
 public:
  virtual ~TDataControl();
  TDataControl(const TDataControl&) = delete;
  TDataControl& operator=(const TDataControl&) = delete;

  // The data view of the bound grid: its name, key list, record layout and title.
  const DataView& View() const { return *view_; }
  // The grid, nullptr until BindGrid.
  GridModel* Grid() const { return grid_; }
  // The column position of each field of the grid's key list (kUnbound: no column).
  FieldPositions& Positions() { return positions_; }
  const FieldPositions& Positions() const { return positions_; }
  // The positions of the columns designed "FlagLock" and "UID"; -1 when the grid has
  // none, and then no row is locked and no row key is read from or written to a cell.
  int FlagLockColumn() const { return flagLockColumn_; }
  int UIDColumn() const { return uidColumn_; }
  // True when the binding has a list to load and store: always, except for a detail
  // binding while no bill row is attached.
  bool HasList() const { return list_ != nullptr; }
  // The list the grid loads from and stores into; nullptr while there is none.
  const TDataList* BoundList() const { return list_; }

  // Remembers the grid and finds its FlagLock and UID columns: the last column whose
  // designed caption is "FlagLock" (compared in lower case), and the same for "UID";
  // each position is the column's "_Order" in `ini` (the grid's section), by default
  // its current position. `ini` is read once by the caller for all grids. The grid must
  // outlive the binding.
  virtual void BindGrid(GridModel& grid, const IniFile& ini);
  // Empties the grid and fills one row per record of the list, in list order.
  virtual void LoadToGrid() = 0;
  // Stores the grid into the list (see the file comment). Returns false, after showing
  // the message of the first cell that does not read as its field's kind, with nothing
  // changed. Throws std::logic_error (see CheckListUnchanged) when the list changed
  // outside the grid.
  virtual bool SaveFromGrid() = 0;
  // Adds a row at the end: a new row key in its UID cell, 6 (tender side) or 11 (bid
  // side) in its FlagLock cell; the row gets the focus.
  virtual void AppendRow();
  // Inserts such a row in front of the focused row; appends when no row has the focus.
  virtual void InsertRow();
  // After "确定删除选择行吗？" (caption "确认删除") is answered Yes, deletes the focused row
  // when the side may (DeleteAllowed); a tender row (6 to 10) kept on the bid side loses
  // its bid values (see WipeBidValues). No focused row: nothing is asked.
  virtual void DeleteSelectedRows();
  // After "确定删除全部数据吗？" (caption "确认删除") is answered Yes, does the same for
  // every row. An empty grid: nothing is asked.
  virtual void DeleteAllRows();

  // Applies the grid's section of `ini` ("GridColumns.ini") in update mode: columns are
  // ordered stably by (_Order, taking 100 for a value outside 0 to 99; their current
  // position) and numbered 0 to n-1, which gives each well-formed section its own order
  // (any other order is logged); each column takes its caption, its field key (every
  // field first loses its column), alignments within 0 to 2, type, a width other than 0,
  // and its visibility and editability for the mode and side; each column's kind
  // follows the field it now binds; FlagLockColumn and UIDColumn become the positions of
  // the columns designed "FlagLock" and "UID". Nothing changes when `ini` had no file.
  void ApplyGridColumns(const IniFile& ini, bool configMode, bool tenderSide);

  // True when a person may edit the cell: the grid's switch is on, the column is
  // editable, the binding has a list, and the configuration mode is on or the row's
  // FlagLock code allows it on this side (-1, 3 to 5, and codes above 6 or below -1:
  // both sides; 1 and 6: the tender side; 2: the bid side; 0 and a cell that is no
  // integer: neither). Runs on every paint: constant time.
  bool CanEditCell(int row, int column) const;
  // A person's edit of a cell. Refused silently (false) without CanEditCell. In a bound
  // column the text, trimmed of ASCII blanks, must be empty or read as the field's kind,
  // and a text field's text must have a GBK form; otherwise a message names the grid,
  // the row (from 1), the column and the text (caption "提示"), and the cell is kept.
  // Reports a successful edit to the handler set by SetCellEditedHandler.
  bool EditCell(int row, int column, std::string_view text);
  // Called with (row, column) after each successful EditCell.
  void SetCellEditedHandler(std::function<void(int row, int column)> handler);

  // Checks, without changing anything, that every cell a store would write reads as its
  // field's kind (the rules of EditCell): every changed cell of a bound column and every
  // bound cell of a row made in the grid, in row order. Gives the message of the first
  // that does not, empty when all do.
  virtual std::string SaveProblem() const;
  // Shows SaveProblem's message (caption "提示") and returns false when there is one.
  bool ValidateForSave() const;
  // Throws std::logic_error("表格[" + grid + "]的数据表已在表格之外被更改，须先重新载入表格")
  // when the list gained, lost or reordered items since the grid was bound, last filled
  // or stored: the rows then no longer stand for the list's items, and code that
  // replaces a table's rows must call LoadToGrid before the grid is used again.
  void CheckListUnchanged() const;

 protected:
  // A binding of the grid `grid` (a data view's name) to `list` (nullptr: none yet).
  TDataControl(std::string_view grid, EmptyValues empties, TDataList* list);

  TDataList* List() const { return list_; }
  // Attaches `list` (nullptr: none) and records its revision.
  void AttachList(TDataList* list);
  // Fills the grid from the list (or empties it when there is none), in update mode.
  void FillFromList();
  // Stores the grid into the list by the store rule; call after ValidateForSave.
  void StoreIntoList();
  // Called by StoreIntoList for each row after its cells were written into `item`.
  virtual void RowStored(int row, TDataItem& item) {}
  // Called at the end of each row operation and edit that changed the grid.
  virtual void GridChangedByOperation() {}
  // True while the binding itself changes its grid (a load, a store or a row
  // operation): its own listeners then ignore the grid's notifications.
  bool Busy() const { return busy_ > 0; }

 private:
  class BusyScope;
  // What column `column` stands for: one of the FlagLock and UID columns or a field.
  struct ColumnRole {
    const FieldDesc* field = nullptr;
    bool flagLock = false;
    bool rowKey = false;
    bool Bound() const { return field || flagLock || rowKey; }
  };
  std::vector<ColumnRole> ColumnRoles() const;
  ColumnRole RoleOf(int column) const;
  // The FlagLock code of `row` for deleting (no integer: NullInteger) or editing (no
  // integer: 0). Without a FlagLock column every row is free.
  std::int32_t DeleteCode(int row) const;
  std::int32_t EditCode(int row) const;
  bool DeleteAllowed(std::int32_t code) const;
  // Empties the row's visible and editable cells of type 1 to 3, never UID or FlagLock.
  void WipeBidValues(int row);
  // Adds a new row at `at` with its row key and FlagLock code, and focuses it.
  void AddRowAt(int at);
  // The message of a cell that does not read as `role`, empty when it does.
  std::string CellProblem(int row, int column, const ColumnRole& role) const;
  std::string TextProblem(int row, int column, const ColumnRole& role, std::string_view text) const;
  void FillCell(GridModel::RowFill& fill, int column, const FieldDesc& field,
                const std::uint8_t* record) const;
  // Fills the cells `columns` of `row` from `record`.
  void FillRowFromRecord(int row, const std::vector<ColumnRole>& roles,
                         std::span<const int> columns, const std::uint8_t* record);
  void WriteCell(int row, int column, const ColumnRole& role, std::uint8_t* record) const;

  const DataView* view_;
  FieldPositions positions_;
  EmptyValues empties_;
  TDataList* list_;
  std::uint64_t revision_ = 0;  // of list_ when bound, last filled or stored
  GridModel* grid_ = nullptr;
  int flagLockColumn_ = -1;
  int uidColumn_ = -1;
  int busy_ = 0;
  std::function<void(int, int)> cellEdited_;
};

}  // namespace morvex
