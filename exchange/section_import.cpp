// The 18 section importers of an exchange file. Which attribute fills which column, and
// how, comes from the exchange schema; this file walks the sections.
#include "exchange/section_import.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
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

  // Room for the values of one row, kept from row to row.
  std::span<SqlValue> Values() { return values_; }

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
  std::array<SqlValue, 64> values_;
};

namespace {

using E = ExchangeTable;
using F = FileValue;

// Hashes text keys, so that maps keyed by std::string are searched with a
// std::string_view without building a string per look-up.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

constexpr std::size_t kMaxColumns = 64;

// What a row's values depend on besides its element's attributes.
struct RowPlace {
  std::string_view position;  // the row's position in its section (F::kPosition)
  std::int32_t level = 0;     // the row's level (F::kLevel)
  std::string_view type;      // the bill row's kind (F::kType)
};

// How the rows of one table are made from elements, as the exchange schema says for
// each column after Handle, PHandle and UID: the attribute names of the row element
// (and, for a quota content, of the resource it names) and the value each column takes.
class RowBuilder {
 public:
  explicit RowBuilder(E table)
      : table_(table),
        def_(ExchangeTableDef(table)),
        names_(Collect(def_, /*resource=*/false)),
        resourceNames_(Collect(def_, true)) {
    if (def_.columns.size() > kMaxColumns) throw std::logic_error("too many columns");
    static_assert(kMaxColumns <= 64, "a row's values fit the writer's room");
    for (std::size_t i = kColumnUid + 1; i < def_.columns.size(); ++i) {
      const ColumnDef& c = def_.columns[i];
      own_[i] = ReadsOwn(c.read) ? names_.Find(c.attribute) : -1;
      resource_[i] = ReadsResource(c.read) ? resourceNames_.Find(c.attribute) : -1;
    }
  }

  const AttributeNames& names() const { return names_; }
  const AttributeNames& resourceNames() const { return resourceNames_; }

  // The position among names() of the attribute that fills `column`.
  int AttributeOf(const char* column) const {
    const int c = def_.FindColumn(column);
    if (c < 0) throw std::logic_error(std::string("no column ") + column);
    return own_[static_cast<std::size_t>(c)];
  }

  // Inserts one row for an element whose attributes are `a`; a quota content also has
  // the attributes of its resource, when the file has one.
  void Insert(RowWriter& writer, const Attributes& a, std::int32_t handle, std::int32_t parent,
              const std::optional<std::string>& uid, const RowPlace& place = {},
              const Attributes* resource = nullptr) const {
    const std::span<SqlValue> values = writer.Values();
    values[kColumnHandle] = SqlValue::Whole(handle);
    values[kColumnPHandle] = SqlValue::Whole(parent);
    values[kColumnUid] = SqlValue::Key(uid);
    for (std::size_t i = kColumnUid + 1; i < def_.columns.size(); ++i) {
      const std::string_view own = own_[i] >= 0 ? a.Get(own_[i]) : std::string_view();
      const std::string_view theirs =
          resource && resource_[i] >= 0 ? resource->Get(resource_[i]) : std::string_view();
      SqlValue& v = values[i];
      switch (def_.columns[i].read) {
        case F::kNone: v = SqlValue::Null(); break;
        case F::kText: v = SqlValue::Text(own); break;
        case F::kNumber: v = SqlValue::ReadValue(ReadNumber(own)); break;
        case F::kWhole: v = SqlValue::Whole(ReadWhole(own)); break;
        case F::kNumberOr0: v = SqlValue::ReadValue(ReadNumberOr0(own)); break;
        case F::kBoolean: v = SqlValue::Boolean(ReadBoolean(own)); break;
        case F::kPassed: v = SqlValue::Passed(own); break;
        case F::kPosition: v = SqlValue::Text(place.position); break;
        case F::kLevel: v = SqlValue::Whole(place.level); break;
        case F::kType: v = SqlValue::Text(place.type); break;
        case F::kResourceText: v = SqlValue::Text(theirs); break;
        case F::kResourceNumberOr0: v = SqlValue::ReadValue(ReadNumberOr0(theirs)); break;
        case F::kOwnOrResourceNumberOr0:
          v = SqlValue::ReadValue(ReadNumberOr0(a.Has(own_[i]) ? own : theirs));
          break;
      }
    }
    writer.Insert(table_, values.first(def_.columns.size()));
  }

 private:
  static bool ReadsOwn(F read) {
    switch (read) {
      case F::kText:
      case F::kNumber:
      case F::kWhole:
      case F::kNumberOr0:
      case F::kBoolean:
      case F::kPassed:
      case F::kLevel:
      case F::kType:
      case F::kOwnOrResourceNumberOr0: return true;
      default: return false;
    }
  }
  static bool ReadsResource(F read) {
    return read == F::kResourceText || read == F::kResourceNumberOr0 ||
           read == F::kOwnOrResourceNumberOr0;
  }
  static AttributeNames Collect(const TableDef& def, bool resource) {
    std::vector<const char*> names;
    for (std::size_t i = kColumnUid + 1; i < def.columns.size(); ++i) {
      const ColumnDef& c = def.columns[i];
      if (!(resource ? ReadsResource(c.read) : ReadsOwn(c.read))) continue;
      bool known = false;
      for (const char* n : names) known = known || SameAscii(n, c.attribute);
      if (!known) names.push_back(c.attribute);
    }
    return AttributeNames(names);
  }
  static bool SameAscii(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
      if ((*a | 0x20) != (*b | 0x20)) return false;
    return *a == *b;
  }

  E table_;
  const TableDef& def_;
  AttributeNames names_;
  AttributeNames resourceNames_;
  std::array<int, kMaxColumns> own_{};
  std::array<int, kMaxColumns> resource_{};
};

// The row makers of every table the importers fill, made once.
const RowBuilder& Builder(E table) {
  static const std::array<std::unique_ptr<RowBuilder>, kExchangeTableCount> builders = [] {
    std::array<std::unique_ptr<RowBuilder>, kExchangeTableCount> out;
    for (const TableDef& t : ExchangeTables())
      if (t.id != E::Project)
        out[static_cast<std::size_t>(t.id)] = std::make_unique<RowBuilder>(t.id);
    return out;
  }();
  return *builders[static_cast<std::size_t>(table)];
}

using FillOperation = std::int32_t (IDataProvider::*)(std::int32_t, IMemDataSet*);

// The project's rows of one table, asked of the provider, with a look-up by key
// in which each project row serves at most one file row.
class ProjectRows {
 public:
  ProjectRows(IDataProvider& provider, FillOperation fill, E table, const char* keyField) {
    for (const DataSetFieldDef& f : ProvidedDataSetFields(table))
      data_.AddField(f.name, f.type, f.size);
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

// A tree section: every element at every depth is a row; its level is its
// attribute Level when present, else its depth.
void ImportTree(RowWriter& writer, const TMXFileRW& file, pugi::xml_node section, E table,
                ProjectRows* project, const char* keyColumn) {
  if (!section) return;
  const RowBuilder& rows = Builder(table);
  const int levelIndex = rows.AttributeOf("iLevel");
  const int keyIndex = keyColumn ? rows.AttributeOf(keyColumn) : -1;
  AttributeOrder order(rows.names());
  WalkTree(section, [&](pugi::xml_node node, int depth) {
    Attributes a(order, node, file);
    RowPlace place;
    place.level = a.Has(levelIndex) ? ReadWhole(a.Get(levelIndex)) : depth;
    std::optional<std::string> uid =
        project ? project->UidFor(a.Get(keyIndex)) : std::optional<std::string>(NewGuidString());
    rows.Insert(writer, a, writer.NextHandle(), 0, uid, place);
  });
}

// A flat section: one row per child element.
void ImportFlat(RowWriter& writer, const TMXFileRW& file, pugi::xml_node section, E table,
                ProjectRows* project = nullptr, const char* keyColumn = nullptr) {
  if (!section) return;
  const RowBuilder& rows = Builder(table);
  const int keyIndex = keyColumn ? rows.AttributeOf(keyColumn) : -1;
  std::int64_t position = 0;
  AttributeOrder order(rows.names());
  for (pugi::xml_node row = FirstElement(section); row; row = NextElement(row)) {
    Attributes a(order, row, file);
    const std::string ordinal = Decimal(++position);
    std::optional<std::string> uid =
        project ? project->UidFor(a.Get(keyIndex)) : std::optional<std::string>(NewGuidString());
    RowPlace place;
    place.position = ordinal;
    rows.Insert(writer, a, writer.NextHandle(), 0, uid, place);
  }
}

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
  ProjectRows project(*provider_, &IDataProvider::FillJBXX, E::JBXX, "Variable");
  const TableDef& def = ExchangeTableDef(E::JBXX);
  const RowBuilder& rows = Builder(E::JBXX);
  const int variable = rows.AttributeOf("Variable");

  // 1. The file's rows: a matched row keeps the project key and takes the file's
  //    texts; any other row gets a new key and empty texts.
  if (pugi::xml_node section = file_->FindTable("BasicInforTable")) {
    const Attributes none(rows.names(), pugi::xml_node(), *file_);
    AttributeOrder order(rows.names());
    for (pugi::xml_node row = FirstElement(section); row; row = NextElement(row)) {
      Attributes a(order, row, *file_);
      const std::int32_t match = project.Take(a.Get(variable));
      if (match < 0)
        rows.Insert(*writer_, none, writer_->NextHandle(), 0, NewGuidString());
      else
        rows.Insert(*writer_, a, writer_->NextHandle(), 0, project.UidOf(match));
    }
  }

  // One more row of texts by column, each column's value from `text`.
  SqlValue values[kMaxColumns];
  std::vector<std::string> texts(def.columns.size());
  auto insert = [&](const std::optional<std::string>& uid,
                    const std::function<std::string(const ColumnDef&)>& text) {
    values[kColumnHandle] = SqlValue::Whole(writer_->NextHandle());
    values[kColumnPHandle] = SqlValue::Whole(0);
    values[kColumnUid] = SqlValue::Key(uid);
    for (std::size_t i = kColumnUid + 1; i < def.columns.size(); ++i) {
      texts[i] = text(def.columns[i]);
      values[i] = SqlValue::Text(std::string_view(texts[i]));
    }
    writer_->Insert(E::JBXX, std::span<const SqlValue>(values, def.columns.size()));
  };

  // 2. The total cost: the project's row "YSST_GCHZ_HJ" with the Total of the
  //    first cost item of that variable.
  MemDataSet& data = project.data();
  const std::int32_t variableField = FieldIndexOrThrow(data, "Variable");
  std::int32_t totalRow = -1;
  for (std::int32_t r = 0; r < data.RecordCount(); ++r)
    if (data.Text(r, variableField) == "YSST_GCHZ_HJ") {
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
      const std::string_view total = a.Get(1);
      const std::string content = ReadNumber(total) ? std::string(total) : std::string();
      insert(project.UidOf(totalRow), [&](const ColumnDef& c) {
        if (std::string_view(c.name) == "Content") return content;
        return data.Text(totalRow, FieldIndexOrThrow(data, c.field));
      });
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
  insert(uid, [&](const ColumnDef& c) -> std::string {
    const std::string_view name = c.name;
    if (name == "Name") return "预算软件锁号";
    if (name == "Variable") return "YSSoftCode";
    if (name == "Content") return content;
    return {};
  });
}

void TXMLUnionData::ImportBillItems() {
  ProjectRows project(*provider_, &IDataProvider::FillJZBF, E::JZBF, "Variable");
  pugi::xml_node table = file_->FindConstrucTable();
  if (!table) return;

  const RowBuilder& bills = Builder(E::JZBF);
  const RowBuilder& contents = Builder(E::JZBF_DEHL);
  const RowBuilder& charges = Builder(E::JZBF_DEQF);
  const int typeIndex = bills.AttributeOf("Type");
  const int variableIndex = bills.AttributeOf("Variable");
  const int deidIndex = bills.AttributeOf("DEID");
  const int codeIndex = contents.AttributeOf("Code");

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

  AttributeOrder billOrder(bills.names()), contentOrder(contents.names()),
      resourceOrder(contents.resourceNames()), chargeOrder(charges.names());
  WalkTree(table, [&](pugi::xml_node node, int depth) {
    Attributes a(billOrder, node, *file_);
    const bool title = Named(node, "ConstrucTitle");
    const std::string type = title ? Decimal(depth + 1) : std::string(a.Get(typeIndex));
    const std::int32_t handle = writer_->NextHandle();
    RowPlace place;
    place.type = type;
    bills.Insert(*writer_, a, handle, 0, project.UidFor(a.Get(variableIndex)), place);
    if (!Named(node, "ConstructNorm")) return;

    auto norm = lookups_->norms.find(ReadWhole(a.Get(deidIndex)));
    if (norm == lookups_->norms.end()) return;
    for (pugi::xml_node item = FirstElement(norm->second); item; item = NextElement(item)) {
      if (Named(item, "NormResourceItem")) {
        Attributes c(contentOrder, item, *file_);
        auto found = lookups_->resources.find(c.Get(codeIndex));
        std::optional<Attributes> resource;
        if (found != lookups_->resources.end())
          resource.emplace(resourceOrder, found->second, *file_);
        contents.Insert(*writer_, c, writer_->NextHandle(), handle, NewGuidString(), {},
                        resource ? &*resource : nullptr);
      } else if (Named(item, "NormRateItem")) {
        Attributes c(chargeOrder, item, *file_);
        charges.Insert(*writer_, c, writer_->NextHandle(), handle, NewGuidString());
      }
    }
  });
}

void TXMLUnionData::ImportOtherItems() {
  ProjectRows project(*provider_, &IDataProvider::FillQTXM, E::QTXM, "Name");
  ImportTree(*writer_, *file_, file_->FindTable("OtherProjectTable"), E::QTXM, &project, "Name");
}

void TXMLUnionData::ImportSporadicItems() {
  ImportTree(*writer_, *file_, file_->FindTable("SporadicWorkProjectTable"), E::LXXM, nullptr,
             nullptr);
}

void TXMLUnionData::ImportCostSummary() {
  ProjectRows project(*provider_, &IDataProvider::FillGCHZ, E::GCHZ, "Name");
  ImportTree(*writer_, *file_, file_->FindTable("CostTable"), E::GCHZ, &project, "Name");
}

void TXMLUnionData::ImportPrimaryMaterials() {
  ProjectRows project(*provider_, &IDataProvider::FillZYCL, E::ZYCL, "Code");
  ImportFlat(*writer_, *file_, file_->FindPrimaryMaterialTable(), E::ZYCL, &project, "Code");
}

void TXMLUnionData::ImportResourceSummary() {
  ImportFlat(*writer_, *file_, file_->FindResourceSumTable(), E::CJHZ);
}

void TXMLUnionData::ImportSuppliedMaterials() {
  ProjectRows project(*provider_, &IDataProvider::FillJGCL, E::JGCL, "Name");
  ImportFlat(*writer_, *file_, file_->FindBiddingMaterialTable(), E::JGCL, &project, "Name");
}

void TXMLUnionData::ImportSuppliedMachines() {
  ProjectRows project(*provider_, &IDataProvider::FillJGJX, E::JGJX, "Name");
  ImportFlat(*writer_, *file_, file_->FindBiddingMachineTable(), E::JGJX, &project, "Name");
}

void TXMLUnionData::ImportConcreteMixes() {
  ImportFlat(*writer_, *file_, file_->FindConcreteList(), E::PHB);
}

void TXMLUnionData::ImportConcreteMaterials() {
  ImportFlat(*writer_, *file_, file_->FindConcreteMaterial(), E::PHB_CL);
}

void TXMLUnionData::ImportMachineShifts() {
  ImportFlat(*writer_, *file_, file_->FindMachineryList(), E::JXTB);
}

void TXMLUnionData::ImportMachineMaterials() {
  ImportFlat(*writer_, *file_, file_->FindMachineryMaterial(), E::JXTB_CL);
}

void TXMLUnionData::ImportWindPrices() {
  ImportFlat(*writer_, *file_, file_->FindEWWBBTable("WindPriceTable"), E::FDJ);
}

void TXMLUnionData::ImportWaterPrices() {
  ImportFlat(*writer_, *file_, file_->FindEWWBBTable("WaterPriceTable"), E::SDJ);
}

void TXMLUnionData::ImportPowerPrices() {
  ImportFlat(*writer_, *file_, file_->FindEWWBBTable("ElectrovalenceTable"), E::DDJ);
}

void TXMLUnionData::ImportBallastPrices() {
  ImportFlat(*writer_, *file_, file_->FindEWWBBTable("BallastPriceTable"), E::SSL);
}

void TXMLUnionData::ImportBallastProcesses() {
  ImportFlat(*writer_, *file_, file_->FindEWWBBTable("BallastListTable"), E::SSLGX);
}

}  // namespace morvex::exchange
