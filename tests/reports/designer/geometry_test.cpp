// Tests of the design view's geometry: the grid, zoom, strips, hit tests, handles and
// the results of drags, on the shipped "表2-01 工程基本信息表".
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "reports/designer/commands.h"
#include "reports/designer/design_geometry.h"
#include "tests/reports/designer/design_fixtures.h"
#include "tests/reports/gui_env.h"

namespace rpt::design {
namespace {

using test::kJbxx;
using test::Shipped;
using test::WithContent;

TEST(DesignGeometry, SnapRoundsToTheNearestMultipleHalvesAwayFromZero) {
  struct Case {
    double value, step, snapped;
  } cases[] = {
      {10.054, 1, 10}, {0.5, 1, 1},  {-0.5, 1, -1},   {1.25, 2.5, 2.5}, {31.354, 2.5, 32.5},
      {0.25, 0.5, 0.5}, {-7.5, 5, -10}, {2.9999, 2, 2}, {0, 1, 0},
  };
  // The value is divided by the step, rounded and multiplied back: 31.354 / 2.5 is 12.54, so 13
  // steps give 32.5. The half -7.5 / 5 = -1.5 goes to -2 and gives -10.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Snap(c.value, c.step), c.snapped) << c.value << " / " << c.step;
  EXPECT_DOUBLE_EQ(Round1(10.054), 10.1);
  EXPECT_DOUBLE_EQ(Round1(0.15), 0.2);
  EXPECT_DOUBLE_EQ(Round2(31 - 21.3), 9.7);
  // With snapping off the grid still rounds to tenths of a millimetre, so 5.027 becomes 5.0 and is
  // not kept as it is.
  EXPECT_DOUBLE_EQ((Grid{1, false}.place(5.027)), 5.0);
}

TEST(DesignGeometry, ZoomStaysBetweenAQuarterAndFourTimes) {
  // One inch is 25.4 mm and 96 px at zoom 1. At zoom 2 the same 96 px cover half of that, 12.7 mm.
  EXPECT_DOUBLE_EQ(ToPx(25.4, 1), 96);
  EXPECT_DOUBLE_EQ(ToMM(96, 2), 12.7);
  double z = 1;
  // Twenty steps are more than the range needs, so the result shows that further steps rest
  // exactly on the limit.
  for (int i = 0; i < 20; ++i) z = ZoomIn(z);
  EXPECT_DOUBLE_EQ(z, 4);
  for (int i = 0; i < 20; ++i) z = ZoomOut(z);
  EXPECT_DOUBLE_EQ(z, 0.25);
  EXPECT_DOUBLE_EQ(ZoomIn(1), 1.25);
}

TEST(DesignGeometry, StripsStackTheBandsWithTheirCaptions) {
  const TemplateModel m = Shipped(kJbxx);
  // overlay (collapsed), pageHeader 29, masterData 7, pageFooter 8.
  const std::vector<Strip> strips = LayOutStrips(m, 0, false);
  // The loop below indexes two arrays of four entries by strip, so another count has to stop the
  // test here.
  ASSERT_EQ(strips.size(), 4u);
  // Each caption starts where the previous area ends, and a caption is 4 mm high: 4 + 4 + 29 = 37,
  // 37 + 4 + 7 = 48, and the last area ends at 48 + 4 + 8 = 60.
  const double tops[] = {0, 4, 37, 48};
  const double heights[] = {0, 29, 7, 8};
  for (std::size_t i = 0; i < strips.size(); ++i) {
    EXPECT_DOUBLE_EQ(strips[i].captionTop, tops[i]) << i;
    EXPECT_DOUBLE_EQ(strips[i].areaTop, tops[i] + kCaptionMM) << i;
    EXPECT_DOUBLE_EQ(strips[i].areaHeight, heights[i]) << i;
  }
  EXPECT_TRUE(strips[0].collapsed);
  EXPECT_DOUBLE_EQ(StripsHeight(strips), 60);
  // Shown, the overlay is as tall as its lowest object: the watermark, 15 + 267 mm.
  const std::vector<Strip> shown = LayOutStrips(m, 0, true);
  EXPECT_DOUBLE_EQ(shown[0].areaHeight, 282);
  // Expanding the overlay pushes the following strips down: its 4 mm caption and 282 mm area end
  // at 286.
  EXPECT_DOUBLE_EQ(shown[1].captionTop, 286);

  // Children follow their parent.
  const TemplateModel bill = Shipped("resources/投标报表/表2-11 工程量清单单价组织表.fr3");
  std::vector<std::size_t> depths;
  // The number of indices in a band's path is its depth: one for a band directly on the page, two
  // for a child of such a band.
  for (const Strip& s : LayOutStrips(bill, 0, false)) depths.push_back(s.band.indices.size());
  EXPECT_NE(std::find(depths.begin(), depths.end(), 2u), depths.end()) << "the detail bands are stacked too";
}

TEST(DesignGeometry, AClickTakesTheTopmostObjectElseTheBand) {
  TemplateModel m = Shipped(kJbxx);
  const std::vector<Strip> strips = LayOutStrips(m, 0, false);
  // "表2-01" sits at the left margin (15) and the page header's area top (8).
  Hit hit = HitTest(m, strips, QPointF(16, 10));
  ASSERT_TRUE(hit.object);
  EXPECT_EQ(*hit.object, WithContent(m, "表2-01"));
  // An object added later over it is on top.
  Band& header = *FindBand(m, strips[1].band);
  // The strips computed earlier remain usable, since adding this object leaves the band heights
  // alone. The clicked point is 1 mm right and 2 mm down in the header's area, inside the 5 by 5
  // mm square.
  TextObject over;
  over.rect = {0, 0, 5, 5};
  header.objects.push_back(over);
  hit = HitTest(m, strips, QPointF(16, 10));
  ASSERT_TRUE(hit.object);
  // Objects later in the list lie above earlier ones, so the hit is the last index although the
  // text below also covers the point.
  EXPECT_EQ(hit.object->index, static_cast<int>(header.objects.size()) - 1);
  // The caption and the empty area take the band; the collapsed overlay's picture is
  // not reached.
  hit = HitTest(m, strips, QPointF(100, 38));
  EXPECT_FALSE(hit.object);
  // The point at 38 mm falls in the master band's caption, which runs from 37 to 41.
  EXPECT_TRUE(hit.caption);
  EXPECT_EQ(*hit.band, strips[2].band);
  hit = HitTest(m, strips, QPointF(5, 55));
  // 55 mm is inside the page footer's area, 52 to 60, but 5 mm is left of the 15 mm margin where
  // objects start. The band is still taken.
  EXPECT_FALSE(hit.object);
  EXPECT_FALSE(hit.caption);
  EXPECT_EQ(*hit.band, strips[3].band);
  hit = HitTest(m, strips, QPointF(100, 2));
  EXPECT_FALSE(hit.object) << "the collapsed overlay";
  EXPECT_TRUE(hit.caption);
  // The strips end at 60 mm, so a point at 70 belongs to no band and the optional stays empty.
  EXPECT_FALSE(HitTest(m, strips, QPointF(100, 70)).band);
  // The lookup counts areas without captions: 42 lies in the master area from 41 to 48, while 40
  // and 2 lie in captions and give null.
  EXPECT_EQ(StripAt(strips, 42), &strips[2]);
  EXPECT_EQ(StripAt(strips, 40), nullptr) << "a caption";
  EXPECT_EQ(StripAt(strips, 2), nullptr);
}

TEST(DesignGeometry, HandlesSitOnTheCornersAndEdges) {
  // The corners are (100, 50) and (140, 70). Points one or two pixels off a handle's centre still
  // take it, while the middle of the rectangle takes none.
  const QRectF r(100, 50, 40, 20);
  EXPECT_EQ(HandleAt(r, QPointF(100, 50)), Handle::kTopLeft);
  EXPECT_EQ(HandleAt(r, QPointF(120, 52)), Handle::kTop);
  EXPECT_EQ(HandleAt(r, QPointF(141, 60)), Handle::kRight);
  EXPECT_EQ(HandleAt(r, QPointF(140, 70)), Handle::kBottomRight);
  EXPECT_EQ(HandleAt(r, QPointF(98, 60)), Handle::kLeft);
  EXPECT_EQ(HandleAt(r, QPointF(120, 60)), Handle::kNone);
  // Dragged edges are placed on the grid; sizes stop at 0 without flipping.
  const Grid grid;
  // The rectangle spans 10 to 15 both ways, and the edge opposite the handle stays fixed. Left by
  // -1.6 gives 8.4, placed at 8, so the width grows to 7. Left by 8 would pass the right edge and
  // stops at 15 with width 0.
  const RectMM rect{10, 10, 5, 5};
  struct Case {
    Handle handle;
    double dx, dy;
    RectMM result;
  } cases[] = {
      {Handle::kRight, 2.2, 0, {10, 10, 7, 5}},      {Handle::kLeft, -1.6, 0, {8, 10, 7, 5}},
      {Handle::kBottom, 0, -9, {10, 10, 5, 0}},      {Handle::kLeft, 8, 0, {15, 10, 0, 5}},
      {Handle::kTopLeft, 1.2, 1.4, {11, 11, 4, 4}},  {Handle::kBottomLeft, 0.4, 0.4, {10, 10, 5, 5}},
  };
  for (const Case& c : cases) {
    const RectMM got = DragHandle(rect, c.handle, c.dx, c.dy, grid);
    EXPECT_EQ(got, c.result) << static_cast<int>(c.handle) << ": " << got.left << " " << got.top << " " << got.width
                             << " " << got.height;
  }
}

// Drags at 100 % with the 1 mm grid and snapping on, through the commands.
TEST(DesignGeometry, DragsGiveTheDesignedResults) {
  rpt::test::EnsureGui();
  const TemplateModel m = Shipped(kJbxx);
  const ObjectPath code = WithContent(m, "表2-01"), name = WithContent(m, "项目名称"), seq = WithContent(m, "序号");
  auto left = [](const Document& d, const ObjectPath& p) { return ObjectRect(*FindObject(d.model(), p)).left; };
  auto top = [](const Document& d, const ObjectPath& p) { return ObjectRect(*FindObject(d.model(), p)).top; };
  auto drag = [&](Document& d, const ObjectPath& grabbed, QPointF px, const Grid& grid) {
    // The shift is worked out from the grabbed object's rectangle, because its edge is what goes
    // on the grid. The whole selection then moves by that one shift and keeps its spacing.
    const QPointF delta = DragDelta(ObjectRect(*FindObject(d.model(), grabbed)), px, 1, grid);
    MoveObjects(d, d.selection().objects(), delta.x(), delta.y());
  };
  struct Case {
    const char* what;
    Grid grid;
    double grabbedLeft, grabbedTop, followerLeft;
  } cases[] = {
      {"snapped", {1, true}, 10, 5, 0},
      {"with Alt", {1, false}, 10.1, 5, 0},
  };
  for (const Case& c : cases) {
    Document d(m, "t.fr3", true, false);
    d.select(Selection::OfObjects({code}));
    drag(d, code, QPointF(38, 19), c.grid);
    EXPECT_DOUBLE_EQ(left(d, code), c.grabbedLeft) << c.what;
    EXPECT_DOUBLE_EQ(top(d, code), c.grabbedTop) << c.what;
  }
  // The grabbed text starts at 21.3, and 38 px bring it to 31.354. Step 1 places it at 31, a shift
  // of 9.7; step 2.5 places it at 32.5, a shift of 11.2. The follower starts at 0 and takes the
  // shift itself, off the grid.
  for (const auto& [step, grabbed, follower] : {std::tuple{1.0, 31.0, 9.7}, std::tuple{2.5, 32.5, 11.2}}) {
    Document d(m, "t.fr3", true, false);
    d.select(Selection::OfObjects({name, seq}));
    drag(d, name, QPointF(38, 0), Grid{step, true});
    EXPECT_DOUBLE_EQ(left(d, name), grabbed) << step;
    EXPECT_DOUBLE_EQ(left(d, seq), follower) << step;
    // There is no vertical movement, so this axis must not be snapped: 21 is not a multiple of 2.5
    // and would otherwise jump.
    EXPECT_DOUBLE_EQ(top(d, seq), 21) << "untouched";
    EXPECT_EQ(d.undoStack().count(), 1) << "one drag, one step";
  }
  // The right handle of "表2-01" by 19 px, the page header's lower edge by 38 px.
  EXPECT_DOUBLE_EQ(DragHandle(ObjectRect(*FindObject(m, code)), Handle::kRight, ToMM(19, 1), 0, Grid{}).width, 45);
  EXPECT_DOUBLE_EQ(DragBandEdge(29, 38, 1, Grid{}), 39);
  EXPECT_DOUBLE_EQ(DragBandEdge(2, -38, 1, Grid{}), 0);
  // A drag that moves nothing records nothing.
  Document still(m, "t.fr3", true, false);
  still.select(Selection::OfObjects({code}));
  // One pixel each way is about 0.26 mm and snaps to a zero shift, for which the move command must
  // push no undo step.
  drag(still, code, QPointF(1, 1), Grid{});
  EXPECT_EQ(still.undoStack().count(), 0);
  // Shift+Left at width 0.5 gives 0.
  Document keys(m, "t.fr3", true, false);
  // The width is set below one grid step on purpose, so that narrowing by a full millimetre would
  // make it negative.
  SetObjectRect(keys, code, {0, 0, 0.5, 5});
  keys.select(Selection::OfObjects({code}));
  KeyResize(keys, Arrow::kLeft, false, Grid{});
  EXPECT_DOUBLE_EQ(ObjectRect(*FindObject(keys.model(), code)).width, 0);
}

}  // namespace
}  // namespace rpt::design
