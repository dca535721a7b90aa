// Widget tests of the design view: QTest drags, clicks and keys on "表2-01 工程基本信息表"
// at 100 % with the 1 mm grid and snapping on, what a drag step repaints, and painting.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include "reports/designer/data_drag.h"
#include "reports/designer/design_canvas.h"
#include "tests/reports/designer/design_fixtures.h"
#include "tests/reports/gui_env.h"

namespace rpt::design {
namespace {

using test::kJbxx;
using test::Shipped;
using test::WithContent;

// Drives a shown DesignCanvas with synthetic mouse, key, wheel and drop events and reads the
// results back from the Document it edits. The fixture finds three known objects by their text,
// and its helpers turn millimetres of the view into widget pixels at zoom 1. Geometry is looked up
// in the live model, so a position asked for after a drag is the moved one. The last test stands
// apart: it renders a small hand-made template into an image and probes single pixels.
const BandPath kHeader{0, {1}}, kMaster{0, {2}};

// Collects the regions of the paint events a widget receives.
class PaintSpy : public QObject {
 public:
  // Qt drops the filter by itself when the spy is destroyed, so a spy local to a test needs no
  // removal.
  explicit PaintSpy(QWidget* w) { w->installEventFilter(this); }
  QRegion painted;
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      // Regions add up over several paint events, so the bounding rectangle covers everything
      // painted since the spy was installed.
      painted += static_cast<QPaintEvent*>(e)->region();
      ++count;
    }
    // False passes the event on; with true the canvas would never get to paint.
    return false;
  }
};

class Canvas : public ::testing::Test {
 public:
  void SetUp() override {
    rpt::test::EnsureGui();
    // Made here and not as a plain member, because a widget needs the application that EnsureGui
    // starts.
    canvas_ = std::make_unique<DesignCanvas>(doc_);
    canvas_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas_.get()));
  }

  // Expects a path that exists: the result of FindObject is dereferenced unchecked. Paths go by
  // index, so one kept over a removal or a change of band may no longer fit.
  const RectMM& Rect(const ObjectPath& p) const { return ObjectRect(*FindObject(doc_.model(), p)); }
  const Strip& StripOf(const BandPath& band) const {
    for (const Strip& s : canvas_->strips())
      if (s.band == band) return s;
    throw std::logic_error("no strip");
  }
  // The widget pixel of a view position (mm).
  static QPoint Px(double x, double y) { return QPointF(ToPx(x, 1), ToPx(y, 1)).toPoint(); }
  // The widget pixel of a point of an object's rectangle, (fx, fy) its fractions.
  QPoint At(const ObjectPath& p, double fx = 0.5, double fy = 0.5) const {
    // The fractions reach the edges too: (1, 0.5) is the middle of the right side, where the
    // resize handle sits.
    const QRectF r = ObjectViewRect(doc_.model(), StripOf(p.band), Rect(p));
    return Px(r.left() + fx * r.width(), r.top() + fy * r.height());
  }
  void Click(QPoint at, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(canvas_.get(), Qt::LeftButton, mods, at);
  }
  // A drag from `from` by `by` pixels in two moves; the release carries `mods`.
  void Drag(QPoint from, QPoint by, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(canvas_.get(), Qt::LeftButton, {}, from);
    // The stop halfway makes the drag more than one step, which still has to end as a single undo
    // step.
    QTest::mouseMove(canvas_.get(), from + by / 2);
    QTest::mouseMove(canvas_.get(), from + by);
    QTest::mouseRelease(canvas_.get(), Qt::LeftButton, mods, from + by);
  }
  void Key(int key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(canvas_.get(), Qt::Key(key), mods); }

  // Members are built in this order: the paths are searched in start_, and doc_ starts from it.
  const TemplateModel start_ = Shipped(kJbxx);
  const ObjectPath code_ = WithContent(start_, "表2-01"), name_ = WithContent(start_, "项目名称"),
                   seq_ = WithContent(start_, "序号");
  Document doc_{start_, "t.fr3", true, false};
  // Declared after doc_, so it is destroyed before the document it works on.
  std::unique_ptr<DesignCanvas> canvas_;
};

TEST_F(Canvas, DragsGiveTheDesignedGeometry) {
  using Values = std::vector<double>;
  auto rect = [this](const ObjectPath& p) { return Rect(p); };
  struct Case {
    const char* what;
    double gridStep;
    std::vector<ObjectPath> clicks;  // the first plain, the others with Shift
    std::function<QPoint()> press;
    QPoint by;
    Qt::KeyboardModifiers mods;
    // A function, because the value must be read after the drag and not when the table is built.
    std::function<Values()> got;
    Values want;
  };
  // At 100 % a millimetre is about 3.78 px, so 38 px are 10.05 mm: 10 on the 1 mm grid, 10.1 with
  // Alt, which leaves the grid and rounds to 0.1. With two objects the pressed one snaps and the
  // other keeps its distance: 31 - 9.7 and 32.5 - 11.2 are both 21.3.
  const Case cases[] = {
      {"表2-01 by (+38, +19)", 1, {}, [&] { return At(code_); }, {38, 19}, {},
       [&] { return Values{rect(code_).left, rect(code_).top}; }, {10, 5}},
      {"the same with Alt", 1, {}, [&] { return At(code_); }, {38, 19}, Qt::AltModifier,
       [&] { return Values{rect(code_).left, rect(code_).top}; }, {10.1, 5}},
      {"项目名称 with 序号", 1, {name_, seq_}, [&] { return At(name_); }, {38, 0}, {},
       [&] { return Values{rect(name_).left, rect(seq_).left}; }, {31, 9.7}},
      {"the same with grid 2.5", 2.5, {name_, seq_}, [&] { return At(name_); }, {38, 0}, {},
       [&] { return Values{rect(name_).left, rect(seq_).left}; }, {32.5, 11.2}},
      {"the right handle of 表2-01", 1, {code_}, [&] { return At(code_, 1, 0.5); }, {19, 0}, {},
       [&] { return Values{rect(code_).width}; }, {45}},
      {"the page header's lower edge", 1, {}, [&] { return Px(100, StripOf(kHeader).bottom()); },
       {0, 38}, {}, [&] { return Values{FindBand(doc_.model(), kHeader)->height}; }, {39}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc_.restore(start_, Selection());
    // Emptied after the restore, so the count below is that of this drag alone.
    doc_.undoStack().clear();
    canvas_->setGrid(Grid{c.gridStep, true});
    // The plain click replaces the selection left by the case before; the Shift clicks add to it.
    for (std::size_t i = 0; i < c.clicks.size(); ++i)
      Click(At(c.clicks[i]), i == 0 ? Qt::NoModifier : Qt::ShiftModifier);
    Drag(c.press(), c.by, c.mods);
    // Compared without tolerance, so the drag must store rounded values such as 10.1 and not
    // 10.054.
    EXPECT_EQ(c.got(), c.want);
    EXPECT_EQ(doc_.undoStack().count(), 1) << "one drag, one step";
    doc_.undoStack().undo();
    EXPECT_TRUE(doc_.model() == start_);
  }
}

TEST_F(Canvas, AReleaseOverTheMasterBandTakesTheObjectIntoIt) {
  const QPoint from = At(code_);
  Click(from);
  // From the header's area (top 8 mm) to the master band's (top 41 mm).
  Drag(from, QPoint(0, Px(0, 33).y()));
  const Band& master = *FindBand(doc_.model(), kMaster);
  // Four objects before the drop; the newcomer is appended as index 4. Its path has changed, so
  // code_ no longer names it and the selection has to follow.
  ASSERT_EQ(master.objects.size(), 5u);
  EXPECT_EQ(std::get<TextObject>(master.objects.back()).content, "表2-01");
  EXPECT_DOUBLE_EQ(ObjectRect(master.objects.back()).top, 0) << "its top counted from the master band";
  EXPECT_EQ(doc_.selection().objects(), (std::vector<ObjectPath>{{kMaster, 4}}));
}

TEST_F(Canvas, EscMidDragRestoresAndRecordsNothing) {
  const QPoint from = At(code_);
  Click(from);
  QTest::mousePress(canvas_.get(), Qt::LeftButton, {}, from);
  QTest::mouseMove(canvas_.get(), from + QPoint(38, 19));
  EXPECT_DOUBLE_EQ(Rect(code_).left, 10) << "the view shows the drag";
  Key(Qt::Key_Escape);
  EXPECT_TRUE(doc_.model() == start_);
  // The button is still down after Esc, so its release arrives late and must not finish the
  // cancelled drag.
  QTest::mouseRelease(canvas_.get(), Qt::LeftButton, {}, from + QPoint(38, 19));
  EXPECT_TRUE(doc_.model() == start_);
  EXPECT_EQ(doc_.undoStack().count(), 0);
  EXPECT_TRUE(doc_.selection() == Selection::OfObjects({code_})) << "Esc ended the drag only";
}

TEST_F(Canvas, AnObjectDraggedOverTheBandsBelowStaysInView) {
  const QPoint from = At(code_);
  Click(from);
  QTest::mousePress(canvas_.get(), Qt::LeftButton, {}, from);
  // 44 mm down: over the page footer's area (52 to 60 mm), left of its centred text.
  QTest::mouseMove(canvas_.get(), from + QPoint(0, Px(0, 44).y()));
  // During the drag the object still belongs to the header and its top counts from there; it
  // changes bands at the release.
  ASSERT_DOUBLE_EQ(Rect(code_).top, 44);
  QImage image(canvas_->size(), QImage::Format_RGB32);
  canvas_->render(&image);
  int dark = 0;
  // The object now starts at 15 mm from the left and 8 + 44 = 52 mm from the top and is 5 mm high,
  // so this area is its left part, where the text begins.
  const QPoint p = Px(15, 52), q = Px(30, 57);
  for (int y = p.y(); y < q.y(); ++y)
    for (int x = p.x(); x < q.x(); ++x) {
      const QColor c = image.pixel(x, y);  // black, not the blue of the selection
      dark += c.red() < 100 && c.green() < 100 && c.blue() < 100;
    }
  EXPECT_GT(dark, 0) << "the text 表2-01 is drawn over the footer's area";
  // The drag is still open; Esc ends it before the fixture is taken down.
  Key(Qt::Key_Escape);
}

TEST_F(Canvas, ClicksSelect) {
  Click(At(code_));
  EXPECT_TRUE(doc_.selection() == Selection::OfObjects({code_}));
  // Ctrl adds an object that is not selected yet.
  Click(At(seq_), Qt::ControlModifier);
  EXPECT_TRUE(doc_.selection() == Selection::OfObjects({code_, seq_}));
  Click(At(code_), Qt::ControlModifier);
  EXPECT_TRUE(doc_.selection() == Selection::OfObjects({seq_})) << "Ctrl+click toggles";
  // Empty area of the master band and the page header's caption take the band.
  Click(Px(200, 45));
  EXPECT_TRUE(doc_.selection() == Selection::OfBand(kMaster));
  Click(Px(100, 6));
  EXPECT_TRUE(doc_.selection() == Selection::OfBand(kHeader));
  // A rubber band from the header's empty right end across the four column heads.
  const QPoint from = Px(200, 29.5);
  // Drawn from right to left, so the canvas has to accept a rectangle whose end lies left of its
  // start.
  QTest::mousePress(canvas_.get(), Qt::LeftButton, {}, from);
  QTest::mouseMove(canvas_.get(), Px(120, 30));
  QTest::mouseMove(canvas_.get(), Px(20, 31));
  QTest::mouseRelease(canvas_.get(), Qt::LeftButton, {}, Px(20, 31));
  EXPECT_EQ(doc_.selection().objects().size(), 4u);
  EXPECT_TRUE(doc_.selection().contains(seq_) && doc_.selection().contains(name_));
  EXPECT_EQ(doc_.undoStack().count(), 0) << "selecting records nothing";
}

TEST_F(Canvas, KeysMoveResizeWalkAndRemove) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    RectMM want;  // "表2-01" starts at 0, 0, 40 × 5
  } cases[] = {
      {Qt::Key_Right, {}, {1, 0, 40, 5}},
      {Qt::Key_Down, Qt::ControlModifier, {0, 0.1, 40, 5}},
      {Qt::Key_Left, Qt::ShiftModifier, {0, 0, 39, 5}},
      {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, {0, 0, 40, 5.1}},
  };
  for (const Case& c : cases) {
    // Restored for each case, so the steps do not add up.
    doc_.restore(start_, Selection::OfObjects({code_}));
    Key(c.key, c.mods);
    EXPECT_EQ(Rect(code_), c.want) << c.key << " " << c.mods;
  }
  // Shift+Left at width 0.5 stops at 0.
  doc_.restore(start_, Selection::OfObjects({code_}));
  // Half a millimetre is less than one key step, which would otherwise give a width of -0.5.
  SetObjectRect(doc_, code_, {0, 0, 0.5, 5});
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(Rect(code_).width, 0);

  // Three Right keys are one step.
  doc_.restore(start_, Selection::OfObjects({code_}));
  // Cleared so that the one undo below must take back the three moves together.
  doc_.undoStack().clear();
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Right);
  EXPECT_DOUBLE_EQ(Rect(code_).left, 3);
  doc_.undoStack().undo();
  EXPECT_TRUE(doc_.model() == start_);

  // Tab and Shift+Tab walk the page's objects in band order.
  const std::vector<ObjectPath> order = PageObjects(doc_.model(), 0);
  doc_.select(Selection::OfObjects({code_}));
  const auto at = std::find(order.begin(), order.end(), code_) - order.begin();
  Key(Qt::Key_Tab);
  EXPECT_TRUE(doc_.selection() == Selection::OfObjects({order[static_cast<std::size_t>(at + 1)]}));
  // Qt reports Shift+Tab as the key Backtab.
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(doc_.selection() == Selection::OfObjects({code_}));
  EXPECT_TRUE(canvas_->hasFocus()) << "Tab keeps the focus in the canvas";

  // Del removes the selection; Esc clears it.
  Key(Qt::Key_Delete);
  EXPECT_EQ(FindBand(doc_.model(), kHeader)->objects.size(), 7u);
  doc_.select(Selection::OfObjects({seq_}));
  Key(Qt::Key_Escape);
  EXPECT_TRUE(doc_.selection().empty());
}

TEST_F(Canvas, AnArmedToolPlacesItsObjectAtTheNextClickInABand) {
  // Set up before the tool is armed, so the count covers the whole life of the tool.
  QSignalSpy disarmed(canvas_.get(), &DesignCanvas::toolDisarmed);
  canvas_->armTool(Tool::kText);
  Click(Px(5, 2));  // the overlay's caption: no band area
  EXPECT_EQ(doc_.undoStack().count(), 0);
  // A click that hits no band keeps the tool armed for the next one.
  ASSERT_TRUE(canvas_->armedTool());
  // In the master band, 50.3 mm right of its margin and 2.2 mm below its top.
  Click(Px(15 + 50.3, 41 + 2.2));
  const Band& master = *FindBand(doc_.model(), kMaster);
  ASSERT_EQ(master.objects.size(), 5u);
  // The click at 50.3, 2.2 snaps to 50, 2, and the new text gets the default size of 30 × 6 mm.
  EXPECT_EQ(ObjectRect(master.objects.back()), (RectMM{50, 2, 30, 6}));
  EXPECT_FALSE(canvas_->armedTool());
  EXPECT_EQ(disarmed.count(), 1);
  canvas_->armTool(Tool::kPicture);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(canvas_->armedTool());
  // Still the one step from the placed text: arming a tool and giving it up record nothing.
  EXPECT_EQ(doc_.undoStack().count(), 1);
}

TEST_F(Canvas, AFieldDroppedOnABandIsPlacedThere) {
  CatalogNode field;
  field.kind = EntryKind::kField;
  field.text = "工程量";
  field.dataset = "Dataset";
  field.fieldKind = ReportFieldKind::kFloat64;
  std::unique_ptr<QMimeData> mime(EncodeDataDrag(field));
  auto drop = [&](QPoint at) {
    // The enter has to come first: Qt passes the move and the drop to the widget that accepted it.
    // The events borrow the mime data, which must outlive them.
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(canvas_.get(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(canvas_.get(), &move);
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(canvas_.get(), &drop);
    // Both answers count, since the move decides the cursor the user sees and the drop whether the
    // data was taken.
    return move.isAccepted() && drop.isAccepted();
  };
  EXPECT_FALSE(drop(Px(50, 2))) << "the collapsed overlay's caption takes nothing";
  EXPECT_EQ(doc_.undoStack().count(), 0);
  // 50.3 mm right of the master band's margin and 2.2 mm below its top.
  ASSERT_TRUE(drop(Px(15 + 50.3, 41 + 2.2)));
  const Band& master = *FindBand(doc_.model(), kMaster);
  ASSERT_EQ(master.objects.size(), 5u);
  const auto& t = std::get<TextObject>(master.objects.back());
  EXPECT_EQ(t.content, "[Dataset.\"工程量\"]");
  EXPECT_EQ(t.rect, (RectMM{50, 2, 30, 6}));
  EXPECT_EQ(t.align, HAlign::kRight) << "a number field";
  EXPECT_EQ(doc_.undoStack().count(), 1);
}

TEST_F(Canvas, ZoomKeysAndWheel) {
  const QSize real = canvas_->size();
  // The A4 width of 210 mm is 793.7 px, rounded up to 794, plus one pixel: 795.
  EXPECT_EQ(real.width(), static_cast<int>(std::ceil(ToPx(210, 1))) + 1);
  Key(Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(canvas_->zoom(), 1.25);
  EXPECT_GT(canvas_->width(), real.width());
  // Two steps down from 1.25 pass through 1 to 0.8.
  Key(Qt::Key_Minus, Qt::ControlModifier);
  Key(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(canvas_->zoom(), 0.8);
  Key(Qt::Key_0, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(canvas_->zoom(), 1);
  EXPECT_EQ(canvas_->size(), real);
  // An angle of 120 is one notch of a usual wheel, and with Ctrl it zooms one step.
  QWheelEvent up(QPointF(10, 10), canvas_->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120), Qt::NoButton,
                 Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas_.get(), &up);
  EXPECT_DOUBLE_EQ(canvas_->zoom(), 1.25);
  for (int i = 0; i < 20; ++i) canvas_->zoomIn();
  EXPECT_DOUBLE_EQ(canvas_->zoom(), 4) << "at most 400 %";
}

TEST_F(Canvas, DoubleClickOnATextAsksForItsExpression) {
  QSignalSpy asked(canvas_.get(), &DesignCanvas::editExpressionRequested);
  QTest::mouseDClick(canvas_.get(), Qt::LeftButton, {}, At(name_));
  ASSERT_EQ(asked.count(), 1);
  // First emission, first argument: the path of the text that was clicked.
  EXPECT_EQ(asked.at(0).at(0).value<ObjectPath>(), name_);
  QTest::mouseDClick(canvas_.get(), Qt::LeftButton, {}, Px(200, 45));
  EXPECT_EQ(asked.count(), 1) << "nothing for a band";
}

TEST_F(Canvas, ADragStepRepaintsOnlyTheOldAndNewRectangles) {
  const QPoint from = At(code_);
  Click(from);
  // Delivers the repaint that the selecting click left pending, so the spy does not count it.
  QApplication::processEvents();
  PaintSpy spy(canvas_.get());
  QTest::mousePress(canvas_.get(), Qt::LeftButton, {}, from);
  QTest::mouseMove(canvas_.get(), from + QPoint(8, 4));
  // A widget update is only queued; the paint event comes when the events are processed.
  QApplication::processEvents();
  ASSERT_GT(spy.count, 0);
  // 表2-01 is 40 × 5 mm (151 × 19 px) and moved by 2 × 1 mm; its handles and outline
  // add 8 px around.
  const QRect bounds = spy.painted.boundingRect();
  // The old and the new rectangle together are 151 + 8 px wide, with 8 px on either side for the
  // handles and 4 px to spare for rounding: 179 at most.
  EXPECT_LE(bounds.width(), 151 + 8 + 2 * 8 + 4);
  EXPECT_LE(bounds.height(), 19 + 4 + 2 * 8 + 4);
  // At reads the live model, so these are corners of the rectangle after the move.
  EXPECT_TRUE(bounds.contains(At(code_, 0, 0)) && bounds.contains(At(code_, 1, 1)));
  QTest::mouseRelease(canvas_.get(), Qt::LeftButton, {}, from + QPoint(8, 4));
}

TEST(CanvasPaint, ObjectsAreDrawnWithTheirFillsFramesAndStandIns) {
  rpt::test::EnsureGui();
  TemplateModel m = TemplateModel::Empty();
  Band band;
  band.kind = BandKind::kReportTitle;
  band.height = 40;
  TextObject filled;
  filled.rect = {0, 0, 20, 10};
  filled.frame = Frame{true, true, true, true, 1};
  filled.hasFill = true;
  filled.fill = 0xFF0000;
  band.objects.push_back(filled);
  PictureObject picture;
  picture.name = "Picture1";
  picture.rect = {30, 0, 20, 20};
  band.objects.push_back(picture);
  m.pages[0].bands.push_back(band);
  Document doc(m, "t.fr3", false, false);
  DesignCanvas canvas(doc);
  // Grid marks could fall on a probed pixel and spoil the exact colours.
  canvas.setShowGrid(false);
  QImage image(canvas.size(), QImage::Format_RGB32);
  canvas.render(&image);
  // The text's area starts at the left margin (10 mm) and the band's area (4 mm).
  auto pixel = [&](double x, double y) { return QColor(image.pixel(QPointF(ToPx(x, 1), ToPx(y, 1)).toPoint())); };
  // The text covers 10 to 30 mm across and 4 to 14 mm down, so 20, 9 is its middle, and 10, 9
  // below lies on its left edge.
  EXPECT_EQ(pixel(20, 9), QColor(255, 0, 0)) << "the fill";
  EXPECT_EQ(pixel(10, 9), QColor(0, 0, 0)) << "the 1 mm frame";
  // The picture starts at 10 + 30 = 40 mm; the probe sits near its corner.
  EXPECT_EQ(pixel(45, 8), QColor(224, 224, 224)) << "a picture without an image is a grey box";
  EXPECT_EQ(pixel(100, 30), QColor(255, 255, 255)) << "the band's area";
}

}  // namespace
}  // namespace rpt::design
