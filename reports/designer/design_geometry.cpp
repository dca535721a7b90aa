// The design view's geometry.
#include "reports/designer/design_geometry.h"

#include <algorithm>
#include <cmath>

namespace rpt::design {
namespace {

// The sign is taken off and put back, so that halves go away from zero on both sides: -2.5 with
// unit 1 gives 3, then -3. The 1e-9 lifts quotients that division left a hair under a half, as
// 0.15 / 0.1 = 1.4999... `unit` must not be 0.
double RoundTo(double value, double unit) {
  const double n = value / unit;
  return std::copysign(std::floor(std::abs(n) + 0.5 + 1e-9), n) * unit;
}

// Removes the noise of binary fractions (31 - 21.3 = 9.6999...) at 1e-9 mm.
double Clean(double value) { return std::round(value * 1e9) / 1e9; }

}  // namespace

// With step 2.5, 3.7 is 1.48 steps and goes to 2.5, while 3.75 is 1.5 steps and goes to 5.
double Snap(double value, double step) { return Clean(RoundTo(value, step)); }
double Round1(double value) { return Clean(RoundTo(value, 0.1)); }
double Round2(double value) { return Clean(RoundTo(value, 0.01)); }

// A clamped step is not undone by its opposite: 3.5 goes in to 4 (not 4.375), and from there out
// to 3.2.
double ZoomIn(double zoom) { return std::min(kMaxZoom, zoom * kZoomStep); }
double ZoomOut(double zoom) { return std::max(kMinZoom, zoom / kZoomStep); }

// `y` carries the bottom of one strip to the caption of the next: a first band of 20 mm has its
// caption at 0, its area from 4 to 24, and the next caption starts at 24.
std::vector<Strip> LayOutStrips(const TemplateModel& model, int page, bool showOverlay) {
  std::vector<Strip> strips;
  double y = 0;
  for (const BandPath& path : StackedBands(model, page)) {
    const Band& band = *FindBand(model, path);
    Strip s;
    s.band = path;
    s.captionTop = y;
    s.areaTop = y + kCaptionMM;
    if (band.kind == BandKind::kOverlay) {
      double lowest = 0;
      // Starting from 0 keeps the height from going negative when the overlay is empty or its
      // objects lie above the paper.
      for (const ReportObject& o : band.objects) lowest = std::max(lowest, ObjectRect(o).top + ObjectRect(o).height);
      s.collapsed = !showOverlay;
      s.areaHeight = s.collapsed ? 0 : lowest;
    } else {
      s.areaHeight = band.height;
    }
    y = s.bottom();
    strips.push_back(std::move(s));
  }
  return strips;
}

double StripsHeight(const std::vector<Strip>& strips) { return strips.empty() ? 0 : strips.back().bottom(); }

// `strip` must come from a layout of `model` as it is now: its band and page are looked up by path
// and index.
QRectF ObjectViewRect(const TemplateModel& model, const Strip& strip, const RectMM& rect) {
  const Band& band = *FindBand(model, strip.band);
  const double left = band.kind == BandKind::kOverlay
                          ? 0
                          : model.pages[static_cast<std::size_t>(strip.band.page)].marginLeft;
  return QRectF(left + rect.left, strip.areaTop + rect.top, rect.width, rect.height);
}

// Objects of all strips are tried before any band, so an object that hangs below its band's area
// is still taken there, and not the band it covers.
Hit HitTest(const TemplateModel& model, const std::vector<Strip>& strips, QPointF at) {
  Hit hit;
  for (const Strip& s : strips) {
    if (s.collapsed) continue;
    const Band& band = *FindBand(model, s.band);
    for (int i = static_cast<int>(band.objects.size()) - 1; i >= 0; --i) {
      QRectF r = ObjectViewRect(model, s, ObjectRect(band.objects[static_cast<std::size_t>(i)]));
      // Lines have no width or height: give them a grip of 1 mm.
      if (r.width() < 1) r.adjust(-0.5, 0, 0.5, 0);
      // A horizontal line at 12 mm is thus taken from 11.5 to 12.5 mm.
      if (r.height() < 1) r.adjust(0, -0.5, 0, 0.5);
      if (r.contains(at)) {
        hit.object = ObjectPath{s.band, i};
        hit.band = s.band;
        return hit;
      }
    }
  }
  for (const Strip& s : strips) {
    // The ranges are half-open, so that a border shared by two strips belongs to the lower one.
    if (at.y() >= s.captionTop && at.y() < s.areaTop) {
      hit.band = s.band;
      hit.caption = true;
      return hit;
    }
    if (at.y() >= s.areaTop && at.y() < s.bottom()) {
      hit.band = s.band;
      return hit;
    }
  }
  return hit;
}

// A caption or a collapsed strip gives null. The result points into `strips` and is void once they
// are laid out anew.
const Strip* StripAt(const std::vector<Strip>& strips, double y) {
  for (const Strip& s : strips)
    if (!s.collapsed && y >= s.areaTop && y < s.bottom()) return &s;
  return nullptr;
}

// An axis the mouse did not move keeps its value, so a sideways drag does not pull an off-grid top
// onto the grid. At 100 %, a left of 10.3 dragged by 20 px (5.29 mm) lands on 16 with a 1 mm grid:
// the delta is 5.7.
QPointF DragDelta(const RectMM& grabbed, QPointF dragPx, double zoom, const Grid& grid) {
  const double left = dragPx.x() == 0 ? grabbed.left : grid.place(grabbed.left + ToMM(dragPx.x(), zoom));
  const double top = dragPx.y() == 0 ? grabbed.top : grid.place(grabbed.top + ToMM(dragPx.y(), zoom));
  return QPointF(Round2(left - grabbed.left), Round2(top - grabbed.top));
}

double DragBandEdge(double height, double dyPx, double zoom, const Grid& grid) {
  return std::max(0.0, grid.place(height + ToMM(dyPx, zoom)));
}

// The order of the points must match the enum Handle, since HandleAt turns an index into a handle
// by adding 1.
std::array<QRectF, 8> HandleRects(const QRectF& r) {
  const QPointF points[8] = {r.topLeft(),     QPointF(r.center().x(), r.top()),    r.topRight(),
                             QPointF(r.right(), r.center().y()), r.bottomRight(), QPointF(r.center().x(), r.bottom()),
                             r.bottomLeft(),  QPointF(r.left(), r.center().y())};
  std::array<QRectF, 8> out;
  for (int i = 0; i < 8; ++i)
    out[static_cast<std::size_t>(i)] =
        QRectF(points[i].x() - kHandlePx / 2, points[i].y() - kHandlePx / 2, kHandlePx, kHandlePx);
  return out;
}

Handle HandleAt(const QRectF& objectPx, QPointF atPx) {
  const std::array<QRectF, 8> rects = HandleRects(objectPx);
  // On a tiny object the squares overlap, and the first in clockwise order wins.
  for (int i = 0; i < 8; ++i)
    if (rects[static_cast<std::size_t>(i)].contains(atPx)) return static_cast<Handle>(i + 1);
  return Handle::kNone;
}

// A corner handle sets one flag for each axis, an edge handle just one; the axes are then worked
// out separately.
RectMM DragHandle(const RectMM& rect, Handle handle, double dx, double dy, const Grid& grid) {
  const bool left = handle == Handle::kTopLeft || handle == Handle::kLeft || handle == Handle::kBottomLeft;
  const bool right = handle == Handle::kTopRight || handle == Handle::kRight || handle == Handle::kBottomRight;
  const bool top = handle == Handle::kTopLeft || handle == Handle::kTop || handle == Handle::kTopRight;
  const bool bottom = handle == Handle::kBottomLeft || handle == Handle::kBottom || handle == Handle::kBottomRight;
  RectMM r = rect;
  const double rightEdge = rect.left + rect.width, bottomEdge = rect.top + rect.height;
  if (left) {
    // The right edge stands still: left 10 and width 20 dragged by 3.4 on a 1 mm grid give left 13
    // and width 17.
    r.left = std::min(grid.place(rect.left + dx), rightEdge);
    r.width = Round2(rightEdge - r.left);
  } else if (right) {
    // The edge is placed on the grid, not the width: left 10.3 and width 20 dragged by 1 put the
    // edge at 31, so the width is 20.7.
    r.width = std::max(0.0, Round2(grid.place(rightEdge + dx) - rect.left));
  }
  if (top) {
    r.top = std::min(grid.place(rect.top + dy), bottomEdge);
    r.height = Round2(bottomEdge - r.top);
  } else if (bottom) {
    r.height = std::max(0.0, Round2(grid.place(bottomEdge + dy) - rect.top));
  }
  return r;
}

}  // namespace rpt::design
