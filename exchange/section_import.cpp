// The 18 section importers of an exchange file.
#include "exchange/section_import.h"

#include <strings.h>

#include <array>
#include <cstring>
#include <functional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exchange/exchange_env.h"
#include "exchange/exchange_values.h"
#include "platform/error.h"
#include "platform/text/number_format.h"
#include "shared/mem_data_set.h"

namespace morvex::exchange {

// Inserts the rows read from the file, counting the rows of each table in the order they
// are read, so that a row the database refuses is named by table, position and column.
class RowWriter {
 public:
  explicit RowWriter(TDataBaseFile& db) : db_(db) {}

  std::int32_t NextHandle() { return db_.NextHandle(); }

  // Inserts one row of `table`; throws morvex::Error when the database refuses it:
  // "交换文件[JZBF]第12行的[Remark]超过255个字符". A partial import must not pass for
  // a whole one, so a refused row ends the read.
  void Insert(ExchangeTable table, std::span<const SqlValue> values) {
    const std::int64_t position = ++rows_[static_cast<std::size_t>(table)];
    TDataBaseFile::InsertResult result = db_.InsertRow(table, values);
    if (result) return;
    const TableDef& def = ExchangeTableDef(table);
    std::string message = std::string("交换文件[") + def.name + "]第" +
                          FormatGeneral(static_cast<double>(position)) + "行";
    if (result.column >= 0)
      message += std::string("的[") + def.columns[static_cast<std::size_t>(result.column)].name +
                 "]" + result.reason;
    else
      message += "无法写入临时数据库：" + result.reason;
    throw Error(message);
  }

 private:
  TDataBaseFile& db_;
  std::array<std::int64_t, kExchangeTableCount> rows_{};
};

namespace {

using E = ExchangeTable;

// Hashes text keys, so that maps keyed by std::string are searched with a
// std::string_view without building a string per look-up.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

// Where a column's value comes from.
enum class Src : std::uint8_t {
  kText,       // the attribute's text
  kNumber,     // the attribute as a number, null when it is none
  kWhole,      // the attribute as a whole number, 0 when it is none
  kNumberOr0,  // the attribute as a number, 0 when it is none
  kBoolean,    // the attribute as a Boolean
  kPassed,     // the attribute's text, converted by the database
  kPosition,   // the row's position in its section, "1", "2" ...
  kLevel,      // the row's level in its tree section
  kType,       // the bill row's kind
};

struct ColumnSource {
  const char* column;
  Src kind;
  const char* attribute = nullptr;  // nullptr: the attribute named like the column
};

// How the rows of one table are made from elements: one source per column after
// Handle, PHandle and UID, and the attribute names the element kind reads.
class RowSpec {
 public:
  RowSpec(E table, std::vector<ColumnSource> sources, std::vector<const char*> extra = {})
      : table_(table), sources_(std::move(sources)), names_(CollectNames(extra)) {
    const TableDef& def = ExchangeTableDef(table);
    if (def.columns.size() != sources_.size() + 3) throw std::logic_error("row spec size");
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      if (std::strcmp(def.columns[i + 3].name, sources_[i].column) != 0)
        throw std::logic_error(std::string("row spec column ") + sources_[i].column);
      attributeIndex_.push_back(sources_[i].kind == Src::kPosition ||
                                        sources_[i].kind == Src::kLevel ||
                                        sources_[i].kind == Src::kType
                                    ? -1
                                    : names_.Find(AttributeOf(sources_[i])));
    }
  }

  E table() const { return table_; }
  const AttributeNames& names() const { return names_; }
  int Index(const char* attribute) const { return names_.Find(attribute); }

  // Inserts one row for an element whose attributes are `a`.
  void Insert(RowWriter& db, const Attributes& a, std::int32_t handle, std::int32_t parent,
              const std::optional<std::string>& uid, std::string_view position = {},
              std::int32_t level = 0, std::string_view type = {}) const {
    SqlValue values[64];
    values[0] = SqlValue::Whole(handle);
    values[1] = SqlValue::Whole(parent);
    values[2] = SqlValue::Key(uid);
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      std::string_view text = attributeIndex_[i] >= 0 ? a.Get(attributeIndex_[i]) : std::string_view();
      SqlValue& v = values[i + 3];
      switch (sources_[i].kind) {
        case Src::kText: v = SqlValue::Text(text); break;
        case Src::kNumber: v = SqlValue::ReadValue(ReadNumber(text)); break;
        case Src::kWhole: v = SqlValue::Whole(ReadWhole(text)); break;
        case Src::kNumberOr0: v = SqlValue::ReadValue(ReadNumberOr0(text)); break;
        case Src::kBoolean: v = SqlValue::Boolean(ReadBoolean(text)); break;
        case Src::kPassed: v = SqlValue::Passed(text); break;
        case Src::kPosition: v = SqlValue::Text(position); break;
        case Src::kLevel: v = SqlValue::Whole(level); break;
        case Src::kType: v = SqlValue::Text(type); break;
      }
    }
    db.Insert(table_, std::span<const SqlValue>(values, sources_.size() + 3));
  }

 private:
  static const char* AttributeOf(const ColumnSource& s) {
    return s.attribute ? s.attribute : s.column;
  }
  AttributeNames CollectNames(const std::vector<const char*>& extra) const {
    std::vector<const char*> names;
    auto add = [&](const char* n) {
      for (const char* m : names)
        if (strcasecmp(m, n) == 0) return;
      names.push_back(n);
    };
    for (const auto& s : sources_)
      if (s.kind != Src::kPosition && s.kind != Src::kLevel && s.kind != Src::kType)
        add(AttributeOf(s));
    for (const char* n : extra) add(n);
    return AttributeNames(names);
  }

  E table_;
  std::vector<ColumnSource> sources_;
  AttributeNames names_;
  std::vector<int> attributeIndex_;
};

using S = Src;

const RowSpec& BillSpec() {
  static const RowSpec spec(
      E::JZBF,
      {{"OrdCode", S::kText}, {"Code", S::kText}, {"Type", S::kType}, {"Name", S::kText},
       {"Attr", S::kText}, {"Unit", S::kText}, {"Ratio", S::kNumber},
       {"Fomulas", S::kText, "Formulas"}, {"Quantity", S::kNumber}, {"Rate", S::kNumber},
       {"Total", S::kNumber}, {"EquipmentRate", S::kNumber}, {"EquipmentTotal", S::kNumber},
       {"RateClass", S::kNumber}, {"Labor", S::kNumber}, {"Machine", S::kNumber},
       {"Material", S::kNumber}, {"Other", S::kNumber}, {"Measures", S::kNumber},
       {"Overhead", S::kNumber}, {"Fees", S::kNumber}, {"Profit", S::kNumber},
       {"LaborReserve", S::kNumber}, {"Materialreserve", S::kNumber}, {"Taxes", S::kNumber},
       {"RatePrivilege", S::kNumber}, {"Remark", S::kText}, {"Variable", S::kText},
       {"Mainflag", S::kWhole}, {"RateGroup", S::kText}, {"DEID", S::kWhole},
       {"TechnicalTerm", S::kText}, {"LimitedRate", S::kNumber, "BRate"},
       {"LimitedEquipmentRate", S::kNumber, "BequipmentRate"}},
      {"Type"});
  return spec;
}

const RowSpec& QuotaChargeSpec() {
  static const RowSpec spec(E::JZBF_DEQF,
                            {{"OrdCode", S::kText}, {"Name", S::kText}, {"Unit", S::kText},
                             {"Rate", S::kNumber}, {"Total", S::kNumber}, {"Remark", S::kText},
                             {"Formula", S::kText}, {"FeeID", S::kWhole}});
  return spec;
}

const RowSpec& OtherItemsSpec() {
  static const RowSpec spec(
      E::QTXM,
      {{"OrdCode", S::kText}, {"Name", S::kText}, {"Unit", S::kText}, {"Quantity", S::kText},
       {"Price", S::kNumber}, {"Total", S::kNumber}, {"Remark", S::kText},
       {"Variable", S::kText}, {"iLevel", S::kLevel}},
      {"Level"});
  return spec;
}

const RowSpec& SundryItemsSpec() {
  static const RowSpec spec(
      E::LXXM,
      {{"OrdCode", S::kText}, {"Name", S::kText}, {"Spe", S::kText}, {"Unit", S::kText},
       {"Quantity", S::kText}, {"Price", S::kNumber}, {"Total", S::kNumber},
       {"Remark", S::kText}, {"Variable", S::kText}, {"iLevel", S::kLevel}},
      {"Level"});
  return spec;
}

const RowSpec& SummarySpec() {
  static const RowSpec spec(E::GCHZ,
                            {{"OrdCode", S::kText}, {"Name", S::kText}, {"Unit", S::kText},
                             {"Total", S::kNumber}, {"Remark", S::kText},
                             {"Variable", S::kText}, {"iLevel", S::kLevel}},
                            {"Level"});
  return spec;
}

const RowSpec& MainMaterialsSpec() {
  static const RowSpec spec(
      E::ZYCL, {{"OrdCode", S::kPosition}, {"Code", S::kText}, {"Name", S::kText},
                {"Spe", S::kText}, {"Unit", S::kText}, {"Quantity", S::kNumber},
                {"Price", S::kNumber}, {"LimitedPrice", S::kNumber},
                {"MaterialsBC", S::kNumber}, {"TC", S::kText}, {"Remark", S::kText}});
  return spec;
}

const RowSpec& ResourceSummarySpec() {
  static const RowSpec spec(
      E::CJHZ, {{"OrdCode", S::kText}, {"Code", S::kText}, {"Name", S::kText},
                {"Spe", S::kText}, {"Unit", S::kText}, {"Quantity", S::kPassed},
                {"Price", S::kPassed}, {"LimitedPrice", S::kPassed},
                {"MaterialsBC", S::kPassed}, {"TC", S::kText}, {"Remark", S::kText},
                {"ResourceType", S::kPassed}, {"ResourceMark", S::kBoolean}});
  return spec;
}

const RowSpec& SuppliedMaterialsSpec() {
  static const RowSpec spec(
      E::JGCL, {{"OrdCode", S::kPosition}, {"Code", S::kText}, {"Name", S::kText},
                {"Spe", S::kText}, {"Unit", S::kText}, {"Quantity", S::kNumber},
                {"SupplyPrice", S::kNumber}, {"YSPrice", S::kNumber, "Price"},
                {"SupplyCondition", S::kText, "SupplyConditions"}, {"TC", S::kText},
                {"Remark", S::kText}});
  return spec;
}

const RowSpec& SuppliedMachinesSpec() {
  static const RowSpec spec(
      E::JGJX, {{"OrdCode", S::kPosition}, {"Code", S::kText}, {"Name", S::kText},
                {"Spe", S::kText}, {"Unit", S::kText}, {"Quantity", S::kNumber},
                {"Price", S::kNumber}, {"LimitedPrice", S::kNumber}, {"Remark", S::kText}});
  return spec;
}

const RowSpec& MixesSpec() {
  static const RowSpec spec(
      E::PHB,
      {{"OrdCode", S::kText}, {"Code", S::kText}, {"ConcreteStrength", S::kText},
       {"CementStrength", S::kText}, {"Grading", S::kText}, {"WaterCementRatio", S::kText},
       {"Cement", S::kNumber}, {"Sand", S::kNumber}, {"Pebble", S::kPassed},
       {"Water", S::kNumber}, {"Admixture", S::kNumber}, {"Additive", S::kNumber},
       {"Price", S::kNumber}, {"ConcreteBC", S::kPassed}, {"Remark", S::kText},
       {"CementTotal", S::kNumber}, {"SandTotal", S::kNumber}, {"PebbleTotal", S::kNumber},
       {"WaterTotal", S::kNumber}, {"AdmixtureTotal", S::kNumber},
       {"AdditiveTotal", S::kNumber}});
  return spec;
}

const RowSpec& MixMaterialsSpec() {
  static const RowSpec spec(E::PHB_CL, {{"Code", S::kText}, {"Unit", S::kText},
                                        {"LimitedPrice", S::kNumber},
                                        {"MaterialsBC", S::kNumber}});
  return spec;
}

const RowSpec& MachineShiftsSpec() {
  static const RowSpec spec(
      E::JXTB,
      {{"OrdCode", S::kText}, {"Code", S::kText}, {"Name", S::kText}, {"Spe", S::kText},
       {"FirstKindCost", S::kNumber}, {"Labour", S::kNumber}, {"Gasoline", S::kNumber},
       {"Diesel", S::kNumber}, {"Electricity", S::kNumber}, {"Wind", S::kNumber},
       {"Water", S::kNumber}, {"Coal", S::kNumber}, {"Firewood", S::kNumber},
       {"SecondKindCost", S::kNumber}, {"Total", S::kNumber}, {"MachineBC", S::kNumber},
       {"Remark", S::kText}, {"LabourTotal", S::kNumber}, {"GasolineTotal", S::kNumber},
       {"DieselTotal", S::kNumber}, {"ElectricityTotal", S::kNumber},
       {"WindTotal", S::kNumber}, {"WaterTotal", S::kNumber}, {"CoalTotal", S::kNumber},
       {"FirewoodTotal", S::kNumber}});
  return spec;
}

const RowSpec& MachineMaterialsSpec() {
  static const RowSpec spec(
      E::JXTB_CL, {{"Code", S::kText}, {"Unit", S::kText}, {"LimitedPrice", S::kNumber}});
  return spec;
}

const RowSpec& UnitPriceSpec(E table) {
  auto make = [](E t) {
    return RowSpec(t, {{"Code", S::kText}, {"Name", S::kText}, {"Unit", S::kText},
                       {"Fomulas", S::kText, "Formulas"}, {"Total", S::kPassed},
                       {"Remark", S::kText}});
  };
  static const RowSpec wind = make(E::FDJ), water = make(E::SDJ), power = make(E::DDJ);
  return table == E::FDJ ? wind : table == E::SDJ ? water : power;
}

const RowSpec& BallastPricesSpec() {
  static const RowSpec spec(
      E::SSL, {{"Code", S::kText}, {"Name", S::kText}, {"Unit", S::kText},
               {"Fomulas", S::kText, "Formulas"}, {"Price", S::kNumber}, {"Ratio", S::kNumber},
               {"Total", S::kNumber}, {"Remark", S::kText}});
  return spec;
}

const RowSpec& BallastProcessesSpec() {
  static const RowSpec spec(E::SSLGX, {{"Code", S::kText}, {"Name", S::kText},
                                       {"Fomulas", S::kText, "Formulas"},
                                       {"Price", S::kNumber}});
  return spec;
}

// The fields of the data sets the provider fills for the matching importers.
struct DataSetField {
  const char* name;
  FieldType type;
  std::int32_t size = 0;
};
constexpr FieldType kI = FieldType::kInteger, kF = FieldType::kFloat, kT = FieldType::kText;

constexpr DataSetField kBasicInfoFields[] = {
    {"Handle", kI}, {"UID", kT, 38},     {"OrdCode", kT, 30}, {"Name", kT, 255},
    {"Unit", kT, 20}, {"Content", kT, 255}, {"Remark", kT, 255}, {"Variable", kT, 30}};
constexpr DataSetField kBillFields[] = {
    {"Handle", kI},          {"UID", kT, 100},       {"OrdCode", kT, 100},
    {"Code", kT, 100},       {"Type", kT, 20},       {"Name", kT, 2047},
    {"Attr", kT, 2047},      {"Unit", kT, 30},       {"Ratio", kF},
    {"Fomulas", kT, 255},    {"Quantity", kF},       {"Rate", kF},
    {"Total", kF},           {"EquipmentRate", kF},  {"EquipmentTotal", kF},
    {"RateClass", kI},       {"Labor", kF},          {"Machine", kF},
    {"Material", kF},        {"Other", kF},          {"Measures", kF},
    {"Overhead", kF},        {"Fees", kF},           {"Profit", kF},
    {"LaborReserve", kF},    {"Materialreserve", kF}, {"Taxes", kF},
    {"RatePrivilege", kF},   {"Remark", kT, 255},    {"Variable", kT, 100},
    {"Mainflag", kT, 10},    {"RateGroup", kT, 255}, {"DEID", kI},
    {"TechnicalTerm", kT, 255}, {"LimitedRate", kF}, {"LimitedEquipmentRate", kF}};
constexpr DataSetField kOtherItemsFields[] = {
    {"Handle", kI},      {"UID", kT, 38},       {"OrdCode", kT, 30}, {"Name", kT, 255},
    {"Unit", kT, 20},    {"Quantity", kT, 255}, {"Price", kF},       {"Total", kF},
    {"Remark", kT, 255}, {"Variable", kT, 30},  {"Level", kI}};
constexpr DataSetField kSummaryFields[] = {
    {"Handle", kI}, {"UID", kT, 38},     {"OrdCode", kT, 30},  {"Name", kT, 255},
    {"Unit", kT, 20}, {"Total", kF},     {"Remark", kT, 255},  {"Variable", kT, 30},
    {"Level", kI}};
constexpr DataSetField kMainMaterialsFields[] = {
    {"Handle", kI},     {"UID", kT, 38},  {"OrdCode", kT, 30}, {"Code", kT, 30},
    {"Name", kT, 255},  {"Spe", kT, 255}, {"Unit", kT, 20},    {"Quantity", kF},
    {"Price", kF},      {"LimitedPrice", kF}, {"MaterialsBC", kF}, {"TC", kT, 250},
    {"Remark", kT, 250}};
constexpr DataSetField kSuppliedMaterialsFields[] = {
    {"Handle", kI},    {"UID", kT, 38},  {"OrdCode", kT, 30}, {"Code", kT, 30},
    {"Name", kT, 255}, {"Spe", kT, 255}, {"Unit", kT, 20},    {"Quantity", kF},
    {"SupplyPrice", kF}, {"YSPrice", kF}, {"SupplyCondition", kT, 255}, {"TC", kT, 250},
    {"Remark", kT, 250}};
constexpr DataSetField kSuppliedMachinesFields[] = {
    {"Handle", kI},    {"UID", kT, 38},  {"OrdCode", kT, 30}, {"Code", kT, 30},
    {"Name", kT, 255}, {"Spe", kT, 255}, {"Unit", kT, 20},    {"Quantity", kF},
    {"Price", kF},     {"LimitedPrice", kF}, {"Remark", kT, 250}};

using FillOperation = std::int32_t (IDataProvider::*)(std::int32_t, IMemDataSet*);

// The project's rows of one table, asked of the provider, with a look-up by key
// in which each project row serves at most one file row.
class ProjectRows {
 public:
  ProjectRows(IDataProvider& provider, FillOperation fill, std::span<const DataSetField> fields,
              const char* keyField) {
    for (const auto& f : fields) data_.AddField(f.name, f.type, f.size);
    data_.Open();
    (provider.*fill)(0, &data_);
    uid_ = FieldIndexOrThrow(data_, "UID");
    key_ = FieldIndexOrThrow(data_, keyField);
    std::int32_t rows = data_.RecordCount();
    index_.reserve(static_cast<std::size_t>(rows));
    for (std::int32_t r = 0; r < rows; ++r) {
      std::string key = data_.Text(r, key_);
      if (key.empty()) continue;  // an empty key matches nothing
      index_[std::move(key)].rows.push_back(r);
    }
  }

  // The first project row with this key that no earlier file row took, marked
  // as taken; -1 when none is left or the key is empty.
  std::int32_t Take(std::string_view key) {
    if (key.empty()) return -1;
    auto it = index_.find(key);
    if (it == index_.end() || it->second.next >= it->second.rows.size()) return -1;
    return it->second.rows[it->second.next++];
  }

  // The UID for a file row with this key: the project row's key, or a new one.
  std::optional<std::string> UidFor(std::string_view key) {
    std::int32_t row = Take(key);
    if (row < 0) return NewGuidString();
    return UidOf(row);
  }

  // The key of project row `row` in the braced upper-case form, or nothing.
  std::optional<std::string> UidOf(std::int32_t row) { return GuidOrNull(data_.Text(row, uid_)); }

  MemDataSet& data() { return data_; }

 private:
  struct Entry {
    std::vector<std::int32_t> rows;
    std::size_t next = 0;
  };
  MemDataSet data_;
  std::int32_t uid_ = -1;
  std::int32_t key_ = -1;
  TextMap<Entry> index_;
};

std::string Decimal(std::int64_t v) { return FormatGeneral(static_cast<double>(v)); }

// Visits every element below `section` in document order, a parent before its
// children, with its depth (0 for a child of `section`). No recursion: a file may
// nest rows as deep as it likes.
void WalkTree(pugi::xml_node section, const std::function<void(pugi::xml_node, int)>& visit) {
  pugi::xml_node node = FirstElement(section);
  int depth = 0;
  while (node) {
    visit(node, depth);
    if (pugi::xml_node child = FirstElement(node)) {
      node = child;
      ++depth;
      continue;
    }
    while (node) {
      if (pugi::xml_node next = NextElement(node)) {
        node = next;
        break;
      }
      node = node.parent();
      --depth;
      if (node == section) {
        node = pugi::xml_node();
        break;
      }
    }
  }
}

bool Named(pugi::xml_node node, const char* name) { return std::strcmp(node.name(), name) == 0; }

}  // namespace

// Maps built once per import in place of the linear scans: the quota of a DEID
// (the last one wins) and the resource of a code (the first one wins).
struct TXMLUnionData::Lookups {
  bool built = false;
  std::unordered_map<std::int32_t, pugi::xml_node> norms;
  TextMap<pugi::xml_node> resources;
};

TXMLUnionData::TXMLUnionData(TDataBaseFile& database, const std::string& fileName,
                             IDataProvider* provider)
    : database_(database), provider_(provider), file_(std::make_unique<TMXFileRW>()),
      lookups_(std::make_unique<Lookups>()), writer_(std::make_unique<RowWriter>(database)) {
  file_->LoadFile(fileName);
}

TXMLUnionData::TXMLUnionData(TDataBaseFile& database, std::unique_ptr<TMXFileRW> file,
                             IDataProvider* provider)
    : database_(database), provider_(provider), file_(std::move(file)),
      lookups_(std::make_unique<Lookups>()), writer_(std::make_unique<RowWriter>(database)) {}

TXMLUnionData::~TXMLUnionData() = default;

void TXMLUnionData::ImportAll() {
  if (!provider_) throw Error("没有取得工程数据接口");
  database_.BeginTransaction();
  try {
    ImportBasicInfo();
    ImportBillItems();
    ImportOtherItems();
    ImportSporadicItems();
    ImportCostSummary();
    ImportPrimaryMaterials();
    ImportResourceSummary();
    ImportSuppliedMaterials();
    ImportSuppliedMachines();
    ImportConcreteMixes();
    ImportConcreteMaterials();
    ImportMachineShifts();
    ImportMachineMaterials();
    ImportWindPrices();
    ImportWaterPrices();
    ImportPowerPrices();
    ImportBallastPrices();
    ImportBallastProcesses();
  } catch (const std::exception& e) {
    std::string message = e.what();
    WriteExchangeLog("Union: " + message);
    database_.Commit();
    throw Error("读取交换文件失败：" + message);
  } catch (...) {
    WriteExchangeLog("Union: 未知错误");
    database_.Commit();
    throw Error("读取交换文件失败：未知错误");
  }
  database_.Commit();
}

void TXMLUnionData::ImportBasicInfo() {
  ProjectRows project(*provider_, &IDataProvider::FillJBXX, kBasicInfoFields, "Variable");
  static const AttributeNames names{"Variable", "OrdCode", "Name", "Unit", "Content", "Remark"};
  enum { kVariable, kOrdCode, kName, kUnit, kContent, kRemark };

  // 1. The file's rows: a matched row keeps the project key and takes the file's
  //    texts; any other row gets a new key and empty texts.
  if (pugi::xml_node section = file_->FindTable("BasicInforTable")) {
    for (pugi::xml_node row = FirstElement(section); row; row = NextElement(row)) {
      Attributes a(names, row, *file_);
      std::int32_t match = project.Take(a.Get(kVariable));
      std::optional<std::string> uid =
          match < 0 ? NewGuidString() : project.UidOf(match);
      SqlValue values[9];
      values[0] = SqlValue::Whole(writer_->NextHandle());
      values[1] = SqlValue::Whole(0);
      values[2] = SqlValue::Key(uid);
      int order[] = {kOrdCode, kName, kUnit, kContent, kRemark, kVariable};
      for (int i = 0; i < 6; ++i)
        values[3 + i] = SqlValue::Text(match < 0 ? std::string_view() : a.Get(order[i]));
      writer_->Insert(E::JBXX, values);
    }
  }

  // 2. The total cost: the project's row "YSST_GCHZ_HJ" with the Total of the
  //    first cost item of that variable.
  MemDataSet& data = project.data();
  std::int32_t variable = FieldIndexOrThrow(data, "Variable");
  std::int32_t totalRow = -1;
  for (std::int32_t r = 0; r < data.RecordCount(); ++r)
    if (data.Text(r, variable) == "YSST_GCHZ_HJ") {
      totalRow = r;
      break;
    }
  if (totalRow >= 0) {
    static const AttributeNames costNames{"Variable", "Total"};
    pugi::xml_node cost = file_->FindTable("CostTable");
    for (pugi::xml_node item = cost ? FirstElement(cost) : pugi::xml_node(); item;
         item = NextElement(item)) {
      Attributes a(costNames, item, *file_);
      if (a.Get(0) != "YSST_GCHZ_HJ") continue;
      std::string_view total = a.Get(1);
      std::string content = ReadNumber(total) ? std::string(total) : std::string();
      std::string texts[5];
      const char* fields[] = {"OrdCode", "Name", "Unit", "Remark", "Variable"};
      for (int i = 0; i < 5; ++i) texts[i] = data.Text(totalRow, FieldIndexOrThrow(data, fields[i]));
      std::optional<std::string> uid = project.UidOf(totalRow);
      SqlValue values[9] = {SqlValue::Whole(writer_->NextHandle()), SqlValue::Whole(0),
                            SqlValue::Key(uid),       SqlValue::Text(std::string_view(texts[0])),
                            SqlValue::Text(std::string_view(texts[1])),  SqlValue::Text(std::string_view(texts[2])),
                            SqlValue::Text(std::string_view(content)),   SqlValue::Text(std::string_view(texts[3])),
                            SqlValue::Text(std::string_view(texts[4]))};
      writer_->Insert(E::JBXX, values);
      break;
    }
  }

  // 3. The attribute row: the pricing software's code, always inserted.
  static const AttributeNames attributeNames{"Guid", "SerialNumber"};
  std::optional<std::string> uid = NewGuidString();
  std::string content;
  pugi::xml_node attributes = file_->FindTable("AttributeTable");
  if (pugi::xml_node first = attributes ? FirstElement(attributes) : pugi::xml_node()) {
    Attributes a(attributeNames, first, *file_);
    if (a.Has(0)) uid = GuidOrNull(a.Get(0));
    content = std::string(a.Get(1));
  }
  SqlValue values[9] = {SqlValue::Whole(writer_->NextHandle()),
                        SqlValue::Whole(0),
                        SqlValue::Key(uid),
                        SqlValue::Text(std::string_view()),
                        SqlValue::Text(std::string_view("预算软件锁号")),
                        SqlValue::Text(std::string_view()),
                        SqlValue::Text(std::string_view(content)),
                        SqlValue::Text(std::string_view()),
                        SqlValue::Text(std::string_view("YSSoftCode"))};
  writer_->Insert(E::JBXX, values);
}

void TXMLUnionData::ImportBillItems() {
  ProjectRows project(*provider_, &IDataProvider::FillJZBF, kBillFields, "Variable");
  pugi::xml_node table = file_->FindConstrucTable();
  if (!table) return;

  if (!lookups_->built) {
    lookups_->built = true;
    static const AttributeNames deid{"DEID"};
    if (pugi::xml_node norms = file_->FindTable("NormTable"))
      for (pugi::xml_node n = FirstElement(norms); n; n = NextElement(n))
        lookups_->norms[ReadWhole(Attributes(deid, n, *file_).Get(0))] = n;
    static const AttributeNames code{"Code"};
    if (pugi::xml_node sums = file_->FindResourceSumTable())
      for (pugi::xml_node n = FirstElement(sums); n; n = NextElement(n))
        lookups_->resources.emplace(std::string(Attributes(code, n, *file_).Get(0)), n);
  }

  const RowSpec& bill = BillSpec();
  const int typeIndex = bill.Index("Type");
  const int variableIndex = bill.Index("Variable");
  const int deidIndex = bill.Index("DEID");
  static const AttributeNames contentNames{"Code", "Remark", "Quantity", "LimitedPrice"};
  static const AttributeNames resourceNames{"OrdCode", "Name", "Spe", "Unit", "ResourceType",
                                            "Price", "LimitedPrice"};

  WalkTree(table, [&](pugi::xml_node node, int depth) {
    Attributes a(bill.names(), node, *file_);
    bool title = Named(node, "ConstrucTitle");
    std::string type = title ? Decimal(depth + 1) : std::string(a.Get(typeIndex));
    std::int32_t handle = writer_->NextHandle();
    bill.Insert(*writer_, a, handle, 0, project.UidFor(a.Get(variableIndex)), {}, 0, type);
    if (!Named(node, "ConstructNorm")) return;

    auto norm = lookups_->norms.find(ReadWhole(a.Get(deidIndex)));
    if (norm == lookups_->norms.end()) return;
    for (pugi::xml_node item = FirstElement(norm->second); item; item = NextElement(item)) {
      if (Named(item, "NormResourceItem")) {
        Attributes c(contentNames, item, *file_);
        std::string_view texts[5];  // OrdCode, Name, Spe, Unit, ResourceType
        double price = 0, limited = 0;
        std::optional<Attributes> r;
        auto found = lookups_->resources.find(c.Get(0));
        if (found != lookups_->resources.end()) {
          r.emplace(resourceNames, found->second, *file_);
          for (int i = 0; i < 5; ++i) texts[i] = r->Get(i);
          price = ReadNumberOr0(r->Get(5));
          limited = ReadNumberOr0(r->Get(6));
        }
        if (c.Has(3)) limited = ReadNumberOr0(c.Get(3));
        std::optional<std::string> uid = NewGuidString();
        SqlValue values[13] = {SqlValue::Whole(writer_->NextHandle()),
                               SqlValue::Whole(handle),
                               SqlValue::Key(uid),
                               SqlValue::Text(std::string_view(texts[0])),
                               SqlValue::Text(c.Get(0)),
                               SqlValue::Text(std::string_view(texts[1])),
                               SqlValue::Text(std::string_view(texts[2])),
                               SqlValue::Text(std::string_view(texts[3])),
                               SqlValue::ReadValue(ReadNumber(c.Get(2))),
                               SqlValue::ReadValue(price),
                               SqlValue::ReadValue(limited),
                               SqlValue::Text(c.Get(1)),
                               SqlValue::Text(std::string_view(texts[4]))};
        writer_->Insert(E::JZBF_DEHL, values);
      } else if (Named(item, "NormRateItem")) {
        const RowSpec& charge = QuotaChargeSpec();
        Attributes c(charge.names(), item, *file_);
        std::int32_t h = writer_->NextHandle();
        charge.Insert(*writer_, c, h, handle, NewGuidString());
      }
    }
  });
}

namespace {

// A tree section: every element at every depth is a row; its level is its
// attribute Level when present, else its depth.
void ImportTree(RowWriter& db, const TMXFileRW& file, pugi::xml_node section,
                const RowSpec& spec, ProjectRows* project, const char* keyAttribute) {
  if (!section) return;
  const int levelIndex = spec.Index("Level");
  const int keyIndex = keyAttribute ? spec.Index(keyAttribute) : -1;
  WalkTree(section, [&](pugi::xml_node node, int depth) {
    Attributes a(spec.names(), node, file);
    std::int32_t level = a.Has(levelIndex) ? ReadWhole(a.Get(levelIndex)) : depth;
    std::optional<std::string> uid =
        project ? project->UidFor(a.Get(keyIndex)) : std::optional<std::string>(NewGuidString());
    spec.Insert(db, a, db.NextHandle(), 0, uid, {}, level);
  });
}

// A flat section: one row per child element.
void ImportFlat(RowWriter& db, const TMXFileRW& file, pugi::xml_node section,
                const RowSpec& spec, ProjectRows* project = nullptr,
                const char* keyAttribute = nullptr) {
  if (!section) return;
  const int keyIndex = keyAttribute ? spec.Index(keyAttribute) : -1;
  std::int64_t position = 0;
  for (pugi::xml_node row = FirstElement(section); row; row = NextElement(row)) {
    Attributes a(spec.names(), row, file);
    std::string ordinal = Decimal(++position);
    std::optional<std::string> uid =
        project ? project->UidFor(a.Get(keyIndex)) : std::optional<std::string>(NewGuidString());
    spec.Insert(db, a, db.NextHandle(), 0, uid, ordinal);
  }
}

}  // namespace

void TXMLUnionData::ImportOtherItems() {
  ProjectRows project(*provider_, &IDataProvider::FillQTXM, kOtherItemsFields, "Name");
  ImportTree(*writer_, *file_, file_->FindTable("OtherProjectTable"), OtherItemsSpec(), &project,
             "Name");
}

void TXMLUnionData::ImportSporadicItems() {
  ImportTree(*writer_, *file_, file_->FindTable("SporadicWorkProjectTable"), SundryItemsSpec(),
             nullptr, nullptr);
}

void TXMLUnionData::ImportCostSummary() {
  ProjectRows project(*provider_, &IDataProvider::FillGCHZ, kSummaryFields, "Name");
  ImportTree(*writer_, *file_, file_->FindTable("CostTable"), SummarySpec(), &project, "Name");
}

void TXMLUnionData::ImportPrimaryMaterials() {
  ProjectRows project(*provider_, &IDataProvider::FillZYCL, kMainMaterialsFields, "Code");
  ImportFlat(*writer_, *file_, file_->FindPrimaryMaterialTable(), MainMaterialsSpec(), &project,
             "Code");
}

void TXMLUnionData::ImportResourceSummary() {
  ImportFlat(*writer_, *file_, file_->FindResourceSumTable(), ResourceSummarySpec());
}

void TXMLUnionData::ImportSuppliedMaterials() {
  ProjectRows project(*provider_, &IDataProvider::FillJGCL, kSuppliedMaterialsFields, "Name");
  ImportFlat(*writer_, *file_, file_->FindBiddingMaterialTable(), SuppliedMaterialsSpec(),
             &project, "Name");
}

void TXMLUnionData::ImportSuppliedMachines() {
  ProjectRows project(*provider_, &IDataProvider::FillJGJX, kSuppliedMachinesFields, "Name");
  ImportFlat(*writer_, *file_, file_->FindBiddingMachineTable(), SuppliedMachinesSpec(),
             &project, "Name");
}

void TXMLUnionData::ImportConcreteMixes() {
  ImportFlat(*writer_, *file_, file_->FindConcreteList(), MixesSpec());
}

void TXMLUnionData::ImportConcreteMaterials() {
  ImportFlat(*writer_, *file_, file_->FindConcreteMaterial(), MixMaterialsSpec());
}

void TXMLUnionData::ImportMachineShifts() {
  ImportFlat(*writer_, *file_, file_->FindMachineryList(), MachineShiftsSpec());
}

void TXMLUnionData::ImportMachineMaterials() {
  ImportFlat(*writer_, *file_, file_->FindMachineryMaterial(), MachineMaterialsSpec());
}

void TXMLUnionData::ImportWindPrices() {
  ImportFlat(*writer_, *file_, file_->FindEWWBBTable("WindPriceTable"), UnitPriceSpec(E::FDJ));
}

void TXMLUnionData::ImportWaterPrices() {
  ImportFlat(*writer_, *file_, file_->FindEWWBBTable("WaterPriceTable"), UnitPriceSpec(E::SDJ));
}

void TXMLUnionData::ImportPowerPrices() {
  ImportFlat(*writer_, *file_, file_->FindEWWBBTable("ElectrovalenceTable"),
             UnitPriceSpec(E::DDJ));
}

void TXMLUnionData::ImportBallastPrices() {
  ImportFlat(*writer_, *file_, file_->FindEWWBBTable("BallastPriceTable"), BallastPricesSpec());
}

void TXMLUnionData::ImportBallastProcesses() {
  ImportFlat(*writer_, *file_, file_->FindEWWBBTable("BallastListTable"),
             BallastProcessesSpec());
}

}  // namespace morvex::exchange
