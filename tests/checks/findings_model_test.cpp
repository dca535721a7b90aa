// Tests of the headless model of the result window: grouping, filter, grading, locate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/findings_model.h"

namespace morvex {
namespace {

// Feeds small hand-made rule lists and findings to the window's model and compares the outcome as
// plain values. Rules are parsed from XML in memory and findings go into a TCheckResults; from
// these SummarizeChecks derives the grade and texts, and BuildFindingsTree the group tree. Paths
// flattens a tree to strings so that grouping and order can be compared in one step, while other
// tests look at the nodes directly.
std::unique_ptr<TCheckRW> Rules(int count) {
  std::string xml = "<Config>";
  for (int i = 1; i <= count; ++i)
    xml += "<Check CheckType=\"Expression" + std::to_string(i) + "\" Name=\"N" + std::to_string(i) + "\"/>";
  return TCheckRW::LoadCheckConfigFromBytes(xml + "</Config>");
}

// The row number goes into the UID text as well as the row field, so findings of one type can be
// told apart. The new object is handed to the list and not freed here.
void AddFinding(TCheckResults& results, const std::string& key, const std::string& type, int row,
                bool mustRepear = false) {
  results.Add(key, new TCheckResult("{U" + std::to_string(row) + "}", type, row, "C", "N", "1", "2",
                                    mustRepear));
}

// The titles from the root down to each finding, "a › b › [row n]".
void Paths(const std::vector<TFindingNode>& nodes, const std::string& prefix,
           std::vector<std::string>& out) {
  // Goes depth first: a group extends the prefix, a finding ends a path. A group without findings
  // below it yields no line, so tests about removed groups must look at the tree itself.
  for (const TFindingNode& n : nodes) {
    if (n.IsFinding) {
      out.push_back(prefix + "[row " + n.Row.RowId + "]");
    } else {
      Paths(n.Children, prefix + n.Title + " › ", out);
    }
  }
}

TEST(FindingsModelTest, Grades) {
  // The grade follows the share of checks without findings: 2 of 5 with findings leaves 60 %,
  // grade 3; 1 of 4 leaves 75 %, grade 2; 1 of 10 leaves 90 %, grade 1. Exactly 80 % still counts
  // as grade 2. Without findings the grade is 0, even for an empty rule list, where there is no
  // share to compute.
  struct Case {
    int checks;
    int withFindings;
    int grade;
    const char* text;
    TGradeColor color;
    const char* left;
    const char* right;
  } cases[] = {
      {5, 2, 3, "差", TGradeColor::kRed, "chk_23.png", "chk_33.png"},
      {4, 1, 2, "良", TGradeColor::kBlue, "chk_21.png", "chk_31.png"},
      {10, 1, 1, "优", TGradeColor::kGreen, "chk_22.png", "chk_32.png"},
      {5, 1, 2, "良", TGradeColor::kBlue, "chk_21.png", "chk_31.png"},  // exactly 80 %
      {3, 0, 0, "优", TGradeColor::kBlack, "chk_11.png", "chk_32.png"},
      {0, 0, 0, "优", TGradeColor::kBlack, "chk_11.png", "chk_32.png"},
  };
  for (const Case& c : cases) {
    auto rules = Rules(c.checks);
    TCheckResults results;
    for (int i = 1; i <= c.withFindings; ++i) {
      AddFinding(results, "JZBF", "Expression" + std::to_string(i), 1);
      AddFinding(results, "GCHZ", "Expression" + std::to_string(i), 2);  // counted once
    }
    // This type matches no rule, so it must raise neither the total nor the problem count. In the
    // cases with no other findings it is the only one in the list, and the grade still stays 0.
    AddFinding(results, "JZBF", "NotARule", 3);
    const TCheckSummary s = SummarizeChecks(rules.get(), results);
    EXPECT_EQ(s.Total, c.checks);
    EXPECT_EQ(s.ProblemCount, c.withFindings);
    EXPECT_EQ(s.Grade, c.grade) << c.checks << "/" << c.withFindings;
    EXPECT_EQ(s.GradeText, c.text);
    EXPECT_EQ(s.Color, c.color);
    EXPECT_EQ(s.ResultText, std::string("你的工程检查状况为:") + c.text);
    EXPECT_EQ(s.TipsText, "检查完毕。总检查 " + std::to_string(c.checks) + " 项，其中 " +
                              std::to_string(c.withFindings) + " 项有问题。");
    EXPECT_EQ(s.LeftPicture, c.left);
    EXPECT_EQ(s.RightPicture, c.right);
  }
}

TEST(FindingsModelTest, MergedRulesCountOnce) {
  // "A" and "a" merge into one rule, which leaves 2. The finding marks one of them, so half the
  // checks are without findings.
  auto rules = TCheckRW::LoadCheckConfigFromBytes(
      "<Config><Check CheckType=\"A\"/><Check CheckType=\"a\"/><Check CheckType=\"B\"/></Config>");
  TCheckResults results;
  AddFinding(results, "JZBF", "A", 1);
  const TCheckSummary s = SummarizeChecks(rules.get(), results);
  EXPECT_EQ(s.Total, 2);
  EXPECT_EQ(s.ProblemCount, 1);
  EXPECT_EQ(s.Grade, 3);  // 50 %
}

TEST(FindingsModelTest, GroupsInTheWindowsOrder) {
  TCheckResults results;
  // Recorded out of display order on purpose: ZYCL goes in first and comes out last because the
  // groups have a fixed order, while rows 3 and 6 inside JZBF keep the order in which they were
  // added.
  AddFinding(results, "ZYCL", "Expression1", 1);
  AddFinding(results, "JZBF", "Expression1", 3);
  AddFinding(results, "FBFX", "Expression1", 4);  // no group: never shown
  AddFinding(results, "GCHZ", "Expression2", 5);
  AddFinding(results, "JZBF", "Expression2", 6);
  std::vector<std::string> paths;
  Paths(BuildFindingsTree(results), "", paths);
  const std::vector<std::string> expected = {
      "工程项目 › 工程汇总 › [row 5]",
      "工程项目 › 分部分项 › 建筑工程 › [row 3]",
      "工程项目 › 分部分项 › 建筑工程 › [row 6]",
      "工程项目 › 人材机 › 主要材料 › [row 1]",
  };
  EXPECT_EQ(paths, expected);
}

TEST(FindingsModelTest, ExactlyTheTwoPathsOfTheirGroups) {
  TCheckResults results;
  AddFinding(results, "JZBF", "E", 3);
  AddFinding(results, "ZYCL", "E", 1);
  const auto tree = BuildFindingsTree(results);
  // ASSERT is used for the sizes because the lines below index into these vectors.
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree[0].Title, "工程项目");
  ASSERT_EQ(tree[0].Children.size(), 2u);  // every empty group removed
  EXPECT_EQ(tree[0].Children[0].Title, "分部分项");
  ASSERT_EQ(tree[0].Children[0].Children.size(), 1u);
  EXPECT_EQ(tree[0].Children[0].Children[0].TableKey, "JZBF");
  EXPECT_EQ(tree[0].Children[1].Children[0].Title, "主要材料");
}

TEST(FindingsModelTest, FilterShowsOneCheckTypeOnly) {
  auto rules = Rules(2);
  TCheckResults results;
  AddFinding(results, "JZBF", "Expression1", 1);
  AddFinding(results, "JZBF", "Expression2", 2);
  std::vector<std::string> paths;
  // Items counts from 0 and the rule names from 1, so Items(1) is Expression2 and only row 2
  // passes.
  Paths(BuildFindingsTree(results, {true, rules->Items(1)}), "", paths);
  EXPECT_EQ(paths, std::vector<std::string>{"工程项目 › 分部分项 › 建筑工程 › [row 2]"});
  // A filter that is switched on but has no item matches nothing; one that is switched off ignores
  // its item and lets both findings through.
  EXPECT_TRUE(BuildFindingsTree(results, {true, nullptr}).empty());
  paths.clear();
  Paths(BuildFindingsTree(results, {false, nullptr}), "", paths);
  EXPECT_EQ(paths.size(), 2u);
}

// Taking a filter's findings from the unfiltered tree gives the tree built with the filter.
TEST(FindingsModelTest, FilteringTheWholeTreeGivesTheFilteredBuild) {
  auto rules = Rules(3);
  TCheckResults results;
  AddFinding(results, "ZYCL", "Expression1", 1);
  AddFinding(results, "JZBF", "Expression2", 2);
  AddFinding(results, "JZBF", "Expression1", 3, true);
  AddFinding(results, "JBXX", "Expression2", 4);
  // FBFX has no group, so of the four Expression1 findings this one appears on neither side of the
  // comparison, which leaves the three tables named in the first filtered case.
  AddFinding(results, "FBFX", "Expression1", 5);
  AddFinding(results, "SGJXTB", "Expression1", 6);
  const std::vector<TFindingNode> whole = BuildFindingsTree(results);
  const struct {
    const char* what;
    TFindingsFilter filter;
  } cases[] = {
      {"none", {}},
      {"first type, in three tables", {true, rules->Items(0)}},
      {"second type", {true, rules->Items(1)}},
      {"a type without findings", {true, rules->Items(2)}},
      {"an entry without an item", {true, nullptr}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FilterFindingsTree(whole, c.filter), BuildFindingsTree(results, c.filter));
  }
  EXPECT_TRUE(FilterFindingsTree({}, {true, rules->Items(0)}).empty());
}

TEST(FindingsModelTest, NoFindingsRemovesEvenTheRoot) {
  TCheckResults results;
  EXPECT_TRUE(BuildFindingsTree(results).empty());
}

TEST(FindingsModelTest, FindingRowColumnsAndLocate) {
  TCheckResults results;
  results.Add("JZBF", new TCheckResult("{UID}", "Expression1", 3, "010101", "土方开挖", "1000.6",
                                       "1000", true));
  const auto tree = BuildFindingsTree(results);
  // Only groups that hold findings remain, so index 0 at each level leads to the single row. Both
  // references point into the tree, which must stay alive while they are used.
  const TFindingNode& group = tree[0].Children[0].Children[0];
  const TFindingNode& row = group.Children[0];
  EXPECT_EQ(row.Row.UIDText, "{UID}");
  EXPECT_EQ(row.Row.CheckType, "Expression1");
  EXPECT_EQ(row.Row.RowId, "3");
  EXPECT_EQ(row.Row.Code, "010101");
  EXPECT_EQ(row.Row.Name, "土方开挖");
  EXPECT_EQ(row.Row.Value, "1000.6");
  EXPECT_EQ(row.Row.CalValue, "1000");
  // The columns are text, and a true flag is written as "-1", not "1".
  EXPECT_EQ(row.Row.MustRepear, "-1");
  EXPECT_EQ(row.Row.Module, "JZBF");
  const auto locate = LocateData(row);
  ASSERT_TRUE(locate.has_value());
  EXPECT_EQ(locate->first, "JZBF");
  EXPECT_EQ(locate->second, 3);
  // A group has no row to jump to, so it gives an empty optional, which callers must test before
  // use.
  EXPECT_FALSE(LocateData(group).has_value());
}

TEST(FindingsModelTest, CheckRowTexts) {
  TCheckConfigItem a{"A", "", "", false, "a"};
  TCheckConfigItem b{"B", "", "", false, "b"};
  TCheckResults results;
  AddFinding(results, "JZBF", "A", 1);
  // The last argument decides first: while it is false the text is the waiting one, even though a
  // finding for "A" is already in the list.
  EXPECT_EQ(CheckRowResultText(a, results, false), "待检");
  EXPECT_EQ(CheckRowResultText(a, results, true), "点击查看错误(异常)");
  EXPECT_EQ(CheckRowResultText(b, results, true), "未发现错误(异常)");
}

// The table each finding key stands for, the project window's locate table included: the
// four bill keys their bill tables, LXGZ and JRG both the sundry items.
TEST(FindingsModelTest, EachFindingKeyStandsForOneTable) {
  std::vector<std::string> tables;
  for (const std::string_view key : kFindingKeys) tables.emplace_back(FindingKeyTable(key));
  // The expected tables stand in the order of kFindingKeys, so a key added there needs its table
  // at the same position here.
  EXPECT_EQ(tables, (std::vector<std::string>{"JBXX", "FLSZ", "GCHZ", "QTXM", "LXXM", "LXXM", "JZGC",
                                              "JDGC", "JSGC", "CSXM", "ZYCL", "CJHZ", "JGCL", "JGJX",
                                              "PHB", "JXTB"}));
  // The lookup is case-sensitive and works one way: "JZGC" is a table that a key leads to, not
  // itself a key, so it gives an empty text too.
  for (const char* other : {"FBFX", "jzbf", "", "JZGC"}) EXPECT_EQ(FindingKeyTable(other), "") << other;
}

}  // namespace
}  // namespace morvex
