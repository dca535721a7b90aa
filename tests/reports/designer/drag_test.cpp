// Tests of mouse drags in the design view at 100 % with the 1 mm grid: moves, Alt,
// a release over another band, handles, a band's lower edge and Esc.
#include <gtest/gtest.h>

#include "reports/designer/drag_tracker.h"
#include "tests/reports/designer/design_fixtures.h"
#include "tests/reports/gui_env.h"

namespace rpt::design {
namespace {

using test::kJbxx;
using test::Shipped;
using test::WithContent;

// A band path is the page index followed by band indices. On this page 0 is the overlay, so 1 is
// the page header and 2 the master band.
const BandPath kHeader{0, {1}}, kMaster{0, {2}};

class Drag : public ::testing::Test {
 protected:
  void SetUp() override { rpt::test::EnsureGui(); }
  // The view pixel of a view position in mm.
  static QPointF Px(double x, double y) { return QPointF(ToPx(x, 1), ToPx(y, 1)); }
  // The rectangle is read from the current model on each call, so it also shows a drag in
  // progress. The path must exist, since the found pointer is dereferenced unchecked.
  const RectMM& Rect(const ObjectPath& p) const { return ObjectRect(*FindObject(doc_.model(), p)); }

  // Members are initialised in the order declared: the path is searched in this model and the
  // document is built from it, so it must stay first. It is also the reference for undo and
  // cancel.
  const TemplateModel start_ = Shipped(kJbxx);
  const ObjectPath code_ = WithContent(start_, "表2-01");
  // "表2-01" sits at the left margin (15 mm) and the page header's area top (8 mm).
  const QPointF press_ = Px(16, 9);
  Document doc_{start_, "t.fr3", true, false};
};

TEST_F(Drag, AMoveIsPlacedOnTheGridOrRoundedWithAlt) {
  struct Case {
    Grid grid;
    double left, top;
  } cases[] = {{{1, true}, 10, 5}, {{1, false}, 10.1, 5}};
  for (const Case& c : cases) {
    Document d(start_, "t.fr3", true, false);
    d.select(Selection::OfObjects({code_}));
    DragTracker drag(d, 0, 1, false);
    drag.beginMove(code_, press_);
    // The intermediate position must not add to the final one: the release is measured from the
    // press. 38 px is 10.054 mm and 19 px is 5.027 mm, giving 10 and 5 on the grid, or 10.1 and
    // 5.0 rounded to tenths.
    drag.moveTo(press_ + QPointF(20, 10), c.grid);
    EXPECT_EQ(d.undoStack().count(), 0) << "a live drag records nothing";
    ASSERT_TRUE(drag.release(press_ + QPointF(38, 19), c.grid));
    EXPECT_DOUBLE_EQ(ObjectRect(*FindObject(d.model(), code_)).left, c.left);
    EXPECT_DOUBLE_EQ(ObjectRect(*FindObject(d.model(), code_)).top, c.top);
    EXPECT_EQ(d.undoStack().count(), 1);
    d.undoStack().undo();
    EXPECT_TRUE(d.model() == start_);
  }
}

TEST_F(Drag, AReleaseOverAnotherBandTakesTheObjectsIntoIt) {
  doc_.select(Selection::OfObjects({code_}));
  DragTracker drag(doc_, 0, 1, false);
  drag.beginMove(code_, press_);
  // To 43 mm: the master band's area starts at 41 mm, 33 mm below the header's.
  ASSERT_TRUE(drag.release(Px(16, 43), Grid{}));
  // The object leaves the header and is appended to the master band, so with five objects there
  // its new index is 4.
  EXPECT_EQ(FindBand(doc_.model(), kHeader)->objects.size(), 7u);
  const Band& master = *FindBand(doc_.model(), kMaster);
  ASSERT_EQ(master.objects.size(), 5u);
  const auto& moved = std::get<TextObject>(master.objects.back());
  EXPECT_EQ(moved.content, "表2-01");
  EXPECT_DOUBLE_EQ(moved.rect.left, 0);
  EXPECT_DOUBLE_EQ(moved.rect.top, 34 - 33) << "its top counted from the master band";
  // The old path would now name something else or nothing, so the selection has to follow the
  // object to its new band. Undo below brings back the old path as well.
  EXPECT_EQ(doc_.selection().objects(), (std::vector<ObjectPath>{{kMaster, 4}}));
  doc_.undoStack().undo();
  EXPECT_TRUE(doc_.model() == start_);
  EXPECT_TRUE(doc_.selection() == Selection::OfObjects({code_}));
}

TEST_F(Drag, HandlesAndBandEdgesResize) {
  DragTracker drag(doc_, 0, 1, false);
  drag.beginResize(code_, Handle::kRight, Px(55, 10));
  // The right edge is grabbed at 15 + 40 = 55 mm; 19 px adds 5.027 mm, and 45.027 is placed at 45.
  ASSERT_TRUE(drag.release(Px(55, 10) + QPointF(19, 0), Grid{}));
  EXPECT_DOUBLE_EQ(Rect(code_).width, 45);
  // The header's area starts at 8 mm and is 29 mm high, so its lower edge is at 37. Moving it 38
  // px gives 39.054, placed at 39.
  drag.beginBandHeight(kHeader, Px(100, 37));
  ASSERT_TRUE(drag.release(Px(100, 37) + QPointF(0, 38), Grid{}));
  EXPECT_DOUBLE_EQ(FindBand(doc_.model(), kHeader)->height, 39);
  EXPECT_EQ(doc_.undoStack().count(), 2);
}

TEST_F(Drag, EscAndDragsThatMoveNothingRecordNothing) {
  doc_.select(Selection::OfObjects({code_}));
  DragTracker drag(doc_, 0, 1, false);
  drag.beginMove(code_, press_);
  drag.moveTo(press_ + QPointF(38, 19), Grid{});
  EXPECT_DOUBLE_EQ(Rect(code_).left, 10) << "the view shows the drag";
  // The live drag has already changed the model without an undo step, so cancel itself must put
  // the old state back. The same tracker can then begin another drag.
  drag.cancel();
  EXPECT_TRUE(doc_.model() == start_);
  EXPECT_FALSE(drag.active());
  drag.beginMove(code_, press_);
  // One pixel is about 0.26 mm, which the grid rounds to no movement, so release returns false and
  // leaves the undo stack empty.
  EXPECT_FALSE(drag.release(press_ + QPointF(1, -1), Grid{}));
  EXPECT_TRUE(doc_.model() == start_);
  EXPECT_EQ(doc_.undoStack().count(), 0);
}

}  // namespace
}  // namespace rpt::design
