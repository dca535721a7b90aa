// The check report: titles, rule names by side and order, findings rows, bad rule files.
#include <gtest/gtest.h>

#include <filesystem>

#include "checks/u_Check_Intf.h"
#include "reports/kinds/check_report.h"
#include "tests/reports/kinds/kinds_test_support.h"

namespace morvex {
namespace {

using kindstest::Column;
using Strings = std::vector<std::string>;

// Runs the check report on hand-made findings with the rule files of the fixture folder.
// CheckRuleFiles chooses the files for the tender or the bid side, a CheckRuleSet loads them, and
// FillCheckReport then writes one row per finding in the order of adding. The title of a row comes
// from the finding's key and the rule name from its type, so the two can be missing independently.
const std::string kRules = std::string(MORVEX_FIXTURES_DIR) + "rules/";

TEST(CheckReport, Titles) {
  const std::pair<const char*, const char*> cases[] = {
      {"JZBF", "分类分项-建筑工程"}, {"JDBF", "分类分项-机电工程"}, {"JSBF", "分类分项-金属工程"},
      {"LSBF", "措施项目"},          {"ZYCL", "工料分析-主要材料"}, {"JBXX", "基本信息"},
      {"FLSZ", "费率设置"},          {"GCHZ", "工程汇总"},          {"QTXM", "其他项目"},
      {"LXGZ", "零星项目"},          {"RCJHZ", "工料分析-人材机汇总"}, {"JGCL", "工料分析-甲供材料"},
      {"JGJX", "工料分析-甲供机械"}, {"HNTSJPHB", "工料分析-配合比"}, {"SGJXTB", "工料分析-施工机械台班"},
      {"JRG", "计日工项目"},         {"CSXM", ""},                  {"jzbf", ""},
      {"", ""},
  };
  // The key has to match in case: "JZBF" has a title and "jzbf" has none. An unknown key gives an
  // empty title, not an error.
  for (auto [key, title] : cases) EXPECT_EQ(CheckTableTitle(key), title) << key;
  for (std::string_view key : kFindingKeys) EXPECT_FALSE(CheckTableTitle(key).empty()) << key;
}

TCheckResults& Findings(TCheckResults& list, std::vector<std::pair<std::string, std::string>> entries) {
  // Line numbers run on over all entries, so the 行号 column also proves the row order.
  int row = 1;
  for (auto& [key, type] : entries)
    list.Add(key, new TCheckResult("{00000000-0000-0000-0000-000000000000}", type, row++, "C" + type,
                                   "名" + type, "填", "算", false));
  return list;
}

TEST(CheckReport, RuleNamesBySide) {
  TCheckResults findings;
  Findings(findings, {{"JZBF", "QDBM"}, {"LSBF", "Both"}, {"JRG", "CalcOnly"}, {"CSXM", "CaseType"},
                      {"GCHZ", "casetype"}, {"ZYCL", "ZBRule"}, {"JBXX", "Nothing"}});
  struct Case {
    bool tender;
    Strings names;
  };
  // The same findings are shown with the rules of each side. ZBRule is known only to the tender
  // files and the other named rules only to the bid files. "CaseType" and "casetype" give two
  // different names, so types are compared with case. A type without a rule leaves the name empty
  // but keeps its row.
  const Case cases[] = {
      {false, {"清单编码重复", "投标符合性规则", "单价计算错误", "大写规则", "小写规则", "", ""}},
      {true, {"", "", "", "", "", "招标符合性规则", ""}},
  };
  for (const Case& c : cases) {
    CheckRuleSet rules;
    std::string bad;
    ASSERT_TRUE(rules.Load(CheckRuleFiles(kRules, c.tender), bad));
    rpt::ReportDataSet ds;
    FillCheckReport(findings, rules, ds);
    EXPECT_EQ(kindstest::FieldNames(ds), (Strings{"项目名称", "检查描述", "行号", "编码", "名称", "填报值", "计算值"}));
    EXPECT_EQ(Column(ds, "检查描述"), c.names);
    EXPECT_EQ(Column(ds, "项目名称"),
              (Strings{"分类分项-建筑工程", "措施项目", "计日工项目", "", "工程汇总", "工料分析-主要材料", "基本信息"}));
    EXPECT_EQ(Column(ds, "行号"), (Strings{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(Column(ds, "编码")[0], "CQDBM");
    EXPECT_EQ(Column(ds, "名称")[0], "名QDBM");
    EXPECT_EQ(Column(ds, "填报值")[0], "填");
    EXPECT_EQ(Column(ds, "计算值")[0], "算");
  }
  EXPECT_EQ(findings.Count(), 7) << "findings are read, never changed";
}

TEST(CheckReport, NoFindingsGiveNoRowsAndMissingFilesHoldNoRules) {
  CheckRuleSet rules;
  std::string bad;
  // A file that does not exist is not an error: Load returns true and the set simply holds no
  // rules, so each lookup gives "".
  ASSERT_TRUE(rules.Load({kRules + "no-such/CheckConfig.XML"}, bad));
  TCheckResults none;
  rpt::ReportDataSet ds;
  FillCheckReport(none, rules, ds);
  EXPECT_EQ(ds.recordCount(), 0);
  EXPECT_EQ(rules.NameOf("QDBM"), "");
}

TEST(CheckReport, MalformedRuleFileIsReported) {
  CheckRuleSet rules;
  std::string bad;
  // The good file comes first to show that bad names the file that failed and not just the first
  // of the list.
  EXPECT_FALSE(rules.Load({kRules + "RuleSpecial/投标/CheckConfig.XML", kRules + "malformed.XML"}, bad));
  EXPECT_EQ(bad, kRules + "malformed.XML");
  EXPECT_EQ(BadRuleFileMessage(bad), "检查规则文件[" + kRules + "malformed.XML]格式错误！");
}

}  // namespace
}  // namespace morvex
