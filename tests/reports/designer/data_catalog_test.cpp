// Tests of the designer's data tree and the texts its entries insert.
#include <gtest/gtest.h>

#include "reports/designer/data_catalog.h"
#include "reports/engine/report.h"

namespace rpt::design {
namespace {

// Checks the catalog tree built from a report and the text each entry inserts. The first test
// binds data sets, sets variables and registers a function on one report, passes it to
// BuildCatalog, and compares the five groups by position before feeding some of their nodes to
// InsertText. The second test needs no report: it asks InsideExpression about byte offsets in
// plain strings.
std::vector<std::string> Texts(const CatalogNode& n) {
  std::vector<std::string> out;
  for (const CatalogNode& c : n.children) out.push_back(c.text);
  return out;
}

TEST(DataCatalog, TheTreeShowsWhatTheRunBound) {
  Report r;
  // The declared "xmmc" meets the later setVariable("XMMC"): names match without regard to case,
  // so the tree shows one entry, with the spelling and value that were set.
  r.loadFromBytes("<Report><Variable name=\"声明\" value=\"默认\"/><Variable name=\"xmmc\" value=\"旧\"/><Page/></Report>",
                  "t.fr3");
  ReportDataSet dehl, main;
  dehl.addField("材料名称", ReportFieldKind::kText, 50);
  main.addField("数量", ReportFieldKind::kFloat64);
  main.addField("行号", ReportFieldKind::kInt32);
  main.addField("说明", ReportFieldKind::kMemo);
  main.addField("是否", ReportFieldKind::kBool);
  // Bound ahead of "Dataset", which would come first in a sorted list, so the check below can tell
  // binding order from name order.
  r.bindDataSet("frxDatasetDehl", &dehl);
  r.bindDataSet("Dataset", &main);
  r.setVariable("XMMC", Value(std::string("某水库")));
  r.setVariable("a'b", Value(std::string("1")));
  r.addFunction("function RoundTo(value:Double;i:Integer):Variant;", "按位保留浮点数小数位位数", "",
                [](const std::vector<Value>&) { return Value(); });
  const std::vector<CatalogNode> tree = BuildCatalog(r);
  ASSERT_EQ(tree.size(), 5u);
  std::vector<std::string> groups;
  for (const CatalogNode& g : tree) groups.push_back(g.text);
  EXPECT_EQ(groups, (std::vector<std::string>{"数据集", "变量", "函数", "系统变量", "合计"}));
  EXPECT_EQ(Texts(tree[0]), (std::vector<std::string>{"frxDatasetDehl", "Dataset"})) << "in binding order";
  EXPECT_EQ(Texts(tree[0].children[1]), (std::vector<std::string>{"数量", "行号", "说明", "是否"}));
  std::vector<std::string> kinds;
  for (const CatalogNode& f : tree[0].children[1].children) kinds.push_back(f.tooltip);
  EXPECT_EQ(kinds, (std::vector<std::string>{"数值", "整数", "备注", "逻辑"}));
  EXPECT_EQ(tree[0].children[0].children[0].tooltip, "文本");
  EXPECT_EQ(Texts(tree[1]), (std::vector<std::string>{"XMMC", "a'b", "声明"})) << "set first, then declared ones";
  EXPECT_EQ(tree[1].children[0].tooltip, "某水库");
  EXPECT_EQ(Texts(tree[2]), (std::vector<std::string>{"RoundTo", "IIF", "FormatFloat", "Trim", "Copy", "Length", "Pos",
                                                      "UpperCase", "LowerCase"}));
  EXPECT_EQ(tree[2].children[0].tooltip, "按位保留浮点数小数位位数");
  EXPECT_EQ(Texts(tree[3]), (std::vector<std::string>{"Page", "TotalPages", "Date"}));
  EXPECT_EQ(Texts(tree[4]), (std::vector<std::string>{"SUM", "COUNT"}));

  // What the entries insert, wrapped in a content outside brackets, bare elsewhere.
  struct Case {
    // Refers to a node inside `tree`, which must stay alive and unchanged until the loop below is
    // done.
    const CatalogNode& entry;
    bool wrap;
    const char* text;
  } cases[] = {
      {tree[0].children[0].children[0], true, "[frxDatasetDehl.\"材料名称\"]"},
      {tree[1].children[1], false, "Var('a''b')"},
      {tree[2].children[0], true, "[RoundTo()]"},
      {tree[4].children[0], false, "SUM()"},
      {tree[3].children[0], false, "Page"},
      {tree[0], true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(InsertText(c.entry, c.wrap), c.text) << c.entry.text;
}

TEST(DataCatalog, InsideAnExpressionPart) {
  struct Case {
    const char* content;
    std::size_t pos;
    bool inside;
  } cases[] = {
      {"合计[SUM(Dataset.\"金额\")]元", 7, true}, {"合计[SUM(x)]元", 14, false}, {"[[不是]]", 3, false},
      {"[IIF(a = ']', 1, 2)]", 14, true},       {"[a]", 0, false},              {"[a]", 1, true},
      {"文字", 3, false},
  };
  // Positions count UTF-8 bytes: 合计 takes 6 and the bracket 1, so 7 is the first place inside. In
  // the IIF case the quoted ] at 10 does not close the part, so 14 is still inside; a doubled [[
  // opens none.
  for (const Case& c : cases) EXPECT_EQ(InsideExpression(c.content, c.pos), c.inside) << c.content << " @" << c.pos;
}

}  // namespace
}  // namespace rpt::design
