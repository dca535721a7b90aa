// Benchmark of the project's save: SaveProject (the working folder's transaction with
// its backups, the notes, "FLSZ.ini", "ATemp.arr" with passwords already in digest form,
// and the pack) against SaveAll + PackProject of the same project, on the check
// benchmark's project (FillCheckBenchProject: 10,000 JZGC bill items, 6 quota charges and
// 4 quota contents a row), tender side. Target: at most 1.3.
//
// A baseline round and a measured round alternate, so that both see the same machine;
// the closing note gives the median, fastest and slowest of each and the ratio of the
// medians.
//
// Usage: project_save_bench [Google Benchmark options]   (Release build, no sanitizers)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/project_save.h"
#include "bench/app/app_bench_project.h"
#include "data/uMXData.h"
#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "platform/text/number_format.h"

namespace {

using morvex::FormatGeneral;
using namespace morvex::bench;

constexpr int kRounds = 15;

AppBenchProject* g_project = nullptr;
std::vector<double> g_baseline, g_save;  // seconds per round

void BM_SaveRounds(benchmark::State& state) {
  const morvex::ProjectSaveInput in = g_project->SaveInput();
  for (auto _ : state) {
    g_baseline.push_back(Seconds([] {
      g_project->DataBase().SaveAll();
      if (!morvex::PackProject(g_project->Package(), "")) std::exit(1);
    }));
    g_save.push_back(Seconds([&] {
      if (!morvex::SaveProject(in)) std::exit(1);
    }));
  }
}

}  // namespace

int main(int argc, char** argv) {
  AppBenchProject project;  // every file in place, as after an earlier save
  g_project = &project;
  auto bytes = [](const std::string& file) {
    return FormatGeneral(static_cast<double>(std::filesystem::file_size(file)));
  };
  Say("project file: " + bytes(morvex::g_TempDir + "ATemp.dat") + " bytes, package " +
      bytes(project.Package()) + " bytes; load average at the start " + LoadAverage());

  RunRounds(argc, argv, "SaveProject vs SaveAll + PackProject", BM_SaveRounds, kRounds);

  const Spread baseline = SpreadOf(g_baseline), save = SpreadOf(g_save);
  Say("");
  Say("Closing figures, " + std::to_string(kRounds) + " alternating rounds; load average at the end " +
      LoadAverage());
  Say("  SaveAll + PackProject: " + Milliseconds(baseline));
  Say("  SaveProject:           " + Milliseconds(save));
  Say("  ratio of medians " + Ratio(save.median, baseline.median) + " (target at most 1.3)");
  return 0;
}
