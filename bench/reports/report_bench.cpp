// The report engine's PDF export of a bill table against drawing the same texts and
// frames straight with QPainter on QPdfWriter, the memory the engine needs for 250, 500
// and 1,000 pages, and every report kind against the 1,000-row case.
//
// Build Release without sanitizers (-DCMAKE_BUILD_TYPE=Release -DMORVEX_BENCH=ON), then
//   report_bench                 timing (Google Benchmark): the bill at 25 pages (1,000
//                                rows) and 1,000 pages, then one case per report kind
//                                and the kinds' table of figures
//   report_bench --benchmark_filter='BM_.*/25/|BM_Kind'
//                                the 1,000-row reference and the kinds only
//   report_bench --benchmark_filter='BM_.*/25/|BM_Kind/GCLQD/'
//                                the reference and one kind
//   report_bench --memory        peak RSS of the export and of a preparation that keeps
//                                its pages (the preview's) for 250/500/1,000 pages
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
#include "reports/engine/display_list.h"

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

void BM_EngineExport(benchmark::State& state) {
  int pages = static_cast<int>(state.range(0));
  ReportDataSet data;
  FillBill(data, pages);
  for (auto _ : state) Timed(pages, false, [&] { Export(data); });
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
BENCHMARK(BM_EngineExport)->Arg(25)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DirectQPainter)->Arg(25)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EngineExport)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DirectQPainter)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A figure of /proc/self/status in KB: "VmHWM:" (peak RSS) or "VmRSS:" (RSS now).
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t len = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, len, key) == 0) return std::strtol(line.c_str() + len, nullptr, 10);
  return -1;
}

// Starts the peak RSS again from the RSS now; false when the kernel refuses.
bool ResetPeakRss() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

// One line of the memory table: `run` on the bill of `pages` pages in a process of its
// own, so that each peak is its own.
template <class F>
std::string MeasureInChild(const char* what, int pages, F&& run) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed\n";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ReportDataSet data;
    FillBill(data, pages);
    // The run's peak starts from the RSS with the data set filled, not from the peak
    // of filling it.
    long base = ResetPeakRss() ? StatusKb("VmRSS:") : StatusKb("VmHWM:");
    LivePages::resetPeak();
    std::string lists = run(data);
    long peak = StatusKb("VmHWM:");
    char buf[200];
    int n = std::snprintf(buf, sizeof buf, "%-8s %6d %10.1f %10.1f %10.1f %8d %10s\n", what, pages,
                          peak / 1024.0, base / 1024.0, (peak - base) / 1024.0, LivePages::peak(),
                          lists.c_str());
    (void)!::write(fds[1], buf, static_cast<std::size_t>(n));
    ::_exit(0);
  }
  ::close(fds[1]);
  char buf[200] = {};
  (void)!::read(fds[0], buf, sizeof buf - 1);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return buf;
}

// Peak RSS of the run, the RSS before it (the data set filled), the run's own part of
// the peak, the most pages alive at once and, for the kept pages, their display lists.
int MemoryReport() {
  std::printf("%-8s %6s %10s %10s %10s %8s %10s\n", "run", "pages", "peak MB", "base MB", "own MB",
              "held", "lists MB");
  for (int pages : {250, 500, 1000})
    std::fputs(MeasureInChild("export", pages,
                              [](const ReportDataSet& data) {
                                Export(data);
                                return std::string("-");
                              })
                   .c_str(),
               stdout);
  for (int pages : {250, 500, 1000})
    std::fputs(MeasureInChild("preview", pages,
                              [](const ReportDataSet& data) {
                                char mb[32];
                                std::snprintf(
                                    mb, sizeof mb, "%.1f",
                                    static_cast<double>(PrepareKept(data)) / (1024.0 * 1024.0));
                                return std::string(mb);
                              })
                   .c_str(),
               stdout);
  return 0;
}

}  // namespace
}  // namespace rpt::bench

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  morvex::LoadFontAliases(morvex::FontAliasFile(MORVEX_PROGRAM_DIR));
  QGuiApplication app(argc, argv);
  morvex::InstallFontSubstitutions();
  if (argc > 1 && std::strcmp(argv[1], "--memory") == 0) return rpt::bench::MemoryReport();
  morvex::bench::RegisterKindCases();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  morvex::bench::PrintKindsTable();
  benchmark::Shutdown();
  return 0;
}
