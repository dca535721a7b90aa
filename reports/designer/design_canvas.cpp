// The design view: painting the page's strips and the mouse and keyboard editing.
#include "reports/designer/design_canvas.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "reports/designer/data_drag.h"
#include "reports/designer/design_paint.h"
#include "reports/designer/outline_model.h"
#include "reports/engine/display_list.h"

namespace rpt::design {
namespace {

// How far from a band area's lower edge (pixels) the pointer grabs it.
constexpr double kEdgeGripPx = 2;
// What a selected object's outline and handles add around its rectangle (pixels).
constexpr int kSelectionMarginPx = static_cast<int>(kHandlePx) + 2;

const QColor kDesk(160, 160, 160);
const QColor kCaption(232, 232, 232), kSelectedCaption(196, 216, 248);
const QColor kSelection(0, 90, 220);

// Works on a copy, since the rectangle may be widened. QRectF::intersects reports false for a
// rectangle without width or height, so a vertical line at x = 10 is tested as 9.99 to 10.01.
bool Touches(QRectF object, const QRectF& rubber) {
  // Lines have no width or height: give them a hair so that they can be touched.
  if (object.width() <= 0) object.adjust(-0.01, 0, 0.01, 0);
  if (object.height() <= 0) object.adjust(0, -0.01, 0, 0.01);
  return object.intersects(rubber);
}

std::optional<Arrow> ArrowOf(int key) {
  switch (key) {
    case Qt::Key_Left: return Arrow::kLeft;
    case Qt::Key_Right: return Arrow::kRight;
    case Qt::Key_Up: return Arrow::kUp;
    case Qt::Key_Down: return Arrow::kDown;
    default: return std::nullopt;
  }
}

// The keys the canvas takes before any shortcut of its window.
bool CanvasKey(int key) {
  // The Ctrl zoom keys are not among these, so a window shortcut on the same keys goes first.
  return ArrowOf(key) || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape ||
         key == Qt::Key_Delete;
}

}  // namespace

// The canvas works on the caller's document and follows it through its two signals, so the
// document must outlive the canvas; even the destructor may still cancel a drag through it.
DesignCanvas::DesignCanvas(Document& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  setObjectName("dsnCanvas");
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves arrive just while a button is held, and the pointer could not change
  // over handles and band edges.
  setMouseTracking(true);
  // Qt no longer clears the background with this set, so paintEvent has to cover each exposed
  // pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAcceptDrops(true);
  connect(&doc_.events(), &DocumentEvents::modelChanged, this, &DesignCanvas::onModelChanged);
  connect(&doc_.events(), &DocumentEvents::selectionChanged, this,
          &DesignCanvas::onSelectionChanged);
  // The strips come first: selectionRegion looks up objects and bands in them.
  relayOut();
  paintedSelection_ = selectionRegion();
}

DesignCanvas::~DesignCanvas() {
  // An active drag has already changed the model step by step, so it is cancelled rather than left
  // half done.
  if (drag_ && drag_->active()) drag_->cancel();
}

// ---- State

void DesignCanvas::setPage(int page) {
  // Without pages last is -1; the max below keeps the clamp's upper bound at 0, as std::clamp
  // needs bounds in order. With three pages, page 7 becomes 2.
  const int last = static_cast<int>(doc_.model().pages.size()) - 1;
  page = std::clamp(page, 0, std::max(last, 0));
  if (page == page_) return;
  // The drag was started with the old page number, so it must end before page_ changes.
  if (drag_ && drag_->active()) drag_->cancel();
  drag_.reset();
  rubber_ = false;
  page_ = page;
  relayOut();
  paintedSelection_ = selectionRegion();
  update();
}

void DesignCanvas::setZoom(double zoom) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  // An equal zoom emits nothing, so a zoom control that feeds zoomChanged back into setZoom does
  // not loop. The test follows the clamp: zooming in at the limit ends here too.
  if (zoom == zoom_) return;
  // A drag keeps the zoom it was started with and would misread pointer positions at another one.
  if (drag_ && drag_->active()) drag_->cancel();
  drag_.reset();
  rubber_ = false;
  zoom_ = zoom;
  relayOut();
  paintedSelection_ = selectionRegion();
  update();
  emit zoomChanged(zoom_);
}

void DesignCanvas::zoomIn() { setZoom(ZoomIn(zoom_)); }
void DesignCanvas::zoomOut() { setZoom(ZoomOut(zoom_)); }
void DesignCanvas::resetZoom() { setZoom(1); }

// The strips do not depend on the grid, so a repaint is enough. Placing and dragging read grid_ at
// each event and follow the new one at once.
void DesignCanvas::setGrid(const Grid& grid) {
  grid_ = grid;
  update();
}

void DesignCanvas::setShowGrid(bool show) {
  if (show == showGrid_) return;
  showGrid_ = show;
  update();
}

void DesignCanvas::setShowOverlay(bool show) {
  if (show == showOverlay_) return;
  showOverlay_ = show;
  // The overlay setting is an input of the strip layout, so strips, widget size and selection
  // region are all renewed.
  relayOut();
  paintedSelection_ = selectionRegion();
  update();
}

// The tool stays armed until a press places an object, Escape or the context menu disarms it, or a
// caller does.
void DesignCanvas::armTool(Tool tool, const FieldChoice& field) {
  tool_ = tool;
  toolField_ = field;
  setCursor(Qt::CrossCursor);
}

void DesignCanvas::disarmTool() {
  // With no tool armed no signal goes out, so callers may disarm without asking first.
  if (!tool_) return;
  tool_.reset();
  toolField_ = {};
  unsetCursor();
  emit toolDisarmed();
}

// Reads strips_, so it is right once relayOut has filled them. Sizes are rounded up and given one
// more pixel, so that a line drawn on the right or lower edge still fits: 793.7 px gives 795.
QSize DesignCanvas::sizeHint() const {
  const std::vector<PageSpec>& pages = doc_.model().pages;
  if (pages.empty()) return QSize(1, 1);
  // The model may have lost pages before relayOut corrects page_, hence the bound on the index.
  const PageSpec& page = pages[std::min(static_cast<std::size_t>(page_), pages.size() - 1)];
  return QSize(static_cast<int>(std::ceil(ToPx(page.paperWidth(), zoom_))) + 1,
               static_cast<int>(std::ceil(ToPx(StripsHeight(strips_), zoom_))) + 1);
}

// Brings page_, strips_ and the widget's size into line with the model, in that order, as each
// step uses the one before. It neither repaints nor renews paintedSelection_; the callers do both.
void DesignCanvas::relayOut() {
  const int last = static_cast<int>(doc_.model().pages.size()) - 1;
  page_ = std::clamp(page_, 0, std::max(last, 0));
  strips_ = last < 0 ? std::vector<Strip>{} : LayOutStrips(doc_.model(), page_, showOverlay_);
  const QSize size = sizeHint();
  if (size != this->size()) resize(size);
  updateGeometry();
}

void DesignCanvas::onModelChanged() {
  // During a drag step mouseMoveEvent lays out and repaints by itself, with a smaller area than
  // the full update below.
  if (inDragStep_) return;
  relayOut();
  paintedSelection_ = selectionRegion();
  update();
}

void DesignCanvas::onSelectionChanged() {
  if (inDragStep_) return;
  const QRegion now = selectionRegion();
  // The old region is repainted to wipe the former outline and the new one to draw the next.
  // paintedSelection_ must therefore match what is on screen.
  update(paintedSelection_ | now);
  paintedSelection_ = now;
}

// ---- Geometry

QPointF DesignCanvas::toMM(QPointF px) const { return QPointF(ToMM(px.x(), zoom_), ToMM(px.y(), zoom_)); }

QRectF DesignCanvas::toPx(const QRectF& mm) const {
  return QRectF(ToPx(mm.left(), zoom_), ToPx(mm.top(), zoom_), ToPx(mm.width(), zoom_),
                ToPx(mm.height(), zoom_));
}

// Gives nothing for a path that no longer leads to an object, for another page, and for a band
// that is collapsed or has no strip.
std::optional<QRectF> DesignCanvas::objectPx(const ObjectPath& path) const {
  const ReportObject* object = FindObject(doc_.model(), path);
  if (!object || path.band.page != page_) return std::nullopt;
  for (const Strip& s : strips_)
    if (s.band == path.band && !s.collapsed)
      return toPx(ObjectViewRect(doc_.model(), s, ObjectRect(*object)));
  return std::nullopt;
}

// Half the frame's width, rounded up, plus 2 px: a 3 px frame gives 2 + 2 = 4. Each object type
// needs a frame for the visit to compile.
int DesignCanvas::paintMarginPx(const ReportObject& object) const {
  const double frame = std::visit([](const auto& o) { return o.frame.width; }, object);
  return static_cast<int>(std::ceil(ToPx(frame, zoom_) / 2)) + 2;
}

// Must cover whatever the selection adds to the picture; pixels outside it would stay behind when
// the selection moves.
QRegion DesignCanvas::selectionRegion() const {
  QRegion region;
  const Selection& sel = doc_.selection();
  for (const ObjectPath& p : sel.objects()) {
    const std::optional<QRectF> r = objectPx(p);
    if (!r) continue;
    // The wider margin counts, since a thick frame can reach beyond the handles. FindObject cannot
    // fail here because objectPx has just found the object.
    const int margin = std::max(kSelectionMarginPx, paintMarginPx(*FindObject(doc_.model(), p)));
    region += r->toAlignedRect().adjusted(-margin, -margin, margin, margin);
  }
  if (sel.band() && sel.band()->page == page_)
    for (const Strip& s : strips_)
      if (s.band == *sel.band()) {
        // The rectangle carries the vertical extent alone; the region spans the widget's full
        // width, from the caption to just below the area.
        const QRectF strip = toPx(QRectF(0, s.captionTop, 0, s.bottom() - s.captionTop));
        region += QRect(0, static_cast<int>(std::floor(strip.top())), width(),
                        static_cast<int>(std::ceil(strip.height())) + 2);
      }
  return region;
}

// Answers for a single selected object, the same condition under which paintEvent draws handles,
// so that no invisible handle can be grabbed.
std::optional<std::pair<ObjectPath, Handle>> DesignCanvas::handleAt(QPointF px) const {
  const std::vector<ObjectPath>& objects = doc_.selection().objects();
  if (objects.size() != 1 || objects.front().band.page != page_) return std::nullopt;
  const std::optional<QRectF> r = objectPx(objects.front());
  if (!r) return std::nullopt;
  const Handle h = HandleAt(*r, px);
  if (h == Handle::kNone) return std::nullopt;
  return std::pair{objects.front(), h};
}

// With an edge at 300 px, a pointer from 298 to 302 grabs it. Collapsed bands and overlays are
// passed over, and the first match from the top wins.
std::optional<BandPath> DesignCanvas::bandEdgeAt(QPointF px) const {
  for (const Strip& s : strips_) {
    if (s.collapsed || FindBand(doc_.model(), s.band)->kind == BandKind::kOverlay) continue;
    if (std::abs(px.y() - ToPx(s.bottom(), zoom_)) <= kEdgeGripPx) return s.band;
  }
  return std::nullopt;
}

// Alt switches snapping off in a copy. As it is asked for each mouse event, Alt can be pressed or
// let go in the middle of a drag.
Grid DesignCanvas::dragGrid(Qt::KeyboardModifiers modifiers) const {
  Grid g = grid_;
  if (modifiers & Qt::AltModifier) g.snap = false;
  return g;
}

// ---- Painting

void DesignCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect exposed = event->rect();
  // The region can be much smaller than its bounding rectangle, as when an object's old and new
  // places lie far apart; paintObjects uses it to skip what lies between.
  const QRegion& region = event->region();
  painter.fillRect(exposed, kDesk);
  // The strips first, then their objects, so that an object dragged beyond its band's
  // area stays in view over the strips below.
  for (const Strip& s : strips_) paintStrip(painter, s, exposed);
  for (const Strip& s : strips_) paintObjects(painter, s, region);

  // The selection: an outline around each selected object, the handles of one.
  const std::vector<ObjectPath>& selected = doc_.selection().objects();
  QPen pen(kSelection);
  pen.setCosmetic(true);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const ObjectPath& p : selected) {
    const std::optional<QRectF> r = objectPx(p);
    if (!r) continue;
    painter.drawRect(r->adjusted(-1, -1, 1, 1));
    if (selected.size() == 1)
      for (const QRectF& h : HandleRects(*r)) painter.fillRect(h, kSelection);
  }
  if (rubber_) {
    QPen dash(Qt::black, 0, Qt::DashLine);
    painter.setPen(dash);
    painter.drawRect(QRectF(pressPx_, rubberEnd_).normalized());
  }
}

// FindBand's result is used unchecked, here and in paintObjects, so strips_ must come from the
// current model. A change to the bands needs relayOut before the next paint.
void DesignCanvas::paintStrip(QPainter& painter, const Strip& strip, const QRect& exposed) {
  const TemplateModel& model = doc_.model();
  const PageSpec& page = model.pages[static_cast<std::size_t>(page_)];
  const Band& band = *FindBand(model, strip.band);
  const double paperPx = ToPx(page.paperWidth(), zoom_);
  const bool selected = doc_.selection().band() && *doc_.selection().band() == strip.band;

  const QRectF caption(0, ToPx(strip.captionTop, zoom_), paperPx, ToPx(kCaptionMM, zoom_));
  if (caption.intersects(exposed)) {
    painter.fillRect(caption, selected ? kSelectedCaption : kCaption);
    painter.setPen(QColor(64, 64, 64));
    QFont font = this->font();
    // The text takes 70% of the caption's height but at least 6 px: a 20 px caption gives 14, a 6
    // px one gives 6 rather than 4.
    font.setPixelSize(std::max(6, static_cast<int>(caption.height() * 0.7)));
    painter.setFont(font);
    painter.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(BandLabel(band)));
  }
  if (strip.collapsed) return;
  const QRectF area(0, ToPx(strip.areaTop, zoom_), paperPx, ToPx(strip.areaHeight, zoom_));
  if (area.intersects(exposed)) {
    painter.fillRect(area, Qt::white);
    if (showGrid_) paintGridDots(painter, area, exposed);
    // The margins and the area's lower edge.
    QPen pen(QColor(200, 200, 200), 0, Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    const double left = ToPx(page.marginLeft, zoom_);
    const double right = ToPx(page.paperWidth() - page.marginRight, zoom_);
    painter.drawLine(QPointF(left, area.top()), QPointF(left, area.bottom()));
    painter.drawLine(QPointF(right, area.top()), QPointF(right, area.bottom()));
  }
  painter.setPen(QColor(180, 180, 180));
  painter.drawLine(QPointF(0, area.bottom()), QPointF(paperPx, area.bottom()));

}

void DesignCanvas::paintObjects(QPainter& painter, const Strip& strip, const QRegion& region) {
  if (strip.collapsed) return;
  const TemplateModel& model = doc_.model();
  const Band& band = *FindBand(model, strip.band);
  // In layout units.
  const double unitsToPx = ToPx(1, zoom_) / kUnitsPerMM;
  bool scaled = false;
  for (const ReportObject& object : band.objects) {
    const QRectF mm = ObjectViewRect(model, strip, ObjectRect(object));
    const int margin = paintMarginPx(object);
    // The margin takes in the part of the frame outside the rectangle; without it, an exposed
    // frame edge would not be redrawn.
    if (!region.intersects(toPx(mm).toAlignedRect().adjusted(-margin, -margin, margin, margin)))
      continue;
    // The painter is saved and scaled at the first object that needs painting, so a strip with
    // none costs nothing. The restore after the loop hangs on the same flag to keep the pair
    // balanced.
    if (!scaled) {
      painter.save();
      painter.scale(unitsToPx, unitsToPx);
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.setRenderHint(QPainter::TextAntialiasing, true);
      painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
      scaled = true;
    }
    // Stays null for objects that are no pictures and for pictures without a runtime image under
    // their name.
    const QImage* image = nullptr;
    if (const auto* p = std::get_if<PictureObject>(&object)) {
      const auto& images = doc_.runtimeContent().images;
      if (auto it = images.find(p->name); it != images.end()) image = &it->second;
    }
    // The factor kUnitsPerMM cancels against the painter's scale, so the object lands on the same
    // pixels as toPx(mm).
    const QRectF units(mm.left() * kUnitsPerMM, mm.top() * kUnitsPerMM, mm.width() * kUnitsPerMM,
                       mm.height() * kUnitsPerMM);
    PaintDesignObject(painter, object, units, fonts_, image);
  }
  if (scaled) painter.restore();
}

// The doubling below needs a grid step above zero to reach 4 px; a step of 1.5 px becomes 3 and
// then 6.
void DesignCanvas::paintGridDots(QPainter& painter, const QRectF& areaPx, const QRect& exposed) {
  // Every grid step, or every few steps where the dots would crowd closer than 4 px.
  double step = ToPx(grid_.step, zoom_);
  while (step < 4) step *= 2;
  const QRectF visible = areaPx & QRectF(exposed);
  if (visible.isEmpty()) return;
  const PageSpec& page = doc_.model().pages[static_cast<std::size_t>(page_)];
  const double originX = ToPx(page.marginLeft, zoom_), originY = areaPx.top();
  QPolygonF dots;
  // The first dot is the first multiple of the step, counted from the margin, at or after the
  // visible edge. With origin 40, step 5 and edge 52, 12 / 5 rounds up to 3 and gives 55. Counting
  // from a fixed origin keeps dots in place across partial repaints.
  const double x0 = originX + std::ceil((visible.left() - originX) / step) * step;
  const double y0 = originY + std::ceil((visible.top() - originY) / step) * step;
  for (double y = y0; y < visible.bottom(); y += step)
    for (double x = x0; x < visible.right(); x += step) dots << QPointF(x, y);
  painter.setPen(QColor(150, 150, 150));
  painter.drawPoints(dots);
}

// ---- Mouse

Hit DesignCanvas::selectAt(QPointF px, Qt::KeyboardModifiers modifiers) {
  const Hit hit = HitTest(doc_.model(), strips_, toMM(px));
  Selection sel = doc_.selection();
  if (hit.object) {
    // Ctrl toggles and goes before Shift, which adds. A plain press on an object already selected
    // changes nothing, so a group can be dragged by one of its members.
    if (modifiers & Qt::ControlModifier)
      sel.toggle(*hit.object);
    else if (modifiers & Qt::ShiftModifier)
      sel.add(*hit.object);
    else if (!sel.contains(*hit.object))
      sel = Selection::OfObjects({*hit.object});
  } else if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier))) {
    // A plain press beside the objects selects the band there, or clears the selection where there
    // is none. With Ctrl or Shift the selection stays, ready for a rubber band that adds to it.
    sel = hit.band ? Selection::OfBand(*hit.band) : Selection();
  }
  if (!(sel == doc_.selection())) doc_.select(sel);
  return hit;
}

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  // A press during a drag or rubber band is ignored, so neither can be started twice.
  if (event->button() != Qt::LeftButton || drag_ || rubber_) return;
  const QPointF px = event->position();
  if (tool_) {
    // Where nothing can be placed the tool stays armed, and the press still does nothing else.
    if (PlaceObject(doc_, *tool_, page_, toMM(px), grid_, showOverlay_, toolField_)) disarmTool();
    return;
  }
  // Handles are tried before edges and objects, because they stick out of their object and may lie
  // over a neighbour or a band's edge. mouseMoveEvent tests in the same order for the pointer's
  // shape.
  if (const auto handle = handleAt(px)) {
    drag_.emplace(doc_, page_, zoom_, showOverlay_);
    drag_->beginResize(handle->first, handle->second, px);
    return;
  }
  if (const auto edge = bandEdgeAt(px)) {
    doc_.select(Selection::OfBand(*edge));
    drag_.emplace(doc_, page_, zoom_, showOverlay_);
    drag_->beginBandHeight(*edge, px);
    return;
  }
  const Hit hit = selectAt(px, event->modifiers());
  if (hit.object) {
    // A Ctrl press toggles and starts no move, even when it has just selected the object.
    if (doc_.selection().contains(*hit.object) && !(event->modifiers() & Qt::ControlModifier)) {
      drag_.emplace(doc_, page_, zoom_, showOverlay_);
      drag_->beginMove(*hit.object, px);
    }
    return;
  }
  // A press on a caption selects the band and nothing more; anywhere else off the objects it
  // starts a rubber band.
  if (!hit.caption) {
    rubber_ = true;
    pressPx_ = rubberEnd_ = px;
  }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF px = event->position();
  if (drag_ && drag_->active()) {
    const QRegion before = paintedSelection_;
    const std::vector<Strip> oldStrips = strips_;
    // Raised around this call alone: the model and selection signals it causes are to be skipped,
    // while those from cancel and release get their normal handling.
    inDragStep_ = true;
    drag_->moveTo(px, dragGrid(event->modifiers()));
    inDragStep_ = false;
    strips_ = LayOutStrips(doc_.model(), page_, showOverlay_);
    // A band grown or shrunk moves every strip below it.
    QRegion dirty = before;
    for (std::size_t i = 0; i < strips_.size() && i < oldStrips.size(); ++i) {
      // Looks for the first strip whose lower edge moved. Everything from that strip's area down
      // is repainted, so the loop can stop there; relayOut is needed because the total height may
      // have changed.
      if (strips_[i].bottom() == oldStrips[i].bottom()) continue;
      relayOut();
      const double top = std::min(strips_[i].areaTop, oldStrips[i].areaTop);
      // The height merely reaches past any widget's lower end; Qt clips the update to the widget.
      dirty += QRect(0, static_cast<int>(std::floor(ToPx(top, zoom_))), width(), 1 << 24);
      break;
    }
    paintedSelection_ = selectionRegion();
    // Covers the selection's place before and after the step, and the moved strips if there are
    // any.
    update(dirty | paintedSelection_);
    return;
  }
  if (rubber_) {
    // One more pixel on each side takes in the outline itself, which is drawn on the rectangle's
    // edge.
    const QRect old = QRectF(pressPx_, rubberEnd_).normalized().toAlignedRect().adjusted(-1, -1, 1, 1);
    rubberEnd_ = px;
    update(QRegion(old) |
           QRectF(pressPx_, rubberEnd_).normalized().toAlignedRect().adjusted(-1, -1, 1, 1));
    return;
  }
  // An armed tool keeps its cross cursor, even over handles and edges.
  if (tool_) return;
  // The pointer shows what a press would grab.
  if (const auto handle = handleAt(px)) {
    switch (handle->second) {
      case Handle::kTopLeft: case Handle::kBottomRight: setCursor(Qt::SizeFDiagCursor); break;
      case Handle::kTopRight: case Handle::kBottomLeft: setCursor(Qt::SizeBDiagCursor); break;
      case Handle::kTop: case Handle::kBottom: setCursor(Qt::SizeVerCursor); break;
      default: setCursor(Qt::SizeHorCursor); break;
    }
  } else if (bandEdgeAt(px)) {
    setCursor(Qt::SizeVerCursor);
  } else {
    unsetCursor();
  }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF px = event->position();
  if (drag_) {
    // The drag step flag is down by now, so model changes made by the release lead to a full
    // layout and repaint.
    if (drag_->active()) drag_->release(px, dragGrid(event->modifiers()));
    drag_.reset();
    return;
  }
  if (rubber_) endRubberBand(px, event->modifiers());
}

void DesignCanvas::endRubberBand(QPointF px, Qt::KeyboardModifiers modifiers) {
  // Cleared first, so that the repaint requested below no longer draws the rubber band.
  rubber_ = false;
  const QRectF rubberPx = QRectF(pressPx_, px).normalized();
  update(rubberPx.toAlignedRect().adjusted(-2, -2, 2, 2));
  if (rubberPx.width() < 2 && rubberPx.height() < 2) return;  // a click: the band stays
  const QRectF rubber(toMM(rubberPx.topLeft()), toMM(rubberPx.bottomRight()));
  const TemplateModel& model = doc_.model();
  std::vector<ObjectPath> touched;
  // With Ctrl or Shift the touched objects join the selection; none is toggled off.
  if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) touched = doc_.selection().objects();
  for (const Strip& s : strips_) {
    if (s.collapsed) continue;
    const Band& band = *FindBand(model, s.band);
    for (std::size_t i = 0; i < band.objects.size(); ++i)
      if (Touches(ObjectViewRect(model, s, ObjectRect(band.objects[i])), rubber))
        touched.push_back(ObjectPath{s.band, static_cast<int>(i)});
  }
  // An object both selected before and touched now is listed twice. std::unique removes adjacent
  // equals, so the list has to be sorted first.
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  // When nothing is touched, the selection made by the press stays.
  if (!touched.empty()) doc_.select(Selection::OfObjects(std::move(touched)));
}

// Qt sends this in place of the second press, so no drag or rubber band starts from it.
void DesignCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || tool_) return;
  const Hit hit = HitTest(doc_.model(), strips_, toMM(event->position()));
  if (hit.object && std::holds_alternative<TextObject>(*FindObject(doc_.model(), *hit.object))) {
    // Narrows a selection of several objects to the one being edited before the request goes out.
    if (!(doc_.selection() == Selection::OfObjects({*hit.object})))
      doc_.select(Selection::OfObjects({*hit.object}));
    emit editExpressionRequested(*hit.object);
  }
}

void DesignCanvas::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    event->ignore();  // the scroll area scrolls
    return;
  }
  // One event is one zoom step, however large its delta. A purely horizontal turn changes nothing
  // but is still accepted.
  if (event->angleDelta().y() > 0)
    zoomIn();
  else if (event->angleDelta().y() < 0)
    zoomOut();
  event->accept();
}

void DesignCanvas::contextMenuEvent(QContextMenuEvent* event) {
  if (contextActions_.isEmpty()) return;
  if (tool_) disarmTool();
  const Hit hit = HitTest(doc_.model(), strips_, toMM(event->pos()));
  // A click on a selected object keeps the whole selection, so the menu's actions can apply to the
  // group. Elsewhere it selects as a plain left press would.
  if (!hit.object || !doc_.selection().contains(*hit.object)) selectAt(event->pos(), {});
  QMenu menu(this);
  // The menu borrows the actions; they outlive it and serve again next time.
  menu.addActions(contextActions_);
  menu.exec(event->globalPos());
}

// ---- Drops from the data tree

void DesignCanvas::dragEnterEvent(QDragEnterEvent* event) {
  // The entry is decoded in full, not just looked up by MIME type, so a damaged payload is refused
  // on entry.
  if (DecodeDataDrag(*event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

// The payload was checked on entry, so the position alone decides here.
void DesignCanvas::dragMoveEvent(QDragMoveEvent* event) {
  // Only a band's area takes the entry.
  if (StripAt(strips_, toMM(event->position()).y()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void DesignCanvas::dropEvent(QDropEvent* event) {
  const std::optional<CatalogNode> entry = DecodeDataDrag(*event->mimeData());
  // The drop can still fail after the moves were accepted; the event is then ignored and the focus
  // stays where it was.
  if (entry && DropEntry(doc_, *entry, page_, toMM(event->position()), grid_, showOverlay_)) {
    event->acceptProposedAction();
    setFocus(Qt::OtherFocusReason);
  } else {
    event->ignore();
  }
}

// ---- Keys

bool DesignCanvas::event(QEvent* event) {
  // Accepting this event makes Qt deliver the key as an ordinary press instead of firing a
  // shortcut.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (CanvasKey(key->key())) {
      event->accept();
      return true;
    }
  }
  // Tab and Shift+Tab walk the objects instead of the focus.
  if (event->type() == QEvent::KeyPress) {
    // Tab has to be caught here: QWidget::event would use it to move the focus. Backwards is
    // recognised both as Backtab and as Tab with Shift.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      walkObjects(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  return QWidget::event(event);
}

void DesignCanvas::walkObjects(bool backwards) {
  const std::vector<ObjectPath> objects = PageObjects(doc_.model(), page_);
  if (objects.empty()) return;
  const int n = static_cast<int>(objects.size());
  // The start when nothing is selected, or when the selected object is not on this page: the first
  // object, or the last when walking backwards.
  int next = backwards ? n - 1 : 0;
  const std::vector<ObjectPath>& sel = doc_.selection().objects();
  if (!sel.empty()) {
    // From a selection of several the walk goes on from its end in the direction of travel, the
    // last object forwards and the first backwards.
    const auto at = std::find(objects.begin(), objects.end(), backwards ? sel.front() : sel.back());
    if (at != objects.end()) {
      const int i = static_cast<int>(at - objects.begin());
      // Wraps at both ends. With four objects, forwards from 3 gives 4 % 4 = 0, and backwards from
      // 0 gives (0 + 3) % 4 = 3; adding n - 1 avoids a negative remainder.
      next = backwards ? (i + n - 1) % n : (i + 1) % n;
    }
  }
  doc_.select(Selection::OfObjects({objects[static_cast<std::size_t>(next)]}));
}

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool ctrl = mods & Qt::ControlModifier;
  if (const auto arrow = ArrowOf(event->key())) {
    // Arrows are ignored during a drag, which is changing the same objects. They are used up even
    // with nothing selected, so the surrounding view does not get them.
    if (!drag_ && !doc_.selection().objects().empty())
      report(mods & Qt::ShiftModifier ? KeyResize(doc_, *arrow, ctrl, grid_)
                                      : KeyMove(doc_, *arrow, ctrl, grid_));
    return;
  }
  switch (event->key()) {
    case Qt::Key_Escape:
      // Each press of Escape undoes one thing, the most immediate first: drag, rubber band, armed
      // tool, selection. The button release that follows a cancelled drag or rubber band finds
      // neither and does nothing.
      if (drag_) {
        if (drag_->active()) drag_->cancel();
        drag_.reset();
      } else if (rubber_) {
        rubber_ = false;
        update();
      } else if (tool_) {
        disarmTool();
      } else if (!doc_.selection().empty()) {
        doc_.select(Selection());
      }
      return;
    case Qt::Key_Delete:
      if (!drag_ && !doc_.selection().empty()) report(RemoveSelection(doc_));
      return;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
      // Ctrl with the equals key counts as well, since plus shares that key with Shift on many
      // keyboards. Without Ctrl the key goes on to QWidget.
      if (ctrl) return zoomIn();
      break;
    case Qt::Key_Minus:
      if (ctrl) return zoomOut();
      break;
    case Qt::Key_0:
      if (ctrl) return resetZoom();
      break;
    default: break;
  }
  QWidget::keyPressEvent(event);
}

// An empty message means there is nothing to tell, so the results of key moves, resizes and
// removals can be passed in unchecked.
void DesignCanvas::report(const std::string& message) {
  if (!message.empty()) emit refused(QString::fromStdString(message));
}

}  // namespace rpt::design
