// The grid model: columns, flat rows of compact cells, focus, update mode, listeners.
#include "app/grid/grid_model.h"

#include <algorithm>
#include <cstring>

#include "app/grid/field_keys.h"
#include "app/grid/grid_designs.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex {
namespace {

// Setting bit 0x20 turns an ASCII capital into its small letter ('T' 0x54 becomes 't' 0x74), so
// "TRUE" and "True" both match. Any other text counts only as an integer: "2" is true, "0" and
// "yes" are false.
bool IsTrueText(std::string_view text) {
  if (text.size() == 4 && (text[0] | 0x20) == 't' && (text[1] | 0x20) == 'r' &&
      (text[2] | 0x20) == 'u' && (text[3] | 0x20) == 'e')
    return true;
  std::int32_t n = 0;
  return TryStrToInt(text, n) && n != 0;
}

}  // namespace

ColumnKind KindOfField(const FieldDesc& field) {
  switch (field.kind) {
    case FieldKind::Float: return ColumnKind::kNumber;
    case FieldKind::Int32: return ColumnKind::kInteger;
    case FieldKind::Flag: return ColumnKind::kFlag;
    case FieldKind::Guid: return ColumnKind::kRowKey;
    case FieldKind::Text:
    case FieldKind::ZText: return ColumnKind::kText;
  }
  // Serves a value outside the enumerators. The switch has no default, so a compiler can warn when
  // a new field kind is not handled.
  return ColumnKind::kText;
}

std::unique_ptr<GridModel> MakeGridModel(std::string_view grid) {
  const DataView* view = FindDataView(grid);
  if (view == nullptr) throw std::invalid_argument("no grid " + std::string(grid));
  const std::span<const FieldKey> keys = KeyList(view->keys);
  std::vector<GridColumn> columns;
  for (const DesignedColumn& d : DesignedColumns(grid)) {
    GridColumn c;
    c.name = d.name;
    // Both start equal. Later settings may rename the shown caption, while the designed one goes
    // on identifying the column.
    c.designedCaption = c.caption = d.caption;
    c.fieldKey = d.key;
    c.width = d.width;
    // The FlagLock and row-key columns get their kind from the key alone, before any field is
    // looked up.
    if (d.key == "FlagLock") {
      c.kind = ColumnKind::kInteger;
    } else if (d.key == "GUID" || d.key == "UID") {
      c.kind = ColumnKind::kRowKey;
    } else {
      // A key that binds no field, or a field that the layout does not have, leaves the column at
      // its default kind, kText.
      for (const FieldKey& k : keys)
        if (k.key == d.key && !k.field.empty())
          if (const FieldDesc* f = view->layout->Find(k.field)) c.kind = KindOfField(*f);
    }
    columns.push_back(std::move(c));
  }
  return std::make_unique<GridModel>(std::string(grid), std::move(columns));
}

GridModel::GridModel(std::string name, std::vector<GridColumn> columns)
    : name_(std::move(name)), columns_(std::move(columns)) {}

GridModel::~GridModel() = default;

template <class F>
void GridModel::Tell(F&& f) {
  // In update mode single changes are dropped, not queued; the reset told by EndUpdate stands for
  // them all.
  if (updateDepth_ > 0) return;
  // Goes by index and reads the size anew each time, so a listener may add another while it is
  // being told. The new one then hears of this change too.
  for (std::size_t i = 0; i < listeners_.size(); ++i) f(*listeners_[i]);
}

// ---- columns ----------------------------------------------------------------------

const GridColumn& GridModel::Column(int column) const {
  if (column < 0 || column >= ColumnCount())
    throw std::out_of_range("grid " + name_ + ": no column " + std::to_string(column));
  return columns_[static_cast<std::size_t>(column)];
}

int GridModel::FindColumnByName(std::string_view text) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].name == text) return static_cast<int>(i);
  return -1;
}

int GridModel::FindColumnByCaption(std::string_view text) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].caption == text) return static_cast<int>(i);
  return -1;
}

void GridModel::ArrangeColumns(std::vector<GridColumn> columns, std::span<const int> from) {
  // Both checks run before anything is changed, so a throw leaves columns and cells as they were.
  const std::size_t n = columns_.size();
  if (columns.size() != n || from.size() != n)
    throw std::invalid_argument("grid " + name_ + ": the new columns do not match the old");
  std::vector<char> seen(n, 0);
  for (int f : from) {
    // With n entries, all in range and none repeated, every old index occurs exactly once, so no
    // column's cells are lost or doubled.
    if (f < 0 || static_cast<std::size_t>(f) >= n || seen[static_cast<std::size_t>(f)])
      throw std::invalid_argument("grid " + name_ + ": the column order is no permutation");
    seen[static_cast<std::size_t>(f)] = 1;
  }
  bool moved = false;
  for (std::size_t p = 0; p < n; ++p) moved |= from[p] != static_cast<int>(p);
  // When the order stays the same, only settings change and the pass over all rows is saved.
  if (moved) {
    std::vector<CellData> scratch(n);
    for (Row& row : rows_) {
      // Goes through a scratch row because copying in place would overwrite cells still to be
      // read. With `from` {2, 0, 1}, cells A B C become C A B. Texts stay where they are in the
      // store, as a cell carries its offset along, and its changed mark too, so the row's count
      // remains right.
      for (std::size_t p = 0; p < n; ++p) scratch[p] = row.cells[static_cast<std::size_t>(from[p])];
      std::copy(scratch.begin(), scratch.end(), row.cells);
    }
  }
  columns_ = std::move(columns);
  Tell([](GridModelListener& l) { l.OnColumnsChanged(); });
}

void GridModel::SetColumns(std::vector<GridColumn> columns) {
  // The count must stay the same because each row's cell array was made for that many columns.
  if (columns.size() != columns_.size())
    throw std::invalid_argument("grid " + name_ + ": the new columns do not match the old");
  columns_ = std::move(columns);
  Tell([](GridModelListener& l) { l.OnColumnsChanged(); });
}

// ---- rows -------------------------------------------------------------------------

GridModel::CellData* GridModel::NewCells(std::size_t count) {
  // Happens for a grid without columns, whose rows then have no cell array.
  if (count == 0) return nullptr;
  // Only the last block is tried; room left at the end of earlier blocks is not used.
  if (!blocks_.empty() && blocks_.back().size - blocks_.back().used >= count) {
    Block& b = blocks_.back();
    CellData* cells = b.cells.get() + b.used;
    b.used += count;
    return cells;
  }
  Block block;
  // `count` is at least 1 here, so an empty spare of size 0 is never taken.
  if (spare_.size >= count) {
    block = std::move(spare_);
    // Moving a Block empties its pointer but only copies its size. Without this reset the spare
    // would still claim room it no longer owns.
    spare_ = Block{};
    std::fill(block.cells.get(), block.cells.get() + count, CellData{});
  } else {
    // Room for some rows more, so that single rows added later share a block.
    block.size = std::max(count, columns_.size() * 64);
    block.cells = std::make_unique<CellData[]>(block.size);
  }
  block.used = count;
  // Moving the block, or growing the vector, does not move the cells themselves, so the pointers
  // held by rows stay good.
  blocks_.push_back(std::move(block));
  return blocks_.back().cells.get();
}

void GridModel::InsertRows(int at, int count) {
  if (at < 0 || at > RowCount() || count < 0)
    throw std::out_of_range("grid " + name_ + ": cannot insert " + std::to_string(count) +
                            " rows at " + std::to_string(at));
  if (count == 0) return;
  // Told before anything changes, so listeners still see the old row count.
  Tell([&](GridModelListener& l) { l.OnRowsAboutToBeInserted(at, at + count - 1); });
  const std::size_t width = columns_.size();
  CellData* cells = NewCells(static_cast<std::size_t>(count) * width);
  std::vector<Row> made(static_cast<std::size_t>(count));
  // Row i takes the cells from i * width on: with 20 columns the third new row starts at cell 40.
  for (std::size_t i = 0; i < made.size(); ++i) made[i].cells = cells + i * width;
  // Rows own their payload through a unique_ptr and cannot be copied, hence the move iterators.
  rows_.insert(rows_.begin() + at, std::make_move_iterator(made.begin()),
               std::make_move_iterator(made.end()));
  Tell([&](GridModelListener& l) { l.OnRowsInserted(at, at + count - 1); });
  // A focused row at or below the insertion point keeps the focus under its new index: focus 3
  // with two rows inserted at 3 becomes 5. No focus (-1) is below every valid `at` and stays.
  if (focused_ >= at) {
    const int previous = focused_;
    focused_ += count;
    FocusMoved(previous);
  }
}

void GridModel::RemoveRow(int row) {
  const int rows[] = {row};
  RemoveRows(rows);
}

void GridModel::RemoveRows(std::span<const int> rows) {
  if (rows.empty()) return;
  // Strictly ascending order is what the binary searches, the test for adjoining rows and the
  // single sweep below rely on. All indexes are checked before any row goes.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i] < 0 || rows[i] >= RowCount() || (i > 0 && rows[i] <= rows[i - 1]))
      throw std::out_of_range("grid " + name_ + ": cannot remove row " + std::to_string(rows[i]));
  const int first = rows.front();
  const int last = rows.back();
  // As the indexes ascend without repeats, 4, 5, 6 stand together (6 - 4 + 1 = 3 rows), while 4, 6
  // do not (3 against 2).
  const bool together = last - first + 1 == static_cast<int>(rows.size());

  // Where the focus goes: its row when kept, else the next kept row below, else the
  // last row, else none.
  auto removedBefore = [&](int index) {
    // Counts the removed rows in front of `index`, which is how far a kept row moves up: with 2
    // and 5 removed, row 6 becomes row 4.
    return static_cast<int>(std::lower_bound(rows.begin(), rows.end(), index) - rows.begin());
  };
  auto isRemoved = [&](int index) { return std::binary_search(rows.begin(), rows.end(), index); };
  const int previous = focused_;
  const bool focusGone = focused_ >= 0 && isRemoved(focused_);
  const int remaining = RowCount() - static_cast<int>(rows.size());
  int focus = -1;
  if (focused_ >= 0 && !focusGone) {
    focus = focused_ - removedBefore(focused_);
  } else if (focusGone) {
    // Of six rows, 2 and 3 are removed and 2 had the focus: the next kept row is 4, which ends up
    // at 2. When nothing is kept below, the last remaining row is taken, and with no rows left
    // `remaining - 1` is -1, no focus.
    int below = focused_ + 1;
    while (below < RowCount() && isRemoved(below)) ++below;
    focus = below < RowCount() ? below - removedBefore(below) : remaining - 1;
  }

  std::vector<Row> gone;  // freed after the listeners heard of the removal
  gone.reserve(rows.size());
  if (together) {
    Tell([&](GridModelListener& l) { l.OnRowsAboutToBeRemoved(first, last); });
    for (int i = first; i <= last; ++i)
      gone.push_back(std::move(rows_[static_cast<std::size_t>(i)]));
    rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
    // Set before the listeners hear of the removal, so that one asking for the focused row gets an
    // index that fits the rows now present.
    focused_ = focus;
    Tell([&](GridModelListener& l) { l.OnRowsRemoved(first, last); });
    // The index can stay the same while another row takes it, as in focus 2 moving on to the row
    // that has just become 2, so a lost focus row is told even without a change of number.
    if (focused_ != previous || focusGone) FocusMoved(previous);
    return;
  }
  // Scattered rows go in one sweep told as a reset, which spares the listeners a removal for each
  // run of rows.
  BeginUpdate();
  std::size_t next = 0, kept = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (next < rows.size() && rows[next] == static_cast<int>(i)) {
      gone.push_back(std::move(rows_[i]));
      ++next;
    } else {
      // Rows in front of the first removed one already stand in their place. From there on `kept`
      // is less than `i`, so a row moves only into a slot that has been dealt with.
      if (kept != i) rows_[kept] = std::move(rows_[i]);
      ++kept;
    }
  }
  // Cuts off the tail, whose rows have all been moved away.
  rows_.resize(kept);
  focused_ = focus;
  // The outermost EndUpdate tells the focus after the reset, so this path does not call FocusMoved
  // itself.
  EndUpdate();
}

void GridModel::MoveRow(int from, int to) {
  if (from < 0 || from >= RowCount() || to < 0 || to >= RowCount())
    throw std::out_of_range("grid " + name_ + ": cannot move row " + std::to_string(from) + " to " +
                            std::to_string(to));
  if (from == to) return;
  Tell([&](GridModelListener& l) { l.OnRowAboutToBeMoved(from, to); });
  // Rotating shifts the rows in between by one and moves only the small Row records, not the
  // cells. Moving 1 to 3 turns A B C D into A C D B.
  if (from < to)
    std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
  else
    std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
  Tell([&](GridModelListener& l) { l.OnRowMoved(from, to); });
  const int previous = focused_;
  // The focus follows its row. After a move from 1 to 3, focus 1 becomes 3, and 2 and 3 become 1
  // and 2; after a move from 3 to 1, focus 1 and 2 become 2 and 3. No branch matches -1.
  if (focused_ == from)
    focused_ = to;
  else if (from < focused_ && focused_ <= to)
    --focused_;
  else if (to <= focused_ && focused_ < from)
    ++focused_;
  if (focused_ != previous) FocusMoved(previous);
}

void GridModel::Clear() {
  std::vector<Row> gone;  // freed after the listeners heard of the reset
  BeginUpdate();
  gone.swap(rows_);
  // Offsets into the store are held only by cells of the rows just taken out, so it can be
  // emptied. Elsewhere the store only grows: bytes of removed rows and outgrown texts stay until
  // this point.
  store_.clear();
  // Keeps the larger of the present spare and each block: a spare of 640 cells gives way to a
  // block of 1280, and the rest are freed.
  for (Block& b : blocks_)
    if (b.size > spare_.size) spare_ = std::move(b);
  blocks_.clear();
  focused_ = -1;
  EndUpdate();
}

void GridModel::SetPayload(int row, std::unique_ptr<RowPayload> payload) {
  // Holding the old payload until the function returns means the row already has its new one when
  // the old is destroyed.
  std::unique_ptr<RowPayload> old = std::move(MutableRow(row).payload);
  MutableRow(row).payload = std::move(payload);
}

// ---- focus, update mode, listeners ------------------------------------------------

void GridModel::SetFocusedRow(int row) {
  // -1 is allowed and takes the focus away; in an empty grid it is the only value accepted.
  if (row < -1 || row >= RowCount())
    throw std::out_of_range("grid " + name_ + ": cannot focus row " + std::to_string(row));
  if (row == focused_) return;
  const int previous = focused_;
  // In update mode the new focus is stored without a word, and the final EndUpdate tells it.
  focused_ = row;
  FocusMoved(previous);
}

void GridModel::FocusMoved(int previous) {
  // Copied first, so that all listeners are given the same pair even if one of them moves the
  // focus while being told.
  const int current = focused_;
  Tell([&](GridModelListener& l) { l.OnFocusChanged(previous, current); });
}

void GridModel::BeginUpdate() {
  // The depth is raised before the listeners are told, and Tell is silent at any depth above 0, so
  // the loop below calls them directly.
  if (updateDepth_++ > 0) return;
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnAboutToReset();
}

void GridModel::EndUpdate() {
  // Checked before the decrement, so an unmatched call leaves the depth at 0.
  if (updateDepth_ == 0)
    throw std::logic_error("grid " + name_ + ": EndUpdate without BeginUpdate");
  // The depth is back at 0 when OnReset runs, so a change that a listener makes there is told in
  // the normal way.
  if (--updateDepth_ > 0) return;
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnReset();
  // Told as coming from -1, because after a reset the old index no longer says anything about the
  // rows.
  if (focused_ >= 0) FocusMoved(-1);
}

void GridModel::AddListener(GridModelListener* listener) {
  // Adding a listener twice has no effect, so each hears a change once. The grid does not own its
  // listeners: one must be removed before it is destroyed.
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void GridModel::RemoveListener(GridModelListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// ---- cells ------------------------------------------------------------------------

std::string_view GridModel::Bytes(const CellData& cell) const {
  // Only for cells whose content lies in the store; in other cells the same union member holds a
  // number or flag, not an offset. The view ends when the store grows.
  return {store_.data() + cell.offset, cell.length};
}

void GridModel::StoreBytes(CellData& cell, std::string_view bytes) {
  // Reads the cell's old content to learn whether `offset` means anything, so callers must set the
  // new content after this call, not before.
  const bool inStore = cell.content == CellContent::kRecordText ||
                       cell.content == CellContent::kText || cell.content == CellContent::kRowKey;
  // The limit is the present length, not the room first taken. A 10-byte text replaced by 6 bytes
  // stays in place; 8 bytes after that no longer fit and are appended. A row key put over a row
  // key always fits.
  if (!(inStore && bytes.size() <= cell.length)) {
    cell.offset = store_.size();
    store_.append(bytes);
  } else {
    std::memcpy(store_.data() + cell.offset, bytes.data(), bytes.size());
  }
  cell.length = static_cast<std::uint32_t>(bytes.size());
}

void GridModel::CellsChanged(int row, int column) {
  Tell([&](GridModelListener& l) { l.OnCellsChanged(row, column, column); });
}

std::string GridModel::CellText(int row, int column) const {
  const CellData& c = CellAt(row, column);
  switch (c.content) {
    case CellContent::kEmpty: return {};
    case CellContent::kNumber: return FormatGeneral(c.number);
    case CellContent::kInteger: return std::to_string(c.integer);
    case CellContent::kFlag: return c.flag ? "True" : "False";
    case CellContent::kRowKey: {
      Guid key;
      // Copied bytewise because keys lie between texts at any offset, without alignment.
      std::memcpy(key.data(), store_.data() + c.offset, key.size());
      return GuidToString(key);
    }
    case CellContent::kRecordText: return FromGbk(Bytes(c));
    case CellContent::kText: return std::string(Bytes(c));
  }
  return {};
}

std::optional<double> GridModel::CellNumber(int row, int column) const {
  const CellData& c = CellAt(row, column);
  double value = 0;
  switch (c.content) {
    case CellContent::kNumber: return c.number;
    case CellContent::kInteger: return c.integer;
    case CellContent::kRecordText:  // digits are the same bytes in GBK
    case CellContent::kText:
      // A text that cannot be read as a number gives nothing rather than 0, so callers can tell
      // the two apart.
      if (TryStrToFloat(Bytes(c), value)) return value;
      return std::nullopt;
    default: return std::nullopt;
  }
}

bool GridModel::CellFlag(int row, int column) const {
  const CellData& c = CellAt(row, column);
  switch (c.content) {
    case CellContent::kFlag: return c.flag;
    case CellContent::kInteger: return c.integer != 0;
    case CellContent::kNumber: return c.number != 0;
    case CellContent::kRecordText:
    case CellContent::kText: return IsTrueText(Bytes(c));
    // Empty cells and row keys read as false.
    default: return false;
  }
}

CellView GridModel::Cell(int row, int column) const {
  const CellData& c = CellAt(row, column);
  CellView v;
  v.content = c.content;
  v.changed = c.changed;
  switch (c.content) {
    case CellContent::kNumber: v.number = c.number; break;
    case CellContent::kInteger: v.integer = c.integer; break;
    case CellContent::kFlag: v.flag = c.flag; break;
    case CellContent::kRowKey:
      std::memcpy(v.key.data(), store_.data() + c.offset, v.key.size());
      break;
    case CellContent::kRecordText:
    // The view points into the text store itself, without a copy; a later append may move those
    // bytes.
    case CellContent::kText: v.bytes = Bytes(c); break;
    case CellContent::kEmpty: break;
  }
  return v;
}

void GridModel::SetCellText(int row, int column, std::string_view utf8) {
  // Compares what is shown, not how it is held: an integer cell 5 set to "5" stays an integer and
  // unchanged, while "6" makes it a text.
  if (CellText(row, column) == utf8) return;
  Row& r = MutableRow(row);
  CellData& c = MutableCell(row, column);
  if (utf8.empty()) {
    c.content = CellContent::kEmpty;
    c.length = 0;
  } else {
    // Must run before the content is set to kText, since StoreBytes judges by the old content
    // whether the old bytes can be overwritten.
    StoreBytes(c, utf8);
    c.content = CellContent::kText;
  }
  // The mark stays even if the former text is typed in again; only a fill or MarkAllUnchanged
  // takes it off.
  SetChanged(r, c, true);
  CellsChanged(row, column);
}

void GridModel::SetCellFlag(int row, int column, bool value) {
  // A cell holding the text "True" is left as text when set to true. An empty cell shows "", so
  // setting it to false does make it a flag and marks it changed.
  if (CellText(row, column) == (value ? "True" : "False")) return;
  Row& r = MutableRow(row);
  CellData& c = MutableCell(row, column);
  c.content = CellContent::kFlag;
  c.length = 0;
  c.flag = value;
  SetChanged(r, c, true);
  CellsChanged(row, column);
}

void GridModel::MarkAllUnchanged() {
  const std::size_t n = columns_.size();
  for (Row& row : rows_) {
    // SetChanged keeps the count in step with the marks, so 0 means that no cell of the row is
    // marked and the row can be skipped. Listeners are not told, as no cell shows anything new.
    if (row.changedCells == 0) continue;
    for (std::size_t i = 0; i < n; ++i) row.cells[i].changed = false;
    row.changedCells = 0;
  }
}

}  // namespace morvex
