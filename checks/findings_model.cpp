// Grouping, grading and locating findings for the result window.
#include "checks/findings_model.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "platform/text/number_format.h"

namespace morvex {
namespace {

// The groups of the findings list in display order; `parent` is the index of the
// enclosing group (-1 for the root).
struct GroupDef {
  std::string_view title;
  // Matched against the result keys; an empty key marks a group that holds only sub-groups.
  std::string_view key;
  int parent;
};

// Parent numbers are positions in this array, so inserting a row means renumbering the parents
// that point past it. Each parent stands before its children, and the root must stay at index 0,
// where BuildFindingsTree starts.
constexpr GroupDef kGroups[] = {
    {"工程项目", "", -1},                 // 0
    {"基本信息", "JBXX", 0},
    {"费率设置", "FLSZ", 0},
    {"工程汇总", "GCHZ", 0},
    {"其他项目", "QTXM", 0},
    {"零星工作项目", "LXGZ", 0},
    {"计日工项目", "JRG", 0},
    {"分部分项", "", 0},                  // 7
    {"建筑工程", "JZBF", 7},
    {"机电设备及安装工程", "JDBF", 7},
    {"金属结构及安装工程", "JSBF", 7},
    {"措施项目", "LSBF", 7},
    {"人材机", "", 0},                    // 12
    {"主要材料", "ZYCL", 12},
    {"人材机汇总", "RCJHZ", 12},
    {"甲供材料", "JGCL", 12},
    {"甲供机械", "JGJX", 12},
    {"混凝土砂浆配合比", "HNTSJPHB", 12},
    {"施工机械台班", "SGJXTB", 12},
};

std::string IntText(int n) { return FormatGeneral(static_cast<double>(n)); }

// The values are passed by position and must keep the order TFindingRow expects.
TFindingRow RowOf(const std::string& key, const TCheckResult& r) {
  return {r.UIDText, r.CheckType, IntText(r.RowNumber), r.Code, r.Name,
          r.Value,   r.CalValue,  r.MustRepear ? "-1" : "0", key};
}

// Builds the node of group `index` with its sub-groups; false when it stays empty.
bool BuildGroup(int index, const TCheckResults& results, const TFindingsFilter& filter,
                TFindingNode& node) {
  const GroupDef& def = kGroups[index];
  node.Title = std::string(def.title);
  node.TableKey = std::string(def.key);
  if (!def.key.empty()) {
    for (int i = 0; i < results.Count(); ++i) {
      // The match is exact, so a finding whose key belongs to no group appears nowhere in the
      // tree.
      if (results.Key(i) != def.key) continue;
      const TCheckResult& r = *results.Result(i);
      // An active filter without an item keeps no finding at all, which leaves the tree empty.
      if (filter.active && (filter.item == nullptr || r.CheckType != filter.item->CheckType))
        continue;
      TFindingNode finding;
      finding.IsFinding = true;
      finding.Row = RowOf(results.Key(i), r);
      node.Children.push_back(std::move(finding));
    }
  }
  // Sub-groups are added after the group's own findings, in array order. A "JDBF" finding is
  // reached from index 0 through 7 to its own group, and a branch that returns false is dropped.
  for (int child = 0; child < static_cast<int>(std::size(kGroups)); ++child) {
    if (kGroups[child].parent != index) continue;
    TFindingNode sub;
    if (BuildGroup(child, results, filter, sub)) node.Children.push_back(std::move(sub));
  }
  return !node.Children.empty();
}

// Copies into `to` the group `from` with the findings that `filter` (active) keeps; false
// when nothing is kept.
bool FilterGroup(const TFindingNode& from, const TFindingsFilter& filter, TFindingNode& to) {
  to.Title = from.Title;
  to.TableKey = from.TableKey;
  // Groups always pass here, because whether they hold anything is known only after the recursive
  // call; the reserved size is therefore an upper limit.
  const auto kept = [&](const TFindingNode& child) {
    return !child.IsFinding ||
           (filter.item != nullptr && child.Row.CheckType == filter.item->CheckType);
  };
  to.Children.reserve(
      static_cast<std::size_t>(std::count_if(from.Children.begin(), from.Children.end(), kept)));
  for (const TFindingNode& child : from.Children) {
    if (!kept(child)) continue;
    if (child.IsFinding) {
      to.Children.push_back(child);
      continue;
    }
    TFindingNode sub;
    if (FilterGroup(child, filter, sub)) to.Children.push_back(std::move(sub));
  }
  return !to.Children.empty();
}

}  // namespace

// Works from a tree already built, so changing the filter does not need the check results again.
// Findings filtered out of the given tree earlier cannot come back, so pass the unfiltered one.
std::vector<TFindingNode> FilterFindingsTree(const std::vector<TFindingNode>& tree,
                                             const TFindingsFilter& filter) {
  if (!filter.active) return tree;
  std::vector<TFindingNode> roots;
  for (const TFindingNode& root : tree) {
    TFindingNode kept;
    if (FilterGroup(root, filter, kept)) roots.push_back(std::move(kept));
  }
  return roots;
}

std::vector<TFindingNode> BuildFindingsTree(const TCheckResults& results,
                                            const TFindingsFilter& filter) {
  std::vector<TFindingNode> roots;
  TFindingNode root;
  // Without findings the result is an empty vector, not a lone root.
  if (BuildGroup(0, results, filter, root)) roots.push_back(std::move(root));
  return roots;
}

TCheckSummary SummarizeChecks(const TCheckRW* config, const TCheckResults& results) {
  // Collecting the types once makes each configured check a single set lookup instead of a scan of
  // all results.
  std::unordered_set<std::string> typesFound;
  for (int i = 0; i < results.Count(); ++i) typesFound.insert(results.Result(i)->CheckType);

  TCheckSummary s;
  if (config != nullptr) {
    for (int i = 0; i < config->Count(); ++i) {
      const TCheckConfigItem* item = config->Items(i);
      if (item == nullptr) continue;
      ++s.Total;
      // Counts configured checks, not findings: three findings of one type add one problem for its
      // item, and a type missing from the configuration adds none.
      if (typesFound.count(item->CheckType) != 0) ++s.ProblemCount;
    }
  }
  // Also covers a missing or empty configuration, so Total is above 0 wherever the division below
  // runs.
  if (s.ProblemCount == 0) {
    s.Grade = 0;
  } else {
    const double p = static_cast<double>(s.Total - s.ProblemCount) * 100.0 / s.Total;
    // Both limits are strict. With 20 checks, 3 problems give 85 and grade 1, 4 give exactly 80
    // and grade 2, and 8 give exactly 60 and grade 3.
    s.Grade = p > 80 ? 1 : (p > 60 ? 2 : 3);
  }
  struct GradeDef {
    std::string_view text;
    TGradeColor color;
    std::string_view left, right;
  };
  // Indexed by Grade, so the order matters. Grades 0 and 1 share their text and differ in colour
  // and left picture.
  static constexpr GradeDef kGrades[] = {
      {"优", TGradeColor::kBlack, "chk_11.png", "chk_32.png"},
      {"优", TGradeColor::kGreen, "chk_22.png", "chk_32.png"},
      {"良", TGradeColor::kBlue, "chk_21.png", "chk_31.png"},
      {"差", TGradeColor::kRed, "chk_23.png", "chk_33.png"},
  };
  const GradeDef& g = kGrades[s.Grade];
  s.GradeText = std::string(g.text);
  s.Color = g.color;
  s.ResultText = "你的工程检查状况为:" + s.GradeText;
  s.TipsText = "检查完毕。总检查 " + IntText(s.Total) + " 项，其中 " + IntText(s.ProblemCount) +
               " 项有问题。";
  s.LeftPicture = std::string(g.left);
  s.RightPicture = std::string(g.right);
  return s;
}

std::string CheckRowResultText(const TCheckConfigItem& item, const TCheckResults& results,
                               bool ran) {
  // Tested first, so results still held from before do not show for a check that has not run.
  if (!ran) return "待检";
  for (int i = 0; i < results.Count(); ++i)
    if (results.Result(i)->CheckType == item.CheckType) return "点击查看错误(异常)";
  return "未发现错误(异常)";
}

std::optional<std::pair<std::string, int>> LocateData(const TFindingNode& node) {
  if (!node.IsFinding) return std::nullopt;
  std::int32_t row = 0;
  // Row text that is not a number still gives a location, with the module and row 0.
  if (!TryStrToInt(node.Row.RowId, row)) row = 0;
  return std::make_pair(node.Row.Module, static_cast<int>(row));
}

}  // namespace morvex
