// Benchmark of opening a project in the project window, on the check benchmark's project
// (FillCheckBenchProject: 10,000 JZGC bill items, 6 quota charges and 4 quota contents a
// row) saved and packed by SaveProject, tender side, on the offscreen platform:
//   - open: UnpackProject of the package into the emptied working folder and
//     CreateProjectWindow of the unpacked "ATemp.dat" (CreateProjectController, then the
//     ProjectWindow in a maximised subwindow of a QMdiArea that is never shown, so nothing
//     is painted), against UnpackProject + a fresh TMXDataBase + LoadAll of the same
//     package (target: at most 1.5); UnpackProject + CreateProjectController alone is
//     timed too, to tell the controller's share from the window's;
//   - window memory: the anonymous resident memory that the unpack and CreateProjectWindow
//     add in a fresh child process, less what the unpack + LoadAll adds in another,
//     against the latter, the loaded tables (target: at most 2); what the controller
//     alone adds is given too.
// The three kinds of round take turns, each round starting with the next kind, so that
// all see the same machine; so do the kinds of child process. Every figure is given with
// its median, fastest and slowest round, and the unpack apart from the opening.
//
// Usage: project_window_bench [Google Benchmark options]   (Release build, no sanitizers)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>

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
using morvex::TMXDataBase;
using namespace morvex::bench;

constexpr int kRounds = 15;        // open rounds of each kind
constexpr int kMemoryRounds = 10;  // child processes of each kind

std::map<std::string, std::vector<double>> g_rounds;  // seconds of each step, by name

[[noreturn]] void Die(const std::string& s) {
  std::fputs((s + "\n").c_str(), stderr);
  std::exit(1);
}

// Empties the working folder, as opening a package does before it unpacks.
void EmptyWorkingFolder() {
  if (!morvex::DelTree(morvex::g_TempDir)) Die("cannot empty the working folder");
}

void Unpack() {
  if (!morvex::UnpackProject(AppBenchProject::Package(), morvex::g_TempDir, ""))
    Die("cannot unpack the package");
}

// What one round opens, in one of three ways: the tables alone (a fresh TMXDataBase +
// LoadAll, the baseline), the controller alone (CreateProjectController), or the window
// as the program opens it (CreateProjectWindow: the controller, then the ProjectWindow in
// a maximised subwindow of `area`, which is never shown, so nothing is painted).
enum class Kind { kLoad, kController, kWindow };

struct Opened {
  morvex::TPrjAttri attributes;
  std::unique_ptr<TMXDataBase> db;
  std::unique_ptr<ProjectController> controller;
  morvex::ProjectSubWindow* window = nullptr;

  Opened() { attributes.ProjectName = "基准工程"; }
  ~Opened() { delete window; }

  void Open(Kind kind, QMdiArea& area) {
    const std::string file = morvex::g_TempDir + "ATemp.dat";
    if (kind == Kind::kLoad) {
      db = std::make_unique<TMXDataBase>(file);
      db->LoadAll();
    } else if (kind == Kind::kController) {
      controller = morvex::CreateProjectController({&attributes, file, {}, nullptr});
      if (!controller) Die("no controller was made");
    } else {
      window = morvex::CreateProjectWindow(area, attributes, file, {});
      if (!window) Die("no window was made");
    }
  }

  // True when the bill grid shows every bill row (or only the tables were loaded).
  bool Filled() const {
    const ProjectController* project = window ? &window->Project() : controller.get();
    return !project ||
           project->Grids().Model("DataViewJZGC")->RowCount() == project->DataBase().JZGC().Count();
  }
};

struct RoundKind {
  Kind kind;
  const char* name;   // of the figure
  const char* child;  // the child process's --child=
};
constexpr RoundKind kKinds[] = {{Kind::kLoad, "unpack + LoadAll", "load"},
                                {Kind::kController, "unpack + CreateProjectController", "controller"},
                                {Kind::kWindow, "unpack + CreateProjectWindow", "window"}};

QMdiArea* g_area = nullptr;  // never shown

// One round of `kind`: the working folder emptied, the package unpacked, then opened; the
// unpack, the opening and both together are recorded under the kind's name.
bool Round(const RoundKind& kind) {
  EmptyWorkingFolder();
  Opened opened;
  const std::string name = kind.name;
  const double unpack = Seconds(Unpack);
  const double open = Seconds([&] { opened.Open(kind.kind, *g_area); });
  g_rounds[name + ": unpack"].push_back(unpack);
  g_rounds[name + ": opening"].push_back(open);
  g_rounds[name].push_back(unpack + open);
  return opened.Filled();
}

// The three kinds of round in turn, each round starting with the next kind.
void BM_OpenRounds(benchmark::State& state) {
  std::size_t first = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < std::size(kKinds); ++i)
      if (!Round(kKinds[(first + i) % std::size(kKinds)]))
        state.SkipWithError("the bill grid was not filled");
    first = (first + 1) % std::size(kKinds);
    QApplication::processEvents();
  }
}

// ---- memory, in child processes --------------------------------------------------

// A child: in the program folder `folder`, with the application made and the working
// folder emptied, tells the anonymous resident memory that unpacking and opening as the
// kind named `what` does adds.
int ChildMain(std::string_view what, const std::string& folder, char* program) {
  const RoundKind* kind = nullptr;
  for (const RoundKind& k : kKinds)
    if (what == k.child) kind = &k;
  if (kind == nullptr) return 2;
  UseProgramFolder(folder);
  morvex::testsupport::NullUi ui;
  morvex::InstallUi(&ui);
  int qtArgc = 1;
  QApplication app(qtArgc, &program);
  QMdiArea area;
  EmptyWorkingFolder();
  {
    const double before = AnonymousResidentBytes();
    Unpack();
    Opened opened;
    opened.Open(kind->kind, area);
    QApplication::processEvents();
    TellParent(AnonymousResidentBytes() - before);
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

  QMdiArea area;
  g_area = &area;
  std::map<std::string, std::vector<double>> memory;  // bytes added, by kind of child
  for (int i = 0; i < kMemoryRounds; ++i) {
    for (const RoundKind& kind : kKinds) memory[kind.child].push_back(RunChild(kind.child, project.Folder()));
    memory["window less load"].push_back(memory["window"].back() - memory["load"].back());
  }

  RunRounds(argc, argv, "open the project window vs unpack + LoadAll", BM_OpenRounds, kRounds);

  Say("");
  Say("Closing figures: median (fastest to slowest); load average at the end " + LoadAverage());
  const std::string window = kKinds[2].name, load = kKinds[0].name;
  const Spread opened = SpreadOf(g_rounds[window]), baseline = SpreadOf(g_rounds[load]);
  Say("  open, " + std::to_string(kRounds) + " rounds of each kind in turn: " + window + " " +
      Milliseconds(opened) + " vs " + load + " " + Milliseconds(baseline) + ": ratio of medians " +
      Ratio(opened.median, baseline.median) + " (target at most 1.5)");
  for (const RoundKind& kind : kKinds)
    Say("    " + std::string(kind.name) + " " + Milliseconds(SpreadOf(g_rounds[kind.name])) +
        ": the unpack " + Milliseconds(SpreadOf(g_rounds[std::string(kind.name) + ": unpack"])) +
        ", the opening " + Milliseconds(SpreadOf(g_rounds[std::string(kind.name) + ": opening"])));
  const Spread loaded = SpreadOf(memory["load"]), added = SpreadOf(memory["window less load"]);
  Say("  window memory, " + std::to_string(kMemoryRounds) + " child processes of each kind: " + window +
      " " + Megabytes(SpreadOf(memory["window"])) + " less " + load + " " + Megabytes(loaded) + " = " +
      Megabytes(added) + ": ratio of medians to the loaded tables " + Ratio(added.median, loaded.median) +
      " (target at most 2)");
  Say("    unpack + CreateProjectController alone " + Megabytes(SpreadOf(memory["controller"])));
  g_area = nullptr;
  return 0;
}
