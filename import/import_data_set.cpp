// Field definitions of the import's data sets and the reading of one exchange table.
#include "import/import_data_set.h"

#include <stdexcept>

#include "import/import_messages.h"

namespace morvex {
namespace {

constexpr FieldType kI = FieldType::kInteger;
constexpr FieldType kF = FieldType::kFloat;
constexpr FieldType kT = FieldType::kText;
constexpr FieldType kB = FieldType::kBoolean;

constexpr DataSetFieldDef I(const char* n) { return {n, kI, 0}; }
constexpr DataSetFieldDef F(const char* n) { return {n, kF, 0}; }
constexpr DataSetFieldDef B(const char* n) { return {n, kB, 0}; }
constexpr DataSetFieldDef T(const char* n, std::int32_t w = 255) { return {n, kT, w}; }

#define MORVEX_KEYS I("Handle"), T("UID", 38)

constexpr DataSetFieldDef kJBXX[] = {MORVEX_KEYS, T("OrdCode", 30), T("Name", 100),
                                     T("Unit", 20),  T("Content", 250), T("Remark", 250),
                                     T("Variable", 30)};

constexpr DataSetFieldDef kBill[] = {
    MORVEX_KEYS,          T("OrdCode"),       T("Code"),
    T("Type"),            T("Name", 2047),    T("Attr", 2047),
    T("Unit"),            F("Ratio"),         T("Fomulas"),
    F("Quantity"),        F("Rate"),          F("Total"),
    F("EquipmentRate"),   F("EquipmentTotal"), I("RateClass"),
    F("Labor"),           F("Machine"),       F("Material"),
    F("Other"),           F("Measures"),      F("Overhead"),
    F("Fees"),            F("Profit"),        F("LaborReserve"),
    F("Materialreserve"), F("Taxes"),         F("RatePrivilege"),
    T("Remark"),          T("Variable"),      B("Mainflag"),
    T("RateGroup"),       I("DEID"),          T("TechnicalTerm"),
    F("LimitedRate"),     F("LimitedEquipmentRate")};

constexpr DataSetFieldDef kQuotaContent[] = {
    MORVEX_KEYS, T("OrdCode", 30), T("Code", 38),      T("Name"),   T("Spe"),
    T("Unit", 30), F("Quantity"),  F("Price"),         F("LimitedPrice"),
    T("Remark"),   T("ResourceType")};

constexpr DataSetFieldDef kQuotaCharge[] = {MORVEX_KEYS,   T("OrdCode", 30), T("Name"),
                                            T("Unit", 30), F("Rate"),        F("Total"),
                                            T("Remark"),   T("Formula"),     I("FeeID")};

constexpr DataSetFieldDef kQTXM[] = {MORVEX_KEYS, T("OrdCode", 30), T("Name"),  T("Unit", 20),
                                     T("Quantity"), F("Price"),     F("Total"), T("Remark"),
                                     T("Variable", 30), I("iLevel")};

constexpr DataSetFieldDef kLXXM[] = {MORVEX_KEYS, T("OrdCode"), T("Name"),   T("Spe"),
                                     T("Unit"),   T("Quantity"), F("Price"), F("Total"),
                                     T("Remark"), T("Variable"), I("iLevel")};

constexpr DataSetFieldDef kGCHZ[] = {MORVEX_KEYS, T("OrdCode"), T("Name"),     T("Unit"),
                                     F("Total"),  T("Remark"),  T("Variable"), I("iLevel")};

constexpr DataSetFieldDef kZYCL[] = {MORVEX_KEYS,      T("OrdCode"),      T("Code"),  T("Name"),
                                     T("Spe"),         T("Unit"),         F("Quantity"),
                                     F("Price"),       F("LimitedPrice"), F("MaterialsBC"),
                                     T("TC"),          T("Remark")};

constexpr DataSetFieldDef kCJHZ[] = {MORVEX_KEYS,      T("OrdCode"),      T("Code"),  T("Name"),
                                     T("Spe"),         T("Unit"),         F("Quantity"),
                                     F("Price"),       F("LimitedPrice"), F("MaterialsBC"),
                                     T("TC"),          T("Remark"),       I("ResourceType"),
                                     B("ResourceMark")};

constexpr DataSetFieldDef kJGCL[] = {MORVEX_KEYS,        T("OrdCode"),      T("Code"),
                                     T("Name"),          T("Spe"),          T("Unit"),
                                     F("Quantity"),      F("SupplyPrice"),  F("YSPrice"),
                                     T("SupplyCondition"), T("TC"),         T("Remark")};

constexpr DataSetFieldDef kJGJX[] = {MORVEX_KEYS, T("OrdCode"),  T("Code"),  T("Name"),
                                     T("Spe"),    T("Unit"),     F("Quantity"), F("Price"),
                                     F("LimitedPrice"), T("Remark")};

constexpr DataSetFieldDef kPHB[] = {
    MORVEX_KEYS,        T("OrdCode"),         T("Code"),          T("ConcreteStrength"),
    T("CementStrength"), T("Grading"),        T("WaterCementRatio"), F("Cement"),
    F("Sand"),          F("Pebble"),          F("Water"),         F("Admixture"),
    F("Additive"),      F("Price"),           F("ConcreteBC"),    T("Remark"),
    F("CementTotal"),   F("SandTotal"),       F("PebbleTotal"),   F("WaterTotal"),
    F("AdmixtureTotal"), F("AdditiveTotal")};

constexpr DataSetFieldDef kPHB_CL[] = {MORVEX_KEYS, T("Code"), T("Unit", 30), F("LimitedPrice"),
                                       F("MaterialsBC")};

constexpr DataSetFieldDef kJXTB[] = {
    MORVEX_KEYS,       T("OrdCode"),       T("Code"),          T("Name"),
    T("Spe"),          F("FirstKindCost"), F("Labour"),        F("Gasoline"),
    F("Diesel"),       F("Electricity"),   F("Wind"),          F("Water"),
    F("Coal"),         F("Firewood"),      F("SecondKindCost"), F("Total"),
    F("MachineBC"),    T("Remark"),        F("LabourTotal"),   F("GasolineTotal"),
    F("DieselTotal"),  F("ElectricityTotal"), F("WindTotal"),  F("WaterTotal"),
    F("CoalTotal"),    F("FirewoodTotal")};

constexpr DataSetFieldDef kJXTB_CL[] = {MORVEX_KEYS, T("Code"), T("Unit", 30), F("LimitedPrice")};

constexpr DataSetFieldDef kUnitPrice[] = {MORVEX_KEYS, T("Code"),  T("Name"),  T("Unit"),
                                          T("Fomulas"), F("Total"), T("Remark")};

constexpr DataSetFieldDef kSSL[] = {MORVEX_KEYS, T("Code"),  T("Name"),  T("Unit"), T("Fomulas"),
                                    F("Price"),  F("Ratio"), F("Total"), T("Remark")};

constexpr DataSetFieldDef kSSLGX[] = {MORVEX_KEYS, T("Code"), T("Name"), T("Fomulas"), F("Price")};

#undef MORVEX_KEYS

using E = ExchangeTable;
using ReadOperation = std::int32_t (I_Exterior::*)(std::int32_t, IMemDataSet*);

struct TableEntry {
  std::span<const DataSetFieldDef> fields;
  ReadOperation read;
};

TableEntry EntryOf(E table) {
  switch (table) {
    case E::Project: break;
    case E::JBXX: return {kJBXX, &I_Exterior::ReadJBXX};
    case E::JZBF: return {kBill, &I_Exterior::ReadJZBF};
    case E::JZBF_DEHL: return {kQuotaContent, &I_Exterior::ReadJZBF_DEHL};
    case E::JZBF_DEQF: return {kQuotaCharge, &I_Exterior::ReadJZBF_DEQF};
    case E::JDBF: return {kBill, &I_Exterior::ReadJDBF};
    case E::JDBF_DEHL: return {kQuotaContent, &I_Exterior::ReadJDBF_DEHL};
    case E::JDBF_DEQF: return {kQuotaCharge, &I_Exterior::ReadJDBF_DEQF};
    case E::JSBF: return {kBill, &I_Exterior::ReadJSBF};
    case E::JSBF_DEHL: return {kQuotaContent, &I_Exterior::ReadJSBF_DEHL};
    case E::JSBF_DEQF: return {kQuotaCharge, &I_Exterior::ReadJSBF_DEQF};
    case E::CSXM: return {kBill, &I_Exterior::ReadCSXM};
    case E::CSXM_DEHL: return {kQuotaContent, &I_Exterior::ReadCSXM_DEHL};
    case E::CSXM_DEQF: return {kQuotaCharge, &I_Exterior::ReadCSXM_DEQF};
    case E::QTXM: return {kQTXM, &I_Exterior::ReadQTXM};
    case E::LXXM: return {kLXXM, &I_Exterior::ReadLXXM};
    case E::GCHZ: return {kGCHZ, &I_Exterior::ReadGCHZ};
    case E::ZYCL: return {kZYCL, &I_Exterior::ReadZYCL};
    case E::CJHZ: return {kCJHZ, &I_Exterior::ReadCJHZ};
    case E::JGCL: return {kJGCL, &I_Exterior::ReadJGCL};
    case E::JGJX: return {kJGJX, &I_Exterior::ReadJGJX};
    case E::PHB: return {kPHB, &I_Exterior::ReadPHB};
    case E::PHB_CL: return {kPHB_CL, &I_Exterior::ReadPHB_CL};
    case E::JXTB: return {kJXTB, &I_Exterior::ReadJXTB};
    case E::JXTB_CL: return {kJXTB_CL, &I_Exterior::ReadJXTB_CL};
    case E::FDJ: return {kUnitPrice, &I_Exterior::ReadFDJ};
    case E::SDJ: return {kUnitPrice, &I_Exterior::ReadSDJ};
    case E::DDJ: return {kUnitPrice, &I_Exterior::ReadDDJ};
    case E::SSL: return {kSSL, &I_Exterior::ReadSSL};
    case E::SSLGX: return {kSSLGX, &I_Exterior::ReadSSLGX};
  }
  throw std::logic_error("the import reads no exchange table Project");
}

}  // namespace

std::span<const DataSetFieldDef> ImportFieldDefs(ExchangeTable table) {
  return EntryOf(table).fields;
}

int CreateFieldsFromDefs(MemDataSet& dataSet, std::span<const DataSetFieldDef> defs) {
  dataSet.Close();
  int created = 0;
  for (const DataSetFieldDef& def : defs) {
    dataSet.AddField(def.name, def.type, def.type == FieldType::kText ? def.size : 0);
    ++created;
  }
  dataSet.Open();
  return created;
}

void ReadExchangeTable(I_Exterior& reader, ExchangeTable table, std::int32_t parent,
                       IMemDataSet& dataSet) {
  (reader.*EntryOf(table).read)(parent, &dataSet);
}

std::string NotAGuidMessage(ExchangeTable table, std::string_view text) {
  return ImportMessages::NotAGuid(ExchangeTableDef(table).name, text);
}

TExchangeRows::TExchangeRows(ExchangeTable table) : table_(table) {
  CreateFieldsFromDefs(dataSet_, ImportFieldDefs(table));
}

void TExchangeRows::Read(I_Exterior& reader, std::int32_t parent) {
  dataSet_.EmptyRows();
  ReadExchangeTable(reader, table_, parent, dataSet_);
}

int TExchangeRows::Field(std::string_view name) {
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
