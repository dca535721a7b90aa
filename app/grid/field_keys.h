// The field keys that tie a grid column to a record field, and the 28 data views.
//
// A column of a project-window grid shows a record field not by its name or its
// place but by a field key: a fixed caption text stored as the column's "_FlagSave"
// in "GridColumns.ini". Each kind of grid has one constant, ordered list of keys (17
// lists in all); the column settings dialog offers that list and BindColumn turns a
// column's key into the column position of the key's field.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "data/record_layouts.h"

namespace morvex {

// The 17 key lists, named after their tables: BILL serves the four bill grids, DEHL
// and DEQF their quota-content and quota-charge grids, FSD the wind, water and
// electricity price grids.
enum class KeyListId : std::uint8_t {
  JBXX,
  FLSZ,
  GCHZ,
  QTXM,
  LXXM,
  BILL,
  DEHL,
  DEQF,
  ZYCL,
  CJHZ,
  JGCL,
  JGJX,
  PHB,
  JXTB,
  FSD,
  SSL,
  SSLGX,
};
inline constexpr int kKeyListCount = 17;

// One key of a key list and the record field it binds, by the field's name in the
// record layout. `field` is empty for the keys "GUID", "UID" and "FlagLock", which
// bind no field: the row-key and FlagLock columns are found by their captions.
struct FieldKey {
  std::string_view key;
  std::string_view field;
};

// The keys of one list, in list order (the order the column settings dialog offers).
std::span<const FieldKey> KeyList(KeyListId id);

// One grid of the project window.
struct DataView {
  std::string_view grid;       // the grid's component name and "GridColumns.ini" section
  KeyListId keys;              // its key list
  const RecordLayout* layout;  // the record layout of the table it shows
  std::string_view title;  // names the grid in messages: "建筑工程", "建筑工程-定额含量"
};

// The 28 data views in the order the project window makes its bindings: JBXX, FLSZ,
// GCHZ, QTXM, LXXM, the four quota-content grids, the four quota-charge grids, the
// four bill grids, the six resource grids and the five price grids.
std::span<const DataView> DataViews();

// The data view of that grid name, compared exactly (case included); nullptr when
// there is none ("dataviewjbxx" is not "DataViewjbxx").
const DataView* FindDataView(std::string_view grid);

// The column position of a field that no column shows. Positions 0 to 99 are valid
// column positions; every other value (this one, negative ones, 150) means "no
// column": the field is then never read from or written to a grid cell.
inline constexpr int kUnbound = 100;
constexpr bool IsValidPosition(int position) { return position >= 0 && position < kUnbound; }

// One record field that a key of the list binds, with the column that shows it.
struct FieldSlot {
  std::string_view key;     // the key that binds the field
  const FieldDesc* field;   // the field's descriptor in the key list's record layout
  int position = kUnbound;  // the column position last stored by BindColumn

  // True when a column shows the field: its cell is read and written only then.
  bool Bound() const { return IsValidPosition(position); }
};

// The column positions of the fields of one grid: the part of a grid binding
// (TDataControl) that BindColumn fills. It has one slot per key of its list that binds
// a field, in list order, each starting at kUnbound. The field names resolve to the
// layout's descriptors here, once, when the positions are made; loading and storing
// then reach each field through its slot's descriptor without any look-up by name.
class FieldPositions {
 public:
  explicit FieldPositions(KeyListId keys);

  KeyListId Keys() const { return keys_; }
  const RecordLayout& Layout() const { return *layout_; }
  std::span<FieldSlot> Slots() { return slots_; }
  std::span<const FieldSlot> Slots() const { return slots_; }

  // The stored position of the field named `field` (exact name), kUnbound when no key
  // of the list binds that field.
  int PositionOf(std::string_view field) const;

  // Sets every position to kUnbound, as before the first column is bound. Applying
  // the column settings again starts with this, so that no field keeps the position
  // of a column that no longer carries its key.
  void UnbindAll();

 private:
  KeyListId keys_;
  const RecordLayout* layout_;
  std::vector<FieldSlot> slots_;
};

// Binds the column at `position` of the grid `view`, whose "_FlagSave" key is `key`:
//   - a `view` that is no data view's grid name (compared exactly) does nothing;
//   - the first key of the view's list that equals `key` exactly (as text; "措施费上限"
//     binds the fee grid's CSFS, the caption "措施费（上限）" binds nothing) stores
//     `position` in that field's slot, replacing what was there, so that of two columns
//     with one key the later one wins;
//   - a key that binds no field ("GUID", "UID", "FlagLock") or is not in the list,
//     the empty key included, does nothing.
// `position` is stored as given; only IsValidPosition positions are ever used.
// Throws std::logic_error when `binding` was made for another key list than the
// view's: that is a fault of the calling code, never of the settings file.
void BindColumn(std::string_view view, std::string_view key, int position, FieldPositions& binding);

}  // namespace morvex
