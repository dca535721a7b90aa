// The field lists of the data provider's 19 filling operations. A record field and the
// data-set field that receives it bear the same name; the kind of value follows the
// record field (text, text up to NUL, float, integer, flag).
#include "import/provider_fields.h"

#include <array>

namespace morvex {
namespace {

// Bill items: JZBF, JDBF, JSBF, CSXM. `Machine` carries the cost shown as 材料费 and
// `Material` the one shown as 机械费; each goes under its own name.
constexpr const char* kBill[] = {
    "OrdCode", "Code", "Type", "Name", "Attr", "Unit", "Ratio", "Fomulas", "Quantity", "Rate",
    "Total", "EquipmentRate", "EquipmentTotal", "RateClass", "Labor", "Machine", "Material",
    "Other", "Measures", "Overhead", "Fees", "Profit", "LaborReserve", "Materialreserve",
    "Taxes", "RatePrivilege", "Remark", "Variable", "Mainflag", "RateGroup", "DEID",
    "TechnicalTerm", "LimitedRate", "LimitedEquipmentRate"};
constexpr const char* kBasicInfo[] = {"OrdCode", "Name", "Unit", "Content", "Remark", "Variable"};
constexpr const char* kSummary[] = {"OrdCode", "Name", "Unit", "Total", "Remark", "Variable", "Level"};
constexpr const char* kOtherItems[] = {"OrdCode", "Name",   "Unit",     "Quantity", "Price",
                                       "Total",   "Remark", "Variable", "Level"};
constexpr const char* kSundryItems[] = {"OrdCode", "Name",  "Spe",    "Unit",     "Quantity",
                                        "Price",   "Total", "Remark", "Variable", "Level"};
constexpr const char* kMainMaterials[] = {"OrdCode", "Code",         "Name",        "Spe",
                                          "Unit",    "Quantity",     "Price",       "LimitedPrice",
                                          "MaterialsBC", "TC",       "Remark"};
constexpr const char* kResourceSummary[] = {
    "OrdCode", "Code", "Name", "Spe", "Unit", "Quantity", "Price", "LimitedPrice",
    "MaterialsBC", "TC", "Remark", "ResourceType", "ResourceMark"};
constexpr const char* kSuppliedMaterials[] = {"OrdCode",     "Code",    "Name",
                                              "Spe",         "Unit",    "Quantity",
                                              "SupplyPrice", "YSPrice", "SupplyCondition",
                                              "TC",          "Remark"};
constexpr const char* kSuppliedMachines[] = {"OrdCode",  "Code",  "Name",         "Spe",   "Unit",
                                             "Quantity", "Price", "LimitedPrice", "Remark"};
constexpr const char* kMixes[] = {
    "OrdCode", "Code", "ConcreteStrength", "CementStrength", "Grading", "WaterCementRatio",
    "Cement", "Sand", "Pebble", "Water", "Admixture", "Additive", "Price", "ConcreteBC",
    "Remark", "CementTotal", "SandTotal", "PebbleTotal", "WaterTotal", "AdmixtureTotal",
    "AdditiveTotal"};
constexpr const char* kMachineShifts[] = {
    "OrdCode", "Code", "Name", "Spe", "FirstKindCost", "Labour", "Gasoline", "Diesel",
    "Electricity", "Wind", "Water", "Coal", "Firewood", "SecondKindCost", "Total", "MachineBC",
    "Remark", "LabourTotal", "GasolineTotal", "DieselTotal", "ElectricityTotal", "WindTotal",
    "WaterTotal", "CoalTotal", "FirewoodTotal"};
// FDJ, SDJ, DDJ, SSL, SSLGX: the first text (shown as 序号) goes as `Code`; no `OrdCode`.
constexpr const char* kUnitPrices[] = {"Code", "Name", "Unit", "Fomulas", "Total", "Remark"};
constexpr const char* kBallastPrices[] = {"Code",  "Name",  "Unit",  "Fomulas",
                                          "Price", "Ratio", "Total", "Remark"};
constexpr const char* kBallastProcesses[] = {"Code", "Name", "Fomulas", "Price"};

using P = ProviderTable;
const std::array<ProviderFill, 19> kFills = {{
    {P::JBXX, "JBXX", kBasicInfo},
    {P::JZBF, "JZGC", kBill},
    {P::JDBF, "JDGC", kBill},
    {P::JSBF, "JSGC", kBill},
    {P::CSXM, "CSXM", kBill},
    {P::QTXM, "QTXM", kOtherItems},
    {P::LXXM, "LXXM", kSundryItems},
    {P::GCHZ, "GCHZ", kSummary},
    {P::ZYCL, "ZYCL", kMainMaterials},
    {P::CJHZ, "CJHZ", kResourceSummary},
    {P::JGCL, "JGCL", kSuppliedMaterials},
    {P::JGJX, "JGJX", kSuppliedMachines},
    {P::PHB, "PHB", kMixes},
    {P::JXTB, "JXTB", kMachineShifts},
    {P::FDJ, "FDJ", kUnitPrices},
    {P::SDJ, "SDJ", kUnitPrices},
    {P::DDJ, "DDJ", kUnitPrices},
    {P::SSL, "SSL", kBallastPrices},
    {P::SSLGX, "SSLGX", kBallastProcesses},
}};

}  // namespace

const ProviderFill& ProviderFillOf(ProviderTable table) {
  return kFills[static_cast<std::size_t>(table)];
}

}  // namespace morvex
