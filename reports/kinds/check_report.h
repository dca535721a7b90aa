// The check report: the findings of the last check run, each with the title of its
// table and the name of its rule from the rule files of the edition's side.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reports/engine/report_data_set.h"
#include "reports/runtime/ut_report.h"

namespace morvex {

class TCheckRW;
class TCheckResults;

// The title of a findings key ("JZBF" gives "分类分项-建筑工程", "JRG" "计日工项目");
// "" for any other key.
std::string CheckTableTitle(std::string_view key);

// The rule files a check report searches, in order: on the tender side
// "RuleSpecial/招标/CheckConfig.XML", on the bid side "RuleSpecial/投标/" and then
// "Rule/投标/".
std::vector<std::string> CheckRuleFiles(const std::string& appPath, bool tenderSide);

// The rule documents of one run, read through the check engine's rule-file loader.
class CheckRuleSet {
 public:
  CheckRuleSet();
  ~CheckRuleSet();
  CheckRuleSet(const CheckRuleSet&) = delete;
  CheckRuleSet& operator=(const CheckRuleSet&) = delete;
  // Reads the files in order. A missing file holds no rule. Returns false, with
  // `badFile` set, when a file exists but cannot be read as a rule file.
  bool Load(const std::vector<std::string>& files, std::string& badFile);
  // The "Name" of the first rule whose "CheckType" equals `checkType` exactly,
  // searching the documents in order; "" when none has one.
  std::string NameOf(std::string_view checkType) const;

 private:
  std::vector<std::unique_ptr<TCheckRW>> documents_;  // null: a missing file
};

// FillData of TCheckReport: one row per finding, in recorded order; no blank rows.
void FillCheckReport(const TCheckResults& findings, const CheckRuleSet& rules,
                     rpt::ReportDataSet& ds);

// "检查规则文件[" + path + "]格式错误！"
std::string BadRuleFileMessage(const std::string& path);

// The check report; not registered: the print-all dialog makes it for the template
// "检查报表/符合性检查报表.fr3". It reads the check manager's findings.
class TCheckReport : public TReportBase {
 public:
  void FillData() override;
  // Every run mode reads the rule files first: a rule file that cannot be read
  // shows "检查规则文件[<path>]格式错误！" (caption "提示") and the run ends without
  // a report.
  void PreviewReport(IChildD* child) override;
  void DesignReport(IChildD* child) override;
  void ExportPdf(int index, IChildD* child) override;
  void PrintReport(int index, IChildD* child) override;
  void PrintToPdfPrinter(int index, IChildD* child) override;

  // Where the findings come from; the check manager's by default.
  const TCheckResults* Findings = nullptr;

 private:
  bool LoadRules();
  CheckRuleSet rules_;
};

// The check report of the check result window's "预览": with the template g_AppPath +
// "检查报表/符合性检查报表.fr3", a TCheckReport over `data` is previewed for `child`, or opened
// in the report designer in the configuration mode; without the template nothing is shown.
// Errors pass to the caller; the report is freed on every path.
void RunCheckReport(IChildD* child, TMXDataBase* data);

}  // namespace morvex
