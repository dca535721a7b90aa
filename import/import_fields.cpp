// Field copies from the import's data sets into records.
#include "import/import_fields.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "data/record_fields.h"
#include "platform/guid.h"
#include "platform/text/number_format.h"

namespace morvex {

// A column that exists but has no record field is refused just like an unknown name, so the result
// never comes from a null pointer.
std::string_view RecordFieldName(ExchangeTable table, std::string_view dataSetField) {
  const TableDef& def = ExchangeTableDef(table);
  const int column = def.FindColumn(dataSetField);
  if (column < 0 || def.columns[static_cast<std::size_t>(column)].field == nullptr)
    throw std::logic_error("the exchange table " + std::string(def.name) + " has no column " +
                           std::string(dataSetField) + " for a record field");
  return def.columns[static_cast<std::size_t>(column)].field;
}

// Names are resolved once, here, so a misspelt field raises before any record is touched and Apply
// needs no lookups. The entries keep positions in `rows` and pointers to the descriptors of
// `layout`: both must stay valid as long as the copy is used.
TFieldCopy::TFieldCopy(TExchangeRows& rows, const RecordLayout& layout,
                       std::initializer_list<std::string_view> fields,
                       std::initializer_list<std::string_view> emptyAsNullInteger) {
  entries_.reserve(fields.size());
  for (std::string_view name : fields) {
    const int field = rows.Field(name);
    const FieldDesc& target = FieldByName(layout, RecordFieldName(rows.Table(), name));
    const FieldType source = rows.DataSet().FieldKind(field);
    Conv conv;
    // The record field decides the conversion; the data set's type matters only for text targets,
    // where an integer must first be formatted.
    switch (target.kind) {
      case FieldKind::Text:
      case FieldKind::ZText:
        conv = source == FieldType::kInteger ? Conv::kIntegerText : Conv::kText;
        break;
      case FieldKind::Int32:
      case FieldKind::Float: conv = Conv::kNumber; break;
      case FieldKind::Flag: conv = Conv::kFlag; break;
      // Keys are stored by the assign steps themselves, because a new row may need a fresh GUID
      // instead of the file's.
      case FieldKind::Guid:
      default:
        throw std::logic_error("the import copies no row key as a field: " + std::string(name));
    }
    const bool emptyAsNull = std::find(emptyAsNullInteger.begin(), emptyAsNullInteger.end(),
                                       name) != emptyAsNullInteger.end();
    entries_.push_back({field, &target, conv, emptyAsNull});
  }
}

// Fields outside the list keep their value in the record, so a caller can split a row over several
// copies and apply some of them only for certain kinds of row.
void TFieldCopy::Apply(TExchangeRows& rows, int row, std::uint8_t* record) const {
  for (const Entry& e : entries_) {
    switch (e.conv) {
      case Conv::kText:
        SetFieldText(*e.target, record, rows.Text(row, e.field));
        break;
      case Conv::kIntegerText:
        // Without this test an empty integer would read as 0 and be stored as the text "0".
        if (rows.IsNull(row, e.field))
          SetFieldText(*e.target, record, "");
        else
          SetFieldText(*e.target, record, FormatGeneral(static_cast<double>(rows.Integer(row, e.field))));
        break;
      case Conv::kNumber:
        // With an empty cell, a field named in `emptyAsNullInteger` gets NullInteger, while
        // another gets 0 through the reads below.
        if (e.emptyAsNull && rows.IsNull(row, e.field))
          SetFieldNumber(*e.target, record, NullInteger);
        else if (e.target->kind == FieldKind::Int32)
          SetFieldNumber(*e.target, record, rows.Integer(row, e.field));
        else
          SetFieldNumber(*e.target, record, rows.Float(row, e.field));
        break;
      case Conv::kFlag:
        SetFieldFlag(*e.target, record, rows.Boolean(row, e.field));
        break;
    }
  }
}

}  // namespace morvex
