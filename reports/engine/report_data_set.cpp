// The in-memory data set.
#include "reports/engine/report_data_set.h"

#include "reports/engine/errors.h"

namespace rpt {
namespace {
// Keeps rows of values under a list of fields, with one cursor and one editing state. append,
// insert and edit open a row, setValue writes straight into it, and post or cancel closes it.
// Moving, locating and clearing post first, so a pending change is kept unless cancel is called.
// The cursor may stand just after the last row, where there is no current record.
bool SameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}
// value(int) returns a reference, so its null result needs an object that outlives the call.
const Value kNull;
}  // namespace

bool KeysEqual(const Value& a, const Value& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  double x = 0, y = 0;
  // Numbers are tried before text, so two values that both read as numbers compare by amount. A
  // number against a text that is not one is unequal.
  if (a.tryNumber(x) && b.tryNumber(y)) return x == y;
  if (a.isText() && b.isText()) return a.text() == b.text();
  return false;
}

void ReportDataSet::addField(std::string name, ReportFieldKind kind, int width) {
  if (name.empty()) throw ReportError("数据集的字段名不能为空！");
  if (fieldIndex(name) >= 0) throw ReportError("数据集的字段[" + name + "]重复！");
  // Existing rows hold one value per field; a later field would have no slot in them.
  if (!rows_.empty()) throw ReportError("数据集已有记录，不能再增加字段[" + name + "]！");
  fields_.push_back({std::move(name), kind, width});
}

int ReportDataSet::fieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (SameNameNoCase(fields_[i].name, name)) return static_cast<int>(i);
  return -1;
}

int ReportDataSet::requireField(std::string_view name) const {
  int i = fieldIndex(name);
  if (i < 0) throw ReportError("数据集中的字段[" + std::string(name) + "]不存在！");
  return i;
}

void ReportDataSet::requireEditing() const {
  if (state_ == State::kBrowse) throw ReportError("数据集不在编辑状态！");
}

void ReportDataSet::append() {
  post();
  rows_.emplace_back(fields_.size());
  current_ = recordCount() - 1;
  state_ = State::kInsert;
}

void ReportDataSet::insert() {
  post();
  // Inserts before the current row; with the cursor after the last row it acts like append.
  int at = current_ > recordCount() ? recordCount() : current_;
  rows_.insert(rows_.begin() + at, std::vector<Value>(fields_.size()));
  current_ = at;
  state_ = State::kInsert;
}

void ReportDataSet::edit() {
  post();
  if (eof()) throw ReportError("数据集没有当前记录，不能编辑！");
  // A full copy of the row, since setValue overwrites the values in place and cancel must bring
  // them back.
  backup_ = rows_[current_];
  state_ = State::kEdit;
}

void ReportDataSet::post() {
  // The values are already in the row, so posting just ends the editing state and drops the copy.
  state_ = State::kBrowse;
  backup_.clear();
}

void ReportDataSet::cancel() {
  if (state_ == State::kInsert) {
    // The cursor then stands on the row that followed. After cancelling an append to three rows it
    // is 3, past the last row, not where it was before.
    rows_.erase(rows_.begin() + current_);
    if (current_ > recordCount()) current_ = recordCount();
  } else if (state_ == State::kEdit) {
    rows_[current_] = std::move(backup_);
  }
  post();
}

void ReportDataSet::setValue(std::string_view field, Value value) {
  setValue(requireField(field), std::move(value));
}

void ReportDataSet::setValue(int field, Value value) {
  requireEditing();
  if (field < 0 || field >= static_cast<int>(fields_.size()))
    throw ReportError("数据集的字段序号超出范围！");
  rows_[current_][field] = std::move(value);
}

Value ReportDataSet::value(std::string_view field) const { return value(requireField(field)); }

const Value& ReportDataSet::value(int field) const {
  // Reading outside the rows or fields gives null, while setValue throws for a bad field.
  if (eof() || field < 0 || field >= static_cast<int>(fields_.size())) return kNull;
  return rows_[current_][field];
}

void ReportDataSet::first() { moveTo(0); }
void ReportDataSet::next() { moveTo(current_ + 1); }

void ReportDataSet::moveTo(int row) {
  post();
  if (row < 0) row = 0;
  // Stops at the position after the last row, so next() there has no further effect.
  if (row > recordCount()) row = recordCount();
  current_ = row;
}

bool ReportDataSet::locate(std::string_view field, const Value& v) {
  // Checked before post, so an unknown field throws with the edit still open. When nothing
  // matches, the cursor stays but the edit has been posted.
  int f = requireField(field);
  post();
  for (int r = 0; r < recordCount(); ++r) {
    if (KeysEqual(rows_[r][f], v)) {
      current_ = r;
      return true;
    }
  }
  return false;
}

void ReportDataSet::clearRows() {
  post();
  rows_.clear();
  current_ = 0;
}

}  // namespace rpt
