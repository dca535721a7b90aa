// The designed columns of the 28 grids, made once from the key lists, and the looked-up captions.
#include "app/grid/grid_designs.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "app/grid/field_keys.h"

namespace morvex {
namespace {

// The part of a column name between "CxTLC" and "_" + field, by grid. The
// basic-information grid's columns are named one by one (kJbxxNames).
struct Prefix {
  std::string_view grid, prefix;
};
// These 27 entries and the basic-information grid make up the 28 grids. DesignedName searches by
// grid name, so the order is free, but a grid without an entry makes the first build of the
// designs throw.
constexpr std::array<Prefix, 27> kPrefixes{{
    {"DataViewflsz", "FLSZ"},      {"DataViewgchz", "Gchz"},      {"DataViewqtxm", "Qtxm"},
    {"DataViewlxxm", "Lxxm"},      {"DataViewJZ_DEHL", "JzDehl"}, {"DataViewJD_DEHL", "JdDehl"},
    {"DataViewJS_DEHL", "JsDehl"}, {"DataViewCS_DEHL", "CsDehl"}, {"DataViewJZ_DEQF", "JzDeqf"},
    {"DataViewJD_DEQF", "JdDeqf"}, {"DataViewJS_DEQF", "JsDeqf"}, {"DataViewCS_DEQF", "CsDeqf"},
    {"DataViewJZGC", "Jzgc"},      {"DataViewJDGC", "Jdgc"},      {"DataViewJSGC", "Jsgc"},
    {"DataViewCSXM", "Csxm"},      {"DataViewRcjzycl", "Zycl"},   {"DataViewRcjhz", "Cjhz"},
    {"DataViewRcjjgcl", "Jgcl"},   {"DataViewRcjjgjx", "Jgjx"},   {"DataViewRcjphb", "Phb"},
    {"DataViewRcjjxtb", "Jxtb"},   {"DataViewFDJ", "Fdj"},        {"DataViewSDJ", "Sdj"},
    {"DataViewDDJ", "Ddj"},        {"DataViewSSL", "Ssl"},        {"DataViewSSLGX", "Sslgx"},
}};

// The basic-information grid's column names, by key.
struct NamedColumn {
  std::string_view key, name;
};
constexpr std::array<NamedColumn, 9> kJbxxNames{{
    {"序号", "CxTLCXh"},
    {"项目名称", "CxTLCName"},
    {"单位", "CxTLCUnit"},
    {"内容", "CxTLCContent"},
    {"备注", "CxTLCRemark"},
    {"引用号", "CxTLCYyh"},
    {"必填项", "CxTLCBtx"},
    {"GUID", "CxTLCUID"},
    {"FlagLock", "CxTLCFlagLock"},
}};

// Designed captions that are not the key.
struct CaptionOverride {
  std::string_view grid, key, caption;
};
// Matched by grid as well as key, so the same key in another grid keeps its own text as caption.
constexpr std::array<CaptionOverride, 3> kCaptionOverrides{{
    {"DataViewjbxx", "项目名称", "名称"},
    {"DataViewflsz", "措施费上限", "措施费（上限）"},
    {"DataViewflsz", "措施费下限", "措施费（下限）"},
}};

// The captions must agree with what DesignedCaption gives for the key: "GUID" appears here as
// "UID", and the fee grid's "措施费上限" as "措施费（上限）".
constexpr std::array<LookedUpCaption, 21> kLookedUpCaptions{{
    {"DataViewJZGC", "UID", "GUID"},
    {"DataViewJZGC", "主要清单", "主要清单"},
    {"DataViewJZGC", "类别", "类别"},
    {"DataViewJDGC", "UID", "GUID"},
    {"DataViewJDGC", "主要清单", "主要清单"},
    {"DataViewJDGC", "类别", "类别"},
    {"DataViewJSGC", "UID", "GUID"},
    {"DataViewJSGC", "主要清单", "主要清单"},
    {"DataViewJSGC", "类别", "类别"},
    {"DataViewCSXM", "UID", "GUID"},
    {"DataViewCSXM", "主要清单", "主要清单"},
    {"DataViewCSXM", "类别", "类别"},
    {"DataViewRcjzycl", "UID", "GUID"},
    {"DataViewRcjzycl", "评审项", "评审项"},
    {"DataViewflsz", "费率ID", "费率ID"},
    {"DataViewflsz", "措施费（上限）", "措施费上限"},
    {"DataViewflsz", "措施费（下限）", "措施费下限"},
    {"DataViewflsz", "管理费", "管理费"},
    {"DataViewflsz", "规费", "规费"},
    {"DataViewflsz", "利润", "利润"},
    {"DataViewflsz", "税金", "税金"},
}};

// Builds the component name from the view's key list and the key. For DataViewJZGC the prefix is
// "Jzgc", so a key that binds no field gives "CxTLCJzgc_UID" and one that binds PS gives
// "CxTLCJzgc_PS".
std::string DesignedName(const DataView& view, const FieldKey& k) {
  if (view.keys == KeyListId::JBXX) {
    for (const NamedColumn& c : kJbxxNames)
      if (c.key == k.key) return std::string(c.name);
  } else {
    for (const Prefix& p : kPrefixes) {
      if (p.grid != view.grid) continue;
      const std::string name = "CxTLC" + std::string(p.prefix) + "_";
      // Tested before the empty field, because a FlagLock key that binds no field would otherwise
      // be named as the row-key column.
      if (k.key == "FlagLock") return name + "FlagLock";
      if (k.field.empty()) return name + "UID";
      return name + std::string(k.field);
    }
  }
  // Reached when a grid has no prefix or a basic-information key has no name. The exception leaves
  // DesignedColumns while its static is being made, so the next call tries to build it again.
  throw std::logic_error("no designed name for the key " + std::string(k.key) + " of " +
                         std::string(view.grid));
}

std::string DesignedCaption(std::string_view grid, const FieldKey& k) {
  // Comes before the overrides and looks at no grid name, so it holds for the basic-information
  // grid too.
  if (k.key == "GUID") return "UID";
  for (const CaptionOverride& o : kCaptionOverrides)
    if (o.grid == grid && o.key == k.key) return std::string(o.caption);
  return std::string(k.key);
}

struct Designs {
  // Indexed by the view's position in DataViews(), which therefore may list at most 28 views.
  std::array<std::vector<DesignedColumn>, 28> columns;
  Designs() {
    const std::span<const DataView> views = DataViews();
    for (std::size_t v = 0; v < views.size(); ++v)
      for (const FieldKey& k : KeyList(views[v].keys))
        columns[v].push_back({DesignedName(views[v], k), DesignedCaption(views[v].grid, k), k.key});
  }
};

}  // namespace

std::span<const DesignedColumn> DesignedColumns(std::string_view grid) {
  // Built on the first call and never changed afterwards, so the returned spans stay valid until
  // the program ends.
  static const Designs designs;
  const DataView* view = FindDataView(grid);
  if (view == nullptr) return {};
  // The distance from the first view is the index into the columns: the third view gives 2. This
  // needs FindDataView to return a pointer into the very array that DataViews() spans.
  return designs.columns[static_cast<std::size_t>(view - DataViews().data())];
}

std::span<const LookedUpCaption> LookedUpCaptions() { return kLookedUpCaptions; }

}  // namespace morvex
