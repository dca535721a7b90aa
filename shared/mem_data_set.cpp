// The in-memory data set shared by the program and the data-exchange library.
#include "shared/mem_data_set.h"

#include <cmath>
#include <stdexcept>

#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The result is a view into the argument, so the argument must outlive it. A text of blanks alone
// comes back empty, which the setters below turn into null and the getters into 0 or false.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Only A to Z change. The bytes of a multi-byte UTF-8 character are all above that range, so
// Chinese names are compared byte for byte.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

// Rounds half to even and checks the 32-bit range.
std::int32_t FloatToInteger(double value) {
  // This test has to come first: NaN makes both comparisons of the range check false and would
  // reach the cast.
  if (!std::isfinite(value)) Fail("数值超出整数范围");
  double r = std::nearbyint(value);  // the default rounding mode rounds half to even
  // The range is checked after rounding, because casting a double outside it is undefined.
  // 2147483647.4 rounds to 2147483647 and passes; 2147483647.5 rounds to 2147483648 and is
  // refused.
  if (r < -2147483648.0 || r > 2147483647.0) Fail("数值" + FormatGeneral(value) + "超出整数范围");
  return static_cast<std::int32_t>(r);
}

}  // namespace

// One column of the set, stored by column rather than by row. Only the vector that matches `type`
// is filled, and it grows in step with `null`, so a row number indexes both; the other vectors
// stay empty and must not be indexed.
struct MemDataSet::Column {
  std::string name;
  FieldType type;
  // The width limit of a kText field in GBK bytes; 0 for the other types, kMemo included, whose
  // texts are never cut.
  std::int32_t size;
  std::vector<std::uint8_t> null;  // 1 for an empty field
  std::vector<std::int32_t> ints;  // kInteger
  std::vector<double> floats;      // kFloat
  std::vector<std::string> texts;  // kText, kMemo
  std::vector<std::uint8_t> bools; // kBoolean

  // A new row starts as null with a neutral value behind it, so a field that is never set before
  // Post reads as null.
  void AppendEmpty() {
    null.push_back(1);
    switch (type) {
      case FieldType::kInteger: ints.push_back(0); break;
      case FieldType::kFloat: floats.push_back(0); break;
      case FieldType::kText:
      case FieldType::kMemo: texts.emplace_back(); break;
      case FieldType::kBoolean: bools.push_back(0); break;
    }
  }
  void Clear() {
    null.clear();
    ints.clear();
    floats.clear();
    texts.clear();
    bools.clear();
  }
};

// Turns FindField's -1 into an exception. A null name is shown as empty in the message, since
// building a std::string from a null pointer is undefined.
std::int32_t FieldIndexOrThrow(IMemDataSet& dataSet, const char* name) {
  std::int32_t index = dataSet.FindField(name);
  if (index < 0) Fail(std::string("数据集中没有字段[") + (name ? name : "") + "]");
  return index;
}

// The constructor and destructor are defined here because destroying the owned columns needs the
// complete Column type.
MemDataSet::MemDataSet() = default;
MemDataSet::~MemDataSet() = default;

void MemDataSet::AddField(std::string_view name, FieldType type, std::int32_t size) {
  // A column added while rows exist would hold fewer values than the others and break the shared
  // row index.
  if (active_) Fail("数据集已打开，不能增加字段");
  if (name.empty()) Fail("字段名不能为空");
  for (const auto& c : columns_)
    if (SameNameNoCase(c->name, name)) Fail("数据集中已有字段[" + std::string(name) + "]");
  auto column = std::make_unique<Column>();
  column->name = std::string(name);
  column->type = type;
  column->size = type == FieldType::kText ? (size < 0 ? 0 : size) : 0;
  columns_.push_back(std::move(column));
}

void MemDataSet::ClearFields() {
  Close();
  columns_.clear();
}

// Opening always starts with no rows, even when the set is already open. The fields survive Close,
// so a set can be reopened without declaring them again.
void MemDataSet::Open() {
  if (columns_.empty()) Fail("数据集没有字段，不能打开");
  EmptyRows();
  active_ = true;
}

void MemDataSet::Close() {
  active_ = false;
  EmptyRows();
}

// The row count must fall together with the values, because ReadColumn checks a row against
// `rows_` alone. Editing ends too, since the setters write at `rows_ - 1` and there is no such row
// now.
void MemDataSet::EmptyRows() {
  for (auto& c : columns_) c->Clear();
  rows_ = 0;
  editing_ = false;
}

bool MemDataSet::Active() { return active_; }

std::int32_t MemDataSet::FieldCount() { return static_cast<std::int32_t>(columns_.size()); }

const char* MemDataSet::FieldName(std::int32_t field) {
  if (field < 0 || field >= FieldCount()) Fail("字段序号超出范围");
  return columns_[field]->name.c_str();
}

FieldType MemDataSet::FieldKind(std::int32_t field) {
  if (field < 0 || field >= FieldCount()) Fail("字段序号超出范围");
  return columns_[field]->type;
}

std::int32_t MemDataSet::FieldSize(std::int32_t field) {
  if (field < 0 || field >= FieldCount()) Fail("字段序号超出范围");
  return columns_[field]->size;
}

std::int32_t MemDataSet::FindField(const char* name) {
  if (!name) return -1;
  std::string_view n(name);
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (SameNameNoCase(columns_[i]->name, n)) return static_cast<std::int32_t>(i);
  return -1;
}

std::int32_t MemDataSet::RecordCount() { return rows_; }

// Adds a null row at the end and makes it the one the setters write to. It counts in RecordCount
// at once, before Post.
void MemDataSet::Append() {
  if (!active_) Fail("数据集未打开");
  for (auto& c : columns_) c->AppendEmpty();
  ++rows_;
  editing_ = true;
}

// Nothing is copied here, as the setters have already written into the columns. Post only locks
// the row: no setter works again until the next Append, and then on the new row.
void MemDataSet::Post() {
  if (!active_ || !editing_) Fail("数据集不在编辑状态");
  editing_ = false;
}

// The common guard of the setters. Editing implies at least one row, which keeps their `rows_ - 1`
// valid.
MemDataSet::Column& MemDataSet::EditColumn(std::int32_t field) {
  if (!active_ || !editing_) Fail("数据集不在编辑状态");
  if (field < 0 || field >= FieldCount()) Fail("字段序号超出范围");
  return *columns_[field];
}

// The common guard of the getters. It needs no test for an open set, because Close leaves no rows
// and every row number then fails.
MemDataSet::Column& MemDataSet::ReadColumn(std::int32_t row, std::int32_t field) {
  if (field < 0 || field >= FieldCount()) Fail("字段序号超出范围");
  if (row < 0 || row >= rows_) Fail("记录序号超出范围");
  return *columns_[field];
}

void MemDataSet::SetNull(std::int32_t field) {
  Column& c = EditColumn(field);
  std::size_t r = rows_ - 1;
  c.null[r] = 1;
  switch (c.type) {
    case FieldType::kInteger: c.ints[r] = 0; break;
    case FieldType::kFloat: c.floats[r] = 0; break;
    case FieldType::kText:
    // Clearing the text matters as much as the flag: GetText returns a text column's content
    // without looking at `null`.
    case FieldType::kMemo: c.texts[r].clear(); break;
    case FieldType::kBoolean: c.bools[r] = 0; break;
  }
}

void MemDataSet::SetInteger(std::int32_t field, std::int32_t value) {
  Column& c = EditColumn(field);
  std::size_t r = rows_ - 1;
  switch (c.type) {
    case FieldType::kInteger: c.ints[r] = value; break;
    case FieldType::kFloat: c.floats[r] = value; break;
    case FieldType::kText:
    case FieldType::kMemo: {
      std::string text = FormatGeneral(static_cast<double>(value));
      c.texts[r] = c.type == FieldType::kText ? GbkCut(text, c.size) : text;
      break;
    }
    case FieldType::kBoolean: c.bools[r] = value != 0; break;
  }
  c.null[r] = 0;
}

void MemDataSet::SetFloat(std::int32_t field, double value) {
  Column& c = EditColumn(field);
  std::size_t r = rows_ - 1;
  switch (c.type) {
    case FieldType::kInteger: c.ints[r] = FloatToInteger(value); break;
    case FieldType::kFloat: c.floats[r] = value; break;
    case FieldType::kText:
    case FieldType::kMemo: {
      std::string text = FormatGeneral(value);
      c.texts[r] = c.type == FieldType::kText ? GbkCut(text, c.size) : text;
      break;
    }
    case FieldType::kBoolean: c.bools[r] = value != 0; break;
  }
  // The flag changes only after the conversion, so when FloatToInteger throws, the field keeps its
  // former value and null state.
  c.null[r] = 0;
}

// A null pointer counts as an empty text. In a text or memo field that gives an empty value that
// is not null; in a number or Boolean field a blank text gives null.
void MemDataSet::SetText(std::int32_t field, const char* utf8) {
  Column& c = EditColumn(field);
  std::size_t r = rows_ - 1;
  std::string_view text(utf8 ? utf8 : "");
  switch (c.type) {
    // With a width of 10, five Chinese characters take 15 bytes in UTF-8 and so go through GbkCut,
    // although they need just 10 in GBK.
    case FieldType::kText:
      // A GBK form is never longer than the UTF-8 text: short texts need no cut.
      if (text.size() <= static_cast<std::size_t>(c.size)) c.texts[r].assign(text);
      else c.texts[r] = GbkCut(text, c.size);
      break;
    case FieldType::kMemo:
      c.texts[r].assign(text);
      break;
    case FieldType::kInteger: {
      std::string_view t = Trim(text);
      if (t.empty()) {
        SetNull(field);
        // Leaves the method instead of the switch, because the last line would clear the null flag
        // that SetNull has just set. The float and Boolean cases do the same.
        return;
      }
      std::int32_t v = 0;
      if (!TryStrToInt(t, v)) Fail("“" + std::string(text) + "”不是有效的整数");
      c.ints[r] = v;
      break;
    }
    case FieldType::kFloat: {
      std::string_view t = Trim(text);
      if (t.empty()) {
        SetNull(field);
        return;
      }
      double v = 0;
      // Infinity and NaN are refused even if the parser accepts them.
      if (!TryStrToFloat(t, v) || !std::isfinite(v)) Fail("“" + std::string(text) + "”不是有效的数值");
      c.floats[r] = v;
      break;
    }
    case FieldType::kBoolean: {
      std::string_view t = Trim(text);
      if (t.empty()) {
        SetNull(field);
        return;
      }
      if (SameNameNoCase(t, "true")) c.bools[r] = 1;
      else if (SameNameNoCase(t, "false")) c.bools[r] = 0;
      else Fail("“" + std::string(text) + "”不是有效的布尔值");
      break;
    }
  }
  c.null[r] = 0;
}

void MemDataSet::SetBoolean(std::int32_t field, bool value) {
  Column& c = EditColumn(field);
  std::size_t r = rows_ - 1;
  switch (c.type) {
    case FieldType::kInteger: c.ints[r] = value ? 1 : 0; break;
    case FieldType::kFloat: c.floats[r] = value ? 1 : 0; break;
    case FieldType::kText:
    case FieldType::kMemo:
      // GetBoolean reads back only the whole words, so a text field needs a width of at least 5 to
      // hold "False".
      c.texts[r] = value ? "True" : "False";
      if (c.type == FieldType::kText) c.texts[r] = GbkCut(c.texts[r], c.size);
      break;
    case FieldType::kBoolean: c.bools[r] = value; break;
  }
  c.null[r] = 0;
}

// The way to tell null from a real 0, false or empty text, which the getters return alike.
bool MemDataSet::IsNull(std::int32_t row, std::int32_t field) {
  return ReadColumn(row, field).null[row] != 0;
}

// Null and blank text give 0. A float is rounded half to even, so 2.5 reads as 2, and one outside
// the 32-bit range throws, as does a text that is no integer.
std::int32_t MemDataSet::GetInteger(std::int32_t row, std::int32_t field) {
  Column& c = ReadColumn(row, field);
  if (c.null[row]) return 0;
  switch (c.type) {
    case FieldType::kInteger: return c.ints[row];
    case FieldType::kFloat: return FloatToInteger(c.floats[row]);
    case FieldType::kBoolean: return c.bools[row] ? 1 : 0;
    case FieldType::kText:
    case FieldType::kMemo: {
      std::int32_t v = 0;
      std::string_view t = Trim(c.texts[row]);
      if (t.empty()) return 0;
      if (!TryStrToInt(t, v)) Fail("“" + c.texts[row] + "”不是有效的整数");
      return v;
    }
  }
  return 0;
}

double MemDataSet::GetFloat(std::int32_t row, std::int32_t field) {
  Column& c = ReadColumn(row, field);
  if (c.null[row]) return 0;
  switch (c.type) {
    case FieldType::kInteger: return c.ints[row];
    case FieldType::kFloat: return c.floats[row];
    case FieldType::kBoolean: return c.bools[row] ? 1 : 0;
    case FieldType::kText:
    case FieldType::kMemo: {
      double v = 0;
      std::string_view t = Trim(c.texts[row]);
      if (t.empty()) return 0;
      if (!TryStrToFloat(t, v)) Fail("“" + c.texts[row] + "”不是有效的数值");
      return v;
    }
  }
  return 0;
}

// The pointer is borrowed. For a text or memo it points into the column and holds only while the
// rows stay unchanged; for other types it points to `scratch_`, which the next such call on this
// set overwrites, so copy one result before asking for another.
const char* MemDataSet::GetText(std::int32_t row, std::int32_t field) {
  Column& c = ReadColumn(row, field);
  if (c.type == FieldType::kText || c.type == FieldType::kMemo) return c.texts[row].c_str();
  if (c.null[row]) return "";
  switch (c.type) {
    case FieldType::kInteger: scratch_ = FormatGeneral(static_cast<double>(c.ints[row])); break;
    case FieldType::kFloat: scratch_ = FormatGeneral(c.floats[row]); break;
    case FieldType::kBoolean: scratch_ = c.bools[row] ? "True" : "False"; break;
    default: break;
  }
  return scratch_.c_str();
}

bool MemDataSet::GetBoolean(std::int32_t row, std::int32_t field) {
  Column& c = ReadColumn(row, field);
  if (c.null[row]) return false;
  switch (c.type) {
    case FieldType::kInteger: return c.ints[row] != 0;
    case FieldType::kFloat: return c.floats[row] != 0;
    case FieldType::kBoolean: return c.bools[row] != 0;
    case FieldType::kText:
    case FieldType::kMemo: {
      std::string_view t = Trim(c.texts[row]);
      if (t.empty()) return false;
      if (SameNameNoCase(t, "true")) return true;
      if (SameNameNoCase(t, "false")) return false;
      // Fail never returns, so this case needs no value of its own. Texts such as "1" end here,
      // though an integer field holding 1 reads as true.
      Fail("“" + c.texts[row] + "”不是有效的布尔值");
    }
  }
  return false;
}

// Returns a copy, which stays valid after later GetText calls and row changes.
std::string MemDataSet::Text(std::int32_t row, std::int32_t field) { return GetText(row, field); }

}  // namespace morvex
