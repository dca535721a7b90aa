// Field definitions of the import's data sets and the reading of one exchange table.
#include "import/import_data_set.h"

#include <stdexcept>

#include "import/import_messages.h"

namespace morvex {
namespace {

using E = ExchangeTable;
using ReadOperation = std::int32_t (I_Exterior::*)(std::int32_t, IMemDataSet*);

// The reader's operation for each table the import reads.
ReadOperation ReadOperationOf(E table) {
  switch (table) {
    // No data set is filled from this table, so it leaves the switch and ends at the throw below,
    // as does a value outside the enumeration. The switch has no default label, which lets a
    // compiler's enum check point at a table added without an operation.
    case E::Project: break;
    case E::JBXX: return &I_Exterior::ReadJBXX;
    case E::JZBF: return &I_Exterior::ReadJZBF;
    case E::JZBF_DEHL: return &I_Exterior::ReadJZBF_DEHL;
    case E::JZBF_DEQF: return &I_Exterior::ReadJZBF_DEQF;
    case E::JDBF: return &I_Exterior::ReadJDBF;
    case E::JDBF_DEHL: return &I_Exterior::ReadJDBF_DEHL;
    case E::JDBF_DEQF: return &I_Exterior::ReadJDBF_DEQF;
    case E::JSBF: return &I_Exterior::ReadJSBF;
    case E::JSBF_DEHL: return &I_Exterior::ReadJSBF_DEHL;
    case E::JSBF_DEQF: return &I_Exterior::ReadJSBF_DEQF;
    case E::CSXM: return &I_Exterior::ReadCSXM;
    case E::CSXM_DEHL: return &I_Exterior::ReadCSXM_DEHL;
    case E::CSXM_DEQF: return &I_Exterior::ReadCSXM_DEQF;
    case E::QTXM: return &I_Exterior::ReadQTXM;
    case E::LXXM: return &I_Exterior::ReadLXXM;
    case E::GCHZ: return &I_Exterior::ReadGCHZ;
    case E::ZYCL: return &I_Exterior::ReadZYCL;
    case E::CJHZ: return &I_Exterior::ReadCJHZ;
    case E::JGCL: return &I_Exterior::ReadJGCL;
    case E::JGJX: return &I_Exterior::ReadJGJX;
    case E::PHB: return &I_Exterior::ReadPHB;
    case E::PHB_CL: return &I_Exterior::ReadPHB_CL;
    case E::JXTB: return &I_Exterior::ReadJXTB;
    case E::JXTB_CL: return &I_Exterior::ReadJXTB_CL;
    case E::FDJ: return &I_Exterior::ReadFDJ;
    case E::SDJ: return &I_Exterior::ReadSDJ;
    case E::DDJ: return &I_Exterior::ReadDDJ;
    case E::SSL: return &I_Exterior::ReadSSL;
    case E::SSLGX: return &I_Exterior::ReadSSLGX;
  }
  throw std::logic_error("the import reads no exchange table Project");
}

}  // namespace

// An empty field list is the sign that the import does not read the table, so the error comes up
// before a data set without fields can be built.
std::span<const DataSetFieldDef> ImportFieldDefs(ExchangeTable table) {
  std::span<const DataSetFieldDef> fields = ImportDataSetFields(table);
  if (fields.empty()) throw std::logic_error("the import reads no exchange table Project");
  return fields;
}

// The order of `defs` becomes the field positions. TExchangeRows relies on this: it reads `Handle`
// at 0 and `UID` at 1 without looking them up. Fields are added between Close and Open, while the
// data set is closed.
int CreateFieldsFromDefs(MemDataSet& dataSet, std::span<const DataSetFieldDef> defs) {
  dataSet.Close();
  int created = 0;
  for (const DataSetFieldDef& def : defs) {
    // Only a text field carries a width; the others pass 0 whatever their definition says.
    dataSet.AddField(def.name, def.type, def.type == FieldType::kText ? def.size : 0);
    ++created;
  }
  dataSet.Open();
  return created;
}

void ReadExchangeTable(I_Exterior& reader, ExchangeTable table, std::int32_t parent,
                       IMemDataSet& dataSet) {
  (reader.*ReadOperationOf(table))(parent, &dataSet);
}

std::string NotAGuidMessage(ExchangeTable table, std::string_view text) {
  return ImportMessages::NotAGuid(ExchangeTableDef(table).name, text);
}

// The fields are created once, here, and Read replaces only rows. Positions obtained from Field,
// and the TFieldCopy objects built on them, therefore stay valid over repeated reads, as when one
// data set serves the children of many bill rows.
TExchangeRows::TExchangeRows(ExchangeTable table) : table_(table) {
  CreateFieldsFromDefs(dataSet_, ImportFieldDefs(table));
}

void TExchangeRows::Read(I_Exterior& reader, std::int32_t parent) {
  // Reading appends, so without this the rows of the previous parent would be taken for children
  // of the new one. When the reader raises, the earlier rows are already gone.
  dataSet_.EmptyRows();
  ReadExchangeTable(reader, table_, parent, dataSet_);
}

int TExchangeRows::Field(std::string_view name) {
  // FindField takes a C string, and a string_view need not end in a null character.
  const std::string text(name);
  const int field = dataSet_.FindField(text.c_str());
  if (field < 0)
    throw std::logic_error("the import's data set of " + std::string(ExchangeTableDef(table_).name) +
                           " defines no field " + text);
  return field;
}

Guid TExchangeRows::Key(int row) {
  const std::string text = Uid(row);
  Guid key{};
  if (!TryStringToGuid(text, key)) throw std::runtime_error(NotAGuidMessage(table_, text));
  return key;
}

}  // namespace morvex
