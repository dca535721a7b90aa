// The project window's benchmarks' project and figures.
#include "bench/app/app_bench_project.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/core/attributes_file.h"
#include "bench/checks/check_project_generator.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "platform/text/number_format.h"
#include "platform/ui/iui.h"
#include "tests/support/files.h"

namespace morvex::bench {

// Lays out a saved project on disk for the benchmarks to work on, and turns their timings into
// printed figures. UseProgramFolder comes first because the paths used after it are taken from the
// globals; the constructor then fills the tables and saves them with SaveInput, ending the program
// if that fails. Rounds timed by Seconds are gathered by the caller, reduced by SpreadOf and
// worded by Milliseconds.
void UseProgramFolder(const std::string& folder) {
  InitGlobals(folder);
  g_SetInfo->MakSide = 1;
}

AppBenchProject::AppBenchProject() : folder_(scratch_.path()) {
  namespace fs = std::filesystem;
  UseProgramFolder(folder_);
  InstallUi(&ui_);
  for (const char* file : {"GridColumns.ini", "费率设置.ini"})
    fs::copy_file(std::string(MORVEX_PROGRAM_DIR) + file, folder_ + file);
  testsupport::WriteBytes(folder_ + "Config.ini", "[Other]\r\nNeedTbh=0\r\n");
  fs::create_directories(g_TempDir);
  db_ = std::make_unique<TMXDataBase>(g_TempDir + "ATemp.dat");
  FillCheckBenchProject(*db_);
  if (!SaveProject(SaveInput())) {
    std::fputs("the benchmark project could not be saved\n", stderr);
    std::exit(1);
  }
}

AppBenchProject::~AppBenchProject() {
  // The database goes while the NullUi is still installed, and the installed pointer is cleared
  // before ui_ is destroyed, so that it is not left pointing at a dead object.
  db_.reset();
  InstallUi(nullptr);
}

std::string AppBenchProject::Package() { return g_ProjectDir + "ATemp.vip"; }

ProjectSaveInput AppBenchProject::SaveInput() {
  static const AttributesFileTexts attributes = {
      "*100000*000102030405060708090a0b0c0d0e0f*a38b269bace8ebca2f8c8232a13787d1481d6bf92d08ca50ef255e245a04337e",
      "", "基准工程", "[招标文件]基准工程", "", "", ""};
  ProjectSaveInput in;
  in.workingFolder = g_TempDir;
  in.packageFile = Package();
  in.programConfig = g_AppPath + "Config.ini";
  in.tenderSide = true;
  // The callback holds a plain pointer to the tables, so the returned input must not be used after
  // this object is gone.
  in.saveTables = [db = db_.get()](const TCheckProgressEvent& progress) { db->SaveAll(progress); };
  in.tenderNotes = "{\\rtf1\\ansi " + std::string(4000, 'z') + "}";
  in.bidNotes = "{\\rtf1\\ansi " + std::string(4000, 't') + "}";
  in.fees = {"枢纽工程", "一类工程", "市区"};
  in.attributes = [] { return EncodeAttributesFile(attributes); };
  return in;
}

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

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values: 4, 1, 3, 2 has the median 3.
Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

namespace {

std::string Shown(const Spread& s, double unit, const std::string& name) {
  // Scales, then rounds to a tenth: 0.01234 seconds with unit 1e-3 becomes 12.34, then 123 / 10 =
  // 12.3.
  auto one = [&](double v) { return FormatGeneral(std::round(v / unit * 10) / 10); };
  return one(s.median) + " " + name + " (" + one(s.fastest) + " to " + one(s.slowest) + ")";
}

}  // namespace

std::string Milliseconds(const Spread& seconds) { return Shown(seconds, 1e-3, "ms"); }
std::string Megabytes(const Spread& bytes) { return Shown(bytes, 1e6, "MB"); }
std::string Ratio(double a, double b) { return FormatGeneral(std::round(a / b * 1000) / 1000); }

void Say(const std::string& line) { std::fputs((line + "\n").c_str(), stdout); }

void RunRounds(int& argc, char** argv, const char* name, void (*rounds)(benchmark::State&),
               int iterations) {
  // Takes the options it knows out of argc and argv, hence argc by reference.
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark(name, rounds)
      ->Iterations(iterations)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

}  // namespace morvex::bench
