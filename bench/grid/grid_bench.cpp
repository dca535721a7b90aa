// Benchmark of the grids of an open project on the offscreen platform, on the container
// benchmark's project with every shown field set (FillGridBenchProject: 10,000 JZGC bill
// items with 6 quota charges and 4 quota contents each, 2,000 ZYCL and CJHZ rows), with
// the shipped "GridColumns.ini" applied on the bid side:
//   - ReloadAll of the 20 main grids, each with a shown GridView, against a fresh
//     TMXDataBase + LoadAll of the same file (target: at most 0.5);
//   - StoreAll without edits, and with one changed cell in every 100th bill row and one
//     changed quota charge, against the same LoadAll (target: at most 1);
//   - the resident memory that filling adds against the memory that LoadAll adds, each
//     measured in a fresh child process (target: at most 2);
//   - viewport()->repaint() of DataViewJZGC sized to 40 rows, 100 times at the top, in
//     the middle and at the end of its 10,000 rows, against a QTableView over a
//     QStandardItemModel holding the same texts (target: median at most 1.5).
// A baseline round and a measured round alternate inside each benchmark, so that both
// see the same machine: each round of the fill opens the project as the project window
// does (a fresh TMXDataBase + LoadAll, the baseline, then ReloadAll of its grids), and the
// stores, which run right after, are compared with those LoadAll rounds; the two views
// are repainted in turn. Every figure is given with its fastest, median and slowest round.
//
// Usage: grid_bench [Google Benchmark options]   (Release build, no sanitizers)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/grid/field_keys.h"
#include "app/grid/project_grids.h"
#include "app/ui/fonts.h"
#include "app/ui/grid_view.h"
#include "bench/child_memory.h"
#include "bench/grid/grid_bench_project.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "platform/ini/ini_file.h"
#include "platform/text/number_format.h"
#include "platform/ui/iui.h"
#include "tests/support/null_ui.h"
#include "tests/support/temp_dir.h"

namespace {

using morvex::FormatGeneral;
using morvex::GridView;
using morvex::ProjectGrids;
using morvex::TMXDataBase;
using morvex::bench::ResidentBytes;
using morvex::bench::TellParent;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 15;           // rounds of the fill and store benchmarks
constexpr int kMemoryRounds = 10;     // child processes of each kind
constexpr int kRepaints = 100;        // repaints at each position
constexpr int kShownRows = 40;        // rows the painted views show
constexpr int kViewWidth = 1600;      // pixels

std::string g_root;  // the benchmark's temporary folder, ending with "/"
std::string g_file;  // the project file
std::map<std::string, std::vector<double>> g_rounds;  // seconds of each round, by name

std::string N(double v) { return FormatGeneral(v); }
void Say(const std::string& s) { std::fputs((s + "\n").c_str(), stdout); }
double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}
void Record(const std::string& name, double seconds) { g_rounds[name].push_back(seconds); }

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

// The 20 main grids: every grid but the quota-content and quota-charge grids.
std::vector<std::string_view> MainGrids() {
  std::vector<std::string_view> grids;
  for (const morvex::DataView& view : morvex::DataViews())
    if (view.grid.find("_DE") == std::string_view::npos) grids.push_back(view.grid);
  return grids;
}

// The grids of one open project, bound and set up for the bid side, with a shown view
// on each of the 20 main grids; not filled.
struct OpenGrids {
  std::unique_ptr<ProjectGrids> grids;
  std::vector<std::unique_ptr<GridView>> views;

  explicit OpenGrids(TMXDataBase& db) : grids(std::make_unique<ProjectGrids>(db)) {
    const morvex::IniFile ini(std::string(MORVEX_PROGRAM_DIR) + "GridColumns.ini");
    grids->BindAll(ini);
    grids->ApplyColumns(ini, false, false);
    for (std::string_view grid : MainGrids()) {
      views.push_back(std::make_unique<GridView>(*grids->Model(grid), *grids->Binding(grid)));
      views.back()->resize(kViewWidth, 600);
      views.back()->show();
    }
    QApplication::processEvents();
  }
  ~OpenGrids() {
    views.clear();
    grids.reset();
  }
};

// Each round opens the project as the project window does: a fresh TMXDataBase + LoadAll
// (the baseline of the fill and of the stores), then the grids over it and ReloadAll.
void BM_ReloadAll(benchmark::State& state) {
  for (auto _ : state) {
    auto start = Clock::now();
    TMXDataBase db(g_file);
    db.LoadAll();
    Record("LoadAll", Seconds(start));
    OpenGrids open(db);
    start = Clock::now();
    open.grids->ReloadAll();
    Record("ReloadAll", Seconds(start));
    QApplication::processEvents();
    if (open.grids->Model("DataViewJZGC")->RowCount() != db.JZGC().Count())
      state.SkipWithError("the bill grid was not filled");
  }
}

void BM_StoreAll(benchmark::State& state) {
  TMXDataBase db(g_file);
  db.LoadAll();
  OpenGrids open(db);
  open.grids->ReloadAll();
  morvex::GridModel& bill = *open.grids->Model("DataViewJZGC");
  morvex::GridModel& charge = *open.grids->Model("DataViewJZ_DEQF");
  const int rate = bill.FindColumnByName("CxTLCJzgc_Rate");
  const int chargeRate = charge.FindColumnByName("CxTLCJzDeqf_Rate");
  int round = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    if (!open.grids->StoreAll()) state.SkipWithError("the unedited store failed");
    Record("StoreAllUnedited", Seconds(start));

    ++round;
    const std::string value = N(20 + round);
    for (int row = 0; row < bill.RowCount(); row += 100) bill.SetCellText(row, rate, value);
    bill.SetFocusedRow(round * 37 % bill.RowCount());
    charge.SetCellText(0, chargeRate, value);
    start = Clock::now();
    if (!open.grids->StoreAll()) state.SkipWithError("the edited store failed");
    Record("StoreAllEdited", Seconds(start));
    if (db.JZGC().Items(0)->Data()->Rate != 20 + round) state.SkipWithError("the edit was not stored");
  }
}

// ---- painting --------------------------------------------------------------------

// The bill grid's view and a QTableView over a QStandardItemModel holding the texts of
// its cells, both with the same columns, sized to show kShownRows rows.
struct PaintPair {
  TMXDataBase db{g_file};
  std::unique_ptr<OpenGrids> open;
  GridView* grid = nullptr;
  QStandardItemModel texts;
  QTableView plain;

  PaintPair() {
    db.LoadAll();
    open = std::make_unique<OpenGrids>(db);
    open->grids->ReloadAll();
    for (auto& view : open->views)
      if (view->objectName() == "DataViewJZGC") grid = view.get();
    const morvex::GridModel& model = grid->Grid();
    texts.setRowCount(model.RowCount());
    texts.setColumnCount(model.ColumnCount());
    for (int r = 0; r < model.RowCount(); ++r)
      for (int c = 0; c < model.ColumnCount(); ++c)
        texts.setItem(r, c, new QStandardItem(QString::fromStdString(model.CellText(r, c))));
    plain.setModel(&texts);
    plain.setSelectionBehavior(QAbstractItemView::SelectRows);
    plain.setSelectionMode(QAbstractItemView::SingleSelection);
    plain.setWordWrap(false);
    plain.verticalHeader()->setMinimumSectionSize(GridView::kRowHeight);
    plain.verticalHeader()->setDefaultSectionSize(GridView::kRowHeight);
    plain.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < model.ColumnCount(); ++c) {
      plain.setColumnWidth(c, grid->columnWidth(c));
      plain.setColumnHidden(c, grid->isColumnHidden(c));
    }
    for (QTableView* view : {static_cast<QTableView*>(grid), &plain}) {
      view->show();
      QApplication::processEvents();
      view->resize(kViewWidth, 2 * view->frameWidth() + view->horizontalHeader()->height() +
                                   kShownRows * GridView::kRowHeight);
    }
    QApplication::processEvents();
  }

  void ScrollTo(int position) {
    for (QTableView* view : {static_cast<QTableView*>(grid), &plain}) {
      if (position == 0) view->scrollToTop();
      if (position == 1) view->scrollTo(view->model()->index(view->model()->rowCount() / 2, 0),
                                        QAbstractItemView::PositionAtTop);
      if (position == 2) view->scrollToBottom();
    }
    QApplication::processEvents();
  }
};

std::unique_ptr<PaintPair> g_paint;
constexpr const char* kPositions[] = {"top", "middle", "end"};

void BM_Repaint(benchmark::State& state) {
  if (!g_paint) g_paint = std::make_unique<PaintPair>();
  const int position = static_cast<int>(state.range(0));
  g_paint->ScrollTo(position);
  const std::string at = kPositions[position];
  for (auto _ : state) {
    auto start = Clock::now();
    g_paint->grid->viewport()->repaint();
    Record("RepaintGrid_" + at, Seconds(start));
    start = Clock::now();
    g_paint->plain.viewport()->repaint();
    Record("RepaintPlain_" + at, Seconds(start));
  }
}

BENCHMARK(BM_ReloadAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);
BENCHMARK(BM_StoreAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);
BENCHMARK(BM_Repaint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepaints);

// ---- memory, in child processes --------------------------------------------------

int ChildMain(int argc, char** argv, const std::string& what, const std::string& file) {
  if (what == "load") {
    const double before = ResidentBytes();
    TMXDataBase db(file);
    db.LoadAll();
    TellParent(ResidentBytes() - before);
    return 0;
  }
  if (what != "fill") return 2;
  morvex::InitGlobals(std::filesystem::path(file).parent_path().string());
  morvex::g_SetInfo->MakSide = 0;
  morvex::testsupport::NullUi ui;
  morvex::InstallUi(&ui);
  QApplication app(argc, argv);
  TMXDataBase db(file);
  db.LoadAll();
  OpenGrids open(db);
  const double before = ResidentBytes();
  open.grids->ReloadAll();
  QApplication::processEvents();
  TellParent(ResidentBytes() - before);
  morvex::InstallUi(nullptr);
  return 0;
}

// ---- the closing figures ---------------------------------------------------------

struct Spread {
  double fastest, median, slowest;
};
Spread Of(const std::string& name) {
  std::vector<double> v = g_rounds[name];
  if (v.empty()) return {0, 0, 0};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}
std::string Ms(double seconds) { return N(std::round(seconds * 1e5) / 100); }
std::string Shown(const Spread& s) {
  return Ms(s.median) + " ms (" + Ms(s.fastest) + " to " + Ms(s.slowest) + ")";
}
std::string Ratio(double a, double b) { return N(std::round(a / b * 100) / 100); }

void Compare(const std::string& what, const std::string& measured, const std::string& baseline,
             const std::string& target) {
  const Spread m = Of(measured), b = Of(baseline);
  Say("  " + what + ": " + Shown(m) + " vs " + Shown(b) + ": ratio of medians " +
      Ratio(m.median, b.median) + ", of the fastest " + Ratio(m.fastest, b.fastest) + " (target " +
      target + ")");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (const std::string_view child = morvex::bench::ChildKind(argc, argv); !child.empty()) {
    int qtArgc = 1;
    return ChildMain(qtArgc, argv, std::string(child), argv[2]);
  }
  const morvex::testsupport::TempDir scratch;
  g_root = scratch.path();
  g_file = g_root + "ATemp.dat";
  morvex::InitGlobals(g_root);
  morvex::g_SetInfo->MakSide = 0;
  morvex::testsupport::NullUi ui;
  morvex::InstallUi(&ui);
  morvex::LoadFontAliases(morvex::FontAliasFile(MORVEX_PROGRAM_DIR));
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  morvex::InstallFontSubstitutions();
  {
    TMXDataBase db(g_file);
    morvex::bench::FillGridBenchProject(db);
    db.SaveAll();
  }
  Say("project file: " + N(static_cast<double>(std::filesystem::file_size(g_file))) +
      " bytes; load average at the start " + LoadAverage());

  std::vector<double> load, fill;
  for (int i = 0; i < kMemoryRounds; ++i) {
    load.push_back(morvex::bench::RunChild("load", g_file));
    fill.push_back(morvex::bench::RunChild("fill", g_file));
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_paint.reset();

  Say("");
  Say("Closing figures: median (fastest to slowest) of each; load average at the end " +
      LoadAverage());
  Compare("ReloadAll of the 20 main grids with their views vs a fresh TMXDataBase + LoadAll",
          "ReloadAll", "LoadAll", "at most 0.5");
  Compare("StoreAll without edits vs LoadAll", "StoreAllUnedited", "LoadAll", "at most 1");
  Compare("StoreAll with 100 changed bill cells and a changed quota charge vs LoadAll",
          "StoreAllEdited", "LoadAll", "at most 1");
  std::sort(load.begin(), load.end());
  std::sort(fill.begin(), fill.end());
  auto mb = [](double bytes) { return N(std::round(bytes / 1e5) / 10) + " MB"; };
  Say("  resident memory added, " + N(kMemoryRounds) + " child processes each: filling " +
      mb(fill[fill.size() / 2]) + " (" + mb(fill.front()) + " to " + mb(fill.back()) + ") vs LoadAll " +
      mb(load[load.size() / 2]) + " (" + mb(load.front()) + " to " + mb(load.back()) +
      "): ratio of medians " + Ratio(fill[fill.size() / 2], load[load.size() / 2]) +
      " (target at most 2)");
  for (const char* at : kPositions)
    Compare(std::string("repaint of DataViewJZGC at the ") + at + " vs QTableView over QStandardItemModel",
            std::string("RepaintGrid_") + at, std::string("RepaintPlain_") + at, "median at most 1.5");
  morvex::InstallUi(nullptr);
  return 0;
}
