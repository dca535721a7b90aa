// Benchmark of the check result window, shown on the offscreen platform, in rounds side by
// side with its baselines:
//   - fill: 50,000 planted findings (ten check types, every finding key, 1,000 more under
//     "FBFX" that no group shows) shown by the window after the manager's findings changed
//     (one added and removed again, so that the window cannot reuse the tree it holds):
//     BuildFindingsTree, the model's reset, expanding every row and grab() of the window;
//     against BuildFindingsTree of the same findings alone. Target: at most 1.5 times.
//   - filter: the 50,000 findings shown, then filtered by the check type that holds 5,000
//     of them (ChooseFilter: the filter's tree, reset, expand, grab()); against
//     BuildFindingsTree with the same filter. Target: at most 1.5 times.
//   - run: the bid side's "Rule/投标/" (kind 0) started from the window (RunCheck, a real
//     QtUi with its progress window, the window shown) over the check benchmark's project of
//     10,000 bill items; against RunChecks of the same kind with a counting callback and a
//     NullUi. Target: at most 1.5 times.
// Medians with their fastest and slowest rounds are printed at the end, with the load
// average.
//
// Usage: check_windows_bench [Google Benchmark options]   (Release build, no sanitizers)
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/check_result_controller.h"
#include "app/ui/frm_check_result.h"
#include "app/ui/qt_ui.h"
#include "bench/app/app_bench_project.h"
#include "checks/check_engine.h"
#include "checks/findings_model.h"
#include "data/ut_Global.h"
#include "platform/text/gbk.h"
#include "tests/support/files.h"
#include "tests/support/null_ui.h"
#include "tests/support/planting_check.h"

namespace {

using namespace morvex::bench;
using morvex::testsupport::PlantedFinding;

constexpr int kFillRounds = 10;
constexpr int kRunRounds = 5;
constexpr int kTypes = 10;
constexpr int kFindings = 50000;
constexpr int kHidden = 1000;  // under "FBFX"

[[noreturn]] void Die(const std::string& s) {
  std::fputs((s + "\n").c_str(), stderr);
  std::exit(1);
}

struct Figures {
  std::vector<double> window, baseline;
};
Figures g_fill, g_filter, g_run;
std::vector<double> g_grab;  // grab() of the window alone, each round
std::vector<double> g_free;  // freeing the whole findings tree alone, each round
// The window's filter in two parts: the controller alone (no view), then the view's update.
std::vector<double> g_filterModel, g_filterView;

morvex::TfrmCheckResult* g_window = nullptr;
morvex::IUi* g_qtUi = nullptr;
morvex::IUi* g_nullUi = nullptr;

// The check type of planting rule `i`; type 0 holds 5,000 findings, the others share the
// rest (45,000 over nine types, 1,000 of them under "FBFX").
std::string Type(int i) { return "PLANT" + std::to_string(i); }

void Plant() {
  std::vector<std::vector<PlantedFinding>> byType(kTypes);
  const auto& kKeys = morvex::kFindingKeys;
  for (int i = 0; i < 5000; ++i)
    byType[0].push_back({std::string(kKeys[i % 16]), i + 1, "C" + std::to_string(i), "名称", "1", "2"});
  for (int i = 0; i < kFindings - 5000 - kHidden; ++i)
    byType[1 + i % (kTypes - 1)].push_back(
        {std::string(kKeys[i % 16]), i + 1, "C" + std::to_string(i), "名称", "1", "2"});
  for (int i = 0; i < kHidden; ++i) byType[1 + i % (kTypes - 1)].push_back({"FBFX", i + 1});
  for (int t = 0; t < kTypes; ++t) morvex::testsupport::PlantFindings(Type(t), std::move(byType[t]));
}

void WriteRules(const std::string& folder, const std::string& rules) {
  std::filesystem::create_directories(folder);
  morvex::testsupport::WriteBytes(
      folder + "CheckConfig.XML",
      morvex::ToGbk("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Config>" + rules + "</Config>"));
}

// Adds a finding to the manager's findings and removes it again: the findings changed.
void ChangeFindings(morvex::TCheckResults& results) {
  auto* finding = new morvex::TCheckResult("", Type(0), 1, "", "", "", "", false);
  results.Add("FBFX", finding);
  results.Remove(finding);
}

// The planted findings' rounds: the window's fill and filter and their baselines.
void BM_FindingsRounds(benchmark::State& state) {
  morvex::CheckResultController& c = g_window->Controller();
  morvex::TCheckResults& results = morvex::CheckManager->GetResults();
  const morvex::TFindingsFilter filter{true, c.Config()->Items(0)};
  for (auto _ : state) {
    g_fill.baseline.push_back(Seconds([&] { benchmark::DoNotOptimize(morvex::BuildFindingsTree(results)); }));
    ChangeFindings(results);
    g_fill.window.push_back(Seconds([&] {
      c.ChooseFilter(0);
      benchmark::DoNotOptimize(g_window->grab());
    }));
    g_filter.baseline.push_back(
        Seconds([&] { benchmark::DoNotOptimize(morvex::BuildFindingsTree(results, filter)); }));
    g_filter.window.push_back(Seconds([&] {
      c.ChooseFilter(1);
      benchmark::DoNotOptimize(g_window->grab());
    }));
    g_grab.push_back(Seconds([&] { benchmark::DoNotOptimize(g_window->grab()); }));
    c.ChooseFilter(0);
    c.AttachView(nullptr);
    g_filterModel.push_back(Seconds([&] { c.ChooseFilter(1); }));
    c.AttachView(g_window);
    g_filterView.push_back(Seconds([&] { g_window->StateChanged(false, true); }));
    {
      std::vector<morvex::TFindingNode> tree = morvex::BuildFindingsTree(results);
      g_free.push_back(Seconds([&] { std::vector<morvex::TFindingNode>().swap(tree); }));
    }
    QApplication::processEvents();
  }
}

// Replaces the window by one over the shipped rule files "Rule/投标/" of the program folder.
void UseShippedRules() {
  delete g_window;
  g_window = nullptr;
  const std::string app = morvex::g_AppPath;
  std::filesystem::remove_all(app + "Rule");
  std::filesystem::copy(std::string(MORVEX_PROGRAM_DIR) + "Rule", app + "Rule",
                        std::filesystem::copy_options::recursive);
  auto controller = std::make_unique<morvex::CheckResultController>();
  if (!controller->Open(0, nullptr, nullptr)) Die("the shipped rules do not open");
  g_window = new morvex::TfrmCheckResult(std::move(controller));
  g_window->show();
  QApplication::processEvents();
}

// The shipped rules' rounds: the window's run and RunChecks.
void BM_RunRounds(benchmark::State& state) {
  UseShippedRules();
  long long calls = 0;
  for (auto _ : state) {
    morvex::InstallUi(g_nullUi);
    g_run.baseline.push_back(Seconds([&] {
      morvex::CheckManager->RunChecks(0, nullptr, [&calls](int, int, const std::string&) { ++calls; },
                                      nullptr);
    }));
    morvex::InstallUi(g_qtUi);
    g_run.window.push_back(Seconds([&] { g_window->Controller().RunCheck(); }));
    QApplication::processEvents();
  }
  benchmark::DoNotOptimize(calls);
}

void Report(const std::string& what, const Figures& f, const char* baseline) {
  const Spread window = SpreadOf(f.window), base = SpreadOf(f.baseline);
  Say("  " + std::string(what) + ": " + Milliseconds(window) + " vs " + baseline + " " +
      Milliseconds(base) + ": ratio of medians " + Ratio(window.median, base.median) +
      " (target at most 1.5)");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  AppBenchProject project;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  Say("load average at the start " + LoadAverage());
  morvex::testsupport::NullUi nullUi;
  morvex::QtUi qtUi;
  g_nullUi = &nullUi;
  g_qtUi = &qtUi;
  morvex::InstallUi(&qtUi);
  morvex::TCheckEngine engine;
  engine.Install();
  morvex::g_SetInfo->MakSide = 0;  // the bid side's rule files
  const std::string app_ = project.Folder();  // g_AppPath

  // The planted findings, run once through the window.
  std::string rules;
  for (int t = 0; t < kTypes; ++t) {
    morvex::testsupport::RegisterPlantingCheck(engine.Factory(), Type(t));
    rules += "<Check CheckType=\"" + Type(t) + "\" Description=\"\" Expression=\"\" Name=\"" +
             Type(t) + "\" MustRepear=\"1\"/>";
  }
  WriteRules(app_ + "Rule/投标/", rules);
  Plant();
  {
    auto controller = std::make_unique<morvex::CheckResultController>();
    if (!controller->Open(0, nullptr, nullptr)) Die("the planting rules do not open");
    g_window = new morvex::TfrmCheckResult(std::move(controller));
  }
  g_window->show();
  QApplication::processEvents();
  g_window->Controller().RunCheck();
  if (morvex::CheckManager->GetResults().Count() != kFindings) Die("not every finding was planted");
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("fill and filter 50,000 findings vs BuildFindingsTree", BM_FindingsRounds)
      ->Iterations(kFillRounds)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("run Rule/投标/ from the window vs RunChecks", BM_RunRounds)
      ->Iterations(kRunRounds)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const int findings = morvex::CheckManager->GetResults().Count();
  delete g_window;
  morvex::InstallUi(&nullUi);

  Say("");
  Say("Closing figures: median (fastest to slowest); load average at the end " + LoadAverage());
  Report("fill of 50,000 findings", g_fill, "BuildFindingsTree");
  Report("filter to 5,000 findings", g_filter, "BuildFindingsTree with the filter");
  Say("    grab() of the window alone: " + Milliseconds(SpreadOf(g_grab)) +
      "; freeing the whole tree alone: " + Milliseconds(SpreadOf(g_free)));
  Say("    the filter's controller alone " + Milliseconds(SpreadOf(g_filterModel)) +
      ", then the view's update of it " + Milliseconds(SpreadOf(g_filterView)));
  Report("run of Rule/投标/ over 10,000 bill items (" + std::to_string(findings) + " findings)", g_run,
         "RunChecks");
  return 0;
}
