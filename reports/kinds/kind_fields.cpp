// Field tables, record values and blank rows of the report data classes.
#include "reports/kinds/kind_fields.h"

#include <cstring>
#include <stdexcept>

#include "data/mx_lists.h"
#include "data/record_fields.h"
#include "platform/guid.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex::kinds {

// Turns field tables into data-set columns and the bytes of fixed-layout records into report
// values. A table is used twice: DefineFields creates its columns, then a RowFiller resolves the
// sourced ones by name once and copies them for each row. That order is required, since the
// RowFiller constructor throws when a column does not exist yet. Texts pass through DecodeWhole,
// so a character cut at the field's end is never decoded.
void DefineFields(rpt::ReportDataSet& ds, std::span<const FieldSpec> table) {
  for (const FieldSpec& f : table) {
    int width = 0;
    if (f.kind == rpt::ReportFieldKind::kText)
      width = std::string_view(f.name) == "UID" ? kUidWidth : kTextWidth;
    ds.addField(f.name, f.kind, width);
  }
}

std::string DecodeWhole(std::string_view gbk) {
  std::size_t i = 0, whole = 0;
  while (i < gbk.size()) {
    const auto b = static_cast<unsigned char>(gbk[i]);
    if (b >= 0x81 && b <= 0xFE) {
      if (i + 1 >= gbk.size()) break;  // a lead byte without its trail byte
      i += 2;
    } else {
      i += 1;
    }
    // Advances only past a complete character. For the bytes 41 B5 it stops at 1, because B5 is a
    // lead byte with nothing after it, and only "A" is decoded.
    whole = i;
  }
  return FromGbk(gbk.substr(0, whole));
}

rpt::Value FieldValue(const FieldDesc& field, const std::uint8_t* record) {
  const std::uint8_t* at = record + field.offset;
  switch (field.kind) {
    case FieldKind::Guid: {
      Guid g;
      std::memcpy(g.data(), at, g.size());
      return rpt::Value(GuidToString(g));
    }
    case FieldKind::Int32: {
      std::int32_t v;
      // Copying the bytes avoids reading through a cast pointer, which would need the field to be
      // aligned in the record.
      std::memcpy(&v, at, sizeof v);
      return rpt::Value(static_cast<std::int64_t>(v));
    }
    case FieldKind::Float: {
      double v;
      std::memcpy(&v, at, sizeof v);
      return rpt::Value(v);
    }
    case FieldKind::Flag:
      return rpt::Value(*at != 0);
    case FieldKind::Text:
      return rpt::Value(DecodeWhole(LengthTextBytes(at, field.capacity)));
    case FieldKind::ZText: {
      const char* bytes = reinterpret_cast<const char*>(at);
      // The search is bounded by the field width, so a text that fills its field without a NUL is
      // not read past its end.
      const void* nul = std::memchr(bytes, 0, field.width);
      const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : field.width;
      return rpt::Value(DecodeWhole(std::string_view(bytes, n)));
    }
  }
  return rpt::Value();
}

RowFiller::RowFiller(const rpt::ReportDataSet& ds, const RecordLayout& layout,
                     std::span<const FieldSpec> table) {
  for (const FieldSpec& f : table) {
    // Columns without a source are left alone; the report code sets them itself or they stay
    // empty.
    if (!f.source) continue;
    const int column = ds.fieldIndex(f.name);
    if (column < 0) throw std::logic_error(std::string("no data-set field ") + f.name);
    // Keeps the address of the field description, so the layout must outlive the filler.
    columns_.emplace_back(column, &FieldByName(layout, f.source));
  }
}

void RowFiller::Fill(rpt::ReportDataSet& ds, const TDataItem& item) const {
  const std::uint8_t* record = item.Buffer();
  for (const auto& [column, field] : columns_) ds.setValue(column, FieldValue(*field, record));
}

void AppendBlankRows(rpt::ReportDataSet& ds, int count,
                     std::initializer_list<std::pair<const char*, rpt::Value>> values) {
  for (int i = 0; i < count; ++i) {
    ds.append();
    for (const auto& [name, value] : values) ds.setValue(name, value);
    ds.post();
  }
}

std::optional<std::int32_t> KindNumber(std::string_view kind) {
  std::int32_t n = 0;
  // Returning nothing on failure lets callers tell a kind "0" from a text that is no number.
  if (!TryStrToInt(kind, n)) return std::nullopt;
  return n;
}

}  // namespace morvex::kinds
