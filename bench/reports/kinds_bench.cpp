// The report kinds' cases: FillData, prepare and PDF export of each kind's bid template
// on the generated projects, and the table of their figures against the 1,000-row
// reference (the engine's bill drawn straight with QPainter).
#include "bench/reports/kinds_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QTextDocument>

#include "bench/reports/bill_generator.h"
#include "bench/reports/bill_reference.h"
#include "bench/reports/kinds_project_generator.h"
#include "checks/u_Check_Intf.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "platform/text/number_format.h"
#include "reports/engine/number_text.h"
#include "reports/engine/output.h"
#include "reports/kinds/basic_info_reports.h"
#include "reports/kinds/check_report.h"
#include "reports/runtime/ut_reportfactory.h"
#include "tests/support/fake_child.h"
#include "tests/support/temp_dir.h"

namespace morvex::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Which project a kind reads, and how its data arrives.
enum class Project { kTables, kJoined };
enum class Fill { kData, kNotes, kFindings };

struct KindCase {
  const char* key;
  const char* file;  // under the program folder
  Project project = Project::kTables;
  Fill fill = Fill::kData;
};

// Every registered kind with its bid template, and the check report.
constexpr KindCase kKinds[] = {
    {"JBXX", "投标报表/表2-01 工程基本信息表.fr3"},
    {"JBXXEX", "投标报表/表2-1-2 总说明.fr3", Project::kTables, Fill::kNotes},
    {"GCHZ", "投标报表/表2-03 工程项目总价表.fr3"},
    {"GCHZ_SPECIAL", "投标报表/表2-04 建筑工程汇总表.fr3"},
    {"JZGC", "投标报表/表2-05 分类分项工程量清单计价表（建筑工程）.fr3"},
    {"JDGC", "投标报表/表2-06 分类分项工程量清单计价表（机电设备及安装工程）.fr3"},
    {"JSGC", "投标报表/表2-07 分类分项工程量清单计价表（金属结构设备及安装工程）.fr3"},
    {"CSXM", "投标报表/表2-08 措施项目清单计价表.fr3"},
    {"QTXM", "投标报表/表2-09 其他项目清单计价表.fr3"},
    {"LXXM", "投标报表/表2-10 零星工作项目计价表.fr3"},
    {"GCLQD", "投标报表/表2-11 工程量清单单价组织表.fr3", Project::kJoined},
    {"GCLQDEX", "投标报表/表2-12 工程单价计算表.fr3", Project::kJoined},
    {"FDJ", "投标报表/表2-13 风单价计算表.fr3"},
    {"SDJ", "投标报表/表2-14 水单价计算表.fr3"},
    {"DDJ", "投标报表/表2-15 电单价计算表.fr3"},
    {"SSL", "投标报表/表2-16 砂石料单价计算表.fr3"},
    {"SSLGX", "投标报表/表2-17 砂石料工序单价表.fr3"},
    {"PHB", "投标报表/表2-18 混凝土配合比材料费表.fr3"},
    {"JXTB", "投标报表/表2-19 施工机械台时费汇总表.fr3"},
    {"RCJ_CJHZ", "投标报表/表2-20 人材机汇总表.fr3"},
    {"RCJ_ZYCL", "投标报表/表2-21 主要材料预算价格汇总表.fr3"},
    {"ZYCLHZ", "投标报表/表2-22 主要材料用量汇总表.fr3"},
    {"RCJ_JGCL", "投标报表/表2-23 招标人供应材料价格汇总表.fr3"},
    {"RCJ_JGJX", "投标报表/表2-24 招标人提供施工机械台时费汇总表.fr3"},
    {"ZBCLHZ", "投标报表/表2-25 招标人供应材料和机械汇总表.fr3"},
    {"JOINPSQD", "投标报表/表2-26 参与评审的清单条目表.fr3", Project::kJoined},
    {"检查报表", "检查报表/符合性检查报表.fr3", Project::kTables, Fill::kFindings},
};

// The generated projects, written with SaveAll and read back with LoadAll as the
// program opens a project; made once, on the first kind case.
struct Environment {
  testsupport::TempDir dir;
  std::unique_ptr<TMXDataBase> tables, joined;
  TCheckResults findings;
  testsupport::FakeChild child;
  std::string out;
  rpt::ReportDataSet reference;  // the engine's 1,000-row bill

  Environment() {
    InitGlobals(MORVEX_PROGRAM_DIR);
    g_ProjectDir = dir.path() + "project/";
    g_TempDir = g_ProjectDir + "Temp/";
    g_DriveRoot = dir.path();
    reports::initialise();
    tables = Written("tables.dat", [](TMXDataBase& db) { FillKindsTablesProject(db); });
    joined = Written("joined.dat", [](TMXDataBase& db) { FillKindsJoinedProject(db); });
    FillKindsFindings(findings);
    child.bidNotes = KindsNotesRtf();
    out = dir.path() + "kind.pdf";
    rpt::bench::FillBill(reference, 1000 / rpt::bench::kRowsPerPage);
  }
  ~Environment() { reports::finalise(); }

  std::unique_ptr<TMXDataBase> Written(const std::string& name, const std::function<void(TMXDataBase&)>& fill) {
    const std::string file = dir.path() + name;
    {
      TMXDataBase db(file);
      fill(db);
      db.SaveAll();
    }
    auto db = std::make_unique<TMXDataBase>(file);
    db->LoadAll();
    return db;
  }
};

std::unique_ptr<Environment>& EnvSlot() {
  static std::unique_ptr<Environment> env;
  return env;
}
Environment& Env() {
  if (!EnvSlot()) EnvSlot() = std::make_unique<Environment>();
  return *EnvSlot();
}

// One run of a kind, and the direct drawing of the reference right after it: the
// figure compares neighbours, so that the load of a shared machine weighs on both.
struct Run {
  double fill = 0, prepare = 0, exportPdf = 0, direct = 0;
  double total() const { return fill + prepare + exportPdf; }
};
struct KindResult {
  const KindCase* kind = nullptr;
  std::vector<Run> runs;
  int rows = 0, pages = 0;
};
std::vector<KindResult>& Results() {
  static std::vector<KindResult> results;
  return results;
}
std::vector<double> g_referenceEngine, g_referenceDirect;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The rows a filter of the form `Set."Field"` lets through; every row without one.
int RowsPassing(const rpt::ReportDataSet& ds, const std::string& filter) {
  if (filter.empty()) return ds.recordCount();
  const auto open = filter.find(".\""), close = filter.rfind('"');
  if (open == std::string::npos || close <= open + 2) return ds.recordCount();
  const int field = ds.fieldIndex(filter.substr(open + 2, close - open - 2));
  int n = 0;
  for (int row = 0; row < ds.recordCount(); ++row) n += field >= 0 && ds.at(row, field).toBool();
  return n;
}

// The rows the prepared report prints: the rows of every data band's data set (detail
// rows included) and the paragraphs of every rich text.
int PrintedRows(const rpt::Report& report) {
  int rows = 0;
  std::function<void(const std::vector<rpt::Band>&)> walk = [&](const std::vector<rpt::Band>& bands) {
    for (const rpt::Band& band : bands) {
      if (!band.dataset.empty())
        if (const rpt::ReportDataSet* ds = report.dataSet(band.dataset))
          rows += RowsPassing(*ds, band.filter);
      for (const rpt::ReportObject& object : band.objects)
        if (const auto* rich = std::get_if<rpt::RichTextObject>(&object); rich && rich->document)
          rows += rich->document->blockCount();
      walk(band.children);
    }
  };
  for (const rpt::PageSpec& page : report.model().pages) walk(page.bands);
  return rows;
}

// One run as the PDF mode runs it: bind and load, watermark, then (timed) the notes or
// rule files, the variables and the data, preparing and writing the PDF.
Run RunOnce(const KindCase& kind, TReportBase& report) {
  Environment& env = Env();
  report.SetTemplate(g_AppPath + kind.file, kind.project == Project::kJoined ? env.joined.get() : env.tables.get());
  report.frxReport.bindDataSet("Dataset", &report.ClientDataSet);
  report.frxReport.loadFromFile(report.FTemplateFile);
  report.DrawReportWatermark();
  const Clock::time_point t0 = Clock::now();
  switch (kind.fill) {
    case Fill::kData:
      report.SetReportVariables();
      report.FillData();
      break;
    case Fill::kNotes:
      PutNotes(report.frxReport, env.child, NotesForTemplate(report.FTemplateFile, g_AppPath, ""));
      report.SetReportVariables();
      report.FillData();
      break;
    case Fill::kFindings: {
      CheckRuleSet rules;
      std::string bad;
      if (!rules.Load(CheckRuleFiles(g_AppPath, false), bad)) throw Error(BadRuleFileMessage(bad));
      report.SetReportVariables();
      FillCheckReport(env.findings, rules, report.ClientDataSet);
      break;
    }
  }
  const Clock::time_point t1 = Clock::now();
  report.frxReport.prepare();
  const Clock::time_point t2 = Clock::now();
  rpt::ExportPdf(report.frxReport.prepared(), env.out);
  const Clock::time_point t3 = Clock::now();
  return {Ms(t1 - t0), Ms(t2 - t1), Ms(t3 - t2)};
}

void BM_Kind(benchmark::State& state, const KindCase* kind) {
  Env();
  KindResult result{kind, {}, 0, 0};
  for (auto _ : state) {
    std::unique_ptr<TReportBase> report = kind->fill == Fill::kFindings
                                              ? std::make_unique<TCheckReport>()
                                              : ReportFactory()->CreateReport(kind->key);
    Run run = RunOnce(*kind, *report);
    state.SetIterationTime(run.total() / 1000);
    const Clock::time_point start = Clock::now();
    rpt::bench::DrawDirect(Env().reference, 1000 / rpt::bench::kRowsPerPage);
    run.direct = Ms(Clock::now() - start);
    result.runs.push_back(run);
    result.rows = PrintedRows(report->frxReport);
    result.pages = static_cast<int>(report->frxReport.prepared().pages.size());
  }
  if (const char* keep = std::getenv("MORVEX_BENCH_KEEP_PDF"); keep && *keep) {
    std::error_code ec;
    std::filesystem::copy_file(Env().out, std::string(keep) + "/" + kind->key + ".pdf",
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  state.counters["rows"] = result.rows;
  state.counters["pages"] = result.pages;
  Results().push_back(std::move(result));
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string Fixed(double v, int decimals) { return rpt::FormatNumber(decimals == 1 ? "0.0" : "0.00", v); }
// `text` followed by blanks to `columns` screen columns (a CJK character takes two).
std::string Padded(const std::string& text, int columns) {
  int width = 0;
  for (unsigned char c : text) width += c < 0x80 ? 1 : (c & 0xC0) == 0xC0 ? 2 : 0;
  return text + std::string(static_cast<std::size_t>(std::max(1, columns - width)), ' ');
}
std::string Whole(int v) { return FormatGeneral(static_cast<double>(v)); }

void PrintTable() {
  if (Results().empty()) return;
  // Every registered kind must have its case.
  for (int i = 0; ReportFactory() && i < ReportFactory()->Count(); ++i) {
    const std::string key = ReportFactory()->Items(i).Key;
    if (key != "PARENT" && std::none_of(std::begin(kKinds), std::end(kKinds), [&](const KindCase& k) { return key == k.key; }))
      std::printf("warning: the kind %s has no case\n", key.c_str());
  }
  const double engine = Median(g_referenceEngine), direct = Median(g_referenceDirect);
  std::printf("\nReport kinds against the 1,000-row reference (median runs of %s, ms)\n",
              Whole(static_cast<int>(Results()[0].runs.size())).c_str());
  if (direct > 0 && engine > 0)
    std::printf("reference: engine export %s, direct QPainter %s, ratio %s (target <= 2)\n",
                Fixed(engine, 1).c_str(), Fixed(direct, 1).c_str(), Fixed(engine / direct, 2).c_str());
  std::printf("figure: (fill + prepare + export) / the direct drawing of the reference run after it,\n"
              "per 1,000 printed rows for GCLQD, GCLQDEX and JOINPSQD and for every kind that prints more\n"
              "rows than the reference's 1,000 (two tables of 1,000); the last column counts every kind\n"
              "per 1,000 printed rows\n\n");
  std::printf("%s%s%6s %6s %9s %9s %9s %9s %7s %-7s %s\n", Padded("kind", 14).c_str(), Padded("template", 56).c_str(), "rows", "pages", "fill", "prepare",
              "export", "direct", "figure", "target", "per 1,000 rows");
  for (const KindResult& r : Results()) {
    // The run of median figure, with its phases.
    // The joined kinds count per 1,000 printed rows, detail rows included; so does a kind
    // that prints more rows than the reference, so that its figure weighs the same work.
    const bool perRows = r.rows > 0 && (r.kind->project == Project::kJoined || r.rows > 1000);
    const double per = perRows ? 1000.0 / r.rows : 1.0;
    auto figureOf = [per](const Run& run) { return run.total() * per / run.direct; };
    std::vector<Run> runs = r.runs;
    std::sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) { return figureOf(a) < figureOf(b); });
    const Run& m = runs[runs.size() / 2];
    const double figure = figureOf(m);
    std::string name = r.kind->file;
    name = name.substr(name.find('/') + 1);
    name = name.substr(0, name.size() - 4);
    std::printf("%s%s%6s %6s %9s %9s %9s %9s %7s %-7s %s\n", Padded(r.kind->key, 14).c_str(), Padded(name, 56).c_str(), Whole(r.rows).c_str(),
                Whole(r.pages).c_str(),
                Fixed(m.fill, 1).c_str(), Fixed(m.prepare, 1).c_str(), Fixed(m.exportPdf, 1).c_str(),
                Fixed(m.direct, 1).c_str(), Fixed(figure, 2).c_str(), figure <= 2 ? "met" : "missed",
                r.rows > 0 ? Fixed(m.total() * 1000.0 / r.rows / m.direct, 2).c_str() : "-");
  }
}

}  // namespace

void RegisterKindCases() {
  for (const KindCase& kind : kKinds)
    benchmark::RegisterBenchmark((std::string("BM_Kind/") + kind.key).c_str(), BM_Kind, &kind)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
}

void RecordReference(bool direct, double ms) { (direct ? g_referenceDirect : g_referenceEngine).push_back(ms); }

void PrintKindsTable() {
  PrintTable();
  EnvSlot().reset();
}

}  // namespace morvex::bench
