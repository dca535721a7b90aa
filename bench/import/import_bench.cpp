// Benchmark of the import: (a) Exterior alone, through the real MORVEX.so (dlopen by
// absolute path from the program folder, the real data push and provider, release,
// dlclose), against (b) ImportFromFile end to end (load to unload: Exterior, the 21
// steps, release, unload). Tender mode imports the generated file into an empty
// project; bid mode imports it into the project that the tender import produced, so
// that the file's bill rows match by Variable and its quota rows are inserted. The
// closing note gives (b)/(a) per mode (target <= 3).
//
// The program folder is the benchmark's own folder, which holds a link to the build's
// MORVEX.so; the library keeps "IOTemp.mdb" there.
//
// Usage: import_bench [--mb N] [Google Benchmark options]   (N defaults to 50)
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/exchange/bench_run.h"
#include "bench/exchange/exchange_file_generator.h"
#include "data/mx_database.h"
#include "data/ut_Global.h"
#include "import/u_Import.h"
#include "import/u_mxDataProvider.h"
#include "platform/text/number_format.h"
#include "platform/ui/iui.h"
#include "tests/support/null_ui.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using morvex::FormatGeneral;

std::string g_root;        // the generated file, the project and its saved copies
std::string g_file;        // the generated exchange file
std::size_t g_megabytes = 50;
std::unique_ptr<morvex::TMXDataBase> g_project;
std::string g_tenderResult;  // the container file after the tender import

std::string ProjectFile() { return g_root + "ATemp.dat"; }

void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

// Makes the project the empty one (tender) or the tender import's result (bid), saved.
void SetUpProject(bool tender) {
  g_project.reset();
  if (tender) {
    fs::remove(ProjectFile());
  } else {
    fs::copy_file(g_tenderResult, ProjectFile(), fs::copy_options::overwrite_existing);
  }
  g_project = std::make_unique<morvex::TMXDataBase>(ProjectFile());
  g_project->LoadAll();
  morvex::g_PrjAttri = std::make_unique<morvex::TPrjAttri>();
  morvex::g_SetInfo->MakSide = tender ? 1 : 0;
}

// (a): the library bound, Exterior run over the real push, everything released.
void ExteriorAlone() {
  const std::string path = morvex::g_AppPath + morvex::kExchangeLibraryName;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) Fail(dlerror());
  auto exterior = reinterpret_cast<morvex::ExteriorFunction>(dlsym(library, morvex::kExteriorSymbol));
  if (exterior == nullptr) Fail("no Exterior");
  morvex::IDataPush* push = morvex::NewDataPush(*g_project);
  morvex::IUnknownLike* result = nullptr;
  try {
    exterior(&result, push, g_file.c_str());
  } catch (const std::exception& e) {
    Fail(e.what());
  }
  void* reader = nullptr;
  if (result == nullptr || result->QueryInterface(morvex::kIidExterior, &reader) != morvex::kResultOk)
    Fail("no reader");
  push->Release();
  result->Release();
  static_cast<morvex::I_Exterior*>(reader)->Release();
  dlclose(library);
}

// (b): one import end to end.
void ImportEndToEnd() {
  std::string reason;
  if (!morvex::TImportXML::ImportFromFile(*g_project, g_file, reason)) Fail("import failed: " + reason);
}

void Run(benchmark::State& state, bool tender, bool endToEnd) {
  const std::string name = std::string(endToEnd ? "ImportFromFile" : "Exterior") + (tender ? " tender" : " bid");
  for (auto _ : state) {
    state.PauseTiming();
    SetUpProject(tender);
    state.ResumeTiming();
    morvex::bench::TimeOnce(state, name, endToEnd ? ImportEndToEnd : ExteriorAlone);
  }
}

// The tender import's result, which the bid rounds start from.
void MakeTenderResult() {
  SetUpProject(true);
  ImportEndToEnd();
  g_project->SaveAll();
  g_tenderResult = g_root + "tender_result.dat";
  fs::copy_file(ProjectFile(), g_tenderResult, fs::copy_options::overwrite_existing);
  std::size_t bills = 0;
  for (auto* list : {&g_project->JZGC(), &g_project->JDGC(), &g_project->JSGC(), &g_project->CSXM()})
    bills += static_cast<std::size_t>(list->Count());
  std::fprintf(stderr, "  tender import: %s bill rows\n", FormatGeneral(static_cast<double>(bills)).c_str());
}

void CloseNote() {
  for (const char* mode : {"tender", "bid"}) {
    const double a = morvex::bench::BestSeconds(std::string("Exterior ") + mode);
    const double b = morvex::bench::BestSeconds(std::string("ImportFromFile ") + mode);
    std::printf("%s mode, %s MB: Exterior alone %s s; ImportFromFile end to end %s s; ratio %s (target <= 3)\n",
                mode, FormatGeneral(static_cast<double>(g_megabytes)).c_str(), FormatGeneral(a).c_str(),
                FormatGeneral(b).c_str(), FormatGeneral(a > 0 ? b / a : 0).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = morvex::bench::TakeMegabytesOption(argc, argv, g_megabytes);
  const morvex::testsupport::TempDir scratch;
  g_root = scratch.path();
  morvex::InitGlobals(fs::read_symlink("/proc/self/exe").parent_path().string() + "/");
  static morvex::testsupport::NullUi ui;
  morvex::InstallUi(&ui);

  g_file = g_root + "bench.招标清单";
  std::fprintf(stderr, "generating %s ...\n", g_file.c_str());
  morvex::bench::WriteExchangeFile(g_file, g_megabytes * 1000000);
  std::fprintf(stderr, "  %s bytes\n", FormatGeneral(static_cast<double>(fs::file_size(g_file))).c_str());
  MakeTenderResult();

  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  // Rounds of one run each, taken in turn (see OneTimedRun).
  for (int round = 1; round <= 3; ++round) {
    const std::string r = " #" + FormatGeneral(static_cast<double>(round));
    for (bool tender : {true, false})
      for (bool endToEnd : {false, true})
        morvex::bench::OneTimedRun(benchmark::RegisterBenchmark(
            (std::string(endToEnd ? "ImportFromFile" : "Exterior") + (tender ? " tender" : " bid") + r).c_str(),
            Run, tender, endToEnd));
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CloseNote();
  g_project.reset();
  return 0;
}
