// The 30 exchange tables and the lists derived from their columns.
#include "shared/exchange_schema.h"

#include <array>
#include <vector>

#include "platform/text/number_format.h"

namespace morvex {
namespace {

using T = ColumnType;
using F = FileValue;

// The text widths of a column on each side: the database (characters; 0 for a Text
// column), the record field, the import's data set, the library's data set of the
// project's rows and the writer's data set (GBK bytes).
struct Widths {
  std::int16_t database, record, import, provided, file;
};

// A column being described: the kind of column with the reader's usual value for it,
// and the changes a column may bring.
struct Col : ColumnDef {
  // The reader takes the value from this attribute rather than the like-named one.
  constexpr Col From(const char* name) const {
    Col c = *this;
    c.attribute = name;
    return c;
  }
  // The reader makes the value this way.
  constexpr Col As(FileValue value) const {
    Col c = *this;
    c.read = value;
    return c;
  }
  // The reader numbers the rows of the section: the value is the row's position, and
  // the file's attribute is not read.
  constexpr Col Numbered() const {
    Col c = As(FileValue::kPosition);
    c.attribute = nullptr;
    return c;
  }
  // The record keeps the value as a text of this capacity.
  constexpr Col StoredAsText(std::int16_t capacity) const {
    Col c = *this;
    c.recordWidth = capacity;
    return c;
  }
  // The library's data sets hold the value as a text of this width.
  constexpr Col HeldAsText(std::int16_t width) const {
    Col c = *this;
    c.providedWidth = width;
    c.fileWidth = width;
    return c;
  }
};

constexpr Col Text(const char* n, T type, Widths w) {
  return {{n, type, type == T::kVarchar ? w.database : 0, F::kText, n, n, w.record, w.import,
           w.provided, w.file}};
}
constexpr Col V(const char* n, Widths w) { return Text(n, T::kVarchar, w); }
constexpr Col X(const char* n, Widths w) { return Text(n, T::kText, w); }
constexpr Col D(const char* n) { return {{n, T::kDouble, 0, F::kNumber, n, n, 0, 0, 0, 0}}; }
constexpr Col I(const char* n) { return {{n, T::kInt, 0, F::kWhole, n, n, 0, 0, 0, 0}}; }
constexpr Col B(const char* n) { return {{n, T::kBit, 0, F::kBoolean, n, n, 0, 0, 0, 0}}; }
// The row's level in a tree section, kept in the record field `Level`.
constexpr Col Level() { return {{"iLevel", T::kInt, 0, F::kLevel, "Level", "Level", 0, 0, 0, 0}}; }

constexpr ColumnDef H{"Handle", T::kHandle, 0, F::kNone, nullptr, nullptr, 0, 0, 0, 0};
constexpr ColumnDef P{"PHandle", T::kInt, 0, F::kNone, nullptr, nullptr, 0, 0, 0, 0};
// The row key: 38 characters in braces; the bill's data sets of the library keep 100.
constexpr ColumnDef U{"UID", T::kGuid, 0, F::kNone, nullptr, "UID", 0, 38, 38, 38};
constexpr ColumnDef UBill{"UID", T::kGuid, 0, F::kNone, nullptr, "UID", 0, 38, 100, 100};

constexpr ColumnDef kProject[] = {H, P, U};

// Widths below: {database, record, import, provided, file}.

// Basic information: the reader takes the texts only of a row that matches a project
// row by Variable.
constexpr ColumnDef kBasicInfo[] = {
    H, P, U,
    V("OrdCode", {30, 30, 30, 30, 10}),
    V("Name", {255, 255, 100, 255, 100}),
    V("Unit", {20, 20, 20, 20, 20}),
    V("Content", {255, 255, 250, 255, 250}),
    V("Remark", {255, 255, 250, 255, 250}),
    V("Variable", {30, 255, 30, 30, 30}),
};

// Bill items (JZBF, JDBF, JSBF, CSXM). `Machine` holds the cost the grid shows as
// material cost and `Material` the machinery cost, under these names on every side.
constexpr ColumnDef kBill[] = {
    H, P, UBill,
    V("OrdCode", {30, 30, 255, 100, 100}),
    V("Code", {30, 30, 255, 100, 100}),
    V("Type", {20, 20, 255, 20, 10}).As(F::kType),
    X("Name", {0, 2047, 2047, 2047, kUnlimited}),
    X("Attr", {0, 2047, 2047, 2047, kUnlimited}),
    V("Unit", {20, 20, 255, 30, 30}),
    D("Ratio"),
    V("Fomulas", {255, 255, 255, 255, 255}).From("Formulas"),
    D("Quantity"),
    D("Rate"),
    D("Total"),
    D("EquipmentRate"),
    D("EquipmentTotal"),
    I("RateClass").As(F::kNumber),
    D("Labor"),
    D("Machine"),
    D("Material"),
    D("Other"),
    D("Measures"),
    D("Overhead"),
    D("Fees"),
    D("Profit"),
    D("LaborReserve"),
    D("Materialreserve"),
    D("Taxes"),
    D("RatePrivilege"),
    V("Remark", {255, 255, 255, 255, 100}),
    V("Variable", {100, 100, 255, 100, 100}),
    B("Mainflag").As(F::kWhole).HeldAsText(10),
    V("RateGroup", {255, 255, 255, 255, 100}),
    I("DEID"),
    V("TechnicalTerm", {255, 255, 255, 255, 100}),
    D("LimitedRate").From("BRate"),
    D("LimitedEquipmentRate").From("BequipmentRate"),
};

// Quota contents of a bill row: the resource items of its quota. Most of a row comes
// from the resource the item names by Code.
constexpr ColumnDef kQuotaContent[] = {
    H, P, U,
    V("OrdCode", {30, 30, 30, 0, 0}).As(F::kResourceText),
    V("Code", {30, 30, 38, 0, 0}),
    V("Name", {255, 255, 255, 0, 0}).As(F::kResourceText),
    V("Spe", {255, 255, 255, 0, 0}).As(F::kResourceText),
    V("Unit", {20, 20, 30, 0, 0}).As(F::kResourceText),
    D("Quantity"),
    D("Price").As(F::kResourceNumberOr0),
    D("LimitedPrice").As(F::kOwnOrResourceNumberOr0),
    V("Remark", {255, 30, 255, 0, 0}),
    V("ResourceType", {255, 30, 255, 0, 0}).As(F::kResourceText),
};

// Quota charges of a bill row: the charge items of its quota.
constexpr ColumnDef kQuotaCharge[] = {
    H, P, U,
    V("OrdCode", {30, 30, 30, 0, 0}),
    V("Name", {255, 255, 255, 0, 0}),
    V("Unit", {20, 20, 30, 0, 0}),
    D("Rate"),
    D("Total"),
    V("Remark", {255, 255, 255, 0, 0}),
    V("Formula", {255, 255, 255, 0, 0}),
    I("FeeID"),
};

// Other items. `Quantity` is a text on every side.
constexpr ColumnDef kOtherItems[] = {
    H, P, U,
    V("OrdCode", {30, 30, 30, 30, 10}),
    V("Name", {255, 255, 255, 255, 100}),
    V("Unit", {20, 20, 20, 20, 20}),
    V("Quantity", {255, 255, 255, 255, 100}),
    D("Price"),
    D("Total"),
    V("Remark", {255, 255, 255, 255, 250}),
    V("Variable", {30, 30, 30, 30, 30}),
    Level(),
};

// Sundry items: the other items' columns with Spe.
constexpr ColumnDef kSundryItems[] = {
    H, P, U,
    V("OrdCode", {30, 30, 255, 0, 10}),
    V("Name", {255, 255, 255, 0, 100}),
    V("Spe", {255, 255, 255, 0, 100}),
    V("Unit", {20, 20, 255, 0, 20}),
    V("Quantity", {255, 255, 255, 0, 100}),
    D("Price"),
    D("Total"),
    V("Remark", {255, 255, 255, 0, 250}),
    V("Variable", {30, 30, 255, 0, 30}),
    Level(),
};

// The project summary.
constexpr ColumnDef kSummary[] = {
    H, P, U,
    V("OrdCode", {30, 30, 255, 30, 10}),
    V("Name", {255, 255, 255, 255, 100}),
    V("Unit", {20, 20, 255, 20, 20}),
    D("Total"),
    V("Remark", {255, 255, 255, 255, 250}),
    V("Variable", {30, 30, 255, 30, 30}),
    Level(),
};

// Main materials: the row number is the row's position in the file.
constexpr ColumnDef kMainMaterials[] = {
    H, P, U,
    V("OrdCode", {30, 30, 255, 30, 10}).Numbered(),
    V("Code", {30, 30, 255, 30, 10}),
    V("Name", {255, 255, 255, 255, 100}),
    V("Spe", {255, 255, 255, 255, 100}),
    V("Unit", {20, 20, 255, 20, 20}),
    D("Quantity"),
    D("Price"),
    D("LimitedPrice"),
    D("MaterialsBC"),
    V("TC", {30, 30, 255, 250, 250}),
    V("Remark", {255, 30, 255, 250, 250}),
};

// The materials and machinery summary: its numbers are converted by the database, and
// the record keeps the resource type as a decimal text.
constexpr ColumnDef kResourceSummary[] = {
    H, P, U,
    V("OrdCode", {30, 30, 255, 0, 10}),
    V("Code", {30, 30, 255, 0, 10}),
    V("Name", {255, 255, 255, 0, 100}),
    V("Spe", {255, 255, 255, 0, 100}),
    V("Unit", {20, 20, 255, 0, 20}),
    D("Quantity").As(F::kPassed),
    D("Price").As(F::kPassed),
    D("LimitedPrice").As(F::kPassed),
    D("MaterialsBC").As(F::kPassed),
    V("TC", {30, 30, 255, 0, 250}),
    V("Remark", {255, 30, 255, 0, 250}),
    I("ResourceType").As(F::kPassed).StoredAsText(30),
    B("ResourceMark"),
};

// Owner-supplied materials: the file's Price is the budget price YSPrice.
constexpr ColumnDef kSuppliedMaterials[] = {
    H, P, U,
    V("OrdCode", {30, 30, 255, 30, 10}).Numbered(),
    V("Code", {30, 30, 255, 30, 10}),
    V("Name", {255, 255, 255, 255, 100}),
    V("Spe", {255, 255, 255, 255, 100}),
    V("Unit", {20, 20, 255, 20, 20}),
    D("Quantity"),
    D("SupplyPrice"),
    D("YSPrice").From("Price"),
    V("SupplyCondition", {255, 255, 255, 255, 250}).From("SupplyConditions"),
    V("TC", {30, 30, 255, 250, 250}),
    V("Remark", {255, 30, 255, 250, 250}),
};

// Owner-supplied machinery.
constexpr ColumnDef kSuppliedMachines[] = {
    H, P, U,
    V("OrdCode", {30, 30, 255, 30, 10}).Numbered(),
    V("Code", {30, 30, 255, 30, 10}),
    V("Name", {255, 255, 255, 255, 100}),
    V("Spe", {255, 255, 255, 255, 100}),
    V("Unit", {20, 20, 255, 20, 20}),
    D("Quantity"),
    D("Price"),
    D("LimitedPrice"),
    V("Remark", {255, 30, 255, 250, 250}),
};

// Mix ratios.
constexpr ColumnDef kMixes[] = {
    H, P, U,
    V("OrdCode", {30, 30, 255, 0, 10}),
    V("Code", {30, 30, 255, 0, 10}),
    V("ConcreteStrength", {30, 30, 255, 0, 100}),
    V("CementStrength", {30, 30, 255, 0, 100}),
    V("Grading", {30, 30, 255, 0, 20}),
    V("WaterCementRatio", {30, 30, 255, 0, 30}),
    D("Cement"),
    D("Sand"),
    D("Pebble").As(F::kPassed),
    D("Water"),
    D("Admixture"),
    D("Additive"),
    D("Price"),
    D("ConcreteBC").As(F::kPassed),
    V("Remark", {255, 255, 255, 0, 255}),
    D("CementTotal"),
    D("SandTotal"),
    D("PebbleTotal"),
    D("WaterTotal"),
    D("AdmixtureTotal"),
    D("AdditiveTotal"),
};

// Mix-ratio materials.
constexpr ColumnDef kMixMaterials[] = {
    H, P, U,
    V("Code", {30, 30, 255, 0, 0}),
    V("Unit", {30, 20, 30, 0, 0}),
    D("LimitedPrice"),
    D("MaterialsBC"),
};

// Machine shifts.
constexpr ColumnDef kMachineShifts[] = {
    H, P, U,
    V("OrdCode", {30, 30, 255, 0, 10}),
    V("Code", {30, 30, 255, 0, 10}),
    V("Name", {255, 255, 255, 0, 100}),
    V("Spe", {255, 255, 255, 0, 100}),
    D("FirstKindCost"),
    D("Labour"),
    D("Gasoline"),
    D("Diesel"),
    D("Electricity"),
    D("Wind"),
    D("Water"),
    D("Coal"),
    D("Firewood"),
    D("SecondKindCost"),
    D("Total"),
    D("MachineBC"),
    V("Remark", {255, 255, 255, 0, 30}),
    D("LabourTotal"),
    D("GasolineTotal"),
    D("DieselTotal"),
    D("ElectricityTotal"),
    D("WindTotal"),
    D("WaterTotal"),
    D("CoalTotal"),
    D("FirewoodTotal"),
};

// Machine-shift materials.
constexpr ColumnDef kMachineMaterials[] = {
    H, P, U,
    V("Code", {30, 30, 255, 0, 0}),
    V("Unit", {30, 20, 30, 0, 0}),
    D("LimitedPrice"),
};

// Wind, water and electricity unit prices. `Code` holds the row number the grid shows.
constexpr ColumnDef kUnitPrices[] = {
    H, P, U,
    V("Code", {30, 30, 255, 0, 10}),
    V("Name", {255, 255, 255, 0, 100}),
    V("Unit", {20, 20, 255, 0, 20}),
    V("Fomulas", {255, 255, 255, 0, 30}).From("Formulas"),
    D("Total").As(F::kPassed),
    V("Remark", {255, 255, 255, 0, 250}),
};

// Sand and gravel unit prices.
constexpr ColumnDef kBallastPrices[] = {
    H, P, U,
    V("Code", {30, 30, 255, 0, 10}),
    V("Name", {255, 255, 255, 0, 100}),
    V("Unit", {20, 20, 255, 0, 20}),
    V("Fomulas", {255, 255, 255, 0, 30}).From("Formulas"),
    D("Price"),
    D("Ratio"),
    D("Total"),
    V("Remark", {255, 255, 255, 0, 250}),
};

// Sand and gravel processes: `Fomulas` is the make-up of the unit price.
constexpr ColumnDef kBallastProcesses[] = {
    H, P, U,
    V("Code", {30, 30, 255, 0, 10}),
    V("Name", {255, 255, 255, 0, 100}),
    V("Fomulas", {255, 255, 255, 0, 30}).From("Formulas"),
    D("Price"),
};

using E = ExchangeTable;
const std::array<TableDef, kExchangeTableCount> kTables = {{
    {E::Project, "Project", kProject, nullptr},
    {E::JBXX, "JBXX", kBasicInfo, "TJBXXRecord"},
    {E::JZBF, "JZBF", kBill, "TFBFXRecord"},
    {E::JZBF_DEHL, "JZBF_DEHL", kQuotaContent, "TDEHLRecord"},
    {E::JZBF_DEQF, "JZBF_DEQF", kQuotaCharge, "TDEQFRecord"},
    {E::JDBF, "JDBF", kBill, "TFBFXRecord"},
    {E::JDBF_DEHL, "JDBF_DEHL", kQuotaContent, "TDEHLRecord"},
    {E::JDBF_DEQF, "JDBF_DEQF", kQuotaCharge, "TDEQFRecord"},
    {E::JSBF, "JSBF", kBill, "TFBFXRecord"},
    {E::JSBF_DEHL, "JSBF_DEHL", kQuotaContent, "TDEHLRecord"},
    {E::JSBF_DEQF, "JSBF_DEQF", kQuotaCharge, "TDEQFRecord"},
    {E::CSXM, "CSXM", kBill, "TFBFXRecord"},
    {E::CSXM_DEHL, "CSXM_DEHL", kQuotaContent, "TDEHLRecord"},
    {E::CSXM_DEQF, "CSXM_DEQF", kQuotaCharge, "TDEQFRecord"},
    {E::QTXM, "QTXM", kOtherItems, "TOOUnitRecord"},
    {E::LXXM, "LXXM", kSundryItems, "TOOUnitRecord"},
    {E::GCHZ, "GCHZ", kSummary, "TOOUnitRecord"},
    {E::ZYCL, "ZYCL", kMainMaterials, "TRCJUnitRecord"},
    {E::CJHZ, "CJHZ", kResourceSummary, "TRCJUnitRecord"},
    {E::JGCL, "JGCL", kSuppliedMaterials, "TRCJUnitRecord"},
    {E::JGJX, "JGJX", kSuppliedMachines, "TRCJUnitRecord"},
    {E::PHB, "PHB", kMixes, "TPHBRecord"},
    {E::PHB_CL, "PHB_CL", kMixMaterials, "TPHBCLRecord"},
    {E::JXTB, "JXTB", kMachineShifts, "TConstructRecord"},
    {E::JXTB_CL, "JXTB_CL", kMachineMaterials, "TConstructCLRecord"},
    {E::FDJ, "FDJ", kUnitPrices, "TFSDRecord"},
    {E::SDJ, "SDJ", kUnitPrices, "TFSDRecord"},
    {E::DDJ, "DDJ", kUnitPrices, "TFSDRecord"},
    {E::SSL, "SSL", kBallastPrices, "TSSLRecord"},
    {E::SSLGX, "SSLGX", kBallastProcesses, "TSSLGXRecord"},
}};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// ---- derived lists ----------------------------------------------------------------

// Which data set a list is for.
enum class Side { kImport, kProvided, kFile };

// The type of column `c`'s field in a data set of `side`, whose text width is `width`.
FieldType FieldTypeOf(const ColumnDef& c, Side side, std::int16_t width) {
  switch (c.type) {
    case ColumnType::kHandle:
    case ColumnType::kInt: return FieldType::kInteger;
    case ColumnType::kDouble: return FieldType::kFloat;
    case ColumnType::kBit:
      return side != Side::kImport && width > 0 ? FieldType::kText : FieldType::kBoolean;
    case ColumnType::kText:
      return width == kUnlimited ? FieldType::kMemo : FieldType::kText;
    case ColumnType::kVarchar:
    case ColumnType::kGuid: return FieldType::kText;
  }
  return FieldType::kText;
}

std::int16_t WidthOn(const ColumnDef& c, Side side) {
  switch (side) {
    case Side::kImport: return c.importWidth;
    case Side::kProvided: return c.providedWidth;
    case Side::kFile: return c.fileWidth;
  }
  return 0;
}

// The fields of `table`'s data set on `side`; none for a table without columns of its
// own, and none when a text column has no width there: no such data set is made of
// the table's columns.
std::vector<DataSetFieldDef> DeriveFields(const TableDef& table, Side side) {
  std::vector<DataSetFieldDef> fields;
  if (table.columns.size() <= kColumnUid + 1) return fields;  // the table Project
  for (std::size_t i = kColumnUid + 1; i < table.columns.size(); ++i) {
    const ColumnDef& c = table.columns[i];
    if ((c.type == ColumnType::kVarchar || c.type == ColumnType::kText) && WidthOn(c, side) == 0)
      return fields;
  }
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (static_cast<int>(i) == kColumnPHandle) continue;  // no data set has the parent
    const ColumnDef& c = table.columns[i];
    const std::int16_t width = WidthOn(c, side);
    const FieldType type = FieldTypeOf(c, side, width);
    const bool ownName = side == Side::kImport || static_cast<int>(i) == kColumnHandle;
    const char* name = ownName ? c.name : c.field;
    fields.push_back({name, type, type == FieldType::kText ? width : 0});
    // The sundry items' elements carry a Code that no table holds.
    if (side == Side::kFile && table.id == ExchangeTable::LXXM &&
        std::string_view(c.name) == "OrdCode")
      fields.push_back({"Code", FieldType::kText, 10});
  }
  return fields;
}

template <Side kSide>
std::span<const DataSetFieldDef> CachedFields(ExchangeTable table) {
  static const std::array<std::vector<DataSetFieldDef>, kExchangeTableCount> lists = [] {
    std::array<std::vector<DataSetFieldDef>, kExchangeTableCount> out;
    for (const TableDef& t : kTables) out[static_cast<std::size_t>(t.id)] = DeriveFields(t, kSide);
    return out;
  }();
  return lists[static_cast<std::size_t>(table)];
}

}  // namespace

int TableDef::FindColumn(std::string_view name) const {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (SameNoCase(columns[i].name, name)) return static_cast<int>(i);
  return -1;
}

std::span<const TableDef> ExchangeTables() { return kTables; }

const TableDef& ExchangeTableDef(ExchangeTable table) {
  return kTables[static_cast<std::size_t>(table)];
}

const TableDef* FindExchangeTable(std::string_view name) {
  for (const auto& t : kTables)
    if (name == t.name) return &t;
  return nullptr;
}

std::string SqlTypeText(const ColumnDef& column) {
  switch (column.type) {
    case ColumnType::kHandle: return "INTEGER PRIMARY KEY";
    case ColumnType::kInt: return "Int";
    case ColumnType::kDouble: return "Double";
    case ColumnType::kVarchar:
      return "Varchar(" + FormatGeneral(static_cast<double>(column.width)) + ")";
    case ColumnType::kText: return "Text";
    case ColumnType::kBit: return "Bit";
    case ColumnType::kGuid: return "GUID";
  }
  return {};
}

std::string CreateTableStatement(const TableDef& table) {
  std::string sql = std::string("Create Table [") + table.name + "] (";
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (i) sql += ", ";
    sql += table.columns[i].name;
    sql += ' ';
    sql += SqlTypeText(table.columns[i]);
  }
  sql += ")";
  return sql;
}

std::string CreateIndexStatement(const TableDef& table) {
  return std::string("Create Index [") + table.name + "_PHandle] On [" + table.name +
         "](PHandle)";
}

std::span<const DataSetFieldDef> ImportDataSetFields(ExchangeTable table) {
  return CachedFields<Side::kImport>(table);
}

std::span<const DataSetFieldDef> ProvidedDataSetFields(ExchangeTable table) {
  return CachedFields<Side::kProvided>(table);
}

std::span<const DataSetFieldDef> WriterDataSetFields(ExchangeTable table) {
  return CachedFields<Side::kFile>(table);
}

std::span<const char* const> ProvidedRecordFields(ExchangeTable table) {
  static const std::array<std::vector<const char*>, kExchangeTableCount> lists = [] {
    std::array<std::vector<const char*>, kExchangeTableCount> out;
    for (const TableDef& t : kTables)
      for (std::size_t i = kColumnUid + 1; i < t.columns.size(); ++i)
        out[static_cast<std::size_t>(t.id)].push_back(t.columns[i].field);
    return out;
  }();
  return lists[static_cast<std::size_t>(table)];
}

}  // namespace morvex
