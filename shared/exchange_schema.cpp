// The 30 tables of the temporary exchange database.
#include "shared/exchange_schema.h"

#include <array>

#include "platform/text/number_format.h"

namespace morvex {
namespace {

using T = ColumnType;
constexpr ColumnDef H{"Handle", T::kHandle, 0};
constexpr ColumnDef P{"PHandle", T::kInt, 0};
constexpr ColumnDef U{"UID", T::kGuid, 0};
constexpr ColumnDef V(const char* n, int w) { return {n, T::kVarchar, w}; }
constexpr ColumnDef D(const char* n) { return {n, T::kDouble, 0}; }
constexpr ColumnDef I(const char* n) { return {n, T::kInt, 0}; }
constexpr ColumnDef X(const char* n) { return {n, T::kText, 0}; }
constexpr ColumnDef B(const char* n) { return {n, T::kBit, 0}; }

constexpr ColumnDef kProject[] = {H, P, U};
constexpr ColumnDef kBasicInfo[] = {H, P, U, V("OrdCode", 30), V("Name", 255), V("Unit", 20),
                                    V("Content", 255), V("Remark", 255), V("Variable", 30)};
constexpr ColumnDef kBill[] = {
    H, P, U, V("OrdCode", 30), V("Code", 30), V("Type", 20), X("Name"), X("Attr"), V("Unit", 20),
    D("Ratio"), V("Fomulas", 255), D("Quantity"), D("Rate"), D("Total"), D("EquipmentRate"),
    D("EquipmentTotal"), I("RateClass"), D("Labor"), D("Machine"), D("Material"), D("Other"),
    D("Measures"), D("Overhead"), D("Fees"), D("Profit"), D("LaborReserve"),
    D("Materialreserve"), D("Taxes"), D("RatePrivilege"), V("Remark", 255), V("Variable", 100),
    B("Mainflag"), V("RateGroup", 255), I("DEID"), V("TechnicalTerm", 255), D("LimitedRate"),
    D("LimitedEquipmentRate")};
constexpr ColumnDef kQuotaContent[] = {H, P, U, V("OrdCode", 30), V("Code", 30), V("Name", 255),
                                       V("Spe", 255), V("Unit", 20), D("Quantity"), D("Price"),
                                       D("LimitedPrice"), V("Remark", 255),
                                       V("ResourceType", 255)};
constexpr ColumnDef kQuotaCharge[] = {H, P, U, V("OrdCode", 30), V("Name", 255), V("Unit", 20),
                                      D("Rate"), D("Total"), V("Remark", 255),
                                      V("Formula", 255), I("FeeID")};
constexpr ColumnDef kOtherItems[] = {H, P, U, V("OrdCode", 30), V("Name", 255), V("Unit", 20),
                                     V("Quantity", 255), D("Price"), D("Total"),
                                     V("Remark", 255), V("Variable", 30), I("iLevel")};
constexpr ColumnDef kSundryItems[] = {H, P, U, V("OrdCode", 30), V("Name", 255), V("Spe", 255),
                                      V("Unit", 20), V("Quantity", 255), D("Price"), D("Total"),
                                      V("Remark", 255), V("Variable", 30), I("iLevel")};
constexpr ColumnDef kSummary[] = {H, P, U, V("OrdCode", 30), V("Name", 255), V("Unit", 20),
                                  D("Total"), V("Remark", 255), V("Variable", 30), I("iLevel")};
constexpr ColumnDef kMainMaterials[] = {H, P, U, V("OrdCode", 30), V("Code", 30), V("Name", 255),
                                        V("Spe", 255), V("Unit", 20), D("Quantity"), D("Price"),
                                        D("LimitedPrice"), D("MaterialsBC"), V("TC", 30),
                                        V("Remark", 255)};
constexpr ColumnDef kResourceSummary[] = {
    H, P, U, V("OrdCode", 30), V("Code", 30), V("Name", 255), V("Spe", 255), V("Unit", 20),
    D("Quantity"), D("Price"), D("LimitedPrice"), D("MaterialsBC"), V("TC", 30),
    V("Remark", 255), I("ResourceType"), B("ResourceMark")};
constexpr ColumnDef kSuppliedMaterials[] = {
    H, P, U, V("OrdCode", 30), V("Code", 30), V("Name", 255), V("Spe", 255), V("Unit", 20),
    D("Quantity"), D("SupplyPrice"), D("YSPrice"), V("SupplyCondition", 255), V("TC", 30),
    V("Remark", 255)};
constexpr ColumnDef kSuppliedMachines[] = {H, P, U, V("OrdCode", 30), V("Code", 30),
                                           V("Name", 255), V("Spe", 255), V("Unit", 20),
                                           D("Quantity"), D("Price"), D("LimitedPrice"),
                                           V("Remark", 255)};
constexpr ColumnDef kMixes[] = {
    H, P, U, V("OrdCode", 30), V("Code", 30), V("ConcreteStrength", 30),
    V("CementStrength", 30), V("Grading", 30), V("WaterCementRatio", 30), D("Cement"),
    D("Sand"), D("Pebble"), D("Water"), D("Admixture"), D("Additive"), D("Price"),
    D("ConcreteBC"), V("Remark", 255), D("CementTotal"), D("SandTotal"), D("PebbleTotal"),
    D("WaterTotal"), D("AdmixtureTotal"), D("AdditiveTotal")};
constexpr ColumnDef kMixMaterials[] = {H, P, U, V("Code", 30), V("Unit", 30), D("LimitedPrice"),
                                       D("MaterialsBC")};
constexpr ColumnDef kMachineShifts[] = {
    H, P, U, V("OrdCode", 30), V("Code", 30), V("Name", 255), V("Spe", 255),
    D("FirstKindCost"), D("Labour"), D("Gasoline"), D("Diesel"), D("Electricity"), D("Wind"),
    D("Water"), D("Coal"), D("Firewood"), D("SecondKindCost"), D("Total"), D("MachineBC"),
    V("Remark", 255), D("LabourTotal"), D("GasolineTotal"), D("DieselTotal"),
    D("ElectricityTotal"), D("WindTotal"), D("WaterTotal"), D("CoalTotal"), D("FirewoodTotal")};
constexpr ColumnDef kMachineMaterials[] = {H, P, U, V("Code", 30), V("Unit", 30),
                                           D("LimitedPrice")};
constexpr ColumnDef kUnitPrices[] = {H, P, U, V("Code", 30), V("Name", 255), V("Unit", 20),
                                     V("Fomulas", 255), D("Total"), V("Remark", 255)};
constexpr ColumnDef kBallastPrices[] = {H, P, U, V("Code", 30), V("Name", 255), V("Unit", 20),
                                        V("Fomulas", 255), D("Price"), D("Ratio"), D("Total"),
                                        V("Remark", 255)};
constexpr ColumnDef kBallastProcesses[] = {H, P, U, V("Code", 30), V("Name", 255),
                                           V("Fomulas", 255), D("Price")};

using E = ExchangeTable;
const std::array<TableDef, kExchangeTableCount> kTables = {{
    {E::Project, "Project", kProject},
    {E::JBXX, "JBXX", kBasicInfo},
    {E::JZBF, "JZBF", kBill},
    {E::JZBF_DEHL, "JZBF_DEHL", kQuotaContent},
    {E::JZBF_DEQF, "JZBF_DEQF", kQuotaCharge},
    {E::JDBF, "JDBF", kBill},
    {E::JDBF_DEHL, "JDBF_DEHL", kQuotaContent},
    {E::JDBF_DEQF, "JDBF_DEQF", kQuotaCharge},
    {E::JSBF, "JSBF", kBill},
    {E::JSBF_DEHL, "JSBF_DEHL", kQuotaContent},
    {E::JSBF_DEQF, "JSBF_DEQF", kQuotaCharge},
    {E::CSXM, "CSXM", kBill},
    {E::CSXM_DEHL, "CSXM_DEHL", kQuotaContent},
    {E::CSXM_DEQF, "CSXM_DEQF", kQuotaCharge},
    {E::QTXM, "QTXM", kOtherItems},
    {E::LXXM, "LXXM", kSundryItems},
    {E::GCHZ, "GCHZ", kSummary},
    {E::ZYCL, "ZYCL", kMainMaterials},
    {E::CJHZ, "CJHZ", kResourceSummary},
    {E::JGCL, "JGCL", kSuppliedMaterials},
    {E::JGJX, "JGJX", kSuppliedMachines},
    {E::PHB, "PHB", kMixes},
    {E::PHB_CL, "PHB_CL", kMixMaterials},
    {E::JXTB, "JXTB", kMachineShifts},
    {E::JXTB_CL, "JXTB_CL", kMachineMaterials},
    {E::FDJ, "FDJ", kUnitPrices},
    {E::SDJ, "SDJ", kUnitPrices},
    {E::DDJ, "DDJ", kUnitPrices},
    {E::SSL, "SSL", kBallastPrices},
    {E::SSLGX, "SSLGX", kBallastProcesses},
}};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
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
    case ColumnType::kVarchar: return "Varchar(" + FormatGeneral(static_cast<double>(column.width)) + ")";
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

}  // namespace morvex
