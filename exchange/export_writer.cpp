// The exchange file writer behind ExportL.
#include "exchange/export_writer.h"

#include <filesystem>
#include <span>
#include <stdexcept>

#include "exchange/exchange_env.h"
#include "exchange/exchange_values.h"
#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"
#include "shared/mem_data_set.h"

namespace morvex::exchange {

// ---------------------------------------------------------------- TEXML

TEXML::TEXML() { nodes_.push_back(Node{}); }

TEXML::Element TEXML::CreateRoot(std::string_view name) {
  nodes_[0].name = std::string(name);
  return 0;
}

TEXML::Element TEXML::AddSection(std::string_view name) { return AddChild(0, name); }

TEXML::Element TEXML::AddChild(Element parent, std::string_view name) {
  if (parent < 0 || parent >= static_cast<Element>(nodes_.size())) return kNone;
  Element e = static_cast<Element>(nodes_.size());
  nodes_.push_back(Node{std::string(name), {}, {}});
  nodes_[parent].children.push_back(e);
  return e;
}

void TEXML::SetAttribute(Element element, std::string_view name, std::string_view value) {
  if (element < 0 || element >= static_cast<Element>(nodes_.size())) return;
  for (auto& a : nodes_[element].attributes)
    if (a.first == name) {
      a.second = std::string(value);
      return;
    }
  nodes_[element].attributes.emplace_back(std::string(name), std::string(value));
}

std::string_view TEXML::Attribute(Element element, std::string_view name) const {
  if (element < 0 || element >= static_cast<Element>(nodes_.size())) return {};
  for (const auto& a : nodes_[element].attributes)
    if (a.first == name) return a.second;
  return {};
}

namespace {

void AppendEscaped(std::string& out, std::string_view value) {
  for (char ch : value) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (c < 0x20 && ch != '\t' && ch != '\r' && ch != '\n') break;  // not allowed in XML
        out += ch;
    }
  }
}

void Indent(std::string& out, std::size_t depth) {
  out.append(2 * std::min<std::size_t>(depth, 32), ' ');
}

}  // namespace

std::string TEXML::Bytes() const {
  std::string out = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n";
  // Depth-first with an explicit stack of (element, next child).
  std::vector<std::pair<Element, std::size_t>> stack;
  auto open = [&](Element e) {
    const Node& n = nodes_[e];
    Indent(out, stack.size());
    out += '<';
    out += n.name;
    for (const auto& a : n.attributes) {
      out += ' ';
      out += a.first;
      out += "=\"";
      AppendEscaped(out, a.second);
      out += '"';
    }
    out += n.children.empty() ? "/>\n" : ">\n";
    if (!n.children.empty()) stack.emplace_back(e, 0);
  };
  open(0);
  while (!stack.empty()) {
    auto& [e, next] = stack.back();
    const Node& n = nodes_[e];
    if (next < n.children.size()) {
      Element child = n.children[next++];
      open(child);
      continue;
    }
    std::string name = n.name;
    stack.pop_back();
    Indent(out, stack.size());
    out += "</" + name + ">\n";
  }
  return ToGbk(out);
}

bool TEXML::SaveFile(const std::string& fileName) const {
  if (TrimBlanks(fileName).empty()) return false;
  WriteFileAtomic(fileName, Bytes());
  return true;
}

// ---------------------------------------------------------------- TExport

namespace {

struct FieldDef {
  const char* name;
  FieldType type;
  std::int32_t size = 0;
};
constexpr FieldType kI = FieldType::kInteger, kF = FieldType::kFloat, kT = FieldType::kText,
                    kM = FieldType::kMemo, kB = FieldType::kBoolean;

constexpr FieldDef kBasicInfo[] = {{"Handle", kI},      {"UID", kT, 38},    {"OrdCode", kT, 10},
                                   {"Name", kT, 100},   {"Unit", kT, 20},   {"Content", kT, 250},
                                   {"Remark", kT, 250}, {"Variable", kT, 30}};
constexpr FieldDef kBill[] = {
    {"Handle", kI},         {"UID", kT, 100},      {"OrdCode", kT, 100},
    {"Code", kT, 100},      {"Type", kT, 10},      {"Name", kM},
    {"Attr", kM},           {"Unit", kT, 30},      {"Ratio", kF},
    {"Fomulas", kT, 255},   {"Quantity", kF},      {"Rate", kF},
    {"Total", kF},          {"EquipmentRate", kF}, {"EquipmentTotal", kF},
    {"RateClass", kI},      {"Labor", kF},         {"Machine", kF},
    {"Material", kF},       {"Other", kF},         {"Measures", kF},
    {"Overhead", kF},       {"Fees", kF},          {"Profit", kF},
    {"LaborReserve", kF},   {"Materialreserve", kF}, {"Taxes", kF},
    {"RatePrivilege", kF},  {"Remark", kT, 100},   {"Variable", kT, 100},
    {"Mainflag", kT, 10},   {"RateGroup", kT, 100}, {"DEID", kI},
    {"TechnicalTerm", kT, 100}, {"LimitedRate", kF}, {"LimitedEquipmentRate", kF}};
constexpr FieldDef kOtherItems[] = {{"Handle", kI},     {"UID", kT, 38},      {"OrdCode", kT, 10},
                                    {"Name", kT, 100},  {"Unit", kT, 20},     {"Quantity", kT, 100},
                                    {"Price", kF},      {"Total", kF},        {"Remark", kT, 250},
                                    {"Variable", kT, 30}, {"Level", kI}};
constexpr FieldDef kSundryItems[] = {
    {"Handle", kI},   {"UID", kT, 38},  {"OrdCode", kT, 10},   {"Code", kT, 10},
    {"Name", kT, 100}, {"Spe", kT, 100}, {"Unit", kT, 20},      {"Quantity", kT, 100},
    {"Price", kF},    {"Total", kF},    {"Remark", kT, 250},   {"Variable", kT, 30},
    {"Level", kI}};
constexpr FieldDef kSummary[] = {{"Handle", kI},    {"UID", kT, 38},     {"OrdCode", kT, 10},
                                 {"Name", kT, 100}, {"Unit", kT, 20},    {"Total", kF},
                                 {"Remark", kT, 250}, {"Variable", kT, 30}, {"Level", kI}};
constexpr FieldDef kMainMaterials[] = {
    {"Handle", kI},    {"UID", kT, 38},   {"OrdCode", kT, 10}, {"Code", kT, 10},
    {"Name", kT, 100}, {"Spe", kT, 100},  {"Unit", kT, 20},    {"Quantity", kF},
    {"Price", kF},     {"LimitedPrice", kF}, {"MaterialsBC", kF}, {"TC", kT, 250},
    {"Remark", kT, 250}};
constexpr FieldDef kResourceSummary[] = {
    {"Handle", kI},    {"UID", kT, 38},   {"OrdCode", kT, 10}, {"Code", kT, 10},
    {"Name", kT, 100}, {"Spe", kT, 100},  {"Unit", kT, 20},    {"Quantity", kF},
    {"Price", kF},     {"LimitedPrice", kF}, {"MaterialsBC", kF}, {"TC", kT, 250},
    {"Remark", kT, 250}, {"ResourceType", kI}, {"ResourceMark", kB}};
constexpr FieldDef kSuppliedMaterials[] = {
    {"Handle", kI},     {"UID", kT, 38},   {"OrdCode", kT, 10}, {"Code", kT, 10},
    {"Name", kT, 100},  {"Spe", kT, 100},  {"Unit", kT, 20},    {"Quantity", kF},
    {"SupplyPrice", kF}, {"YSPrice", kF},  {"SupplyCondition", kT, 250}, {"TC", kT, 250},
    {"Remark", kT, 250}};
constexpr FieldDef kSuppliedMachines[] = {
    {"Handle", kI},    {"UID", kT, 38},  {"OrdCode", kT, 10}, {"Code", kT, 10},
    {"Name", kT, 100}, {"Spe", kT, 100}, {"Unit", kT, 20},    {"Quantity", kF},
    {"Price", kF},     {"LimitedPrice", kF}, {"Remark", kT, 250}};
constexpr FieldDef kMixes[] = {
    {"Handle", kI},           {"UID", kT, 38},         {"OrdCode", kT, 10},
    {"Code", kT, 10},         {"ConcreteStrength", kT, 100}, {"CementStrength", kT, 100},
    {"Grading", kT, 20},      {"WaterCementRatio", kT, 30},  {"Cement", kF},
    {"Sand", kF},             {"Pebble", kF},          {"Water", kF},
    {"Admixture", kF},        {"Additive", kF},        {"Price", kF},
    {"ConcreteBC", kF},       {"Remark", kT, 255},     {"CementTotal", kF},
    {"SandTotal", kF},        {"PebbleTotal", kF},     {"WaterTotal", kF},
    {"AdmixtureTotal", kF},   {"AdditiveTotal", kF}};
constexpr FieldDef kMachineShifts[] = {
    {"Handle", kI},         {"UID", kT, 38},       {"OrdCode", kT, 10},
    {"Code", kT, 10},       {"Name", kT, 100},     {"Spe", kT, 100},
    {"FirstKindCost", kF},  {"Labour", kF},        {"Gasoline", kF},
    {"Diesel", kF},         {"Electricity", kF},   {"Wind", kF},
    {"Water", kF},          {"Coal", kF},          {"Firewood", kF},
    {"SecondKindCost", kF}, {"Total", kF},         {"MachineBC", kF},
    {"Remark", kT, 30},     {"LabourTotal", kF},   {"GasolineTotal", kF},
    {"DieselTotal", kF},    {"ElectricityTotal", kF}, {"WindTotal", kF},
    {"WaterTotal", kF},     {"CoalTotal", kF},     {"FirewoodTotal", kF}};
constexpr FieldDef kUnitPrices[] = {{"Handle", kI},    {"UID", kT, 38},    {"Code", kT, 10},
                                    {"Name", kT, 100}, {"Unit", kT, 20},   {"Fomulas", kT, 30},
                                    {"Total", kF},     {"Remark", kT, 250}};
constexpr FieldDef kBallastPrices[] = {{"Handle", kI},     {"UID", kT, 38},   {"Code", kT, 10},
                                       {"Name", kT, 100},  {"Unit", kT, 20},  {"Fomulas", kT, 30},
                                       {"Price", kF},      {"Ratio", kF},     {"Total", kF},
                                       {"Remark", kT, 250}};
constexpr FieldDef kBallastProcesses[] = {{"Handle", kI},    {"UID", kT, 38},
                                          {"Code", kT, 10},  {"Name", kT, 100},
                                          {"Fomulas", kT, 30}, {"Price", kF}};

// One attribute of an item element: its name and the field it takes (nullptr:
// the field of the same name).
struct AttributeDef {
  const char* name;
  const char* field = nullptr;
};
using A = AttributeDef;

constexpr A kBasicInfoItem[] = {{"OrdCode"}, {"Name"}, {"Unit"}, {"Content"}, {"Remark"},
                                {"Variable"}};
constexpr A kTitleItem[] = {{"OrdCode"}, {"Code"}, {"Name"}, {"Total"}, {"Remark"}, {"Variable"}};
constexpr A kBillItemHead[] = {{"OrdCode"}, {"Code"},     {"Name"},          {"Type"},
                               {"Attr"},    {"Unit"},     {"Ratio"},         {"Formulas", "Fomulas"},
                               {"Quantity"}, {"Rate"},    {"Total"},         {"EquipmentRate"},
                               {"EquipmentTotal"}};
constexpr A kBillItemLimits[] = {{"BRate", "LimitedRate"},
                                 {"BequipmentRate", "LimitedEquipmentRate"}};
constexpr A kBillItemTail[] = {{"Material"}, {"Other"},  {"Measures"},     {"Overhead"},
                               {"Fees"},     {"Profit"}, {"LaborReserve"}, {"Materialreserve"},
                               {"Taxes"},    {"RatePrivilege"}, {"Remark"}, {"Variable"},
                               {"Mainflag"}, {"RateGroup"}, {"TechnicalTerm"}};
constexpr A kOtherItem[] = {{"OrdCode"}, {"Name"},   {"Unit"},     {"Quantity"}, {"Price"},
                            {"Total"},   {"Remark"}, {"Variable"}, {"Level"}};
constexpr A kSundryItem[] = {{"OrdCode"}, {"Code"},  {"Name"},   {"Spe"},      {"Unit"},
                             {"Quantity"}, {"Price"}, {"Total"}, {"Remark"},   {"Variable"},
                             {"Level"}};
constexpr A kCostItem[] = {{"OrdCode"}, {"Name"},     {"Unit"}, {"Total"},
                           {"Remark"},  {"Variable"}, {"Level"}};
constexpr A kMainMaterialItem[] = {{"OrdCode"},      {"Code"},        {"Name"},  {"Spe"},
                                   {"Unit"},         {"Quantity"},    {"Price"}, {"LimitedPrice"},
                                   {"MaterialsBC"},  {"TC"},          {"Remark"}};
constexpr A kResourceSumItem[] = {{"OrdCode"},     {"Code"},         {"Name"},  {"Spe"},
                                  {"Unit"},        {"Quantity"},     {"Price"}, {"LimitedPrice"},
                                  {"MaterialsBC"}, {"TC"},           {"Remark"}, {"ResourceType"},
                                  {"ResourceMark"}};
constexpr A kSuppliedMaterialItem[] = {{"OrdCode"},      {"Code"},        {"Name"},
                                       {"Spe"},          {"Unit"},        {"Quantity"},
                                       {"SupplyPrice"},  {"YSPrice"},     {"SupplyCondition"},
                                       {"TC"},           {"Remark"}};
constexpr A kSuppliedMachineItem[] = {{"OrdCode"},  {"Code"},         {"Name"},
                                      {"Spe"},      {"Unit"},         {"Quantity"},
                                      {"Price"},    {"LimitedPrice"}, {"Remark"}};
constexpr A kUnitPriceItem[] = {{"Code"}, {"Name"}, {"Unit"}, {"Fomulas"}, {"Total"}, {"Remark"}};
constexpr A kBallastPriceItem[] = {{"Code"},  {"Name"},  {"Unit"},  {"Fomulas"},
                                   {"Price"}, {"Ratio"}, {"Total"}, {"Remark"}};
constexpr A kBallastProcessItem[] = {{"Code"}, {"Name"}, {"Fomulas"}, {"Price"}};

using FillOperation = std::int32_t (IDataProvider::*)(std::int32_t, IMemDataSet*);

// The rows of one table as the provider gives them.
class SectionData {
 public:
  SectionData(IDataProvider& provider, FillOperation fill, std::span<const FieldDef> fields,
              bool emptyFloatBlank)
      : emptyFloatBlank_(emptyFloatBlank) {
    for (const auto& f : fields) data_.AddField(f.name, f.type, f.size);
    data_.Open();
    (provider.*fill)(0, &data_);
  }

  std::int32_t Rows() { return data_.RecordCount(); }

  // The attribute text of field `name` in row `row`.
  std::string Value(std::int32_t row, const char* name) {
    std::int32_t f = FieldIndexOrThrow(data_, name);
    bool empty = data_.IsNull(row, f);
    switch (data_.FieldKind(f)) {
      case FieldType::kText:
      case FieldType::kMemo: return data_.Text(row, f);
      case FieldType::kFloat:
        if (empty) return emptyFloatBlank_ ? "" : "0";
        return FormatGeneral(data_.GetFloat(row, f));
      case FieldType::kInteger:
        if (empty) return std::string_view(name) == "Level" ? "0" : "";
        return FormatGeneral(static_cast<double>(data_.GetInteger(row, f)));
      case FieldType::kBoolean: return !empty && data_.GetBoolean(row, f) ? "-1" : "0";
    }
    return {};
  }

  // Sets the attributes `attributes` of `element` from row `row`.
  void Write(TEXML& xml, TEXML::Element element, std::int32_t row,
             std::span<const AttributeDef> attributes) {
    for (const auto& a : attributes)
      xml.SetAttribute(element, a.name, Value(row, a.field ? a.field : a.name));
  }

  // Every field after Handle and UID, in field order.
  void WriteAll(TEXML& xml, TEXML::Element element, std::int32_t row) {
    for (std::int32_t f = 2; f < data_.FieldCount(); ++f)
      xml.SetAttribute(element, data_.FieldName(f), Value(row, data_.FieldName(f)));
  }

  MemDataSet& data() { return data_; }

 private:
  MemDataSet data_;
  bool emptyFloatBlank_;
};

class TExport {
 public:
  TExport(IDataProvider* provider, std::string fileName)
      : provider_(provider), fileName_(std::move(fileName)) {}

  // Builds and saves the whole document; an error is logged as "Build: " and
  // leaves no file.
  void ExportAll() {
    try {
      TEXML::Element root = xml_.CreateRoot("Project");
      (void)root;
      xml_.AddSection("AttributeTable");
      WriteFlat(xml_.AddSection("BasicInforTable"), &IDataProvider::FillJBXX, kBasicInfo,
                "BasicInforItem", kBasicInfoItem);
      WriteBillItems(xml_.AddChild(xml_.AddSection("ConstructionTable"), "ConstrucTable"));
      WriteByLevel(xml_.AddSection("OtherProjectTable"), &IDataProvider::FillQTXM, kOtherItems,
                   "OtherProjectsItem", kOtherItem);
      WriteByLevel(xml_.AddSection("SporadicWorkProjectTable"), &IDataProvider::FillLXXM,
                   kSundryItems, "SporadicWorkProjectTitle", kSundryItem);
      WriteByLevel(xml_.AddSection("CostTable"), &IDataProvider::FillGCHZ, kSummary, "CostItem",
                   kCostItem);
      TEXML::Element resources = xml_.AddSection("ResourceTable");
      WriteFlat(xml_.AddChild(resources, "PrimaryMaterialTable"), &IDataProvider::FillZYCL,
                kMainMaterials, "PrimaryMaterialsItem", kMainMaterialItem);
      WriteFlat(xml_.AddChild(resources, "ResourceSumTable"), &IDataProvider::FillCJHZ,
                kResourceSummary, "ResourceSumItem", kResourceSumItem);
      WriteFlat(xml_.AddChild(resources, "BiddingMaterialTable"), &IDataProvider::FillJGCL,
                kSuppliedMaterials, "BiddingMaterialsItem", kSuppliedMaterialItem);
      WriteFlat(xml_.AddChild(resources, "BiddingMachineTable"), &IDataProvider::FillJGJX,
                kSuppliedMachines, "BiddingMachineItem", kSuppliedMachineItem);
      WriteListed(xml_.AddChild(xml_.AddChild(resources, "ConcreteTable"), "ConcreteList"),
                  &IDataProvider::FillPHB, kMixes, "ConcreteListItem");
      WriteListed(xml_.AddChild(xml_.AddChild(resources, "ConstructionMachineryTable"),
                                "ConstructionMachineryList"),
                  &IDataProvider::FillJXTB, kMachineShifts, "ConstructionMachineryListItem");
      TEXML::Element ewwbb = xml_.AddChild(resources, "EWWBBTable");
      WriteFlat(xml_.AddChild(ewwbb, "WindPriceTable"), &IDataProvider::FillFDJ, kUnitPrices,
                "WindPriceItem", kUnitPriceItem);
      WriteFlat(xml_.AddChild(ewwbb, "WaterPriceTable"), &IDataProvider::FillSDJ, kUnitPrices,
                "WaterPriceItem", kUnitPriceItem);
      WriteFlat(xml_.AddChild(ewwbb, "ElectrovalenceTable"), &IDataProvider::FillDDJ,
                kUnitPrices, "ElectrovalenceItem", kUnitPriceItem);
      WriteFlat(xml_.AddChild(ewwbb, "BallastPriceTable"), &IDataProvider::FillSSL,
                kBallastPrices, "BallastPriceItem", kBallastPriceItem);
      WriteFlat(xml_.AddChild(ewwbb, "BallastListTable"), &IDataProvider::FillSSLGX,
                kBallastProcesses, "BallastListItem", kBallastProcessItem);
      xml_.SaveFile(fileName_);
    } catch (const std::exception& e) {
      WriteExchangeLog(std::string("Build: ") + e.what());
    } catch (...) {
      WriteExchangeLog("Build: 未知错误");
    }
  }

 private:
  // A flat section: one item per row.
  void WriteFlat(TEXML::Element section, FillOperation fill, std::span<const FieldDef> fields,
                 const char* item, std::span<const AttributeDef> attributes) {
    SectionData rows(*provider_, fill, fields, false);
    for (std::int32_t r = 0; r < rows.Rows(); ++r)
      rows.Write(xml_, xml_.AddChild(section, item), r, attributes);
  }

  // Mix ratios and machine shifts: every field of the data set.
  void WriteListed(TEXML::Element list, FillOperation fill, std::span<const FieldDef> fields,
                   const char* item) {
    SectionData rows(*provider_, fill, fields, false);
    for (std::int32_t r = 0; r < rows.Rows(); ++r) rows.WriteAll(xml_, xml_.AddChild(list, item), r);
  }

  // Other items, sundry items and the cost summary: nested by Level on a stack
  // that holds at first only the section element.
  void WriteByLevel(TEXML::Element section, FillOperation fill, std::span<const FieldDef> fields,
                    const char* item, std::span<const AttributeDef> attributes) {
    SectionData rows(*provider_, fill, fields, false);
    std::int32_t levelField = FieldIndexOrThrow(rows.data(), "Level");
    std::vector<std::pair<TEXML::Element, std::int32_t>> stack{{section, 0}};
    for (std::int32_t r = 0; r < rows.Rows(); ++r) {
      std::int32_t level =
          rows.data().IsNull(r, levelField) ? 0 : rows.data().GetInteger(r, levelField);
      TEXML::Element parent = TEXML::kNone;
      if (stack.size() == 1) {
        parent = section;
      } else {
        std::int32_t top = stack.back().second;
        if (top < level) {
          parent = stack.back().first;
        } else if (top == level) {
          stack.pop_back();
          parent = stack.back().first;
        } else {
          while (stack.size() > 1) {
            std::int32_t popped = stack.back().second;
            stack.pop_back();
            if (popped == level) {
              parent = stack.back().first;
              break;
            }
          }
        }
      }
      if (parent == TEXML::kNone) continue;  // no element of this level to join
      TEXML::Element e = xml_.AddChild(parent, item);
      rows.Write(xml_, e, r, attributes);
      std::int32_t written = 0;
      TryStrToInt(xml_.Attribute(e, "Level"), written);
      stack.emplace_back(e, written);
    }
  }

  // The bill: titles of kinds 1 to 6 nested by kind, items (kind above 6) under
  // the current title.
  void WriteBillItems(TEXML::Element table) {
    SectionData rows(*provider_, &IDataProvider::FillJZBF, kBill, true);
    std::int32_t typeField = FieldIndexOrThrow(rows.data(), "Type");
    TEXML::Element parents[7];
    for (auto& p : parents) p = TEXML::kNone;
    TEXML::Element current = TEXML::kNone;
    const bool limits = HasBRate();
    for (std::int32_t r = 0; r < rows.Rows(); ++r) {
      std::int32_t kind = 0;
      std::string type = rows.data().Text(r, typeField);
      if (!TryStrToInt(TrimBlanks(type), kind)) kind = 0;
      if (kind <= 0) {
        current = TEXML::kNone;
      } else if (kind <= 6) {
        TEXML::Element parent = kind == 1 ? table : parents[kind - 1];
        TEXML::Element title = TEXML::kNone;
        if (parent != TEXML::kNone) {
          title = xml_.AddChild(parent, "ConstrucTitle");
          rows.Write(xml_, title, r, kTitleItem);
          if (kind == 1) xml_.SetAttribute(title, "Variable", "JZBF");
        }
        parents[kind] = title;
        current = title;
      } else if (current != TEXML::kNone) {
        TEXML::Element e = xml_.AddChild(current, "ConstructList");
        rows.Write(xml_, e, r, kBillItemHead);
        if (limits) rows.Write(xml_, e, r, kBillItemLimits);
        rows.Write(xml_, e, r, kBillItemTail);
      }
    }
  }

  RefPtr<IDataProvider> provider_;
  std::string fileName_;
  TEXML xml_;
};

}  // namespace

void RunExportL(IDataPush* push, const std::string& fileName) {
  try {
    if (!TrimBlanks(fileName).empty()) {
      std::error_code ec;
      std::filesystem::remove(fileName, ec);
    }
    if (!push) throw Error("没有给出工程数据接口");
    push->AddRef();
    RefPtr<IDataPush> holdPush = RefPtr<IDataPush>::Adopt(push);
    RefPtr<IDataProvider> provider = RefPtr<IDataProvider>::Adopt(push->GetProvider());
    if (!provider) throw Error("没有取得工程数据接口");
    TExport exporter(provider.get(), fileName);
    exporter.ExportAll();
  } catch (const std::exception& e) {
    try {
      WriteExchangeLog(std::string("Build: ") + e.what());
    } catch (...) {
    }
  } catch (...) {
  }
}

}  // namespace morvex::exchange
