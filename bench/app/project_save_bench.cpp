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

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/attributes_file.h"
#include "app/core/project_save.h"
#include "bench/checks/check_project_generator.h"
#include "data/uMXData.h"
#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "platform/text/number_format.h"
#include "platform/ui/iui.h"
#include "tests/support/files.h"
#include "tests/support/null_ui.h"
#include "tests/support/temp_dir.h"

namespace {

using morvex::FormatGeneral;
using morvex::TMXDataBase;

constexpr int kRounds = 15;

std::unique_ptr<TMXDataBase> g_db;
std::vector<double> g_baseline, g_save;  // seconds per round

std::string N(double v) { return FormatGeneral(v); }
void Say(const std::string& s) { std::fputs((s + "\n").c_str(), stdout); }

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

double Seconds(const std::function<void()>& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

morvex::ProjectSaveInput Input() {
  // Stored forms already: the save derives no key.
  static const morvex::AttributesFileTexts attributes = {
      "*100000*000102030405060708090a0b0c0d0e0f*a38b269bace8ebca2f8c8232a13787d1481d6bf92d08ca50ef255e245a04337e",
      "", "基准工程", "[招标文件]基准工程", "", "", ""};
  morvex::ProjectSaveInput in;
  in.workingFolder = morvex::g_TempDir;
  in.packageFile = morvex::g_ProjectDir + "ATemp.vip";
  in.programConfig = morvex::g_AppPath + "Config.ini";
  in.tenderSide = true;
  in.saveTables = [](const morvex::TCheckProgressEvent& progress) { g_db->SaveAll(progress); };
  in.tenderNotes = "{\\rtf1\\ansi " + std::string(4000, 'z') + "}";
  in.bidNotes = "{\\rtf1\\ansi " + std::string(4000, 't') + "}";
  in.fees = {"枢纽工程", "一类工程", "市区"};
  in.attributes = [] { return morvex::EncodeAttributesFile(attributes); };
  return in;
}

void BM_SaveRounds(benchmark::State& state) {
  const morvex::ProjectSaveInput in = Input();
  for (auto _ : state) {
    g_baseline.push_back(Seconds([] {
      g_db->SaveAll();
      if (!morvex::PackProject(morvex::g_ProjectDir + "ATemp.vip", "")) std::exit(1);
    }));
    g_save.push_back(Seconds([&] {
      if (!morvex::SaveProject(in)) std::exit(1);
    }));
  }
}

std::string Spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  auto ms = [](double s) { return N(std::round(s * 10000) / 10) + " ms"; };
  return ms(v[v.size() / 2]) + " (" + ms(v.front()) + " to " + ms(v.back()) + ")";
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const morvex::testsupport::TempDir scratch;
  morvex::InitGlobals(scratch.path());
  morvex::g_SetInfo->MakSide = 1;
  morvex::testsupport::NullUi ui;
  morvex::InstallUi(&ui);
  std::filesystem::create_directories(morvex::g_TempDir);
  morvex::testsupport::WriteBytes(morvex::g_AppPath + "Config.ini", "[Other]\r\nNeedTbh=0\r\n");
  g_db = std::make_unique<TMXDataBase>(morvex::g_TempDir + "ATemp.dat");
  morvex::bench::FillCheckBenchProject(*g_db);
  if (!morvex::SaveProject(Input())) return 1;  // every file in place, as after an earlier save
  Say("project file: " + N(static_cast<double>(std::filesystem::file_size(morvex::g_TempDir + "ATemp.dat"))) +
      " bytes, package " + N(static_cast<double>(std::filesystem::file_size(morvex::g_ProjectDir + "ATemp.vip"))) +
      " bytes; load average at the start " + LoadAverage());

  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("SaveProject vs SaveAll + PackProject", BM_SaveRounds)
      ->Iterations(kRounds)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  Say("");
  Say("Closing figures, " + N(kRounds) + " alternating rounds; load average at the end " + LoadAverage());
  Say("  SaveAll + PackProject: " + Spread(g_baseline));
  Say("  SaveProject:           " + Spread(g_save));
  Say("  ratio of medians " + N(std::round(Median(g_save) / Median(g_baseline) * 1000) / 1000) +
      " (target at most 1.3)");
  g_db.reset();
  morvex::InstallUi(nullptr);
  return 0;
}
