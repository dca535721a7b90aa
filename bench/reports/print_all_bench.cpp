// The report list's export of every shipped bid report into one bookmarked file against
// the same reports exported one by one, over a project of 10,000 bill items; and, with
// --memory, the peak memory of each single export and of the export into one file, each
// in a process of its own.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/child_memory.h"
#include "bench/reports/kinds_project_generator.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "app/ui/fonts.h"
#include "reports/print_all/print_all.h"
#include "reports/runtime/part_files.h"
#include "reports/runtime/u_PelorinPdfOperateHelper.h"
#include "shared/pelorin_pdf_operate.h"
#include "reports/runtime/ut_reportfactory.h"
#include "tests/support/fake_child.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace morvex::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBillRows = 2500;   // in each of the four bill tables
constexpr int kOtherRows = 1000;  // in every other table
constexpr int kParagraphs = 1000;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A person that answers nothing and notes when each progress text was shown.
class TimingUi : public testsupport::ScriptedUi {
 public:
  std::map<std::string, Clock::time_point> shown;
  void SetProgressText(const std::string& text) override {
    shown[text] = Clock::now();
    ScriptedUi::SetProgressText(text);
  }
};

// The program folder (the shipped bid templates, the real library, "IsOutPDF" 1) and
// the project file, written once; each process then starts the runtime over them.
void WriteProgramFolder(const std::string& root) {
  const std::string app = root + "app/";
  fs::create_directories(app);
  fs::copy(std::string(MORVEX_PROGRAM_DIR) + "投标报表", app + "投标报表", fs::copy_options::recursive);
  fs::copy_file(std::string(MORVEX_PROGRAM_DIR) + PELORIN_PDF_OPERATE_FILE, app + PELORIN_PDF_OPERATE_FILE);
  std::ofstream(app + "Config.ini") << "[Other]\r\nIsOutPDF=1\r\n";
  InitGlobals(app);
  TMXDataBase db(root + "project.dat");
  FillKindsTablesProject(db, kOtherRows, kBillRows);
  db.SaveAll();
}

// The runtime started over the program folder of `root`, the project loaded from its
// file, and the report list over both.
struct Session {
  TimingUi ui;
  testsupport::FakeChild child;
  std::unique_ptr<TMXDataBase> db;
  std::unique_ptr<TPrintReport> dialog;
  std::string out;

  explicit Session(const std::string& root) {
    InitGlobals(root + "app/");
    LoadIniSettings();
    g_ProjectDir = root + "project/";
    g_TempDir = g_ProjectDir + "Temp/";
    g_DriveRoot = root + "drive/";
    fs::create_directories(g_TempDir);
    InstallUi(&ui);
    reports::initialise();
    db = std::make_unique<TMXDataBase>(root + "project.dat");
    db->LoadAll();
    child.bidNotes = KindsNotesRtf(kParagraphs);
    dialog = std::make_unique<TPrintReport>(&child, db.get(), 0, ui);
    dialog->FormShow();
    out = root + "全部.PDF";
  }
  ~Session() {
    dialog.reset();
    reports::finalise();
    InstallUi(nullptr);
  }
  const std::vector<std::string>& Items() const { return dialog->List(ReportPage::kBid).items; }
  // The ticked reports exported into `out`; false when the export said anything but
  // success.
  bool ExportAll() {
    ui.ClearCalls();
    dialog->ExportReportsToPdf(out, static_cast<int>(Items().size()));
    const auto boxes = ui.Messages();
    return boxes.size() == 1 && boxes[0] == "PDF文件导出成功！";
  }
};

int Pages(const std::string& file) {
  const std::string info = testsupport::ShellOutput("pdfinfo '" + file + "'");
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// "median (min–max)" of `v`.
std::string Spread(const std::vector<double>& v, const char* format = "%.0f") {
  char median[32], low[32], high[32];
  std::snprintf(median, sizeof median, format, Median(v));
  std::snprintf(low, sizeof low, format, *std::min_element(v.begin(), v.end()));
  std::snprintf(high, sizeof high, format, *std::max_element(v.begin(), v.end()));
  return std::string(median) + " (" + low + "–" + high + ")";
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

std::string g_root;  // the folder of the program folder and project

// Rounds of (a) the 26 exported one by one and (b) the export into one file, alternating.
void BM_PrintAll(benchmark::State& state) {
  const int rounds = static_cast<int>(state.range(0));
  Session session(g_root);
  const std::vector<std::string> items = session.Items();
  if (items.size() != 26) Fail("expected the 26 bid templates, found " + std::to_string(items.size()));
  std::vector<double> single, all, merge, marks, ratio, share;
  int singlePages = 0, allPages = 0;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      double sum = 0;
      singlePages = 0;
      for (std::size_t k = 0; k < items.size(); ++k) {
        const Clock::time_point start = Clock::now();
        session.dialog->RunBidReport(items[k], 2, static_cast<int>(k));
        sum += Ms(Clock::now() - start);
        singlePages += Pages(PartFilePath(static_cast<int>(k)));
      }
      RemoveRecordedPartFiles();
      single.push_back(sum);

      const Clock::time_point start = Clock::now();
      if (!session.ExportAll()) Fail("the export into one file failed");
      const double total = Ms(Clock::now() - start);
      all.push_back(total);
      auto& shown = session.ui.shown;
      const double m = Ms(shown.at("正在添加书签...") - shown.at("正在合并PDF文件，请不要进行其他操作..."));
      const double b = Ms(shown.at("PDF生成完成") - shown.at("正在添加书签..."));
      merge.push_back(m);
      marks.push_back(b);
      ratio.push_back(total / sum);
      share.push_back((m + b) / total);
      allPages = Pages(session.out);
      state.SetIterationTime(total / 1000);
    }
  }
  state.counters["single_ms"] = Median(single);
  state.counters["all_ms"] = Median(all);
  state.counters["ratio"] = Median(ratio);
  state.counters["merge_share"] = Median(share);
  std::printf("\n%d rounds, %d reports, %d pages one by one, %d pages in one file\n", rounds,
              static_cast<int>(items.size()), singlePages, allPages);
  std::printf("(a) one by one, summed   ms %s\n", Spread(single).c_str());
  std::printf("(b) into one file        ms %s\n", Spread(all).c_str());
  std::printf("    merge                ms %s\n", Spread(merge).c_str());
  std::printf("    bookmarks            ms %s\n", Spread(marks).c_str());
  std::printf("(b) / (a)                   %s   target <= 1.30\n", Spread(ratio, "%.3f").c_str());
  std::printf("(merge + bookmarks) / (b)   %s   target <= 0.30\n", Spread(share, "%.3f").c_str());
}

// A figure of /proc/self/status in kB ("VmHWM:", say), -1 when missing.
double StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string word;
  while (in >> word) {
    if (word == key) {
      double kb = 0;
      in >> kb;
      return kb;
    }
    in.ignore(4096, '\n');
  }
  return -1;
}

// In a process of its own: starts the runtime, loads the project, runs `what` ("single"
// with the report's position as `argument`, or "all") and tells the parent its peak
// resident memory (VmHWM).
int Child(std::string_view what, const std::string& argument) {
  Session session(g_root);
  if (what == "single") {
    const int k = std::stoi(argument);
    session.dialog->RunBidReport(session.Items().at(static_cast<std::size_t>(k)), 2, k);
    if (Pages(PartFilePath(k)) <= 0) Fail("no part written");
  } else if (!session.ExportAll()) {
    Fail("the export into one file failed");
  }
  TellParent(StatusKb("VmHWM:") * 1024);
  return 0;
}

// Each single export and the export into one file in processes of their own: their peak
// resident memory and the ratio of the export into one file to the largest single one.
int MemoryReport() {
  std::vector<std::string> items;
  {
    Session session(g_root);
    items = session.Items();
  }
  double largest = 0;
  std::string largestName;
  std::printf("%-48s %10s\n", "export", "VmHWM MB");
  for (std::size_t k = 0; k < items.size(); ++k) {
    const double peak = RunChild("single", std::to_string(k)) / (1024.0 * 1024.0);
    std::printf("%-48s %10.1f\n", items[k].c_str(), peak);
    if (peak > largest) largest = peak, largestName = items[k];
  }
  const double all = RunChild("all", "-") / (1024.0 * 1024.0);
  std::printf("%-48s %10.1f\n", "all 26 into one file", all);
  std::printf("largest single: %s, %.1f MB; into one file / largest: %.3f (target <= 1.20)\n",
              largestName.c_str(), largest, all / largest);
  return 0;
}

}  // namespace
}  // namespace morvex::bench

int main(int argc, char** argv) {
  using namespace morvex::bench;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  morvex::LoadFontAliases(morvex::FontAliasFile(MORVEX_PROGRAM_DIR));
  QGuiApplication app(argc, argv);
  morvex::InstallFontSubstitutions();
  const std::string_view child = ChildKind(argc, argv);
  if (!child.empty()) {
    g_root = std::getenv("MORVEX_PRINT_ALL_BENCH_ROOT");
    return Child(child, argv[2]);
  }
  morvex::testsupport::TempDir dir;
  g_root = dir.path();
  setenv("MORVEX_PRINT_ALL_BENCH_ROOT", g_root.c_str(), 1);
  WriteProgramFolder(g_root);
  if (argc > 1 && std::strcmp(argv[1], "--memory") == 0) return MemoryReport();
  int rounds = 3;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(3, std::atoi(argv[i] + 9));
  benchmark::RegisterBenchmark("BM_PrintAll", BM_PrintAll)
      ->Arg(rounds)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
