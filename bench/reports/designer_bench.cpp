// Benchmark of the report designer on the offscreen platform, two cases side by side:
//   - opening: TGCLQDReport on "投标报表/表2-11 工程量清单单价组织表.fr3" (the largest
//     shipped template) over FillCheckBenchProject(db, 10000, 6, 4). DesignReport through
//     the program's host (DesignerReportHost, rpt::RunDesigner) until the designer window
//     has painted once, against PreviewReport of the same template until its window is
//     built. Target: the median opening at most 1.5 times the median preview. Each round
//     runs both, in alternating order, after one untimed run of each;
//   - a drag step: one A4 page of ten bands holding 50 framed, wrapped texts each (500
//     objects), the whole page in view at 100 % with the 1 mm grid; one text is grabbed
//     and every step moves the pointer by one grid step (zigzag, ten steps each way),
//     timed from the mouse event to the end of the repaint it causes, against one full
//     repaint of the same canvas. Target: the median step at most 0.25 times the median
//     full repaint; the 95th percentile step is given beside it. Each round makes 200
//     steps with a full repaint after every tenth.
// Every figure is given with its median, fastest and slowest, and so are the rounds'
// ratios of medians.
//
// Usage: designer_bench [Google Benchmark options]   (Release build, no sanitizers;
// --benchmark_filter=Open or =Drag runs one case)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <filesystem>
#include <memory>
#include <optional>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>

#include "app/ui/fonts.h"
#include "bench/app/app_bench_project.h"
#include "bench/checks/check_project_generator.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "reports/designer/design_canvas.h"
#include "reports/designer/designer_ui.h"
#include "reports/designer/designer_window.h"
#include "reports/kinds/bill_list_reports.h"
#include "reports/preview/preview_pane.h"
#include "reports/preview/preview_window.h"
#include "reports/runtime/report_host.h"
#include "tests/support/files.h"
#include "tests/support/null_ui.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace morvex::bench;
using namespace rpt;
using namespace rpt::design;

constexpr int kRounds = 5;
constexpr int kOpenRounds = 15;
constexpr int kSteps = 200;
constexpr int kStepsPerRepaint = 10;

std::vector<double> g_steps;     // seconds of every drag step
std::vector<double> g_repaints;  // seconds of every full repaint
std::vector<double> g_ratios;    // each round's median step over its median repaint
std::vector<double> g_designs;   // seconds of every timed DesignReport
std::vector<double> g_previews;  // seconds of every timed PreviewReport
std::vector<double> g_openRatios;  // each round's design over its preview
std::vector<double> g_designers;   // seconds of the host's OpenDesigner in each timed design

[[noreturn]] void Die(const std::string& s) {
  std::fputs((s + "\n").c_str(), stderr);
  std::exit(1);
}

double Median(std::vector<double> v) { return SpreadOf(std::move(v)).median; }

std::string Ms(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f ms", seconds * 1000);
  return text;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
  return v[std::min(i, v.size() - 1)];
}

// Ten bands of 23 mm under their 4 mm captions fill the 277 mm of the page; each holds
// five rows of ten framed texts whose contents wrap.
TemplateModel FiveHundredTexts() {
  TemplateModel m = TemplateModel::Empty();
  for (int b = 0; b < 10; ++b) {
    Band band;
    band.kind = b == 0 ? BandKind::kPageHeader : BandKind::kMasterData;
    band.name = "Band" + std::to_string(b + 1);
    if (b > 0) band.dataset = "Dataset";
    band.height = 23;
    for (int i = 0; i < 50; ++i) {
      TextObject t;
      t.rect = {(i % 10) * 19.0, (i / 10) * 4.6, 19, 4.6};
      t.frame = Frame{true, true, true, true, 0.2};
      t.wrap = true;
      t.content = "第" + std::to_string(b * 50 + i + 1) + "项 土方开挖 [Dataset.\"工程量\"]";
      band.objects.push_back(std::move(t));
    }
    m.pages[0].bands.push_back(std::move(band));
  }
  return m;
}

// ---- Opening

const char* const kTemplate = "投标报表/表2-11 工程量清单单价组织表.fr3";

// Counts the paint events of a widget.
class PaintSpy : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The designer's person interface of the benchmark: the window shown and the events
// run until its design view has painted once (the whole window paints in that pass),
// then closed.
class PaintOnceDesignerUi : public IDesignerUi {
 public:
  int pages = -1;  // the prepared pages the window showed
  void runModal(DesignerWindow& window) override {
    auto* canvas = window.findChild<QWidget*>("dsnCanvas");
    if (canvas == nullptr) Die("the designer has no dsnCanvas");
    PaintSpy spy;
    canvas->installEventFilter(&spy);
    window.show();
    while (spy.paints == 0) QApplication::processEvents(QEventLoop::AllEvents, 50);
    canvas->removeEventFilter(&spy);
    pages = window.previewPane().pageCount();
    window.hide();
  }
  std::optional<std::string> askTemplateFile(const std::string&) override { return std::nullopt; }
};

// The preview's person interface of the benchmark: the window built, then closed.
class BuiltPreviewUi : public IPreviewUi {
 public:
  int pages = -1;
  void runModal(PreviewWindow& window) override { pages = window.pageCount(); }
  std::optional<std::string> askPdfFileName(const std::string&) override { return std::nullopt; }
};

// The program's report host, timing its OpenDesigner (document, window, first paint).
class TimedHost : public morvex::IReportHost {
 public:
  double seconds = 0;
  void OpenDesigner(DesignRequest& request) override {
    seconds = Seconds([&] { host_.OpenDesigner(request); });
  }
  void RequestQuit() override { host_.RequestQuit(); }

 private:
  morvex::DesignerReportHost host_;
};

// The benchmark project in a program folder of its own, the program's report host and
// the two person interfaces installed.
struct Opening {
  morvex::testsupport::TempDir scratch;
  morvex::testsupport::NullUi ui;
  std::unique_ptr<morvex::TMXDataBase> db;
  TimedHost host;
  PaintOnceDesignerUi designer;
  BuiltPreviewUi preview;
  std::string path = std::string(MORVEX_PROGRAM_DIR) + kTemplate;

  Opening() {
    namespace fs = std::filesystem;
    UseProgramFolder(scratch.path());
    morvex::InstallUi(&ui);
    for (const char* file : {"GridColumns.ini", "费率设置.ini"})
      fs::copy_file(std::string(MORVEX_PROGRAM_DIR) + file, scratch.path() + file);
    morvex::testsupport::WriteBytes(scratch.path() + "Config.ini", "[Other]\r\nNeedTbh=0\r\n");
    fs::create_directories(morvex::g_TempDir);
    db = std::make_unique<morvex::TMXDataBase>(morvex::g_TempDir + "ATemp.dat");
    FillCheckBenchProject(*db, 10000, 6, 4);
    morvex::InstallReportHost(&host);
    InstallDesignerUi(&designer);
    InstallPreviewUi(&preview);
  }
  ~Opening() {
    InstallPreviewUi(nullptr);
    InstallDesignerUi(nullptr);
    morvex::InstallReportHost(nullptr);
    db.reset();
    morvex::InstallUi(nullptr);
  }
  Opening(const Opening&) = delete;
  Opening& operator=(const Opening&) = delete;

  // Seconds of `run` (DesignReport or PreviewReport) of a new report of the template.
  double time(void (morvex::TReportBase::*run)(morvex::IChildD*)) {
    return Seconds([&] {
      morvex::TGCLQDReport report;
      report.SetTemplate(path, db.get());
      (report.*run)(nullptr);
    });
  }
  double design() {
    designer.pages = -1;
    const double s = time(&morvex::TReportBase::DesignReport);
    if (designer.pages <= 0) Die("the designer opened without the prepared pages");
    return s;
  }
  double showPreview() {
    preview.pages = -1;
    const double s = time(&morvex::TReportBase::PreviewReport);
    if (preview.pages != designer.pages) Die("the preview and the designer show other pages");
    return s;
  }
};

Opening* g_opening = nullptr;

// One round: DesignReport and PreviewReport of the template, their order alternating.
void BM_OpenRounds(benchmark::State& state) {
  Opening& o = *g_opening;
  o.design();
  o.showPreview();
  int round = 0;
  for (auto _ : state) {
    double design = 0, preview = 0;
    if (round++ % 2 == 0) {
      design = o.design();
      preview = o.showPreview();
    } else {
      preview = o.showPreview();
      design = o.design();
    }
    g_designs.push_back(design);
    g_designers.push_back(o.host.seconds);
    g_previews.push_back(preview);
    g_openRatios.push_back(design / preview);
  }
}

// ---- Dragging

struct Bench {
  Document doc{FiveHundredTexts(), "bench.fr3", false, false};
  DesignCanvas canvas{doc};
  ObjectPath grabbed{BandPath{0, {5}}, 25};
  QPointF press;
  int paints = 0;
  long paintedPixels = 0;  // of the steps' paint events
  bool inStep = false;
};

Bench* g_bench = nullptr;

// Counts the paint events and the pixels a step repaints.
class PaintCounter : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && g_bench) {
      ++g_bench->paints;
      if (g_bench->inStep)
        for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
          g_bench->paintedPixels += static_cast<long>(r.width()) * r.height();
    }
    return false;
  }
};

void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  DesignCanvas& c = g_bench->canvas;
  QMouseEvent e(type, at, c.mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&c, &e);
}

// One round: 200 steps of a drag of one text, a full repaint after every tenth.
void BM_DragRounds(benchmark::State& state) {
  Bench& b = *g_bench;
  const double step = ToPx(1, 1);  // one grid step at 100 %
  for (auto _ : state) {
    std::vector<double> steps, repaints;
    Mouse(QEvent::MouseButtonPress, b.press, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    for (int i = 1; i <= kSteps; ++i) {
      // 0, 1, …, 10, 9, …, 0, 1, … grid steps right of the press.
      const int phase = i % 20;
      const QPointF at = b.press + QPointF((phase <= 10 ? phase : 20 - phase) * step, 0);
      const int before = b.paints;
      b.inStep = true;
      steps.push_back(Seconds([&] {
        Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        QApplication::processEvents();
      }));
      b.inStep = false;
      if (b.paints == before) state.SkipWithError("a drag step painted nothing");
      if (i % kStepsPerRepaint == 0)
        repaints.push_back(Seconds([&] {
          b.canvas.update();
          QApplication::processEvents();
        }));
    }
    Mouse(QEvent::MouseButtonRelease, b.press, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    if (b.doc.undoStack().count() != 0) state.SkipWithError("the drag ended away from its start");
    g_ratios.push_back(Median(steps) / Median(repaints));
    g_steps.insert(g_steps.end(), steps.begin(), steps.end());
    g_repaints.insert(g_repaints.end(), repaints.begin(), repaints.end());
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  morvex::LoadFontAliases(morvex::FontAliasFile(MORVEX_PROGRAM_DIR));
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  morvex::InstallFontSubstitutions();
  Say("load average at the start " + LoadAverage());

  Opening opening;
  g_opening = &opening;
  Bench bench;
  g_bench = &bench;
  PaintCounter counter;
  bench.canvas.installEventFilter(&counter);
  bench.canvas.show();
  QApplication::processEvents();
  const QRect page(QPoint(0, 0), bench.canvas.sizeHint());
  if (!bench.canvas.isVisible() || bench.canvas.rect() != page) Die("the page is not wholly in view");
  const QRectF r = ObjectViewRect(bench.doc.model(), bench.canvas.strips()[5],
                                  ObjectRect(*FindObject(bench.doc.model(), bench.grabbed)));
  bench.press = QPointF(ToPx(r.center().x(), 1), ToPx(r.center().y(), 1));
  Say("opening: " + std::string(kTemplate) + " over 10,000 bill items (6 charges, 4 contents a row)");
  Say("dragging: canvas " + std::to_string(page.width()) + " x " + std::to_string(page.height()) +
      " px, 500 framed wrapped texts");

  benchmark::Initialize(&argc, argv);
  struct Case {
    const char* name;
    void (*body)(benchmark::State&);
    int rounds;
  };
  for (const Case& c : {Case{"Open: DesignReport until painted vs PreviewReport until built", BM_OpenRounds, kOpenRounds},
                        Case{"Drag: 200 drag steps of one text vs full repaints of the canvas", BM_DragRounds, kRounds}})
    benchmark::RegisterBenchmark(c.name, c.body)->Iterations(c.rounds)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_designs.empty() && g_steps.empty()) Die("no figures");

  Say("");
  Say("Closing figures: median (fastest to slowest); load average at the end " + LoadAverage());
  if (!g_designs.empty()) {
    const Spread designs = SpreadOf(g_designs), previews = SpreadOf(g_previews), ratios = SpreadOf(g_openRatios);
    Say("  opening, " + std::to_string(g_designs.size()) + " rounds of " + std::to_string(opening.designer.pages) +
        " pages: DesignReport until painted " + Milliseconds(designs) + "; PreviewReport until built " +
        Milliseconds(previews) + "; of the design run, the designer (OpenDesigner) " +
        Milliseconds(SpreadOf(g_designers)));
    Say("  ratio of medians " + Ratio(designs.median, previews.median) + " (target at most 1.5); per round " +
        Ratio(ratios.median, 1) + " (" + Ratio(ratios.fastest, 1) + " to " + Ratio(ratios.slowest, 1) + ")");
  }
  if (!g_steps.empty()) {
    const Spread steps = SpreadOf(g_steps), repaints = SpreadOf(g_repaints), ratios = SpreadOf(g_ratios);
    Say("  dragging, " + std::to_string(kRounds) + " rounds: a drag step " + Milliseconds(steps) + " (" +
        std::to_string(g_steps.size()) + " steps), 95th percentile " + Ms(Percentile(g_steps, 0.95)) +
        "; a full repaint " + Milliseconds(repaints) + " (" + std::to_string(g_repaints.size()) + " repaints)");
    Say("  ratio of medians " + Ratio(steps.median, repaints.median) + " (target at most 0.25); per round " +
        Ratio(ratios.median, 1) + " (" + Ratio(ratios.fastest, 1) + " to " + Ratio(ratios.slowest, 1) + ")");
    Say("  a step repainted " + std::to_string(bench.paintedPixels / static_cast<long>(g_steps.size())) +
        " px on average of " + std::to_string(static_cast<long>(page.width()) * page.height()) + " px of the page");
  }
  g_bench = nullptr;
  g_opening = nullptr;
  return 0;
}
