// Benchmark of the evaluation-items dialog's OK on the real project controller: the
// check benchmark's project (FillCheckBenchProject) with 10,000 and with 20,000 JZGC bill
// items, tender side, on the offscreen platform.
//
// Each round of a size makes the dialog over the project's tables (not shown) with every
// flag of the tables inverted, so that every one of the listed rows changes its grid cell,
// and drops the grids' UID indexes (a row appended and removed again), so that the first
// look-up builds them as after any change of the rows; then it times a click of `btnOk`:
// every listed row of the five lists handed to the controller's marking operations. The
// two sizes take turns, each round starting with the other size. The closing figure is
// the ratio of the medians, 20,000 to 10,000 (target at most 2.3: the OK grows with the
// number of rows, not with its square), with the fastest and slowest rounds.
//
// Usage: evaluation_bench [Google Benchmark options]   (Release build, no sanitizers)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/project_controller.h"
#include "app/ui/frm_set_evaluate.h"
#include "bench/app/app_bench_project.h"
#include "bench/checks/check_project_generator.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"

namespace {

using morvex::ProjectController;
using morvex::TMXDataBase;
using namespace morvex::bench;

constexpr int kRounds = 15;               // rounds of each size
constexpr int kSizes[] = {10000, 20000};  // JZGC bill items
constexpr const char* kMarkedGrids[] = {"DataViewJZGC", "DataViewJDGC", "DataViewJSGC",
                                        "DataViewCSXM", "DataViewRcjzycl"};

[[noreturn]] void Die(const std::string& s) {
  std::fputs((s + "\n").c_str(), stderr);
  std::exit(1);
}

// One size's project: its tables saved to a file of its own and opened by the controller.
struct SizedProject {
  morvex::TPrjAttri attributes;
  std::unique_ptr<ProjectController> controller;
  std::size_t listed = 0;  // rows of the five lists

  SizedProject(int billItems, const std::string& file) {
    attributes.ProjectName = "基准工程";
    {
      TMXDataBase db(file);
      FillCheckBenchProject(db, billItems);
      db.SaveAll();
    }
    controller = morvex::CreateProjectController({&attributes, file, {}, nullptr});
    if (!controller) Die("no controller was made");
    for (const morvex::EvaluationList& list : morvex::BuildEvaluationLists(controller->DataBase()))
      listed += list.rows.size();
  }

  // Inverts `Mainflag` of every bill row and `PS` of every main material in the tables.
  void InvertTableFlags() {
    TMXDataBase& db = controller->DataBase();
    for (morvex::TFBFXDataList* bills : {&db.JZGC(), &db.JDGC(), &db.JSGC(), &db.CSXM()})
      for (int i = 0; i < bills->Count(); ++i) {
        morvex::FlagField& flag = bills->Items(i)->Data()->Mainflag;
        flag.Set(!flag.Get());
      }
    for (int i = 0; i < db.ZYCL().Count(); ++i) {
      morvex::FlagField& flag = db.ZYCL().Items(i)->Data()->PS;
      flag.Set(!flag.Get());
    }
  }

  // Appends a row to each marked grid and removes it again: the grids' rows changed.
  void ChangeRows() {
    for (const char* name : kMarkedGrids) {
      morvex::GridModel& grid = *controller->Grids().Model(name);
      grid.InsertRows(grid.RowCount(), 1);
      grid.RemoveRow(grid.RowCount() - 1);
    }
  }
};

std::vector<std::unique_ptr<SizedProject>> g_projects;  // in the order of kSizes
std::map<int, std::vector<double>> g_rounds;            // seconds of the OK, by size

// One round of the project of size index `i`.
void Round(std::size_t i) {
  SizedProject& project = *g_projects[i];
  project.InvertTableFlags();
  morvex::TfrmSetEvaluate dialog(project.controller->DataBase(), *project.controller);
  project.ChangeRows();
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOk"));
  if (ok == nullptr) Die("the dialog has no btnOk");
  g_rounds[kSizes[i]].push_back(Seconds([&] { ok->click(); }));
  if (dialog.result() != QDialog::Accepted) Die("the dialog was not accepted");
}

// The two sizes in turn, each round starting with the other.
void BM_OkRounds(benchmark::State& state) {
  std::size_t first = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < std::size(kSizes); ++k) Round((first + k) % std::size(kSizes));
    first = (first + 1) % std::size(kSizes);
    QApplication::processEvents();
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  AppBenchProject program;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  for (int size : kSizes)
    g_projects.push_back(std::make_unique<SizedProject>(
        size, program.Folder() + "evaluate-" + std::to_string(size) + ".dat"));
  Say("load average at the start " + LoadAverage());
  for (std::size_t i = 0; i < std::size(kSizes); ++i)
    Say("  " + std::to_string(kSizes[i]) + " bill items: " + std::to_string(g_projects[i]->listed) +
        " listed rows");

  RunRounds(argc, argv, "evaluation dialog OK, 10,000 and 20,000 bill items in turn", BM_OkRounds,
            kRounds);

  Say("");
  Say("Closing figures: median (fastest to slowest); load average at the end " + LoadAverage());
  const Spread small = SpreadOf(g_rounds[kSizes[0]]), large = SpreadOf(g_rounds[kSizes[1]]);
  Say("  OK, " + std::to_string(kRounds) + " rounds of each size in turn: 20,000 bill items " +
      Milliseconds(large) + " vs 10,000 " + Milliseconds(small) + ": ratio of medians " +
      Ratio(large.median, small.median) + " (target at most 2.3)");
  g_projects.clear();
  return 0;
}
