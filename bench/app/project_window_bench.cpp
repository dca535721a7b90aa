// Benchmark of opening a project in the project window, on the check benchmark's project
// (FillCheckBenchProject: 10,000 JZGC bill items, 6 quota charges and 4 quota contents a
// row) saved and packed by SaveProject, tender side, on the offscreen platform:
//   - open: UnpackProject of the package into the emptied working folder,
//     CreateProjectController of the unpacked "ATemp.dat" and a ProjectWindow over it,
//     made and not shown (so never painted), against UnpackProject + a fresh TMXDataBase +
//     LoadAll of the same package (target: at most 1.5);
//   - window memory: the anonymous resident memory that an unpack and the open window add
//     in a fresh child process, less what an unpack + LoadAll adds in another, against
//     the latter, the loaded tables (target: at most 2); what the controller alone adds
//     is given too.
// A baseline round and a measured round alternate, each going first in every other
// round, so that both see the same machine; so do the two kinds of child process. Every figure is given with its median,
// fastest and slowest round; the steps of each open are timed too.
//
// Usage: project_window_bench [Google Benchmark options]   (Release build, no sanitizers)
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/project_controller.h"
#include "app/ui/project_window.h"
#include "bench/app/app_bench_project.h"
#include "bench/child_memory.h"
#include "data/uMXData.h"
#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/text/number_format.h"
#include "platform/ui/iui.h"
#include "tests/support/null_ui.h"

namespace {

using morvex::FormatGeneral;
using morvex::ProjectController;
using morvex::ProjectWindow;
using morvex::TMXDataBase;
using namespace morvex::bench;

constexpr int kRounds = 15;        // open rounds of each kind
constexpr int kMemoryRounds = 10;  // child processes of each kind

std::map<std::string, std::vector<double>> g_rounds;  // seconds of each step, by name

[[noreturn]] void Die(const std::string& s) {
  std::fputs((s + "\n").c_str(), stderr);
  std::exit(1);
}

// Times `body` as step `name` of the round and returns its seconds.
double Step(const std::string& name, const std::function<void()>& body) {
  const double seconds = Seconds(body);
  g_rounds[name].push_back(seconds);
  return seconds;
}

// Empties the working folder, as opening a package does before it unpacks.
void EmptyWorkingFolder() {
  if (!morvex::DelTree(morvex::g_TempDir)) Die("cannot empty the working folder");
}

void Unpack() {
  if (!morvex::UnpackProject(AppBenchProject::Package(), morvex::g_TempDir, ""))
    Die("cannot unpack the package");
}

// The project opened as the project window opens it: its controller over the unpacked
// "ATemp.dat" and the window over the controller's grids and notes, attached as its view.
struct OpenProject {
  morvex::TPrjAttri attributes;
  std::unique_ptr<ProjectController> controller;
  std::unique_ptr<ProjectWindow> window;

  OpenProject() { attributes.ProjectName = "基准工程"; }
  ~OpenProject() {
    if (controller) controller->AttachView(nullptr);
    window.reset();
    controller.reset();
  }

  void MakeController() {
    controller = morvex::CreateProjectController({&attributes, morvex::g_TempDir + "ATemp.dat", {}, nullptr});
    if (!controller) Die("no controller was made");
  }
  void MakeWindow() {
    window = std::make_unique<ProjectWindow>(controller->Grids(), controller->TenderNotes(),
                                             controller->BidNotes());
    controller->AttachView(window.get());
  }
};

// One round of the baseline: unpack + a fresh TMXDataBase + LoadAll.
void LoadRound() {
  EmptyWorkingFolder();
  std::unique_ptr<TMXDataBase> db;
  const double unpack = Step("baseline unpack", Unpack);
  const double load = Step("LoadAll", [&] {
    db = std::make_unique<TMXDataBase>(morvex::g_TempDir + "ATemp.dat");
    db->LoadAll();
  });
  g_rounds["unpack + LoadAll"].push_back(unpack + load);
}

// One round of the open; false when the bill grid was not filled.
bool OpenRound() {
  EmptyWorkingFolder();
  OpenProject open;
  const double unpack = Step("unpack", Unpack);
  const double controller = Step("CreateProjectController", [&] { open.MakeController(); });
  const double window = Step("ProjectWindow", [&] { open.MakeWindow(); });
  g_rounds["open"].push_back(unpack + controller + window);
  return open.controller->Grids().Model("DataViewJZGC")->RowCount() ==
         open.controller->DataBase().JZGC().Count();
}

// The two kinds of round in turn, each going first in every other round.
void BM_OpenRounds(benchmark::State& state) {
  bool loadFirst = true;
  for (auto _ : state) {
    if (loadFirst) LoadRound();
    if (!OpenRound()) state.SkipWithError("the bill grid was not filled");
    if (!loadFirst) LoadRound();
    loadFirst = !loadFirst;
    QApplication::processEvents();
  }
}

// ---- memory, in child processes --------------------------------------------------

// A child: in the program folder `folder`, with the application made and the working
// folder emptied, tells the anonymous resident memory that unpacking and then loading the
// tables ("load"), making the controller ("controller") or opening the window ("open")
// adds.
int ChildMain(std::string_view what, const std::string& folder, char* program) {
  UseProgramFolder(folder);
  morvex::testsupport::NullUi ui;
  morvex::InstallUi(&ui);
  int qtArgc = 1;
  QApplication app(qtArgc, &program);
  EmptyWorkingFolder();
  const double before = AnonymousResidentBytes();
  Unpack();
  if (what == "load") {
    TMXDataBase db(morvex::g_TempDir + "ATemp.dat");
    db.LoadAll();
    TellParent(AnonymousResidentBytes() - before);
  } else if (what == "controller" || what == "open") {
    OpenProject open;
    open.MakeController();
    if (what == "open") open.MakeWindow();
    QApplication::processEvents();
    TellParent(AnonymousResidentBytes() - before);
  } else {
    return 2;
  }
  morvex::InstallUi(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (const std::string_view child = ChildKind(argc, argv); !child.empty())
    return ChildMain(child, argv[2], argv[0]);

  AppBenchProject project;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  auto bytes = [](const std::string& file) {
    return FormatGeneral(static_cast<double>(std::filesystem::file_size(file)));
  };
  Say("project file: " + bytes(morvex::g_TempDir + "ATemp.dat") + " bytes, package " +
      bytes(project.Package()) + " bytes; load average at the start " + LoadAverage());

  std::vector<double> load, controller, open, window;
  for (int i = 0; i < kMemoryRounds; ++i) {
    load.push_back(RunChild("load", project.Folder()));
    controller.push_back(RunChild("controller", project.Folder()));
    open.push_back(RunChild("open", project.Folder()));
    window.push_back(open.back() - load.back());
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("open the project window vs unpack + LoadAll", BM_OpenRounds)
      ->Iterations(kRounds)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  Say("");
  Say("Closing figures: median (fastest to slowest); load average at the end " + LoadAverage());
  const Spread opened = SpreadOf(g_rounds["open"]), baseline = SpreadOf(g_rounds["unpack + LoadAll"]);
  Say("  open, " + std::to_string(kRounds) + " alternating rounds: unpack + CreateProjectController + "
      "ProjectWindow " + Milliseconds(opened) + " vs unpack + LoadAll " + Milliseconds(baseline) +
      ": ratio of medians " + Ratio(opened.median, baseline.median) + " (target at most 1.5)");
  for (const char* step : {"unpack", "CreateProjectController", "ProjectWindow", "baseline unpack", "LoadAll"})
    Say("    " + std::string(step) + ": " + Milliseconds(SpreadOf(g_rounds[step])));
  const Spread loaded = SpreadOf(load), windowed = SpreadOf(window);
  Say("  window memory, " + std::to_string(kMemoryRounds) + " child processes of each kind: the open "
      "window " + Megabytes(SpreadOf(open)) + " less unpack + LoadAll " + Megabytes(loaded) + " = " +
      Megabytes(windowed) + ": ratio of medians to the loaded tables " +
      Ratio(windowed.median, loaded.median) + " (target at most 2)");
  Say("    CreateProjectController alone: " + Megabytes(SpreadOf(controller)));
  return 0;
}
