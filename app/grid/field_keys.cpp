// The 17 key lists, the 28 data views and the binding of a column's key to a field.
#include "app/grid/field_keys.h"

#include <array>
#include <stdexcept>
#include <string>

namespace morvex {
namespace {

// Every key of every list, list after list in KeyListId order.
// clang-format off
constexpr std::array kFieldKeys = std::to_array<FieldKey>({
    // JBXX
    {"序号", "OrdCode"}, {"项目名称", "Name"}, {"单位", "Unit"}, {"内容", "Content"},
    {"备注", "Remark"}, {"引用号", "Variable"}, {"必填项", "Btx"}, {"GUID", ""}, {"FlagLock", ""},
    // FLSZ
    {"序号", "XH"}, {"费率名称", "Name"}, {"措施费上限", "CSFS"}, {"措施费下限", "CSFX"},
    {"管理费", "GLF"}, {"规费", "GF"}, {"利润", "LR"}, {"税金", "SJ"}, {"单价优惠", "DJYH"},
    {"费率ID", "FLID"}, {"备注", "BZ"}, {"引用号", "yyh"}, {"GUID", ""}, {"FlagLock", ""},
    // GCHZ
    {"序号", "OrdCode"}, {"项目名称", "Name"}, {"单位", "Unit"}, {"合计", "Total"},
    {"备注", "Remark"}, {"引用号", "Variable"}, {"GUID", ""}, {"FlagLock", ""}, {"Level", "Level"},
    // QTXM
    {"序号", "OrdCode"}, {"项目名称", "Name"}, {"单位", "Unit"}, {"数量", "Quantity"},
    {"单价", "Price"}, {"合计", "Total"}, {"备注", "Remark"}, {"引用号", "Variable"}, {"GUID", ""},
    {"FlagLock", ""}, {"Level", "Level"},
    // LXXM (its row-key key is "UID", where the other lists say "GUID")
    {"序号", "OrdCode"}, {"项目名称", "Name"}, {"型号规格", "Spe"}, {"单位", "Unit"},
    {"数量", "Quantity"}, {"单价", "Price"}, {"合计", "Total"}, {"备注", "Remark"},
    {"引用号", "Variable"}, {"UID", ""}, {"FlagLock", ""}, {"Level", "Level"},
    // BILL ("材料费" binds Machine and "机械费" Material, as the exchange files do)
    {"序号", "OrdCode"}, {"项目编码", "Code"}, {"类别", "Type"}, {"项目名称", "Name"},
    {"项目特征", "Attr"}, {"单位", "Unit"}, {"系数", "Ratio"}, {"计算公式", "Fomulas"},
    {"数量", "Quantity"}, {"建安单价", "Rate"}, {"建安合价", "Total"},
    {"设备费单价", "EquipmentRate"}, {"设备费合价", "EquipmentTotal"}, {"人工费", "Labor"},
    {"材料费", "Machine"}, {"机械费", "Material"}, {"其他费", "Other"}, {"措施费", "Measures"},
    {"管理费", "Overhead"}, {"规费", "Fees"}, {"利润", "Profit"}, {"人工补差", "LaborReserve"},
    {"材料补差", "Materialreserve"}, {"税金", "Taxes"}, {"单价优惠", "RatePrivilege"},
    {"备注", "Remark"}, {"变量", "Variable"}, {"主要清单", "Mainflag"}, {"单价组合", "RateGroup"},
    {"定额ID", "DEID"}, {"取费类别", "RateClass"}, {"主要技术条款编码", "TechnicalTerm"},
    {"建安预算价", "LimitedRate"}, {"设备预算价", "LimitedEquipmentRate"}, {"GUID", ""},
    {"FlagLock", ""},
    // DEHL
    {"序号", "OrdCode"}, {"编码", "Code"}, {"材料名称", "Name"}, {"型号规格", "Spe"},
    {"计量单位", "Unit"}, {"单价", "Price"}, {"限价", "LimitedPrice"}, {"数量", "Quantity"},
    {"备注", "Remark"}, {"人材机类别", "ResourceType"}, {"GUID", ""}, {"FlagLock", ""},
    // DEQF
    {"序号", "OrdCode"}, {"费用名称", "Name"}, {"单位", "Unit"}, {"计算公式", "Formula"},
    {"费率", "Rate"}, {"金额", "Total"}, {"备注", "Remark"}, {"费ID", "FeeID"}, {"GUID", ""},
    {"FlagLock", ""},
    // ZYCL
    {"序号", "OrdCode"}, {"编码", "Code"}, {"材料名称", "Name"}, {"型号规格", "Spe"},
    {"计量单位", "Unit"}, {"数量", "Quantity"}, {"单价", "Price"}, {"限价", "LimitedPrice"},
    {"材料补差", "MaterialsBC"}, {"特材", "TC"}, {"备注", "Remark"}, {"评审项", "PS"},
    {"招标提供的材料", "ZBCL"}, {"参与评审的材料或设备", "PSCL"}, {"GUID", ""}, {"FlagLock", ""},
    // CJHZ
    {"序号", "OrdCode"}, {"编码", "Code"}, {"材料名称", "Name"}, {"型号规格", "Spe"},
    {"计量单位", "Unit"}, {"数量", "Quantity"}, {"单价", "Price"}, {"限价", "LimitedPrice"},
    {"材料补差", "MaterialsBC"}, {"特材", "TC"}, {"备注", "Remark"}, {"人材机类别", "ResourceType"},
    {"GUID", ""}, {"FlagLock", ""}, {"ResourceMark", "ResourceMark"},
    // JGCL
    {"序号", "OrdCode"}, {"编码", "Code"}, {"材料名称", "Name"}, {"型号规格", "Spe"},
    {"计量单位", "Unit"}, {"数量", "Quantity"}, {"供应单价", "SupplyPrice"}, {"预算价", "YSPrice"},
    {"供应条件", "SupplyCondition"}, {"特材", "TC"}, {"备注", "Remark"}, {"GUID", ""},
    {"FlagLock", ""},
    // JGJX
    {"序号", "OrdCode"}, {"编码", "Code"}, {"机械名称", "Name"}, {"型号规格", "Spe"},
    {"单位", "Unit"}, {"数量", "Quantity"}, {"单价", "Price"}, {"限价", "LimitedPrice"},
    {"备注", "Remark"}, {"GUID", ""}, {"FlagLock", ""},
    // PHB
    {"序号", "OrdCode"}, {"编码", "Code"}, {"混凝土强度", "ConcreteStrength"},
    {"水泥强度", "CementStrength"}, {"级配", "Grading"}, {"水灰比", "WaterCementRatio"},
    {"水泥", "Cement"}, {"砂", "Sand"}, {"石", "Pebble"}, {"水", "Water"}, {"掺合料", "Admixture"},
    {"外加剂", "Additive"}, {"单价", "Price"}, {"补差", "ConcreteBC"}, {"备注", "Remark"},
    {"水泥费用", "CementTotal"}, {"砂费用", "SandTotal"}, {"石费用", "PebbleTotal"},
    {"水费用", "WaterTotal"}, {"掺合料费用", "AdmixtureTotal"}, {"外加剂费用", "AdditiveTotal"},
    {"GUID", ""}, {"FlagLock", ""},
    // JXTB
    {"序号", "OrdCode"}, {"编码", "Code"}, {"机械名称", "Name"}, {"型号规格", "Spe"},
    {"一类费用", "FirstKindCost"}, {"人工", "Labour"}, {"汽油", "Gasoline"}, {"柴油", "Diesel"},
    {"电", "Electricity"}, {"风", "Wind"}, {"水", "Water"}, {"煤", "Coal"}, {"木柴", "Firewood"},
    {"二类费用", "SecondKindCost"}, {"合计", "Total"}, {"补差", "MachineBC"}, {"备注", "Remark"},
    {"人工费用", "LabourTotal"}, {"汽油费用", "GasolineTotal"}, {"柴油费用", "DieselTotal"},
    {"电费用", "ElectricityTotal"}, {"风费用", "WindTotal"}, {"水费用", "WaterTotal"},
    {"煤费用", "CoalTotal"}, {"木柴费用", "FirewoodTotal"}, {"GUID", ""}, {"FlagLock", ""},
    // FSD
    {"序号", "Code"}, {"名称", "Name"}, {"单位", "Unit"}, {"计算公式", "Fomulas"},
    {"合计", "Total"}, {"备注", "Remark"}, {"GUID", ""}, {"FlagLock", ""},
    // SSL
    {"序号", "Code"}, {"名称", "Name"}, {"单位", "Unit"}, {"计算公式", "Fomulas"},
    {"单价", "Price"}, {"系数", "Ratio"}, {"合计", "Total"}, {"备注", "Remark"}, {"GUID", ""},
    {"FlagLock", ""},
    // SSLGX
    {"序号", "Code"}, {"名称", "Name"}, {"单价组成", "Fomulas"}, {"单价", "Price"}, {"GUID", ""},
    {"FlagLock", ""},
});
// clang-format on

// The length and record layout of each list, in KeyListId order.
struct KeyListShape {
  // Repeats the entry's own index. Lookups go by index, so this value is there for
  // KeyListsAreSound to prove that the table follows the enum's order.
  KeyListId id;
  // Counts every key of the list, the two without a field included: JBXX has 9 keys, of which 7
  // bind a field. It also fixes where each later list starts in kFieldKeys.
  int count;
  // Points to the layout that the list's field names are looked up in. Several lists may share
  // one, as GCHZ, QTXM and LXXM do.
  const RecordLayout* layout;
};
// Indexed by the numeric value of KeyListId. Adding or removing a key in kFieldKeys means changing
// the count here too, because the lists are cut out of one flat array by these lengths alone;
// otherwise the static_assert below stops the build.
constexpr std::array<KeyListShape, kKeyListCount> kKeyLists{{
    {KeyListId::JBXX, 9, &kTJBXXRecordLayout},
    {KeyListId::FLSZ, 14, &kTFeeCalRecordLayout},
    {KeyListId::GCHZ, 9, &kTOOUnitRecordLayout},
    {KeyListId::QTXM, 11, &kTOOUnitRecordLayout},
    {KeyListId::LXXM, 12, &kTOOUnitRecordLayout},
    {KeyListId::BILL, 36, &kTFBFXRecordLayout},
    {KeyListId::DEHL, 12, &kTDEHLRecordLayout},
    {KeyListId::DEQF, 10, &kTDEQFRecordLayout},
    {KeyListId::ZYCL, 16, &kTRCJUnitRecordLayout},
    {KeyListId::CJHZ, 15, &kTRCJUnitRecordLayout},
    {KeyListId::JGCL, 13, &kTRCJUnitRecordLayout},
    {KeyListId::JGJX, 11, &kTRCJUnitRecordLayout},
    {KeyListId::PHB, 23, &kTPHBRecordLayout},
    {KeyListId::JXTB, 27, &kTConstructRecordLayout},
    {KeyListId::FSD, 8, &kTFSDRecordLayout},
    {KeyListId::SSL, 10, &kTSSLRecordLayout},
    {KeyListId::SSLGX, 6, &kTSSLGXRecordLayout},
}};

// Adds up the lengths of the lists in front of `list`: for GCHZ (2) that is 9 + 14 = 23. Given
// kKeyListCount it returns the total of all lengths, which KeyListsAreSound uses.
constexpr int FirstKeyOf(int list) {
  int first = 0;
  for (int i = 0; i < list; ++i) first += kKeyLists[static_cast<std::size_t>(i)].count;
  return first;
}

// Cuts one list out of the flat array without copying: LXXM (4) starts at 43 and has 12 keys. The
// span refers to static data, so callers may keep it. `list` must be 0 to 16, as nothing here
// checks it.
constexpr std::span<const FieldKey> KeysOf(int list) {
  return std::span<const FieldKey>(kFieldKeys)
      .subspan(static_cast<std::size_t>(FirstKeyOf(list)),
               static_cast<std::size_t>(kKeyLists[static_cast<std::size_t>(list)].count));
}

// Usable at compile time, so that KeyListsAreSound can check the field names. The comparison is
// case-sensitive: "Materialreserve" must be spelled in the layout just as it is in the key list.
constexpr bool HasFieldExactly(const RecordLayout& layout, std::string_view name) {
  for (const FieldDesc& f : layout.fields)
    if (f.name == name) return true;
  return false;
}

// Returns the address of the descriptor inside the layout itself, which the slots then keep. The
// result lives as long as the layout does.
const FieldDesc* FindFieldExactly(const RecordLayout& layout, std::string_view name) {
  for (const FieldDesc& f : layout.fields)
    if (f.name == name) return &f;
  // Not reached for a name taken from a list and looked up in that list's layout, since the
  // static_assert below has proved that each such name exists.
  return nullptr;
}

// The rules the binding and the designed columns rely on, checked on the tables above:
// every key a list has once; every field a key names is a field of the list's layout
// (by its exact name) and is bound by one key only; each list has at most 100 keys,
// one row-key key ("GUID" or "UID") and one "FlagLock" key, the only keys without a field.
constexpr bool KeyListsAreSound() {
  // The lengths must use up the flat array exactly. A key added without raising its list's count
  // would otherwise shift the start of every later list.
  if (FirstKeyOf(kKeyListCount) != static_cast<int>(kFieldKeys.size())) return false;
  for (int list = 0; list < kKeyListCount; ++list) {
    // Entry and enum value must agree, because KeyList and FieldPositions turn a KeyListId
    // straight into an index.
    if (static_cast<int>(kKeyLists[static_cast<std::size_t>(list)].id) != list) return false;
    const std::span<const FieldKey> keys = KeysOf(list);
    // Valid column positions are 0 to 99 and kUnbound is 100, so a list of up to 100 keys can give
    // each key a column of its own.
    if (keys.size() > 100) return false;
    int rowKeys = 0, flagLocks = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Comparing with the earlier keys only still covers each pair once. This also catches a
      // wrong boundary that keeps the total: with 10 keys for JBXX and 13 for FLSZ, the first list
      // would hold "序号" twice.
      for (std::size_t j = 0; j < i; ++j) {
        // BindColumn stops at the first equal key, so a second one could never be bound.
        if (keys[j].key == keys[i].key) return false;
        // Two keys for one field would make two slots for it, and PositionOf would see only the
        // first. Empty names are exempt, because the row-key and FlagLock keys both have one.
        if (!keys[i].field.empty() && keys[j].field == keys[i].field) return false;
      }
      // Both spellings count as the row key, since LXXM says "UID" where the other lists say
      // "GUID".
      const bool rowKey = keys[i].key == "GUID" || keys[i].key == "UID";
      const bool flagLock = keys[i].key == "FlagLock";
      rowKeys += rowKey;
      flagLocks += flagLock;
      // Works in both directions: an ordinary key without a field fails, and so does a row-key or
      // FlagLock key that names one.
      if (keys[i].field.empty() != (rowKey || flagLock)) return false;
      // Guarantees that the FieldPositions constructor gets a descriptor for each slot, so
      // PositionOf may use `field` without a null test.
      if (!keys[i].field.empty() &&
          !HasFieldExactly(*kKeyLists[static_cast<std::size_t>(list)].layout, keys[i].field))
        return false;
    }
    // The counters start anew for each list, so one list cannot make up for a key that another
    // lacks.
    if (rowKeys != 1 || flagLocks != 1) return false;
  }
  return true;
}
// Evaluated while compiling: a broken table stops the build, and the code below can rely on these
// rules without testing them at run time.
static_assert(KeyListsAreSound(), "the key lists break a rule of the binding");

// Several views may share a key list, as the four bill grids share BILL, but each grid name occurs
// once. The layout is stored again beside the key list so that a view can be used without going
// through kKeyLists; the check below keeps the two in step.
constexpr std::array<DataView, 28> kDataViews{{
    {"DataViewjbxx", KeyListId::JBXX, &kTJBXXRecordLayout, "基本信息"},
    {"DataViewflsz", KeyListId::FLSZ, &kTFeeCalRecordLayout, "费率设置"},
    {"DataViewgchz", KeyListId::GCHZ, &kTOOUnitRecordLayout, "工程汇总"},
    {"DataViewqtxm", KeyListId::QTXM, &kTOOUnitRecordLayout, "其他项目"},
    {"DataViewlxxm", KeyListId::LXXM, &kTOOUnitRecordLayout, "零星工作"},
    {"DataViewJZ_DEHL", KeyListId::DEHL, &kTDEHLRecordLayout, "建筑工程-定额含量"},
    {"DataViewJD_DEHL", KeyListId::DEHL, &kTDEHLRecordLayout, "机电设备及安装工程-定额含量"},
    {"DataViewJS_DEHL", KeyListId::DEHL, &kTDEHLRecordLayout, "金属结构及安装工程-定额含量"},
    {"DataViewCS_DEHL", KeyListId::DEHL, &kTDEHLRecordLayout, "措施项目-定额含量"},
    {"DataViewJZ_DEQF", KeyListId::DEQF, &kTDEQFRecordLayout, "建筑工程-定额取费"},
    {"DataViewJD_DEQF", KeyListId::DEQF, &kTDEQFRecordLayout, "机电设备及安装工程-定额取费"},
    {"DataViewJS_DEQF", KeyListId::DEQF, &kTDEQFRecordLayout, "金属结构及安装工程-定额取费"},
    {"DataViewCS_DEQF", KeyListId::DEQF, &kTDEQFRecordLayout, "措施项目-定额取费"},
    {"DataViewJZGC", KeyListId::BILL, &kTFBFXRecordLayout, "建筑工程"},
    {"DataViewJDGC", KeyListId::BILL, &kTFBFXRecordLayout, "机电设备及安装工程"},
    {"DataViewJSGC", KeyListId::BILL, &kTFBFXRecordLayout, "金属结构及安装工程"},
    {"DataViewCSXM", KeyListId::BILL, &kTFBFXRecordLayout, "措施项目"},
    {"DataViewRcjzycl", KeyListId::ZYCL, &kTRCJUnitRecordLayout, "主要材料"},
    {"DataViewRcjhz", KeyListId::CJHZ, &kTRCJUnitRecordLayout, "人材机汇总"},
    {"DataViewRcjjgcl", KeyListId::JGCL, &kTRCJUnitRecordLayout, "甲供材料"},
    {"DataViewRcjjgjx", KeyListId::JGJX, &kTRCJUnitRecordLayout, "甲供机械"},
    {"DataViewRcjphb", KeyListId::PHB, &kTPHBRecordLayout, "混凝土砂浆配合比"},
    {"DataViewRcjjxtb", KeyListId::JXTB, &kTConstructRecordLayout, "施工机械台班"},
    {"DataViewFDJ", KeyListId::FSD, &kTFSDRecordLayout, "风单价"},
    {"DataViewSDJ", KeyListId::FSD, &kTFSDRecordLayout, "水单价"},
    {"DataViewDDJ", KeyListId::FSD, &kTFSDRecordLayout, "电单价"},
    {"DataViewSSL", KeyListId::SSL, &kTSSLRecordLayout, "砂石料"},
    {"DataViewSSLGX", KeyListId::SSLGX, &kTSSLGXRecordLayout, "砂石料工序"},
}};

// Relies on KeyListsAreSound having shown that an enum value is the right index into kKeyLists.
constexpr bool DataViewsAreSound() {
  for (std::size_t i = 0; i < kDataViews.size(); ++i) {
    const DataView& v = kDataViews[i];
    // A view with another layout than its key list's would describe records by one layout while
    // its slots hold descriptors of another.
    if (v.layout != kKeyLists[static_cast<std::size_t>(v.keys)].layout) return false;
    // FindDataView returns the first match, so a second view with the same name could never be
    // found.
    for (std::size_t j = 0; j < i; ++j)
      if (kDataViews[j].grid == v.grid) return false;
  }
  return true;
}
static_assert(DataViewsAreSound(), "a data view's layout is not its key list's, or a name repeats");

}  // namespace

std::span<const FieldKey> KeyList(KeyListId id) { return KeysOf(static_cast<int>(id)); }

std::span<const DataView> DataViews() { return kDataViews; }

// The result points into the static table, so it stays valid and two lookups of one name give the
// same address.
const DataView* FindDataView(std::string_view grid) {
  for (const DataView& v : kDataViews)
    if (v.grid == grid) return &v;
  return nullptr;
}

// Makes one slot per key that has a field, 34 for the 36 keys of BILL, each without a column at
// first. The layout is taken from the parameter, and the slots' texts and descriptors refer to
// static tables, so copying the object is harmless.
FieldPositions::FieldPositions(KeyListId keys)
    : keys_(keys), layout_(kKeyLists[static_cast<std::size_t>(keys)].layout) {
  for (const FieldKey& k : KeyList(keys))
    if (!k.field.empty()) slots_.push_back({k.key, FindFieldExactly(*layout_, k.field)});
}

// Expects the layout's field name, such as "CSFS", not the key "措施费上限". The stored value comes
// back unfiltered, so test it with IsValidPosition before using it as a column.
int FieldPositions::PositionOf(std::string_view field) const {
  for (const FieldSlot& s : slots_)
    if (s.field->name == field) return s.position;
  return kUnbound;
}

// Resets the positions only; the slots, their keys and their descriptors stay, so binding can
// start again at once.
void FieldPositions::UnbindAll() {
  for (FieldSlot& s : slots_) s.position = kUnbound;
}

// Called once per column, after UnbindAll when settings are applied again. With "单位" bound at 2
// and then at 5, the slot ends at 5, so the order of the calls decides between columns that share
// a key.
void BindColumn(std::string_view view, std::string_view key, int position,
                FieldPositions& binding) {
  const DataView* v = FindDataView(view);
  // Comes before the key list test, so an unknown grid name is ignored whatever `binding` was made
  // for.
  if (v == nullptr) return;
  // Compares key lists, not grids: positions made for BILL are accepted for each of the four bill
  // grids, but not for a DEHL grid.
  if (v->keys != binding.Keys())
    throw std::logic_error("BindColumn: the column positions of another key list given for " +
                           std::string(view));
  // The slots are the list's field-binding keys in list order: the first equal key wins.
  for (FieldSlot& s : binding.Slots()) {
    // Only keys with a field have slots, so "GUID", "UID" and "FlagLock" match nothing here and
    // the loop ends without a change.
    if (s.key == key) {
      s.position = position;
      return;
    }
  }
}

}  // namespace morvex
