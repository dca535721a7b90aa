// The table-to-grid binding: load, the store rule, the FlagLock rules, the editing
// guard, checked edits and the application of "GridColumns.ini".
#include "app/grid/data_control.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "data/mx_lists.h"
#include "data/record_fields.h"
#include "data/record_text.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/error.h"
#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex {
namespace {

// Ties the records of a TDataList to the rows and columns of one grid and carries values both
// ways. BindGrid and ApplyGridColumns settle where each field is shown, FillFromList copies
// records into cells, and StoreIntoList writes changed cells back and puts the list in the grid's
// row order. Both directions work from the column roles (a field, the FlagLock code or the row
// key), so what is shown, checked and stored agrees. Edits pass the lock rules and the text check
// first; ValidateForSave belongs before StoreIntoList, which replaces unreadable values without a
// message. revision_ remembers the list state the grid was built from.
constexpr std::size_t kShownCharacters = 50;

// Without g_SetInfo the answer is false, so the rules of the other side apply: code 2 is editable
// and codes 11 to 20 are deletable.
bool TenderSide() { return g_SetInfo != nullptr && g_SetInfo->MakSide != 0; }

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Only A to Z change; the bytes of multi-byte characters fall outside that range and pass through
// untouched.
std::string AsciiLower(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The bytes of the UTF-8 character that starts at `offset`.
std::string_view CharacterAt(std::string_view utf8, std::size_t offset) {
  // The lead byte gives the length: "…" starts with 0xE2 and takes 3 bytes. A stray continuation
  // byte counts as 1, so a caller that steps by the result always moves forward.
  const auto lead = static_cast<unsigned char>(utf8[offset]);
  const std::size_t length = lead < 0x80    ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 1;
  // A character broken off at the end of the text yields only the bytes that are there. `offset`
  // itself must lie inside the text.
  return utf8.substr(offset, std::min(length, utf8.size() - offset));
}

// `text` cut to its first 50 characters, with "…" behind when it was longer.
std::string Shown(std::string_view text) {
  std::size_t chars = 0, i = 0;
  while (i < text.size() && chars < kShownCharacters) {
    i += CharacterAt(text, i).size();
    ++chars;
  }
  // Reaching the end within 50 characters means nothing was cut, so a text of exactly 50
  // characters gets no "…".
  if (i >= text.size()) return std::string(text);
  return std::string(text.substr(0, i)) + "…";
}

// ---- reading a cell as a field's kind -------------------------------------------

bool ReadNumber(const CellView& cell, double& value) {
  switch (cell.content) {
    case CellContent::kNumber: value = cell.number; return true;
    case CellContent::kInteger: value = cell.integer; return true;
    case CellContent::kText:
    case CellContent::kRecordText: return TryStrToFloat(TrimBlanks(cell.bytes), value);
    default: return false;
  }
}

// Takes a floating-point cell only when it holds a whole 32-bit value: 3.0 gives 3, while 2.5 and
// 3000000000.0 are refused. On false, callers must not rely on `value`.
bool ReadInteger(const CellView& cell, std::int32_t& value) {
  switch (cell.content) {
    case CellContent::kInteger: value = cell.integer; return true;
    case CellContent::kNumber:
      // The range is tested before the cast because converting an out-of-range double to an
      // integer is undefined. Written as a negated "inside" test, it also turns away NaN, for
      // which both comparisons are false.
      if (!(cell.number >= -2147483648.0 && cell.number <= 2147483647.0) ||
          static_cast<double>(static_cast<std::int32_t>(cell.number)) != cell.number)
        return false;
      value = static_cast<std::int32_t>(cell.number);
      return true;
    case CellContent::kText:
    case CellContent::kRecordText: return TryStrToInt(TrimBlanks(cell.bytes), value);
    default: return false;
  }
}

bool ReadFlag(const CellView& cell, bool& value) {
  switch (cell.content) {
    case CellContent::kFlag: value = cell.flag; return true;
    case CellContent::kInteger: value = cell.integer != 0; return true;
    case CellContent::kText:
    case CellContent::kRecordText: {
      // Case and surrounding blanks do not matter: " TRUE " gives true. Otherwise an integer
      // counts as true unless it is 0, so "2" is true and "yes" is refused.
      const std::string text = AsciiLower(TrimBlanks(cell.bytes));
      std::int32_t n = 0;
      if (text == "true")
        value = true;
      else if (text == "false")
        value = false;
      else if (TryStrToInt(text, n))
        value = n != 0;
      else
        return false;
      return true;
    }
    default: return false;
  }
}

bool ReadKey(const CellView& cell, Guid& key) {
  switch (cell.content) {
    case CellContent::kRowKey: key = cell.key; return true;
    case CellContent::kText:
    case CellContent::kRecordText: return TryStringToGuid(TrimBlanks(cell.bytes), key);
    default: return false;
  }
}

std::int32_t ReadInt32At(const std::uint8_t* record, std::size_t offset) {
  std::int32_t v;
  // Copied bytewise because a record offset need not be aligned for a 32-bit integer.
  std::memcpy(&v, record + offset, sizeof v);
  return v;
}

void WriteInt32At(std::uint8_t* record, std::size_t offset, std::int32_t v) {
  std::memcpy(record + offset, &v, sizeof v);
}

// The row key occupies the record's first 16 bytes and the FlagLock code follows directly; both
// are reached by these fixed offsets, not through a FieldDesc.
constexpr std::size_t kFlagLockOffset = 16;

bool IsLevel(const FieldDesc& field) { return field.name == "Level"; }

// Stores GBK bytes into a text field as they are, cut at a whole character.
void WriteGbkText(const FieldDesc& field, std::uint8_t* record, std::string_view gbk) {
  std::uint8_t* p = record + field.offset;
  // A Text field has a length byte in front and may use its whole capacity; a ZText field gives up
  // one byte for the closing zero. With capacity 5, three 2-byte characters are first cut to 5
  // bytes, then TrimHalfChar drops the split one, leaving 4.
  const std::size_t limit = field.kind == FieldKind::Text ? field.capacity : field.width - 1u;
  const std::string cut =
      gbk.size() > limit ? TrimHalfChar(gbk.substr(0, limit)) : std::string(gbk);
  if (field.kind == FieldKind::Text) {
    p[0] = static_cast<std::uint8_t>(cut.size());
    std::memcpy(p + 1, cut.data(), cut.size());
    // The rest of the field is zeroed so that no tail of a longer earlier text stays in the
    // record.
    std::memset(p + 1 + cut.size(), 0, field.capacity - cut.size());
  } else {
    std::memcpy(p, cut.data(), cut.size());
    std::memset(p + cut.size(), 0, field.width - cut.size());
  }
}

}  // namespace

// Marks the binding busy with its own grid for the length of a scope.
class TDataControl::BusyScope {
 public:
  // A count rather than a flag, so a scope opened inside another does not end the busy state
  // early. The destructor lowers it on exceptions too.
  explicit BusyScope(TDataControl& control) : control_(control) { ++control_.busy_; }
  ~BusyScope() { --control_.busy_; }
  // A copy would lower the count on destruction without ever having raised it.
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TDataControl& control_;
};

// Fails with std::invalid_argument for an unknown grid name or a list of another record layout.
// view_ has to be initialised before positions_, whose initialiser tests it. The list is held by
// plain pointer and may be null, in which case row operations and storing do nothing.
TDataControl::TDataControl(std::string_view grid, EmptyValues empties, TDataList* list)
    : view_(FindDataView(grid)),
      positions_(view_ ? view_->keys : throw std::invalid_argument("no grid " + std::string(grid))),
      empties_(empties),
      list_(list),
      revision_(list ? list->Revision() : 0) {
  if (list && list->Layout().name != view_->layout->name)
    throw std::invalid_argument("grid " + std::string(grid) + " does not show the records of " +
                                std::string(list->Layout().name));
}

TDataControl::~TDataControl() = default;

// Changes only the pointer and the remembered revision; the grid keeps its rows. FillFromList has
// to follow before a store, since StoreIntoList matches rows to the items of the list attached now
// and drops every item that has no row.
void TDataControl::AttachList(TDataList* list) {
  if (list && list->Layout().name != view_->layout->name)
    throw std::invalid_argument("grid " + std::string(view_->grid) +
                                " does not show the records of " +
                                std::string(list->Layout().name));
  list_ = list;
  revision_ = list ? list->Revision() : 0;
}

void TDataControl::SetCellEditedHandler(std::function<void(int, int)> handler) {
  cellEdited_ = std::move(handler);
}

// Compares the list's revision with the one remembered at the last bind, attach, fill or store. A
// difference means the rows no longer mirror the list, and storing them could drop or misplace
// records.
void TDataControl::CheckListUnchanged() const {
  if (list_ != nullptr && list_->Revision() != revision_)
    throw std::logic_error("表格[" + std::string(view_->grid) +
                           "]的数据表已在表格之外被更改，须先重新载入表格");
}

// ---- columns ----------------------------------------------------------------------

void TDataControl::BindGrid(GridModel& grid, const IniFile& ini) {
  grid_ = &grid;
  flagLockColumn_ = uidColumn_ = -1;
  const std::string section(view_->grid);
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    const GridColumn& c = grid.Column(i);
    const std::string caption = AsciiLower(c.designedCaption);
    // The designed caption identifies the two special columns, because the shown caption can be
    // replaced from the ini file.
    int* target = caption == "flaglock" ? &flagLockColumn_
                  : caption == "uid"    ? &uidColumn_
                                        : nullptr;
    if (target == nullptr) continue;
    // Notes the position the file assigns, not the present one: a column at 4 with "_Order" 0 is
    // recorded as 0. Without the key the present position stands. A position outside the grid
    // gives -1, which the lock rules treat as having no such column.
    const int order = ini.ReadInteger(section, c.name + "_Order", i);
    *target = order >= 0 && order < grid.ColumnCount() ? order : -1;
  }
  revision_ = list_ ? list_->Revision() : 0;
}

// Builds one role per column position; a column without a field or special purpose keeps an empty
// role and is neither filled, checked nor stored. Slots placed beyond the last column are skipped.
std::vector<TDataControl::ColumnRole> TDataControl::ColumnRoles() const {
  std::vector<ColumnRole> roles(static_cast<std::size_t>(grid_->ColumnCount()));
  for (const FieldSlot& s : positions_.Slots())
    if (s.Bound() && s.position < grid_->ColumnCount())
      roles[static_cast<std::size_t>(s.position)].field = s.field;
  // The FlagLock and UID columns hold the row's code and key, whatever key they carry.
  if (flagLockColumn_ >= 0)
    roles[static_cast<std::size_t>(flagLockColumn_)] = {nullptr, true, false};
  if (uidColumn_ >= 0) roles[static_cast<std::size_t>(uidColumn_)] = {nullptr, false, true};
  return roles;
}

// Answers for a single column what ColumnRoles gives for all. The two must keep the same
// precedence, or EditCell would check a value by other rules than the ones it is stored by.
TDataControl::ColumnRole TDataControl::RoleOf(int column) const {
  if (column == flagLockColumn_) return {nullptr, true, false};
  if (column == uidColumn_) return {nullptr, false, true};
  ColumnRole role;
  for (const FieldSlot& s : positions_.Slots())
    if (s.position == column) role.field = s.field;
  return role;
}

void TDataControl::ApplyGridColumns(const IniFile& ini, bool configMode, bool tenderSide) {
  // Without a bound grid or an existing file the layout left by BindGrid stays in force.
  if (grid_ == nullptr || !ini.Existed()) return;
  GridModel& grid = *grid_;
  const std::string section(view_->grid);
  const int n = grid.ColumnCount();
  BusyScope busy(*this);
  GridUpdateScope update(grid);

  // Order stably by (_Order, 100 when outside 0 to 99; current position).
  std::vector<std::pair<int, int>> order;  // (_Order, current position)
  for (int i = 0; i < n; ++i) {
    // The present position is the default, so a file without "_Order" keys leaves the columns
    // where they are.
    int o = ini.ReadInteger(section, grid.Column(i).name + "_Order", i);
    if (o < 0 || o >= kUnbound) o = kUnbound;
    order.emplace_back(o, i);
  }
  // Orders 2, 0, 2 sort to (0, column 1), (2, column 0), (2, column 2), giving the arrangement 1,
  // 0, 2. Stability settles duplicates by present position.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  bool wellFormed = true;
  // The orders are well formed only when sorting gives exactly 0 to n-1; a gap, a duplicate or a
  // value out of range breaks the match at some place. In the example above, place 1 holds 2. The
  // arrangement is still used; the fault is only logged.
  for (int p = 0; p < n; ++p) wellFormed &= order[static_cast<std::size_t>(p)].first == p;
  if (!wellFormed) {
    try {
      WriteLog("GridColumns.ini[" + section + "]的列顺序无效，已按列的当前顺序排列");
    } catch (const std::exception&) {
      // The log is a help for the reader of the file; a log that cannot be written
      // must not keep the grid from being set up.
    }
  }

  // Earlier bindings refer to the old positions and must go first. Afterwards only fields named by
  // some column's "_FlagSave" have a place in the grid.
  positions_.UnbindAll();
  std::vector<GridColumn> columns;
  std::vector<int> from;
  for (int p = 0; p < n; ++p) {
    const int i = order[static_cast<std::size_t>(p)].second;
    GridColumn c = grid.Column(i);
    auto key = [&](const char* suffix) { return c.name + suffix; };
    c.caption = ini.ReadString(section, key("_Caption"), c.caption);
    c.fieldKey = ini.ReadString(section, key("_FlagSave"), "");
    BindColumn(section, c.fieldKey, p, positions_);
    const int alignment = ini.ReadInteger(section, key("_Alignment"), 0);
    // A number outside 0 to 2 keeps the column's own alignment, whereas a missing key takes the
    // default given to ReadInteger: 0 here and 2 for the vertical one.
    if (alignment >= 0 && alignment <= 2) c.alignment = alignment;
    const int vertical = ini.ReadInteger(section, key("_Alignment_Vert"), 2);
    if (vertical >= 0 && vertical <= 2) c.verticalAlignment = vertical;
    c.type = ini.ReadInteger(section, key("_Type"), 0);
    const int width = ini.ReadInteger(section, key("_Width"), 0);
    // A missing, zero or negative width keeps the present one, so a column cannot collapse through
    // the file.
    if (width > 0) c.width = width;
    if (configMode) {
      // Configuration mode shows and unlocks every column whatever the file says, so hidden or
      // locked ones can be reached.
      c.visible = c.editable = true;
    } else {
      // The defaults pull in different directions: a column without a visibility key is hidden,
      // one without a lock key is editable.
      c.visible = ini.ReadBool(section, key(tenderSide ? "_ZBVisibled" : "_TBVisibled"), false);
      c.editable = !ini.ReadBool(section, key(tenderSide ? "_ZBLock" : "_TBLock"), false);
    }
    columns.push_back(std::move(c));
    from.push_back(i);
  }

  // The columns have changed places, so the positions found by BindGrid are worked out again from
  // the new order.
  flagLockColumn_ = uidColumn_ = -1;
  for (int p = 0; p < n; ++p) {
    const std::string caption = AsciiLower(columns[static_cast<std::size_t>(p)].designedCaption);
    if (caption == "flaglock")
      flagLockColumn_ = p;
    else if (caption == "uid")
      uidColumn_ = p;
  }
  // Columns without a field stay text. The two special columns are set after the fields so that
  // they win, as in ColumnRoles.
  std::vector<ColumnKind> kinds(static_cast<std::size_t>(n), ColumnKind::kText);
  for (const FieldSlot& s : positions_.Slots())
    if (s.Bound() && s.position < n)
      kinds[static_cast<std::size_t>(s.position)] = KindOfField(*s.field);
  if (flagLockColumn_ >= 0) kinds[static_cast<std::size_t>(flagLockColumn_)] = ColumnKind::kInteger;
  if (uidColumn_ >= 0) kinds[static_cast<std::size_t>(uidColumn_)] = ColumnKind::kRowKey;
  for (int p = 0; p < n; ++p)
    columns[static_cast<std::size_t>(p)].kind = kinds[static_cast<std::size_t>(p)];
  // `from` holds for each new position the old one, {1, 0, 2} in the example above, telling the
  // grid which old column each new one continues.
  grid.ArrangeColumns(std::move(columns), from);
}

// ---- loading ----------------------------------------------------------------------

void TDataControl::FillCell(GridModel::RowFill& fill, int column, const FieldDesc& field,
                            const std::uint8_t* record) const {
  const std::uint8_t* p = record + field.offset;
  switch (field.kind) {
    case FieldKind::Float: {
      double v;
      std::memcpy(&v, p, sizeof v);
      // The comparison is exact: WriteCell stores this same number for an empty cell, so an empty
      // cell comes back empty after a round trip.
      if (v == empties_.number)
        fill.Empty(column);
      else
        fill.Number(column, v);
      return;
    }
    case FieldKind::Int32: {
      const std::int32_t v = ReadInt32At(record, field.offset);
      if (!IsLevel(field) && v == empties_.integer)
        fill.Empty(column);
      else
        fill.Integer(column, v);
      return;
    }
    case FieldKind::Flag: fill.Flag(column, *p != 0); return;
    case FieldKind::Text:  // the bytes within the length, as LengthTextBytes gives them
      fill.RecordText(column, {reinterpret_cast<const char*>(p + 1),
                               std::min<std::size_t>(*p, field.capacity)});
      return;
    case FieldKind::ZText: fill.RecordText(column, ZeroTextBytes(p, field.width)); return;
    case FieldKind::Guid: {
      Guid key;
      std::memcpy(key.data(), p, key.size());
      fill.RowKey(column, key);
      return;
    }
  }
}

// `columns` may list only columns with a role: the last branch takes whatever is neither a field
// nor the FlagLock code for the row key.
void TDataControl::FillRowFromRecord(int row, const std::vector<ColumnRole>& roles,
                                     std::span<const int> columns, const std::uint8_t* record) {
  GridModel::RowFill fill = grid_->FillRow(row);
  for (int c : columns) {
    const ColumnRole& role = roles[static_cast<std::size_t>(c)];
    if (role.field) {
      FillCell(fill, c, *role.field, record);
    } else if (role.flagLock) {
      fill.Integer(c, ReadInt32At(record, kFlagLockOffset));
    } else {
      Guid key;
      std::memcpy(key.data(), record, key.size());
      fill.RowKey(c, key);
    }
  }
}

void TDataControl::FillFromList() {
  if (grid_ == nullptr) return;
  GridModel& grid = *grid_;
  BusyScope busy(*this);
  GridUpdateScope update(grid);
  // Clearing comes before the list test, so filling without a list leaves an empty grid rather
  // than stale rows.
  grid.Clear();
  if (list_ == nullptr) return;
  const std::vector<ColumnRole> roles = ColumnRoles();
  std::vector<int> bound;  // the columns that show something of a record
  for (std::size_t c = 0; c < roles.size(); ++c)
    if (roles[c].Bound()) bound.push_back(static_cast<int>(c));
  // The cache lines of a record that the bound cells read, fetched a few rows ahead:
  // the fields of a record lie kilobytes apart, and waiting on each in turn would cost
  // more than all the rest of the fill.
  std::vector<std::uint16_t> lines;
  for (int c : bound) {
    const ColumnRole& role = roles[static_cast<std::size_t>(c)];
    const auto line = static_cast<std::uint16_t>((role.field      ? role.field->offset
                                                  : role.flagLock ? kFlagLockOffset
                                                                  : 0) /
                                                 64 * 64);
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }
  // Two steps: the item (which holds the record's address) eight rows ahead, then the
  // record's lines four rows ahead, once the item is at hand.
  constexpr int kItemAhead = 8, kRecordAhead = 4;
  const int count = list_->Count();
  grid.InsertRows(0, count);
  for (int r = 0; r < count; ++r) {
    if (r + kItemAhead < count) __builtin_prefetch(list_->Items(r + kItemAhead));
    if (r + kRecordAhead < count) {
      const std::uint8_t* ahead = list_->Items(r + kRecordAhead)->Buffer();
      for (std::uint16_t line : lines) __builtin_prefetch(ahead + line);
    }
    TDataItem* item = list_->Items(r);
    FillRowFromRecord(r, roles, bound, item->Buffer());
    // The item pointer is how StoreIntoList recognises the row again; a row without one counts as
    // made in the grid.
    grid.SetRowItem(r, item);
  }
  revision_ = list_->Revision();
}

// ---- storing ----------------------------------------------------------------------

void TDataControl::WriteCell(int row, int column, const ColumnRole& role,
                             std::uint8_t* record) const {
  const CellView cell = grid_->Cell(row, column);
  const bool empty = cell.content == CellContent::kEmpty;
  if (role.rowKey) {
    Guid key;
    if (!empty && ReadKey(cell, key)) std::memcpy(record, key.data(), key.size());
    return;  // an empty UID cell keeps the record's key
  }
  if (role.flagLock) {
    std::int32_t v = -1;
    // A FlagLock cell that is empty or unreadable is stored as -1, the code EditCode uses for a
    // free row. The reset is needed because a failed read may have touched v.
    if (!empty && !ReadInteger(cell, v)) v = -1;
    WriteInt32At(record, kFlagLockOffset, v);
    return;
  }
  const FieldDesc& field = *role.field;
  switch (field.kind) {
    case FieldKind::Float: {
      double v = empties_.number;
      if (!empty && !ReadNumber(cell, v)) v = empties_.number;
      std::memcpy(record + field.offset, &v, sizeof v);
      return;
    }
    case FieldKind::Int32: {
      // "Level" uses -1 for none, as the configured empty integer would be shown as a real level
      // by FillCell.
      const std::int32_t none = IsLevel(field) ? -1 : empties_.integer;
      std::int32_t v = none;
      if (!empty && !ReadInteger(cell, v)) v = none;
      WriteInt32At(record, field.offset, v);
      return;
    }
    case FieldKind::Flag: {
      bool v = false;
      if (!empty && !ReadFlag(cell, v)) v = false;
      record[field.offset] = v ? 1 : 0;
      return;
    }
    case FieldKind::Text:
    case FieldKind::ZText:
      // Bytes that came from a record are already in its encoding and go back without conversion,
      // so text that would not convert cleanly survives. Anything else is converted by
      // SetFieldText.
      if (cell.content == CellContent::kRecordText)
        WriteGbkText(field, record, cell.bytes);
      else
        SetFieldText(field, record, grid_->CellText(row, column));
      return;
    case FieldKind::Guid: {
      Guid key;
      // An empty or unreadable cell leaves the key already in the record, as for the UID column.
      if (!empty && ReadKey(cell, key)) std::memcpy(record + field.offset, key.data(), key.size());
      return;
    }
  }
}

// Rebuilds the list from the grid: rows keep their items, new rows get new ones, and items without
// a row are freed. Does not validate; a cell that cannot be read is stored as the field's empty
// value, or leaves a key as it was, so SaveProblem should have found nothing beforehand.
void TDataControl::StoreIntoList() {
  if (grid_ == nullptr || list_ == nullptr) return;
  CheckListUnchanged();
  GridModel& grid = *grid_;
  TDataList& list = *list_;
  const int rows = grid.RowCount();
  BusyScope busy(*this);

  // 1. Where each row's item stands in the list (-1: a row made in the grid), checked
  //    before anything changes. Rows are mostly in list order, so a cursor finds them.
  std::vector<int> source(static_cast<std::size_t>(rows), -1);
  // Marks list items already claimed, so that two rows cannot both take ownership of one item.
  std::vector<char> taken(static_cast<std::size_t>(list.Count()), 0);
  std::unordered_map<const TDataItem*, int> index;
  int cursor = 0;
  for (int r = 0; r < rows; ++r) {
    const TDataItem* item = grid.RowItem(r);
    if (item == nullptr) continue;
    int at = -1;
    // The cursor moves only on a match. With list A, B, C and row B deleted, A matches and moves
    // it to 1; C differs from B and is found through the index at 2. The index is built at the
    // first such miss, so an unchanged order never pays for it.
    if (cursor < list.Count() && list.Items(cursor) == item) {
      at = cursor++;
    } else {
      if (index.empty())
        for (int i = 0; i < list.Count(); ++i) index.emplace(list.Items(i), i);
      const auto found = index.find(item);
      if (found != index.end()) at = found->second;
    }
    // Throws while list and grid are still untouched: the item is not in the list, or an earlier
    // row has claimed it.
    if (at < 0 || taken[static_cast<std::size_t>(at)])
      throw std::logic_error("表格[" + std::string(view_->grid) + "]第" + std::to_string(r + 1) +
                             "行不属于它的数据表");
    taken[static_cast<std::size_t>(at)] = 1;
    source[static_cast<std::size_t>(r)] = at;
  }

  // 2. New records for the rows made in the grid, before the list is touched.
  std::vector<std::unique_ptr<TDataItem>> fresh;
  for (int r = 0; r < rows; ++r)
    if (source[static_cast<std::size_t>(r)] < 0) fresh.push_back(list.NewItem());

  // 3. The items in grid order; a loaded row writes its changed bound cells, a new row
  //    every bound cell.
  const std::vector<ColumnRole> roles = ColumnRoles();
  // From here the items belong to this function, at the same positions that `source` refers to.
  // Moving one out leaves a null pointer, which later tells the kept items from the removed ones.
  std::vector<std::unique_ptr<TDataItem>> items = list.ReleaseItems();
  std::vector<std::unique_ptr<TDataItem>> ordered;
  ordered.reserve(static_cast<std::size_t>(rows));
  std::vector<int> written;  // rows whose cells were written
  std::size_t nextFresh = 0;
  for (int r = 0; r < rows; ++r) {
    const int at = source[static_cast<std::size_t>(r)];
    const bool made = at < 0;
    std::unique_ptr<TDataItem> item =
        made ? std::move(fresh[nextFresh++]) : std::move(items[static_cast<std::size_t>(at)]);
    // Unchanged cells are not written back, so their bytes in the record stay exactly as loaded.
    // The change marks are read here and must not be cleared before this loop is done.
    if (made || grid.IsRowChanged(r)) {
      for (std::size_t c = 0; c < roles.size(); ++c)
        if (roles[c].Bound() && (made || grid.IsCellChanged(r, static_cast<int>(c))))
          WriteCell(r, static_cast<int>(c), roles[c], item->Buffer());
      written.push_back(r);
    }
    // Called for every row, changed or not, after its cells are in the record and before the list
    // takes the item back.
    RowStored(r, *item);
    ordered.push_back(std::move(item));
  }
  std::vector<std::unique_ptr<TDataItem>> removed;  // items of rows that left the grid
  for (auto& item : items)
    if (item) removed.push_back(std::move(item));
  // The list gets its new content before the removed items are freed.
  list.AdoptItems(std::move(ordered));
  TDataList::FreeLastFirst(removed);

  // 4. The rows refer to their items and show what was stored.
  for (int r = 0; r < rows; ++r) grid.SetRowItem(r, list.Items(r));
  std::vector<int> bound;
  for (std::size_t c = 0; c < roles.size(); ++c)
    if (roles[c].Bound()) bound.push_back(static_cast<int>(c));
  // Reading the written rows back shows what the record really holds, for example a text cut to
  // the field's size or the empty value in place of an unreadable one.
  for (int r : written) FillRowFromRecord(r, roles, bound, list.Items(r)->Buffer());
  grid.MarkAllUnchanged();
  // Storing has itself changed the list; without the new revision the next store would be refused
  // by CheckListUnchanged.
  revision_ = list.Revision();
}

// ---- checking cells ---------------------------------------------------------------

std::string TDataControl::TextProblem(int row, int column, const ColumnRole& role,
                                      std::string_view text) const {
  CellView cell;
  cell.content = text.empty() ? CellContent::kEmpty : CellContent::kText;
  cell.bytes = text;
  // Blank text is acceptable for every role, since it is stored as the field's empty value or
  // leaves a key as it was.
  if (TrimBlanks(text).empty()) return {};
  const char* fault = nullptr;
  double number;
  std::int32_t integer;
  bool flag;
  Guid key;
  if (role.rowKey) {
    if (!ReadKey(cell, key)) fault = "不是有效的行标识";
  } else if (role.flagLock) {
    if (!ReadInteger(cell, integer)) fault = "不是有效的整数";
  } else if (role.field) {
    switch (role.field->kind) {
      case FieldKind::Float:
        if (!ReadNumber(cell, number)) fault = "不是有效的数值";
        break;
      case FieldKind::Int32:
        if (!ReadInteger(cell, integer)) fault = "不是有效的整数";
        break;
      case FieldKind::Flag:
        if (!ReadFlag(cell, flag)) fault = "不是有效的布尔值";
        break;
      case FieldKind::Guid:
        if (!ReadKey(cell, key)) fault = "不是有效的行标识";
        break;
      case FieldKind::Text:
      case FieldKind::ZText: {
        std::size_t bad = 0;
        // Text fields are kept in GBK, so a character without a GBK form cannot be saved. `bad`
        // receives its byte offset, from which CharacterAt picks the character for the message.
        if (!HasGbkForm(text, &bad))
          return "[" + std::string(view_->title) + "]第" + std::to_string(row + 1) + "行[" +
                 grid_->Column(column).caption + "]：“" + Shown(text) + "”中的字符“" +
                 std::string(CharacterAt(text, bad)) + "”无法保存";
        break;
      }
    }
  }
  if (fault == nullptr) return {};
  return "[" + std::string(view_->title) + "]第" + std::to_string(row + 1) + "行[" +
         grid_->Column(column).caption + "]：“" + Shown(text) + "”" + fault;
}

// Passes the combinations of content and field that need no parsing and sends the rest through
// TextProblem as text. A number 2.5 in an Int32 field, for instance, is judged by its text and
// reported.
std::string TDataControl::CellProblem(int row, int column, const ColumnRole& role) const {
  const CellView cell = grid_->Cell(row, column);
  switch (cell.content) {
    case CellContent::kEmpty: return {};
    case CellContent::kRecordText:  // as read from a record: a text field takes it as it is
      if (role.field &&
          (role.field->kind == FieldKind::Text || role.field->kind == FieldKind::ZText))
        return {};
      break;
    case CellContent::kNumber:
      if (role.field && role.field->kind == FieldKind::Float) return {};
      break;
    case CellContent::kInteger:
      // An integer fits every kind of field except a key: a flag takes it as zero or not zero, a
      // text field takes its digits.
      if (role.flagLock || (role.field && role.field->kind != FieldKind::Guid)) return {};
      break;
    case CellContent::kFlag:
      if (role.field && role.field->kind == FieldKind::Flag) return {};
      break;
    case CellContent::kRowKey:
      if (role.rowKey) return {};
      break;
    case CellContent::kText: break;
  }
  return TextProblem(row, column, role, grid_->CellText(row, column));
}

// Visits exactly the cells StoreIntoList would write: every bound cell of a new row and the
// changed bound cells of a loaded one. Stops at the first problem, row by row from the left. The
// two selections must stay alike, or unchecked values would be stored.
std::string TDataControl::SaveProblem() const {
  if (grid_ == nullptr || list_ == nullptr) return {};
  const std::vector<ColumnRole> roles = ColumnRoles();
  for (int r = 0; r < grid_->RowCount(); ++r) {
    const bool made = grid_->RowItem(r) == nullptr;
    if (!made && !grid_->IsRowChanged(r)) continue;
    for (std::size_t c = 0; c < roles.size(); ++c) {
      const int column = static_cast<int>(c);
      if (!roles[c].Bound() || !(made || grid_->IsCellChanged(r, column))) continue;
      std::string problem = CellProblem(r, column, roles[c]);
      if (!problem.empty()) return problem;
    }
  }
  return {};
}

bool TDataControl::ValidateForSave() const {
  const std::string problem = SaveProblem();
  if (problem.empty()) return true;
  ShowInfoMsg(problem, "提示");
  return false;
}

// ---- editing ----------------------------------------------------------------------

std::int32_t TDataControl::EditCode(int row) const {
  if (flagLockColumn_ < 0) return -1;  // free
  std::int32_t code = 0;
  return ReadInteger(grid_->Cell(row, flagLockColumn_), code) ? code : 0;
}

// Differs from EditCode for an empty or unreadable code, which gives NullInteger here instead of
// 0, so it is not taken for a code of the range 0 to 5.
std::int32_t TDataControl::DeleteCode(int row) const {
  if (flagLockColumn_ < 0) return NullInteger;  // free
  std::int32_t code = 0;
  return ReadInteger(grid_->Cell(row, flagLockColumn_), code) ? code : NullInteger;
}

bool TDataControl::CanEditCell(int row, int column) const {
  if (grid_ == nullptr || list_ == nullptr || !grid_->Editable()) return false;
  if (row < 0 || row >= grid_->RowCount() || column < 0 || column >= grid_->ColumnCount())
    return false;
  if (!grid_->Column(column).editable) return false;
  // Configuration mode lifts the FlagLock rules only; a grid or column that is not editable has
  // already been refused above.
  if (g_ConfigMode) return true;
  switch (EditCode(row)) {
    case 0: return false;
    case 1:
    case 6: return TenderSide();
    case 2: return !TenderSide();
    default: return true;  // -1, 3 to 5 and every other code
  }
}

// Returns false without changing the cell when it is locked or the text does not fit its field.
// Columns without a role accept any text, as nothing of them is stored.
bool TDataControl::EditCell(int row, int column, std::string_view text) {
  if (!CanEditCell(row, column)) return false;
  const ColumnRole role = RoleOf(column);
  if (role.Bound()) {
    const std::string problem = TextProblem(row, column, role, text);
    if (!problem.empty()) {
      ShowInfoMsg(problem, "提示");
      return false;
    }
  }
  {
    BusyScope busy(*this);
    CellView typed;
    typed.content = CellContent::kText;
    typed.bytes = text;
    bool flag = false;
    // A typed truth value is kept as a flag, so "TRUE" and "1" end up as the same content. Blank
    // text stays text, leaving the cell without a value.
    if (role.field && role.field->kind == FieldKind::Flag && !TrimBlanks(text).empty() &&
        ReadFlag(typed, flag))
      grid_->SetCellFlag(row, column, flag);
    else
      grid_->SetCellText(row, column, text);
  }
  // The inner block has ended, so busy_ is lowered again before the follow-up call and the handler
  // run.
  GridChangedByOperation();
  if (cellEdited_) cellEdited_(row, column);
  return true;
}

// ---- row operations ---------------------------------------------------------------

bool TDataControl::DeleteAllowed(std::int32_t code) const {
  if (code >= 0 && code <= 5) return g_ConfigMode;
  if (code >= 6 && code <= 10) return TenderSide();
  if (code >= 11 && code <= 20) return !TenderSide();
  return true;
}

// Used in place of deletion for rows with codes 6 to 10 that this side may not remove. Clears the
// visible, editable columns of types 1 to 3; type 0 columns, the code and the key stay, so the row
// keeps its description and identity.
void TDataControl::WipeBidValues(int row) {
  for (int c = 0; c < grid_->ColumnCount(); ++c) {
    const GridColumn& column = grid_->Column(c);
    if (column.visible && column.editable && column.type >= 1 && column.type <= 3 &&
        c != flagLockColumn_ && c != uidColumn_)
      grid_->SetCellText(row, c, "");
  }
}

void TDataControl::AddRowAt(int at) {
  {
    BusyScope busy(*this);
    grid_->InsertRows(at, 1);
    // Key and code are set directly, past the lock check of EditCell. Codes 6 and 11 open the
    // deletion ranges of the two sides, so the side that adds a row may also delete it.
    if (uidColumn_ >= 0) grid_->SetCellText(at, uidColumn_, GuidToString(NewGuid()));
    if (flagLockColumn_ >= 0) grid_->SetCellText(at, flagLockColumn_, TenderSide() ? "6" : "11");
  }
  grid_->SetFocusedRow(at);
  GridChangedByOperation();
}

void TDataControl::AppendRow() {
  if (grid_ == nullptr || list_ == nullptr) return;
  AddRowAt(grid_->RowCount());
}

void TDataControl::InsertRow() {
  if (grid_ == nullptr || list_ == nullptr) return;
  const int focused = grid_->FocusedRow();
  // The new row takes the focused position; without a focused row it goes to the end.
  AddRowAt(focused < 0 ? grid_->RowCount() : focused);
}

// Acts on the focused row alone. Where deletion is not allowed, codes 6 to 10 lose their values
// and other codes leave the row as it is; GridChangedByOperation follows in each case.
void TDataControl::DeleteSelectedRows() {
  if (grid_ == nullptr || list_ == nullptr) return;
  const int row = grid_->FocusedRow();
  if (row < 0) return;
  if (ShowYesNoMsg("确定删除选择行吗？", "确认删除") != kIdYes) return;
  const std::int32_t code = DeleteCode(row);
  {
    BusyScope busy(*this);
    if (DeleteAllowed(code))
      grid_->RemoveRow(row);
    else if (code >= 6 && code <= 10)
      WipeBidValues(row);
  }
  GridChangedByOperation();
}

void TDataControl::DeleteAllRows() {
  if (grid_ == nullptr || list_ == nullptr || grid_->RowCount() == 0) return;
  if (ShowYesNoMsg("确定删除全部数据吗？", "确认删除") != kIdYes) return;
  {
    BusyScope busy(*this);
    GridUpdateScope update(*grid_);
    // Rows are collected first and removed together, so the indices stay valid during the loop. On
    // the non-tender side outside configuration mode, codes 3, 7 and 12 mean: row 0 stays, row 1
    // is wiped, and only row 2 is removed.
    std::vector<int> remove;
    for (int r = 0; r < grid_->RowCount(); ++r) {
      const std::int32_t code = DeleteCode(r);
      if (DeleteAllowed(code))
        remove.push_back(r);
      else if (code >= 6 && code <= 10)
        WipeBidValues(r);
    }
    grid_->RemoveRows(remove);
  }
  GridChangedByOperation();
}

}  // namespace morvex
