// The in-memory data set that report data classes fill and templates read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reports/engine/value.h"

namespace rpt {

enum class ReportFieldKind { kText, kMemo, kInt32, kFloat64, kBool };

// One field definition. `width` is the declared width of a text field; it is kept as
// information only and never cuts a value.
struct FieldDef {
  std::string name;  // UTF-8, Chinese allowed
  ReportFieldKind kind = ReportFieldKind::kText;
  int width = 0;
};

// An ordered list of rows over ordered field definitions, with one current row.
//
// Rows stay in the order in which they were appended or inserted. Every field of a new
// row is null until it is set. Values are set on the current row between append(),
// insert() or edit() and post(); cancel() undoes the pending change.
class ReportDataSet {
 public:
  enum class State { kBrowse, kInsert, kEdit };

  // Adds a field at the end. Throws ReportError when the name is empty or already
  // used (names compare without ASCII case) or when rows exist.
  void addField(std::string name, ReportFieldKind kind, int width = 0);
  const std::vector<FieldDef>& fields() const { return fields_; }
  // The position of the field named `name` (without ASCII case), -1 when none.
  int fieldIndex(std::string_view name) const;

  int recordCount() const { return static_cast<int>(rows_.size()); }
  bool isEmpty() const { return rows_.empty(); }

  // Adds a row at the end; it becomes the current row, in insert state.
  void append();
  // Adds a row before the current one (at the end when past the last row); it
  // becomes the current row, in insert state.
  void insert();
  // Starts changing the current row. Throws ReportError when there is none.
  void edit();
  // Ends the pending append, insert or edit, keeping its values.
  void post();
  // Ends the pending change, dropping it: an appended or inserted row is removed.
  void cancel();
  State state() const { return state_; }

  // Sets a field of the current row. Throws ReportError outside insert or edit state
  // and for an unknown field.
  void setValue(std::string_view field, Value value);
  void setValue(int field, Value value);
  // The value of a field of the current row; null when there is no current row.
  // Throws ReportError for an unknown field name.
  Value value(std::string_view field) const;
  const Value& value(int field) const;

  // Cursor moves. Moving posts a pending change first.
  void first();
  void next();
  bool eof() const { return current_ >= recordCount(); }
  // The position of the current row from 0 (recordCount() when past the end).
  int recNo() const { return current_; }
  void moveTo(int row);

  // Searches from the first row for the first row whose field equals `v` (numbers by
  // value, texts exactly, null only null) and makes it current. False when none; the
  // current row then stays.
  bool locate(std::string_view field, const Value& v);

  // The value at a row and field position, for the engine's walk over the rows.
  const Value& at(int row, int field) const { return rows_[row][field]; }

  // Removes every row (the fields stay).
  void clearRows();

 private:
  int requireField(std::string_view name) const;
  void requireEditing() const;

  std::vector<FieldDef> fields_;
  std::vector<std::vector<Value>> rows_;
  int current_ = 0;
  State state_ = State::kBrowse;
  std::vector<Value> backup_;  // the row before edit()
};

// True when two key values match for a master-detail link or a locate: both null,
// equal numbers, or equal texts.
bool KeysEqual(const Value& a, const Value& b);

}  // namespace rpt
