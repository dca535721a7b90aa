// Benchmark of switching pages in a shown project window, on the check benchmark's project
// (FillCheckBenchProject: 10,000 JZGC bill items) opened by CreateProjectWindow in a
// maximised subwindow of a shown QMdiArea, tender side, on the offscreen platform:
//   - a switch: making a page's node of the navigation panel current (every visible node
//     under the root in turn), or making one of the three tabs of "CxPCfbfx" current while
//     "分类分项" is shown, up to the end of a synchronous repaint of the subwindow;
//   - the baseline: one synchronous repaint of the bill grid "DataViewJZGC" shown on its
//     tab, its 10,000 rows filled.
// Target: the median switch at most 3 times the median grid repaint. Each round repaints
// the grid once and then switches through every node and every tab; the switches and the
// repaints are given with their median, fastest and slowest, and so is the slowest page
// (by the median of its switches).
//
// Usage: page_switch_bench [Google Benchmark options]   (Release build, no sanitizers)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/core/project_controller.h"
#include "app/ui/grid_view.h"
#include "app/ui/nav_dock.h"
#include "app/ui/project_window.h"
#include "bench/app/app_bench_project.h"
#include "data/uMXData.h"
#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"

namespace {

using namespace morvex::bench;

constexpr int kRounds = 10;

std::vector<double> g_switches;                        // seconds of every switch
std::vector<double> g_repaints;                        // seconds of every grid repaint
std::map<std::string, std::vector<double>> g_byPage;   // seconds of the switches, by page

[[noreturn]] void Die(const std::string& s) {
  std::fputs((s + "\n").c_str(), stderr);
  std::exit(1);
}

struct Window {
  morvex::ProjectSubWindow* sub = nullptr;
  QTreeWidget* tree = nullptr;
  QTabWidget* billTabs = nullptr;
  QTreeWidgetItem* billNode = nullptr;  // "分类分项"
  QWidget* grid = nullptr;              // "DataViewJZGC"'s viewport
};

Window* g_window = nullptr;

double Switch(const std::function<void()>& make) {
  return Seconds([&] {
    make();
    g_window->sub->repaint();
  });
}

// One round: the bill grid shown and repainted once, then every node and every bill tab.
void BM_SwitchRounds(benchmark::State& state) {
  Window& w = *g_window;
  for (auto _ : state) {
    w.tree->setCurrentItem(w.billNode);
    w.billTabs->setCurrentIndex(0);
    QApplication::processEvents();
    if (!w.grid->isVisible()) state.SkipWithError("the bill grid is not shown");
    g_repaints.push_back(Seconds([&] { w.grid->repaint(); }));
    QTreeWidgetItem* root = w.tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
      QTreeWidgetItem* node = root->child(i);
      if (node->isHidden() || node == w.tree->currentItem()) continue;
      const double s = Switch([&] { w.tree->setCurrentItem(node); });
      g_switches.push_back(s);
      g_byPage[node->text(0).toStdString()].push_back(s);
      QApplication::processEvents();
    }
    w.tree->setCurrentItem(w.billNode);
    QApplication::processEvents();
    for (int step = 1; step <= w.billTabs->count(); ++step) {
      const int tab = step % w.billTabs->count();  // 1, 2, then back to 0
      const double s = Switch([&] { w.billTabs->setCurrentIndex(tab); });
      g_switches.push_back(s);
      g_byPage["分类分项: " + w.billTabs->tabText(tab).toStdString()].push_back(s);
      QApplication::processEvents();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  AppBenchProject project;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  Say("load average at the start " + LoadAverage());

  QMdiArea area;
  area.resize(1600, 1000);
  area.show();
  morvex::TPrjAttri attributes;
  attributes.ProjectName = "基准工程";
  if (!morvex::DelTree(morvex::g_TempDir) ||
      !morvex::UnpackProject(AppBenchProject::Package(), morvex::g_TempDir, ""))
    Die("cannot unpack the package");
  Window w;
  w.sub = morvex::CreateProjectWindow(area, attributes, morvex::g_TempDir + "ATemp.dat", {});
  if (!w.sub) Die("no window was made");
  w.sub->show();
  QApplication::processEvents();
  morvex::ProjectWindow& window = w.sub->Window();
  if (!window.Navigation()) Die("no navigation panel");
  w.tree = &window.Navigation()->Tree();
  w.billTabs = window.findChild<QTabWidget*>("CxPCfbfx");
  const auto found = w.tree->findItems("分类分项", Qt::MatchExactly | Qt::MatchRecursive);
  if (!w.billTabs || w.billTabs->count() != 3 || found.isEmpty()) Die("no bill page with three tabs");
  w.billNode = found.front();
  w.grid = window.View("DataViewJZGC")->viewport();
  const std::size_t rows = w.sub->Project().Grids().Model("DataViewJZGC")->RowCount();
  if (rows != w.sub->Project().DataBase().JZGC().Count()) Die("the bill grid is not filled");
  Say("bill grid rows: " + std::to_string(rows));
  g_window = &w;

  RunRounds(argc, argv, "switch every page and bill tab vs one bill grid repaint", BM_SwitchRounds, kRounds);

  Say("");
  Say("Closing figures: median (fastest to slowest); load average at the end " + LoadAverage());
  const Spread switches = SpreadOf(g_switches), repaints = SpreadOf(g_repaints);
  Say("  " + std::to_string(kRounds) + " rounds: a switch " + Milliseconds(switches) + " (" +
      std::to_string(g_switches.size()) + " switches) vs a bill grid repaint " +
      Milliseconds(repaints) + ": ratio of medians " + Ratio(switches.median, repaints.median) +
      " (target at most 3)");
  std::string slowest;
  double slowestMedian = -1;
  for (const auto& [page, times] : g_byPage)
    if (const double m = SpreadOf(times).median; m > slowestMedian) slowestMedian = m, slowest = page;
  Say("    slowest page " + slowest + " " + Milliseconds(SpreadOf(g_byPage[slowest])) +
      ": ratio to the grid repaint " + Ratio(slowestMedian, repaints.median));
  delete w.sub;
  g_window = nullptr;
  return 0;
}
