// The design view's geometry: millimetres and pixels, the grid, the strips of a page's
// bands, where objects sit, hit tests and the eight resize handles.
//
// The view of a page stacks its bands in list order, children after their parent. A
// band is a strip across the paper: a caption bar, then its area at its height.
// Objects sit from the left margin and their band area's top; an overlay band's area
// stands for the paper from its top-left corner and is as tall as its lowest object,
// collapsed to its caption unless the overlay is shown. Positions in the view are
// millimetres from the view's top-left corner (the paper's left edge).
#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QPointF>
#include <QRectF>

#include "reports/designer/selection.h"

namespace rpt::design {

// 100 % is real size at 96 dpi.
inline constexpr double kPxPerMM = 96 / 25.4;
inline constexpr double kCaptionMM = 4;  // a strip's caption bar
inline constexpr double kMinZoom = 0.25, kMaxZoom = 4.0, kZoomStep = 1.25;

inline double ToPx(double mm, double zoom) { return mm * kPxPerMM * zoom; }
inline double ToMM(double px, double zoom) { return px / (kPxPerMM * zoom); }

// The nearest multiple of `step`, halves away from zero.
double Snap(double value, double step);
// Rounded to 0.1 mm (mouse results without snapping) and to 0.01 mm (typed values and
// the followers of a drag), halves away from zero.
double Round1(double value);
double Round2(double value);
// The zoom after one step in or out, within 25 %–400 %.
double ZoomIn(double zoom);
double ZoomOut(double zoom);

// The grid: step (0.5, 1, 2, 2.5 or 5 mm) and whether results snap to it.
struct Grid {
  double step = 1;
  bool snap = true;
  // A grabbed value moved by the mouse: snapped, else rounded to 0.1 mm.
  double place(double value) const { return snap ? Snap(value, step) : Round1(value); }
};

// One band's strip in the view.
struct Strip {
  BandPath band;
  double captionTop = 0;  // mm from the view's top
  double areaTop = 0;
  double areaHeight = 0;  // 0 for a collapsed overlay
  bool collapsed = false;
  double bottom() const { return areaTop + areaHeight; }
};

// The strips of `page`, top to bottom.
std::vector<Strip> LayOutStrips(const TemplateModel& model, int page, bool showOverlay);
// The height of the whole view of the page's strips.
double StripsHeight(const std::vector<Strip>& strips);

// Where an object of a strip sits in the view (mm). Overlay objects count from the
// paper's left edge, all others from the left margin.
QRectF ObjectViewRect(const TemplateModel& model, const Strip& strip, const RectMM& rect);

// What a click at `at` (view mm) takes: the topmost object (later in its band's list)
// of an open strip, else the band whose caption or area it is in, else nothing.
struct Hit {
  std::optional<ObjectPath> object;
  std::optional<BandPath> band;
  bool caption = false;
};
Hit HitTest(const TemplateModel& model, const std::vector<Strip>& strips, QPointF at);

// The strip whose area holds the view height `y`, for a drop or a drag's release.
const Strip* StripAt(const std::vector<Strip>& strips, double y);

// The move of a drag of the selection by `dragPx` pixels at `zoom`, in mm: the
// grabbed object's new left and top are placed on the grid (or rounded to 0.1 mm) and
// every other selected object follows by the same delta.
QPointF DragDelta(const RectMM& grabbed, QPointF dragPx, double zoom, const Grid& grid);

// A band's height after its area's lower edge was dragged by `dyPx` pixels: placed on
// the grid, never below 0.
double DragBandEdge(double height, double dyPx, double zoom, const Grid& grid);

// The eight handles of one selected object, clockwise from the top-left corner.
enum class Handle { kNone, kTopLeft, kTop, kTopRight, kRight, kBottomRight, kBottom, kBottomLeft, kLeft };
inline constexpr double kHandlePx = 6;
// The handle squares (pixels) around an object's rectangle in pixels.
std::array<QRectF, 8> HandleRects(const QRectF& objectPx);
Handle HandleAt(const QRectF& objectPx, QPointF atPx);

// A rectangle after its handle was dragged by (dx, dy) mm: the dragged edges are
// placed on the grid, and a size stops at 0 rather than flipping.
RectMM DragHandle(const RectMM& rect, Handle handle, double dx, double dy, const Grid& grid);

}  // namespace rpt::design
