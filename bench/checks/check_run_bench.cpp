// Benchmark of a check run: RunChecks of kind 0 with no project window over a
// generated project of 10,000 JZGC rows (6 quota charges and 4 quota contents each) and
// the 19 expression rules of the calculation check, side by side with a plain
// TMXDataBase + LoadAll of the same file; then the same for 20,000 rows. Beside it the
// shipped rule files of the bid side run over the same project: "Rule/投标/" (kind 0:
// the built-in calculation checks and the 19 expressions) and "RuleSpecial/投标/" (kind 1:
// the field, material and fee-rate checks and the measures share), with the same targets.
//
// Every timed round starts after sync(2), so that dirty pages of earlier rounds (each
// run writes the whole copy) do not throttle it. Targets: the run at most 4 x the LoadAll; the run on the doubled project at most
// 2.2 x the run on the first.
//
// Usage: check_run_bench [Google Benchmark options]   (Release build, no sanitizers)
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/checks/check_project_generator.h"
#include "checks/check_copy.h"
#include "checks/check_engine.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"
#include "platform/ui/iui.h"
#include "tests/support/null_ui.h"
#include "tests/support/temp_dir.h"

namespace {

using morvex::FormatGeneral;
using Clock = std::chrono::steady_clock;

std::string g_root;                    // the benchmark's temporary folder, ending with "/"
std::map<std::string, double> g_best;  // fastest run of each benchmark, seconds
long long g_progressCalls = 0;
int g_findings = 0;
int g_shippedFindings[2] = {0, 0};  // findings of the last shipped run of kind 0 and 1

constexpr int kSizes[] = {10000, 20000};

// The 19 expression rules of the calculation check.
constexpr const char* kRules[] = {
    "[JZBF.JAHJ]=[JZBF.JAHJ~]", "[JZBF.SBHJ]=[JZBF.SBHJ~]", "[JDBF.JAHJ]=[JDBF.JAHJ~]",
    "[JDBF.SBHJ]=[JDBF.SBHJ~]", "[JSBF.JAHJ]=[JSBF.JAHJ~]", "[JSBF.SBHJ]=[JSBF.SBHJ~]",
    "[LSBF.JAHJ]=[LSBF.JAHJ~]", "[LSBF.SBHJ]=[LSBF.SBHJ~]",
    "[QTXM.AQSGFHJ]=[QTXM.AQSGFDJ]*[QTXM.AQSGFSL]",
    "[QTXM.BXFHJ]=[QTXM.BXFHJ~]+[QTXM.BXFDJ]*[QTXM.BXFSL]",
    "[LXGZ.RG]=[LXGZ.RG~]", "[LXGZ.CL]=[LXGZ.CL~]", "[LXGZ.JX]=[LXGZ.JX~]",
    "[GCHZ.JZBFHJ]=[JZBF.JAHJ~]+[JZBF.SBHJ~]", "[GCHZ.JDBFHJ]=[JDBF.JAHJ~]+[JDBF.SBHJ~]",
    "[GCHZ.JSBFHJ]=[JSBF.JAHJ~]+[JSBF.SBHJ~]", "[GCHZ.LSBFHJ]=[LSBF.JAHJ~]+[LSBF.SBHJ~]",
    "[GCHZ.QTXMHJ]=[QTXM.HJ]", "[GCHZ.JRGHJ]=[LXGZ.RG~]+[LXGZ.CL~]+[LXGZ.JX~]"};

std::string N(double v) { return FormatGeneral(v); }
void Say(const std::string& s) { std::fputs((s + "\n").c_str(), stdout); }

// The program folder of the project of `rows` rows.
std::string AppPath(int rows) { return g_root + "p" + N(rows) + "/"; }
std::string ProjectFile(int rows) { return AppPath(rows) + "我的工程/Temp/ATemp.dat"; }

// The program folder of the shipped rule files over the project of `rows` rows.
std::string ShippedAppPath(int rows) { return g_root + "s" + N(rows) + "/"; }

// A second program folder holding the project of `rows` rows and the shipped rule files
// as the build wrote them.
void PrepareShipped(int rows) {
  const std::string app = ShippedAppPath(rows);
  std::filesystem::create_directories(app + "我的工程/Temp");
  std::filesystem::copy_file(ProjectFile(rows), app + "我的工程/Temp/ATemp.dat");
  for (const char* folder : {"Rule", "RuleSpecial"})
    std::filesystem::copy(std::string(MORVEX_PROGRAM_DIR) + folder, app + folder,
                          std::filesystem::copy_options::recursive);
}

void Prepare(int rows) {
  std::filesystem::create_directories(AppPath(rows) + "我的工程/Temp");
  std::filesystem::create_directories(AppPath(rows) + "Rule/投标");
  {
    morvex::TMXDataBase db(ProjectFile(rows));
    morvex::bench::FillCheckBenchProject(db, rows);
    db.SaveAll();
  }
  std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Config>\r\n";
  for (int i = 0; i < 19; ++i)
    xml += "  <Check CheckType=\"Expression" + N(i + 1) + "\" Description=\"合计校核\" Expression=\"" +
           kRules[i] + "\" Name=\"表达式" + N(i + 1) + "\" MustRepear=\"1\"/>\r\n";
  xml += "</Config>\r\n";
  morvex::WriteFileAtomic(AppPath(rows) + "Rule/投标/CheckConfig.XML", morvex::ToGbk(xml));
}

void Keep(const std::string& name, double seconds) {
  auto it = g_best.find(name);
  if (it == g_best.end() || seconds < it->second) g_best[name] = seconds;
}

void BM_LoadAll(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ::sync();  // every round starts without dirty pages of the round before
    const auto start = Clock::now();
    morvex::TMXDataBase db(ProjectFile(rows));
    db.LoadAll();
    benchmark::DoNotOptimize(db.JZGC().Count());
    Keep("LoadAll" + N(rows), std::chrono::duration<double>(Clock::now() - start).count());
  }
}

void BM_RunChecks(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  morvex::InitGlobals(AppPath(rows));
  morvex::TCheckEngine engine;
  engine.Install();
  const morvex::TCheckProgressEvent progress = [](int, int, const std::string&) { ++g_progressCalls; };
  for (auto _ : state) {
    g_progressCalls = 0;
    ::sync();
    const auto start = Clock::now();
    const bool ok = morvex::CheckManager->RunChecks(0, nullptr, progress, nullptr);
    Keep("RunChecks" + N(rows), std::chrono::duration<double>(Clock::now() - start).count());
    if (!ok) state.SkipWithError("the run did not check");
  }
  g_findings = morvex::CheckManager->GetResults().Count();
  state.counters["findings"] = g_findings;
  state.counters["progress_calls"] = static_cast<double>(g_progressCalls);
}

// RunChecks of `kind` with the shipped rule file of the bid side and no project window.
void BM_ShippedRunChecks(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  morvex::InitGlobals(ShippedAppPath(rows));
  morvex::g_SetInfo->MakSide = 0;
  morvex::TCheckEngine engine;
  engine.Install();
  const morvex::TCheckProgressEvent progress = [](int, int, const std::string&) { ++g_progressCalls; };
  for (auto _ : state) {
    g_progressCalls = 0;
    ::sync();
    const auto start = Clock::now();
    const bool ok = morvex::CheckManager->RunChecks(kind, nullptr, progress, nullptr);
    Keep("Shipped" + N(kind) + "_" + N(rows),
         std::chrono::duration<double>(Clock::now() - start).count());
    if (!ok) state.SkipWithError("the run did not check");
  }
  g_shippedFindings[kind] = morvex::CheckManager->GetResults().Count();
  state.counters["findings"] = g_shippedFindings[kind];
  state.counters["progress_calls"] = static_cast<double>(g_progressCalls);
}

// The parts of a run that touch the whole file, for the record: the copy, the save of
// the copy without fsync.
void BM_CopyToCheckFile(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string target = AppPath(rows) + "我的工程/Temp/copy-bench.dat";
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!morvex::CopyToCheckFile(ProjectFile(rows), target)) state.SkipWithError("copy failed");
    Keep("Copy" + N(rows), std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::filesystem::remove(target);
}

void BM_SaveAllNoSync(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string target = AppPath(rows) + "我的工程/Temp/save-bench.dat";
  morvex::CopyToCheckFile(ProjectFile(rows), target);
  morvex::TMXDataBase db(target);
  db.LoadAll();
  for (auto _ : state) {
    ::sync();
    const auto start = Clock::now();
    db.SaveAll({}, /*syncToDisk=*/false);
    Keep("SaveAll" + N(rows), std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::filesystem::remove(target);
}

// Rounds per benchmark: the fastest of them counts. Memory timings on a virtual machine
// swing between rounds; twenty rounds make the fastest a steadier figure.
constexpr int kRounds = 20;

BENCHMARK(BM_CopyToCheckFile)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);
BENCHMARK(BM_SaveAllNoSync)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);
BENCHMARK(BM_LoadAll)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);
BENCHMARK(BM_RunChecks)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);
BENCHMARK(BM_ShippedRunChecks)
    ->Args({10000, 0})
    ->Args({20000, 0})
    ->Args({10000, 1})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kRounds);

std::string Ms(double seconds) { return N(std::round(seconds * 1e4) / 10) + " ms"; }
std::string Ratio(double a, double b) { return N(std::round(a / b * 100) / 100); }

}  // namespace

int main(int argc, char** argv) {
  const morvex::testsupport::TempDir scratch;
  g_root = scratch.path();
  morvex::testsupport::NullUi ui;
  morvex::InstallUi(&ui);
  for (int rows : kSizes) Prepare(rows);
  for (int rows : kSizes) PrepareShipped(rows);
  Say("project file of 10000 rows: " + N(static_cast<double>(std::filesystem::file_size(ProjectFile(10000)))) +
      " bytes; of 20000 rows: " + N(static_cast<double>(std::filesystem::file_size(ProjectFile(20000)))) + " bytes");

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double load = g_best["LoadAll10000"], run = g_best["RunChecks10000"];
  const double load2 = g_best["LoadAll20000"], run2 = g_best["RunChecks20000"];
  Say("fastest of " + N(kRounds) + ":");
  Say("  10000 rows: RunChecks " + Ms(run) + " vs LoadAll " + Ms(load) + ": ratio " + Ratio(run, load) +
      " (target at most 4)");
  Say("  20000 rows: RunChecks " + Ms(run2) + " vs LoadAll " + Ms(load2) + ": ratio " + Ratio(run2, load2));
  Say("  doubling: RunChecks 20000 / RunChecks 10000 = " + Ratio(run2, run) + " (target at most 2.2)");
  Say("  parts at 10000 rows: copy " + Ms(g_best["Copy10000"]) + ", SaveAll without fsync " +
      Ms(g_best["SaveAll10000"]) + "; at 20000 rows: SaveAll without fsync " + Ms(g_best["SaveAll20000"]));
  Say("  findings of the last run: " + N(g_findings));
  for (int kind : {0, 1}) {
    const double shipped = g_best["Shipped" + N(kind) + "_10000"];
    const double shipped2 = g_best["Shipped" + N(kind) + "_20000"];
    Say(std::string("  shipped ") + (kind == 0 ? "Rule/投标/" : "RuleSpecial/投标/") + " (kind " + N(kind) +
        "): 10000 rows " + Ms(shipped) + ", ratio to LoadAll " + Ratio(shipped, load) +
        " (target at most 4); 20000 rows " + Ms(shipped2) + ", doubling " + Ratio(shipped2, shipped) +
        " (target at most 2.2); findings " + N(g_shippedFindings[kind]));
  }
  morvex::InstallUi(nullptr);
  return 0;
}
