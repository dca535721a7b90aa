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
#include "shared/exchange_schema.h"
#include "shared/mem_data_set.h"

namespace morvex::exchange {

// ---------------------------------------------------------------- TEXML

TEXML::TEXML() { nodes_.push_back(Node{}); }

TEXML::Element TEXML::CreateRoot(std::string_view name) {
  // Node 0 exists from the constructor on, so this only sets its name. Children and attributes
  // already there stay.
  nodes_[0].name = std::string(name);
  return 0;
}

TEXML::Element TEXML::AddSection(std::string_view name) { return AddChild(0, name); }

TEXML::Element TEXML::AddChild(Element parent, std::string_view name) {
  // A parent of kNone (-1) fails this check and gives kNone again, so a whole chain of calls below
  // a missing element does nothing instead of failing.
  if (parent < 0 || parent >= static_cast<Element>(nodes_.size())) return kNone;
  Element e = static_cast<Element>(nodes_.size());
  nodes_.push_back(Node{std::string(name), {}, {}});
  // The parent is indexed only after the push_back, which may move the nodes. For the same reason
  // elements are handed out as indexes and not as references.
  nodes_[parent].children.push_back(e);
  return e;
}

void TEXML::SetAttribute(Element element, std::string_view name, std::string_view value) {
  if (element < 0 || element >= static_cast<Element>(nodes_.size())) return;
  // A name set before keeps its position and gets the new value. WriteBillItems relies on this
  // when it overwrites "Variable". Names are compared with regard to case.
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
    // Where char is signed, the bytes of non-ASCII characters are negative and would pass for
    // control characters in the test against 0x20. The unsigned copy keeps them.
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
  // Two blanks per level, capped at 32 levels: depth 3 gives 6 blanks, depth 32 and depth 500 both
  // give 64. Without the cap the indentation of a deeply nested document would outgrow its
  // content.
  out.append(2 * std::min<std::size_t>(depth, 32), ' ');
}

}  // namespace

std::string TEXML::Bytes() const {
  std::string out = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n";
  // Depth-first with an explicit stack of (element, next child).
  std::vector<std::pair<Element, std::size_t>> stack;
  // Writes the start tag of an element. The stack holds the ancestors still open, so its size is
  // the depth. An element without children is closed at once and never pushed; one with children
  // is pushed after its tag and gets its end tag from the loop below.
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
      // The child index must advance before open() is called: open() may push onto the stack,
      // which can move its entries and leave `e` and `next` dangling. The loop therefore starts
      // over and takes the top entry anew.
      Element child = n.children[next++];
      open(child);
      continue;
    }
    std::string name = n.name;
    stack.pop_back();
    // With the element popped, the stack size is again what it was when the start tag was written,
    // so both tags line up.
    Indent(out, stack.size());
    out += "</" + name + ">\n";
  }
  // The text is converted once, as a whole, after the markup is complete.
  return ToGbk(out);
}

bool TEXML::SaveFile(const std::string& fileName) const {
  if (TrimBlanks(fileName).empty()) return false;
  // Bytes() finishes before WriteFileAtomic is entered, so an error while building the text does
  // not touch the target.
  WriteFileAtomic(fileName, Bytes());
  return true;
}

// ---------------------------------------------------------------- TExport

namespace {

// The bill's elements carry their attributes in an order of their own, not every field
// of the data set: one attribute of an item element, its name and the field it takes
// (nullptr: the field of the same name).
struct AttributeDef {
  const char* name;
  // A field name is needed only where it differs from the attribute, as in "Formulas", which is
  // filled from the field "Fomulas". Both spellings must stay: one is looked up in the data set,
  // the other goes into the file.
  const char* field = nullptr;
};
using A = AttributeDef;

constexpr A kTitleItem[] = {{"OrdCode"}, {"Code"}, {"Name"}, {"Total"}, {"Remark"}, {"Variable"}};
constexpr A kBillItemHead[] = {{"OrdCode"}, {"Code"},     {"Name"},          {"Type"},
                               {"Attr"},    {"Unit"},     {"Ratio"},         {"Formulas", "Fomulas"},
                               {"Quantity"}, {"Rate"},    {"Total"},         {"EquipmentRate"},
                               {"EquipmentTotal"}};
// Written only when HasBRate() says so. These two stand in a list of their own because they belong
// between the head and the tail, and attributes appear in the order they are set.
constexpr A kBillItemLimits[] = {{"BRate", "LimitedRate"},
                                 {"BequipmentRate", "LimitedEquipmentRate"}};
constexpr A kBillItemTail[] = {{"Material"}, {"Other"},  {"Measures"},     {"Overhead"},
                               {"Fees"},     {"Profit"}, {"LaborReserve"}, {"Materialreserve"},
                               {"Taxes"},    {"RatePrivilege"}, {"Remark"}, {"Variable"},
                               {"Mainflag"}, {"RateGroup"}, {"TechnicalTerm"}};
using FillOperation = std::int32_t (IDataProvider::*)(std::int32_t, IMemDataSet*);

// The rows of one table as the provider gives them.
class SectionData {
 public:
  SectionData(IDataProvider& provider, FillOperation fill, ExchangeTable table,
              bool emptyFloatBlank)
      : emptyFloatBlank_(emptyFloatBlank) {
    // The fields must be added before Open, and the provider fills the data set only after it.
    // Their order is also the order in which WriteAll writes attributes.
    for (const DataSetFieldDef& f : WriterDataSetFields(table))
      data_.AddField(f.name, f.type, f.size);
    data_.Open();
    (provider.*fill)(0, &data_);
  }

  std::int32_t Rows() { return data_.RecordCount(); }

  // The attribute text of field `name` in row `row`.
  std::string Value(std::int32_t row, const char* name) {
    // A name that is not a field throws here, which ends the whole export before anything is
    // saved.
    std::int32_t f = FieldIndexOrThrow(data_, name);
    bool empty = data_.IsNull(row, f);
    switch (data_.FieldKind(f)) {
      case FieldType::kText:
      case FieldType::kMemo: return data_.Text(row, f);
      case FieldType::kFloat:
        // An empty number is "" in the bill, which passes true for emptyFloatBlank, and "0" in the
        // sections written by WriteFlat and WriteByLevel.
        if (empty) return emptyFloatBlank_ ? "" : "0";
        return FormatGeneral(data_.GetFloat(row, f));
      case FieldType::kInteger:
        // Only "Level" gets a "0" when empty, matching WriteByLevel, which counts an empty level
        // as 0. Other empty whole numbers stay blank.
        if (empty) return std::string_view(name) == "Level" ? "0" : "";
        return FormatGeneral(static_cast<double>(data_.GetInteger(row, f)));
      // True is written as "-1", which ReadBoolean accepts as a non-zero number. An empty value is
      // written like false.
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
    // Starting at 2 relies on Handle and UID being the first two fields of the table's definition.
    for (std::int32_t f = 2; f < data_.FieldCount(); ++f)
      xml.SetAttribute(element, data_.FieldName(f), Value(row, data_.FieldName(f)));
  }

  MemDataSet& data() { return data_; }

 private:
  MemDataSet data_;
  bool emptyFloatBlank_;
};

// Builds one document in xml_ and saves it. ExportAll appends to that document without clearing
// it, so an object serves a single export.
class TExport {
 public:
  TExport(IDataProvider* provider, std::string fileName)
      : provider_(provider), fileName_(std::move(fileName)) {}

  // Builds and saves the whole document; an error is logged as "Build: " and
  // leaves no file.
  void ExportAll() {
    try {
      using E = ExchangeTable;
      TEXML::Element root = xml_.CreateRoot("Project");
      (void)root;
      // This section gets no content and is written as an empty element.
      xml_.AddSection("AttributeTable");
      WriteFlat(xml_.AddSection("BasicInforTable"), &IDataProvider::FillJBXX, E::JBXX,
                "BasicInforItem");
      // The sections appear in the file in the order of these calls. Each call loads its table
      // into a SectionData that is gone on return, so the rows of only one table are held at a
      // time.
      WriteBillItems(xml_.AddChild(xml_.AddSection("ConstructionTable"), "ConstrucTable"));
      WriteByLevel(xml_.AddSection("OtherProjectTable"), &IDataProvider::FillQTXM, E::QTXM,
                   "OtherProjectsItem");
      WriteByLevel(xml_.AddSection("SporadicWorkProjectTable"), &IDataProvider::FillLXXM,
                   E::LXXM, "SporadicWorkProjectTitle");
      WriteByLevel(xml_.AddSection("CostTable"), &IDataProvider::FillGCHZ, E::GCHZ, "CostItem");
      TEXML::Element resources = xml_.AddSection("ResourceTable");
      WriteFlat(xml_.AddChild(resources, "PrimaryMaterialTable"), &IDataProvider::FillZYCL,
                E::ZYCL, "PrimaryMaterialsItem");
      WriteFlat(xml_.AddChild(resources, "ResourceSumTable"), &IDataProvider::FillCJHZ, E::CJHZ,
                "ResourceSumItem");
      WriteFlat(xml_.AddChild(resources, "BiddingMaterialTable"), &IDataProvider::FillJGCL,
                E::JGCL, "BiddingMaterialsItem");
      WriteFlat(xml_.AddChild(resources, "BiddingMachineTable"), &IDataProvider::FillJGJX,
                E::JGJX, "BiddingMachineItem");
      // The items sit one element deeper than in the sections above, on the path that
      // TMXFileRW::FindConcreteList follows. ConstructionMachineryList below is nested the same
      // way for FindMachineryList.
      WriteFlat(xml_.AddChild(xml_.AddChild(resources, "ConcreteTable"), "ConcreteList"),
                &IDataProvider::FillPHB, E::PHB, "ConcreteListItem");
      WriteFlat(xml_.AddChild(xml_.AddChild(resources, "ConstructionMachineryTable"),
                              "ConstructionMachineryList"),
                &IDataProvider::FillJXTB, E::JXTB, "ConstructionMachineryListItem");
      // The five price and ballast sections share this parent, where TMXFileRW::FindEWWBBTable
      // looks for them.
      TEXML::Element ewwbb = xml_.AddChild(resources, "EWWBBTable");
      WriteFlat(xml_.AddChild(ewwbb, "WindPriceTable"), &IDataProvider::FillFDJ, E::FDJ,
                "WindPriceItem");
      WriteFlat(xml_.AddChild(ewwbb, "WaterPriceTable"), &IDataProvider::FillSDJ, E::SDJ,
                "WaterPriceItem");
      WriteFlat(xml_.AddChild(ewwbb, "ElectrovalenceTable"), &IDataProvider::FillDDJ, E::DDJ,
                "ElectrovalenceItem");
      WriteFlat(xml_.AddChild(ewwbb, "BallastPriceTable"), &IDataProvider::FillSSL, E::SSL,
                "BallastPriceItem");
      WriteFlat(xml_.AddChild(ewwbb, "BallastListTable"), &IDataProvider::FillSSLGX, E::SSLGX,
                "BallastListItem");
      // Saving comes last, so an exception from any section skips it and no partial document is
      // written.
      xml_.SaveFile(fileName_);
    } catch (const std::exception& e) {
      // The error ends here and is not passed on, so RunExportL does not log it a second time.
      WriteExchangeLog(std::string("Build: ") + e.what());
    } catch (...) {
      WriteExchangeLog("Build: 未知错误");
    }
  }

 private:
  // A flat section: one item per row, whose attributes are the fields of the data set
  // after Handle and UID, in order. The mix ratios' and machine shifts' sections are
  // their list elements, which exist even without rows.
  void WriteFlat(TEXML::Element section, FillOperation fill, ExchangeTable table,
                 const char* item) {
    SectionData rows(*provider_, fill, table, false);
    for (std::int32_t r = 0; r < rows.Rows(); ++r)
      rows.WriteAll(xml_, xml_.AddChild(section, item), r);
  }

  // Other items, sundry items and the cost summary: nested by Level on a stack
  // that holds at first only the section element.
  void WriteByLevel(TEXML::Element section, FillOperation fill, ExchangeTable table,
                    const char* item) {
    SectionData rows(*provider_, fill, table, false);
    std::int32_t levelField = FieldIndexOrThrow(rows.data(), "Level");
    // Each entry is an open element with its level; the section stays at the bottom and is never
    // popped. Levels 1, 2, 2, 1 give an item in the section, two siblings below it and a second
    // item in the section.
    std::vector<std::pair<TEXML::Element, std::int32_t>> stack{{section, 0}};
    for (std::int32_t r = 0; r < rows.Rows(); ++r) {
      std::int32_t level =
          rows.data().IsNull(r, levelField) ? 0 : rows.data().GetInteger(r, levelField);
      TEXML::Element parent = TEXML::kNone;
      if (stack.size() == 1) {
        // With nothing but the section open, the row goes directly under it whatever its level, so
        // a list may start at level 0, 1 or 3.
        parent = section;
      } else {
        std::int32_t top = stack.back().second;
        if (top < level) {
          parent = stack.back().first;
        } else if (top == level) {
          stack.pop_back();
          parent = stack.back().first;
        } else {
          // Closes elements until one of the same level is popped; the new row becomes its
          // sibling. After levels 1, 2, 3 a row of level 2 pops 3 and 2 and joins the element of
          // level 1. If no level matches, for example 2 after 1 and 3, only the section remains on
          // the stack and the parent stays kNone.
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
      rows.WriteAll(xml_, e, r);
      std::int32_t written = 0;
      // The level kept for later rows is read back from the attribute just written, so nesting
      // follows the number that stands in the file.
      TryStrToInt(xml_.Attribute(e, "Level"), written);
      stack.emplace_back(e, written);
    }
  }

  // The bill: titles of kinds 1 to 6 nested by kind, items (kind above 6) under
  // the current title.
  void WriteBillItems(TEXML::Element table) {
    SectionData rows(*provider_, &IDataProvider::FillJZBF, ExchangeTable::JZBF, true);
    std::int32_t typeField = FieldIndexOrThrow(rows.data(), "Type");
    // Indexed by kind, 1 to 6, so slot 0 stays unused. Each slot holds the latest title of its
    // kind, or kNone.
    TEXML::Element parents[7];
    for (auto& p : parents) p = TEXML::kNone;
    TEXML::Element current = TEXML::kNone;
    // Asked once before the loop, so that all items of the bill carry the same set of attributes.
    const bool limits = HasBRate();
    for (std::int32_t r = 0; r < rows.Rows(); ++r) {
      std::int32_t kind = 0;
      std::string type = rows.data().Text(r, typeField);
      // The kind is stored as text. Text that is no whole number counts as 0 and is handled like a
      // row without a kind.
      if (!TryStrToInt(TrimBlanks(type), kind)) kind = 0;
      if (kind <= 0) {
        // Items that follow such a row have no title to join and are left out until the next
        // title.
        current = TEXML::kNone;
      } else if (kind <= 6) {
        // A title of kind 3 goes under the latest title of kind 2; kind 1 goes directly under the
        // table.
        TEXML::Element parent = kind == 1 ? table : parents[kind - 1];
        TEXML::Element title = TEXML::kNone;
        if (parent != TEXML::kNone) {
          title = xml_.AddChild(parent, "ConstrucTitle");
          rows.Write(xml_, title, r, kTitleItem);
          // Must follow Write, which has just set "Variable" from the row: the fixed text replaces
          // that value and keeps its place as the last attribute.
          if (kind == 1) xml_.SetAttribute(title, "Variable", "JZBF");
        }
        // Stored even when it is kNone, so a title without a parent also drops what hangs on it.
        // With kinds 1, 3, 7 there is no title of kind 2, so the title of kind 3 is skipped and so
        // is the item.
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
      // The old file goes first, so that a failed export cannot leave it behind looking like a new
      // result. The error code form keeps a failed removal, or a file that does not exist, from
      // throwing.
      std::error_code ec;
      std::filesystem::remove(fileName, ec);
    }
    if (!push) throw Error("没有给出工程数据接口");
    // Adopt takes over a reference without adding one, so the count is raised first; the caller's
    // own reference is left alone. GetProvider's result is adopted directly, as that reference
    // already belongs to this function.
    push->AddRef();
    RefPtr<IDataPush> holdPush = RefPtr<IDataPush>::Adopt(push);
    RefPtr<IDataProvider> provider = RefPtr<IDataProvider>::Adopt(push->GetProvider());
    if (!provider) throw Error("没有取得工程数据接口");
    // Declared after the provider and the push, the exporter is destroyed before either of them is
    // released.
    TExport exporter(provider.get(), fileName);
    exporter.ExportAll();
  } catch (const std::exception& e) {
    // Logging can throw as well; the inner try keeps that from leaving the function.
    try {
      WriteExchangeLog(std::string("Build: ") + e.what());
    } catch (...) {
    }
  } catch (...) {
  }
}

}  // namespace morvex::exchange
