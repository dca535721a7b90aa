// The report engine's prepare + PDF export of a bill table against drawing the same
// texts and frames straight with QPainter on QPdfWriter, the memory the engine needs
// for 250, 500 and 1,000 pages, and every report kind against the 1,000-row case.
//
// Build Release without sanitizers (-DCMAKE_BUILD_TYPE=Release -DMORVEX_BENCH=ON), then
//   report_bench                 timing (Google Benchmark): the bill at 25 pages (1,000
//                                rows) and 1,000 pages, then one case per report kind
//                                and the kinds' table of figures
//   report_bench --benchmark_filter='BM_.*/25/|BM_Kind'
//                                the 1,000-row reference and the kinds only
//   report_bench --benchmark_filter='BM_.*/25/|BM_Kind/GCLQD/'
//                                the reference and one kind
//   report_bench --memory        peak RSS and display-list size for 250/500/1,000 pages
//
// With MORVEX_BENCH_KEEP_PDF=<dir> the last PDF of each kind is kept as <dir>/<key>.pdf,
// to check that speed work leaves the pages as they were.
//
// A kind's figure is its FillData + prepare + export time over the direct drawing of
// the 1,000-row reference (per 1,000 printed rows for the kinds that join the bill
// tables); the target is 2, the engine's own bound.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <QGuiApplication>

#include "app/ui/fonts.h"
#include "bench/reports/bill_generator.h"
#include "bench/reports/bill_reference.h"
#include "bench/reports/kinds_bench.h"

namespace rpt::bench {
namespace {

// One timed run; the 1,000-row runs are kept for the kinds' table.
template <class F>
void Timed(int pages, bool direct, F&& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (pages * kRowsPerPage == 1000) morvex::bench::RecordReference(direct, ms);
}

void BM_EnginePrepareAndExport(benchmark::State& state) {
  int pages = static_cast<int>(state.range(0));
  ReportDataSet data;
  FillBill(data, pages);
  for (auto _ : state) Timed(pages, false, [&] { PrepareAndExport(data); });
  state.counters["pages"] = pages;
}

void BM_DirectQPainter(benchmark::State& state) {
  int pages = static_cast<int>(state.range(0));
  ReportDataSet data;
  FillBill(data, pages);
  for (auto _ : state) Timed(pages, true, [&] { DrawDirect(data, pages); });
  state.counters["pages"] = pages;
}

// 25 pages are the 1,000-row reference of the report kinds.
BENCHMARK(BM_EnginePrepareAndExport)->Arg(25)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DirectQPainter)->Arg(25)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EnginePrepareAndExport)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DirectQPainter)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

long PeakRssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Each size in its own process, so that each peak is its own.
int MemoryReport(int argc, char** argv) {
  std::printf("%8s %14s %16s %14s\n", "pages", "peak RSS (MB)", "base RSS (MB)", "lists (MB)");
  for (int pages : {250, 500, 1000}) {
    int fds[2];
    if (::pipe(fds) != 0) return 1;
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      ReportDataSet data;
      FillBill(data, pages);
      long base = PeakRssKb();
      std::size_t bytes = 0;
      PrepareAndExport(data, &bytes);
      long peak = PeakRssKb();
      char buf[160];
      int n = std::snprintf(buf, sizeof buf, "%8d %14.1f %16.1f %14.1f\n", pages, peak / 1024.0, base / 1024.0,
                            static_cast<double>(bytes) / (1024.0 * 1024.0));
      (void)!::write(fds[1], buf, static_cast<std::size_t>(n));
      ::_exit(0);
    }
    ::close(fds[1]);
    char buf[160] = {};
    (void)!::read(fds[0], buf, sizeof buf - 1);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::fputs(buf, stdout);
  }
  return 0;
}

}  // namespace
}  // namespace rpt::bench

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  morvex::LoadFontAliases(morvex::FontAliasFile(MORVEX_PROGRAM_DIR));
  QGuiApplication app(argc, argv);
  morvex::InstallFontSubstitutions();
  if (argc > 1 && std::strcmp(argv[1], "--memory") == 0) return rpt::bench::MemoryReport(argc, argv);
  morvex::bench::RegisterKindCases();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  morvex::bench::PrintKindsTable();
  benchmark::Shutdown();
  return 0;
}
