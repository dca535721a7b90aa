// Findings, table titles and rule names of the check report.
#include "reports/kinds/check_report.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "checks/u_CheckRW.h"
#include "checks/u_Check_Intf.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "reports/kinds/kind_fields.h"
#include "reports/runtime/report_messages.h"

namespace morvex {
namespace {

using namespace kinds;

// Lists the findings of a check run, one row each, with the title of the table and the name of the
// rule behind it. Each run mode first loads the rule files into the report's rule set and reaches
// the base class only when that succeeds. FillData then joins the findings with the fixed title
// table and the loaded rules. RunCheckReport starts all this from the check template and chooses
// between designer and preview.
const FieldSpec kFields[] = {
    Text("项目名称"), Text("检查描述"), Int("行号"),    Text("编码"),
    Text("名称"),     Text("填报值"),   Text("计算值"),
};

struct Title {
  std::string_view key, title;
};

constexpr Title kTitles[] = {
    {"JZBF", "分类分项-建筑工程"},   {"JDBF", "分类分项-机电工程"},   {"JSBF", "分类分项-金属工程"},
    {"LSBF", "措施项目"},            {"ZYCL", "工料分析-主要材料"},   {"JBXX", "基本信息"},
    {"FLSZ", "费率设置"},            {"GCHZ", "工程汇总"},            {"QTXM", "其他项目"},
    {"LXGZ", "零星项目"},            {"RCJHZ", "工料分析-人材机汇总"}, {"JGCL", "工料分析-甲供材料"},
    {"JGJX", "工料分析-甲供机械"},   {"HNTSJPHB", "工料分析-配合比"}, {"SGJXTB", "工料分析-施工机械台班"},
    // The check engine files the findings of its summary check under "JRG"; the check
    // result window titles that group so.
    {"JRG", "计日工项目"},
};

}  // namespace

// An unknown key gives an empty title, so its finding still gets a row with "项目名称" blank.
std::string CheckTableTitle(std::string_view key) {
  for (const Title& t : kTitles)
    if (t.key == key) return std::string(t.title);
  return {};
}

// The order sets precedence: NameOf stops at the first match, so a bid-side rule in "RuleSpecial"
// hides one of the same check type in "Rule". `appPath` is joined as it stands and must end with a
// separator.
std::vector<std::string> CheckRuleFiles(const std::string& appPath, bool tenderSide) {
  if (tenderSide) return {appPath + "RuleSpecial/招标/CheckConfig.XML"};
  return {appPath + "RuleSpecial/投标/CheckConfig.XML", appPath + "Rule/投标/CheckConfig.XML"};
}

// Constructor and destructor are defined here because the header only forward-declares TCheckRW,
// and unique_ptr needs the complete type to delete it.
CheckRuleSet::CheckRuleSet() = default;
CheckRuleSet::~CheckRuleSet() = default;

bool CheckRuleSet::Load(const std::vector<std::string>& files, std::string& badFile) {
  // Drops the documents of an earlier run, so running the same report again does not search them
  // twice.
  documents_.clear();
  for (const std::string& file : files) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      // A missing file is no error. It leaves a null entry, which NameOf must skip; a failed
      // existence test counts as missing too.
      documents_.push_back(nullptr);
      continue;
    }
    std::unique_ptr<TCheckRW> doc = TCheckRW::LoadCheckConfig(file);
    if (!doc) {
      badFile = file;
      return false;
    }
    documents_.push_back(std::move(doc));
  }
  return true;
}

std::string CheckRuleSet::NameOf(std::string_view checkType) const {
  for (const auto& doc : documents_) {
    if (!doc) continue;
    if (const TRuleElement* rule = doc->FindElement(checkType)) return rule->Name;
  }
  return {};
}

void FillCheckReport(const TCheckResults& findings, const CheckRuleSet& rules,
                     rpt::ReportDataSet& ds) {
  DefineFields(ds, kFields);
  for (int i = 0; i < findings.Count(); ++i) {
    const TCheckResult& r = *findings.Result(i);
    ds.append();
    // Columns are set by position, so the indexes 0 to 6 must follow the order of kFields. Moving
    // a field there means renumbering here.
    ds.setValue(0, rpt::Value(CheckTableTitle(findings.Key(i))));
    ds.setValue(1, rpt::Value(rules.NameOf(r.CheckType)));
    ds.setValue(2, rpt::Value(r.RowNumber));
    ds.setValue(3, rpt::Value(r.Code));
    ds.setValue(4, rpt::Value(r.Name));
    ds.setValue(5, rpt::Value(r.Value));
    ds.setValue(6, rpt::Value(r.CalValue));
    ds.post();
  }
}

std::string BadRuleFileMessage(const std::string& path) { return "检查规则文件[" + path + "]格式错误！"; }

bool TCheckReport::LoadRules() {
  // Without g_SetInfo the bid side's rule files are used.
  const bool tender = g_SetInfo && g_SetInfo->MakSide != 0;
  std::string bad;
  if (rules_.Load(CheckRuleFiles(g_AppPath, tender), bad)) return true;
  ShowInfoMsg(BadRuleFileMessage(bad), reportmsg::kCaptionHint);
  return false;
}

void TCheckReport::FillData() {
  const TCheckResults* findings = Findings;
  // Findings set by the caller win over those of the check manager.
  if (!findings && CheckManager) findings = &CheckManager->GetResults();
  // With neither source, the empty result still lets FillCheckReport define the fields, giving a
  // data set with columns and no rows.
  static const TCheckResults kNone;
  FillCheckReport(findings ? *findings : kNone, rules_, ClientDataSet);
}

void TCheckReport::PreviewReport(IChildD* child) {
  if (LoadRules()) TReportBase::PreviewReport(child);
}

void TCheckReport::DesignReport(IChildD* child) {
  if (LoadRules()) TReportBase::DesignReport(child);
}

void TCheckReport::ExportPdf(int index, IChildD* child) {
  if (LoadRules()) TReportBase::ExportPdf(index, child);
}

void TCheckReport::PrintReport(int index, IChildD* child) {
  if (LoadRules()) TReportBase::PrintReport(index, child);
}

void TCheckReport::PrintToPdfPrinter(int index, IChildD* child) {
  if (LoadRules()) TReportBase::PrintToPdfPrinter(index, child);
}

void RunCheckReport(IChildD* child, TMXDataBase* data) {
  const std::string templateFile = g_AppPath + "检查报表/" + "符合性检查报表.fr3";
  std::error_code error;
  // The overload with an error code returns false instead of throwing, so an unreadable path ends
  // the call quietly, like a missing template.
  if (!std::filesystem::is_regular_file(templateFile, error)) return;
  const auto report = std::make_unique<TCheckReport>();
  report->SetTemplate(templateFile, data);
  if (g_ConfigMode)
    report->DesignReport(child);
  else
    report->PreviewReport(child);
}

}  // namespace morvex
