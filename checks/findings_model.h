// What the check result window shows of a run, without any widget: the findings grouped
// by table, the grade and summary texts, and the row a finding points at.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checks/u_CheckRW.h"
#include "checks/u_Check_Intf.h"

namespace morvex {

// The texts of one finding row, one per column of the findings list.
struct TFindingRow {
  std::string UIDText;
  std::string CheckType;
  std::string RowId;       // RowNumber as decimal text
  std::string Code;
  std::string Name;
  std::string Value;
  std::string CalValue;
  std::string MustRepear;  // "-1" when the finding must be repaired, "0" otherwise
  std::string Module;      // the table key

  bool operator==(const TFindingRow&) const = default;
};

// A group row (a title, perhaps a table key, child rows) or a finding row.
struct TFindingNode {
  std::string Title;     // the group's title; empty on finding rows
  std::string TableKey;  // the table key of a table group; empty otherwise
  bool IsFinding = false;
  TFindingRow Row;       // finding rows only
  std::vector<TFindingNode> Children;

  bool operator==(const TFindingNode&) const = default;
};

// The colour of the grade label.
enum class TGradeColor { kBlack, kGreen, kBlue, kRed };

// The outcome of a run as the result window sums it up.
struct TCheckSummary {
  int Total = 0;         // the checks listed (rule items that exist)
  int ProblemCount = 0;  // the checks whose check type has at least one finding
  int Grade = 0;         // 0 none with findings, 1 above 80 % clean, 2 above 60 %, 3 else
  std::string GradeText;     // "优", "良" or "差"
  TGradeColor Color = TGradeColor::kBlack;
  std::string ResultText;    // "你的工程检查状况为:" + GradeText
  std::string TipsText;      // "检查完毕。总检查 n 项，其中 m 项有问题。" (shown green)
  std::string LeftPicture;   // file names in the folder "工程资源/"
  std::string RightPicture;
};

// The filter of the findings list: all findings, or those of one rule item's check
// type (an entry without an item shows nothing).
struct TFindingsFilter {
  bool active = false;
  const TCheckConfigItem* item = nullptr;
};

// Groups `results` in the result window's order: the root "工程项目" with its table
// groups, "分部分项" and "人材机" and theirs; findings in list order under the group of
// their key, limited by `filter`. Findings under keys without a group are left out.
// Empty groups are removed bottom-up; with no finding the result is empty (no root).
std::vector<TFindingNode> BuildFindingsTree(const TCheckResults& results,
                                            const TFindingsFilter& filter = {});

// The tree BuildFindingsTree(results, filter) gives, taken from `tree`, the tree
// BuildFindingsTree(results) gave: the finding rows the filter keeps, copied in their
// order, under copies of their groups; groups left empty are removed.
std::vector<TFindingNode> FilterFindingsTree(const std::vector<TFindingNode>& tree,
                                             const TFindingsFilter& filter);

// Sums up a run over the rule items of `config` (nullptr: no items).
TCheckSummary SummarizeChecks(const TCheckRW* config, const TCheckResults& results);

// The result text of one check row: "待检" before a run (`ran` false), then
// "点击查看错误(异常)" when a finding has the item's check type, else "未发现错误(异常)".
std::string CheckRowResultText(const TCheckConfigItem& item, const TCheckResults& results,
                               bool ran);

// The table key and row (from 1; 0 when the row text is not a number) that a finding
// row locates in the project window; nothing for a group row.
std::optional<std::pair<std::string, int>> LocateData(const TFindingNode& node);

}  // namespace morvex
