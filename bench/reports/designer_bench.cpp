// Benchmark of the report designer's design view on the offscreen platform:
//   - a drag step: one A4 page of ten bands holding 50 framed, wrapped texts each (500
//     objects), the whole page in view at 100 % with the 1 mm grid; one text is grabbed
//     and every step moves the pointer by one grid step (zigzag, ten steps each way),
//     timed from the mouse event to the end of the repaint it causes;
//   - the baseline: one full repaint of the same canvas.
// Target: the median step at most 0.25 times the median full repaint; the 95th
// percentile step is given beside it. Each round makes 200 steps with a full repaint after
// every tenth; the steps and repaints are given with their median, fastest and slowest,
// and so are the rounds' ratios of medians.
//
// Usage: designer_bench [Google Benchmark options]   (Release build, no sanitizers)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>

#include "app/ui/fonts.h"
#include "bench/app/app_bench_project.h"
#include "reports/designer/design_canvas.h"

namespace {

using namespace morvex::bench;
using namespace rpt;
using namespace rpt::design;

constexpr int kRounds = 5;
constexpr int kSteps = 200;
constexpr int kStepsPerRepaint = 10;

std::vector<double> g_steps;     // seconds of every drag step
std::vector<double> g_repaints;  // seconds of every full repaint
std::vector<double> g_ratios;    // each round's median step over its median repaint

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
  Say("canvas " + std::to_string(page.width()) + " x " + std::to_string(page.height()) +
      " px, 500 framed wrapped texts");

  RunRounds(argc, argv, "200 drag steps of one text vs full repaints of the canvas", BM_DragRounds,
            kRounds);
  if (g_steps.empty() || g_repaints.empty()) Die("no figures");

  Say("");
  Say("Closing figures: median (fastest to slowest); load average at the end " + LoadAverage());
  const Spread steps = SpreadOf(g_steps), repaints = SpreadOf(g_repaints),
               ratios = SpreadOf(g_ratios);
  Say("  " + std::to_string(kRounds) + " rounds: a drag step " + Milliseconds(steps) + " (" +
      std::to_string(g_steps.size()) + " steps), 95th percentile " +
      Ms(Percentile(g_steps, 0.95)) + "; a full repaint " +
      Milliseconds(repaints) + " (" + std::to_string(g_repaints.size()) + " repaints)");
  Say("  ratio of medians " + Ratio(steps.median, repaints.median) + " (target at most 0.25); per round " +
      Ratio(ratios.median, 1) + " (" + Ratio(ratios.fastest, 1) + " to " + Ratio(ratios.slowest, 1) + ")");
  Say("  a step repainted " +
      std::to_string(bench.paintedPixels / static_cast<long>(g_steps.size())) + " px on average of " +
      std::to_string(static_cast<long>(page.width()) * page.height()) + " px of the page");
  g_bench = nullptr;
  return 0;
}
