// What every report data class shares: field tables that define a data set and name
// the record field each data-set field is filled from, the reading of record fields
// into report values, blank rows and the reading of a row kind as a number.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/record_layouts.h"
#include "reports/engine/report_data_set.h"
#include "reports/engine/value.h"

namespace morvex {

class TDataItem;

namespace kinds {

// Widths of the data-set text fields; metadata only, a value is never cut.
inline constexpr int kTextWidth = 255;
inline constexpr int kUidWidth = 38;

// One data-set field: its name, kind and width, and the record field it is filled
// from (nullptr: the class fills it itself, or it stays empty).
struct FieldSpec {
  const char* name;
  rpt::ReportFieldKind kind;
  const char* source = nullptr;
};

// Shorthands for the field tables.
constexpr FieldSpec Uid() { return {"UID", rpt::ReportFieldKind::kText, "UID"}; }
constexpr FieldSpec FlagLock() { return {"FlagLock", rpt::ReportFieldKind::kInt32, "FlagLock"}; }
constexpr FieldSpec Text(const char* name, const char* source = nullptr) {
  return {name, rpt::ReportFieldKind::kText, source};
}
constexpr FieldSpec Memo(const char* name, const char* source = nullptr) {
  return {name, rpt::ReportFieldKind::kMemo, source};
}
constexpr FieldSpec Float(const char* name, const char* source = nullptr) {
  return {name, rpt::ReportFieldKind::kFloat64, source};
}
constexpr FieldSpec Int(const char* name, const char* source = nullptr) {
  return {name, rpt::ReportFieldKind::kInt32, source};
}
constexpr FieldSpec Bool(const char* name, const char* source = nullptr) {
  return {name, rpt::ReportFieldKind::kBool, source};
}

// Adds the fields of `table` to `ds` in their order ("UID" 38 wide, other texts 255).
void DefineFields(rpt::ReportDataSet& ds, std::span<const FieldSpec> table);

// The value of one record field as a report value, the stored value unchanged:
// the row key as its braced GUID text, texts decoded from GBK, numbers as stored
// (the empty number as -2147483648), flags as bools (any non-zero byte is true).
// A text is decoded after cutting it to a whole character: a zero-terminated text
// takes its bytes up to the first NUL, or all of its bytes when it holds none, and a
// lone lead byte at the end is dropped. The result is always valid UTF-8.
rpt::Value FieldValue(const FieldDesc& field, const std::uint8_t* record);

// GBK bytes decoded after dropping a lone lead byte at the end.
std::string DecodeWhole(std::string_view gbk);

// The specs of `table` that name a source, resolved against a data set's fields and
// a record layout once, for filling many rows.
class RowFiller {
 public:
  RowFiller(const rpt::ReportDataSet& ds, const RecordLayout& layout,
            std::span<const FieldSpec> table);
  // Sets those fields of the current row of `ds` from `item`'s record. The row must
  // be in insert or edit state.
  void Fill(rpt::ReportDataSet& ds, const TDataItem& item) const;

 private:
  std::vector<std::pair<int, const FieldDesc*>> columns_;  // data-set field, record field
};

// Appends and posts `count` rows; each sets only the fields named in `values`.
void AppendBlankRows(rpt::ReportDataSet& ds, int count,
                     std::initializer_list<std::pair<const char*, rpt::Value>> values = {});

// The number a row kind reads as, the same reading as NodeKindShortName (optional
// leading blanks, an optional sign, then decimal digits and nothing else).
std::optional<std::int32_t> KindNumber(std::string_view kind);

}  // namespace kinds
}  // namespace morvex
