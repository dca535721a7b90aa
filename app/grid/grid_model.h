// The grid model: one grid of the project window without the window, as columns with
// their settings and flat rows of cells, the working copy of one table while a project
// is open.
//
// A table binding (data_control.h) fills the model from its table list and stores it
// back; the Qt table-model adapter shows it, and the other windows read and set its
// cells. The model knows nothing of records or fields: a cell holds a value that the
// binding gave it, or a text that someone set, and tells whether it changed since the
// grid was filled or last stored. Numbers are kept as values and turned into text only
// when a cell is shown, so that filling a large table costs little more than copying
// its values.
//
// Rows and columns are addressed by their index from 0; an index outside the grid is a
// fault of the calling code and throws std::out_of_range. Everything runs on the
// user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_layouts.h"
#include "platform/guid.h"

namespace morvex {

class TDataItem;

// What a column shows, taken from the record field it is bound to: numbers and whole
// numbers are right-aligned values, flags check boxes, row keys braced GUID texts. The
// FlagLock column is kInteger, the UID column kRowKey, a column bound to no field kText.
enum class ColumnKind : std::uint8_t { kText, kNumber, kInteger, kFlag, kRowKey };

// One column and its settings. The column's index in the model is its position: the
// binding addresses the column's cells and "GridColumns.ini" orders it by that number.
struct GridColumn {
  std::string name;             // component name, the key prefix in "GridColumns.ini"
  std::string designedCaption;  // the caption as designed; finds the UID and FlagLock columns
  std::string caption;          // the caption shown in the header
  std::string fieldKey;         // the field key ("_FlagSave") the column was last bound by
  int type = 0;                 // "_Type": 0 text, 1 integer, 2 floating, 3 auto-increment
  int width = 100;              // in pixels
  int alignment = 0;            // 0 left, 1 right, 2 centre
  int verticalAlignment = 2;    // 0 top, 1 bottom, 2 centre
  bool visible = true;          // for the side and mode of the last application
  bool editable = true;         // for the side and mode of the last application
  ColumnKind kind = ColumnKind::kText;
};

// What a cell holds.
enum class CellContent : std::uint8_t {
  kEmpty,       // nothing: shown as ""
  kNumber,      // a floating-point value
  kInteger,     // a 32-bit integer
  kFlag,        // a truth value
  kRowKey,      // a 16-byte row key
  kRecordText,  // the GBK bytes of a record's text field, as filled
  kText,        // a UTF-8 text set by a person or a program
};

// A look at one cell, valid until the next change of the model.
struct CellView {
  CellContent content = CellContent::kEmpty;
  bool changed = false;
  double number = 0;         // kNumber
  std::int32_t integer = 0;  // kInteger
  bool flag = false;         // kFlag
  Guid key{};                // kRowKey
  std::string_view bytes;    // kRecordText (GBK) and kText (UTF-8)
};

// Something a row carries and owns: the bill binding hangs the quota records of a bill
// row there. It is freed with its row, after the listeners heard of the removal.
class RowPayload {
 public:
  virtual ~RowPayload() = default;
};

// Hears of the changes of a model. Every change outside update mode is told in pairs
// where a view needs them (about to change, changed); inside update mode nothing is
// told but the one reset pair of the outermost BeginUpdate/EndUpdate. After a reset the
// focused row, when there is one, is told as a change from none (-1).
class GridModelListener {
 public:
  virtual ~GridModelListener() = default;
  virtual void OnAboutToReset() {}
  virtual void OnReset() {}
  // Rows first to last (indexes after the insertion) are about to come, or came.
  virtual void OnRowsAboutToBeInserted(int first, int last) {}
  virtual void OnRowsInserted(int first, int last) {}
  // Rows first to last (indexes before the removal) are about to go, or went.
  virtual void OnRowsAboutToBeRemoved(int first, int last) {}
  virtual void OnRowsRemoved(int first, int last) {}
  // The row at `from` is about to move, or moved, so that it stands at `to` after the
  // move (a Qt view's destination is `to` + 1 when `to` > `from`).
  virtual void OnRowAboutToBeMoved(int from, int to) {}
  virtual void OnRowMoved(int from, int to) {}
  // The cells of `row` from firstColumn to lastColumn show something new.
  virtual void OnCellsChanged(int row, int firstColumn, int lastColumn) {}
  // The columns were reordered or their settings changed.
  virtual void OnColumnsChanged() {}
  // The focused row moved, or its index stayed but another row took it (after the
  // removal of the focused row). `previous` is the index the focus had, -1 for none.
  virtual void OnFocusChanged(int previous, int current) {}
};

class GridModel {
 public:
  // A grid named `name` (the component name, "DataViewJZGC") with `columns` and no rows.
  GridModel(std::string name, std::vector<GridColumn> columns);
  ~GridModel();
  GridModel(const GridModel&) = delete;
  GridModel& operator=(const GridModel&) = delete;

  const std::string& Name() const { return name_; }

  // ---- columns ----------------------------------------------------------------------

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const GridColumn& Column(int column) const;
  // The first column whose component name, or whose shown caption, equals `text`
  // exactly; -1 when none does.
  int FindColumnByName(std::string_view text) const;
  int FindColumnByCaption(std::string_view text) const;
  // Replaces the columns: the column at position p becomes `columns[p]` and takes the
  // cells of the column that stood at `from[p]`. `from` must list every current index
  // once and `columns` have one entry per column (else std::invalid_argument). Tells
  // the listeners that the columns changed.
  void ArrangeColumns(std::vector<GridColumn> columns, std::span<const int> from);
  // The same without moving any column: new settings for every column.
  void SetColumns(std::vector<GridColumn> columns);

  // ---- rows -------------------------------------------------------------------------

  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Inserts `count` empty rows in front of row `at` (0 to RowCount(); RowCount()
  // appends). The new rows carry no item and no payload.
  void InsertRows(int at, int count);
  // Removes one row with its cells and payload.
  void RemoveRow(int row);
  // Removes the rows whose indexes `rows` lists (ascending, each once) in one step:
  // told as one removal when they stand together, else as a reset.
  void RemoveRows(std::span<const int> rows);
  // Moves the row at `from` so that it stands at `to` afterwards.
  void MoveRow(int from, int to);
  // Removes every row, told as a reset. The focus goes to none.
  void Clear();

  // The item a row was loaded from or last stored into, nullptr for a row made in the
  // grid. The model only keeps the pointer; the binding that set it knows the item.
  TDataItem* RowItem(int row) const { return RowAt(row).item; }
  void SetRowItem(int row, TDataItem* item) { MutableRow(row).item = item; }
  // The payload a row owns, nullptr when it has none.
  RowPayload* Payload(int row) const { return RowAt(row).payload.get(); }
  void SetPayload(int row, std::unique_ptr<RowPayload> payload);

  // ---- focus ------------------------------------------------------------------------

  // The focused row, which is also the selected one; -1 when no row has the focus.
  // After a row operation the focus stays on its row when that row is kept, else goes
  // to the next kept row below it, else to the last row, else to none.
  int FocusedRow() const { return focused_; }
  // Focuses `row` (-1: none).
  void SetFocusedRow(int row);

  // ---- update mode and editing ------------------------------------------------------

  // Holds the listeners' notifications until the matching EndUpdate: the outermost
  // BeginUpdate tells that a reset is coming, the outermost EndUpdate that it happened.
  // Calls nest.
  void BeginUpdate();
  void EndUpdate();
  bool InUpdate() const { return updateDepth_ > 0; }

  // The grid's own editing switch (on when made). Off, no cell may be edited by a
  // person; programs still set cells and the row operations still work.
  bool Editable() const { return editable_; }
  void SetEditable(bool editable) { editable_ = editable; }

  void AddListener(GridModelListener* listener);
  void RemoveListener(GridModelListener* listener);

  // ---- cells ------------------------------------------------------------------------

  // The text a person sees: numbers in the general form (FormatGeneral), integers in
  // decimal, flags "True" or "False", row keys as braced GUID texts, record texts
  // converted from GBK, nothing as "".
  std::string CellText(int row, int column) const;
  // The number a cell holds, or its text read as a number (TryStrToFloat); nothing for
  // an empty cell, a flag, a row key or a text that is no number.
  std::optional<double> CellNumber(int row, int column) const;
  // The flag a cell holds; a text reads as true when it is "true" in any case or a
  // non-zero integer; everything else reads as false.
  bool CellFlag(int row, int column) const;
  // True when the cell changed since the grid was filled or last stored.
  bool IsCellChanged(int row, int column) const { return CellAt(row, column).changed; }
  // True when any cell of the row changed since then.
  bool IsRowChanged(int row) const { return RowAt(row).changedCells != 0; }
  CellView Cell(int row, int column) const;

  // Sets the text a cell shows, as a program or a person does: no check of any kind (a
  // text that does not fit the column is caught when the grid is stored). Setting the
  // text the cell already shows is no change. The empty text empties the cell.
  void SetCellText(int row, int column, std::string_view utf8);
  // Sets a flag the same way: no change when the cell already shows "True" or "False"
  // as `value` gives.
  void SetCellFlag(int row, int column, bool value);

  // Fill a cell with a value from a record: the cell holds the value and counts as
  // unchanged. Used by the bindings when they load or store.
  class RowFill;
  void FillEmpty(int row, int column);
  void FillNumber(int row, int column, double value);
  void FillInteger(int row, int column, std::int32_t value);
  void FillFlag(int row, int column, bool value);
  void FillRowKey(int row, int column, const Guid& key);
  void FillRecordText(int row, int column, std::string_view gbk);

  // Makes every cell count as unchanged; what the cells show stays.
  void MarkAllUnchanged();

 private:
  struct CellData;
  struct Row;

 public:
  // Fills cells of one row as the Fill functions do, looking the row up once: what a
  // binding uses to fill thousands of rows. Valid until the rows change.
  class RowFill {
   public:
    void Empty(int column);
    void Number(int column, double value);
    void Integer(int column, std::int32_t value);
    void Flag(int column, bool value);
    void RowKey(int column, const Guid& key);
    void RecordText(int column, std::string_view gbk);

   private:
    friend class GridModel;
    RowFill(GridModel& model, int row) : model_(model), row_(model.MutableRow(row)), index_(row) {}
    // The cell at `column`, counted as unchanged.
    CellData& Take(int column);
    void Done(int column);

    GridModel& model_;
    Row& row_;
    int index_;
  };
  RowFill FillRow(int row) { return RowFill(*this, row); }

 private:
  // One cell: 16 bytes; texts and row keys lie in the model's text store.
  struct CellData {
    CellContent content = CellContent::kEmpty;
    bool changed = false;
    std::uint32_t length = 0;  // bytes in the text store
    union {
      double number;
      std::int32_t integer;
      bool flag;
      std::uint64_t offset;  // of the text or key in the text store
    };
    CellData() : number(0) {}
  };
  struct Row {
    CellData* cells = nullptr;  // ColumnCount() cells in one of the model's blocks
    TDataItem* item = nullptr;
    std::unique_ptr<RowPayload> payload;
    std::uint32_t changedCells = 0;
  };

  const Row& RowAt(int row) const;
  Row& MutableRow(int row) { return const_cast<Row&>(RowAt(row)); }
  const CellData& CellAt(int row, int column) const;
  CellData& MutableCell(int row, int column);
  // The cells of `count` new rows, in one block: a fill of thousands of rows makes one
  // allocation, and the block of the last fill is used again by the next.
  CellData* NewCells(std::size_t count);
  std::string_view Bytes(const CellData& cell) const;
  // Puts `bytes` into the store for `cell`, over its old bytes when they fit.
  void StoreBytes(CellData& cell, std::string_view bytes);
  // Sets the changed mark of a cell, keeping its row's count.
  static void SetChanged(Row& row, CellData& cell, bool changed);
  void CellsChanged(int row, int column);
  // Tells the listeners that the focus moved from `previous` (also when the index stayed
  // but its row went).
  void FocusMoved(int previous);
  template <class F>
  void Tell(F&& f);

  std::string name_;
  std::vector<GridColumn> columns_;
  std::vector<Row> rows_;
  // Blocks of cells; a row's cells stay in their block until the grid is cleared.
  struct Block {
    std::unique_ptr<CellData[]> cells;
    std::size_t size = 0;
    std::size_t used = 0;
  };
  std::vector<Block> blocks_;
  Block spare_;        // the largest block of the last clearing, for the next fill
  std::string store_;  // bytes of record texts, set texts and row keys
  int focused_ = -1;
  int updateDepth_ = 0;
  bool editable_ = true;
  std::vector<GridModelListener*> listeners_;
};

// Holds a grid in update mode for the length of a scope, however the scope is left.
class GridUpdateScope {
 public:
  explicit GridUpdateScope(GridModel& grid) : grid_(grid) { grid_.BeginUpdate(); }
  ~GridUpdateScope() { grid_.EndUpdate(); }
  GridUpdateScope(const GridUpdateScope&) = delete;
  GridUpdateScope& operator=(const GridUpdateScope&) = delete;

 private:
  GridModel& grid_;
};

// The kind of column that shows a field of kind `field.kind`.
ColumnKind KindOfField(const FieldDesc& field);

// The grid `grid` (a data view's name, compared exactly) as designed: its designed
// columns in order, each captioned as designed, keyed by its designed field key, 100
// pixels wide, left-aligned and centred vertically, visible and editable, of the kind
// of the field its key binds; no rows. Throws std::invalid_argument for a name that is
// no data view's.
std::unique_ptr<GridModel> MakeGridModel(std::string_view grid);

// ---- inline look-ups (they run per cell on every paint) -----------------------------

inline const GridModel::Row& GridModel::RowAt(int row) const {
  if (row < 0 || row >= RowCount()) [[unlikely]]
    throw std::out_of_range("grid " + name_ + ": no row " + std::to_string(row));
  return rows_[static_cast<std::size_t>(row)];
}

inline const GridModel::CellData& GridModel::CellAt(int row, int column) const {
  const Row& r = RowAt(row);
  if (column < 0 || column >= ColumnCount()) [[unlikely]]
    throw std::out_of_range("grid " + name_ + ": no column " + std::to_string(column));
  return r.cells[static_cast<std::size_t>(column)];
}

inline GridModel::CellData& GridModel::MutableCell(int row, int column) {
  return const_cast<CellData&>(CellAt(row, column));
}

inline void GridModel::SetChanged(Row& row, CellData& cell, bool changed) {
  if (cell.changed == changed) return;
  cell.changed = changed;
  if (changed)
    ++row.changedCells;
  else
    --row.changedCells;
}

inline GridModel::CellData& GridModel::RowFill::Take(int column) {
  if (column < 0 || column >= model_.ColumnCount()) [[unlikely]]
    throw std::out_of_range("grid " + model_.name_ + ": no column " + std::to_string(column));
  CellData& c = row_.cells[static_cast<std::size_t>(column)];
  SetChanged(row_, c, false);
  return c;
}

inline void GridModel::RowFill::Done(int column) {
  if (model_.updateDepth_ == 0) model_.CellsChanged(index_, column);
}

inline void GridModel::RowFill::Empty(int column) {
  CellData& c = Take(column);
  c.content = CellContent::kEmpty;
  c.length = 0;
  Done(column);
}

inline void GridModel::RowFill::Number(int column, double value) {
  CellData& c = Take(column);
  c.content = CellContent::kNumber;
  c.length = 0;
  c.number = value;
  Done(column);
}

inline void GridModel::RowFill::Integer(int column, std::int32_t value) {
  CellData& c = Take(column);
  c.content = CellContent::kInteger;
  c.length = 0;
  c.integer = value;
  Done(column);
}

inline void GridModel::RowFill::Flag(int column, bool value) {
  CellData& c = Take(column);
  c.content = CellContent::kFlag;
  c.length = 0;
  c.flag = value;
  Done(column);
}

inline void GridModel::RowFill::RowKey(int column, const Guid& key) {
  CellData& c = Take(column);
  model_.StoreBytes(c, std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
  c.content = CellContent::kRowKey;
  Done(column);
}

inline void GridModel::RowFill::RecordText(int column, std::string_view gbk) {
  CellData& c = Take(column);
  if (gbk.empty()) {
    c.content = CellContent::kEmpty;
    c.length = 0;
  } else {
    model_.StoreBytes(c, gbk);
    c.content = CellContent::kRecordText;
  }
  Done(column);
}

inline void GridModel::FillEmpty(int row, int column) { FillRow(row).Empty(column); }
inline void GridModel::FillNumber(int row, int column, double value) {
  FillRow(row).Number(column, value);
}
inline void GridModel::FillInteger(int row, int column, std::int32_t value) {
  FillRow(row).Integer(column, value);
}
inline void GridModel::FillFlag(int row, int column, bool value) {
  FillRow(row).Flag(column, value);
}
inline void GridModel::FillRowKey(int row, int column, const Guid& key) {
  FillRow(row).RowKey(column, key);
}
inline void GridModel::FillRecordText(int row, int column, std::string_view gbk) {
  FillRow(row).RecordText(column, gbk);
}

}  // namespace morvex
