// Mouse drags in the design view.
#include "reports/designer/drag_tracker.h"

#include <algorithm>

#include "reports/designer/commands.h"

namespace rpt::design {

// Turns a mouse drag into model changes: a begin method snapshots the model and selection, moveTo
// shows live results, and release or cancel ends the drag. Every result is computed afresh from
// the snapshot and the total pointer distance, so rounding does not add up over mouse moves. Live
// steps go through Document::restore and bypass the undo stack; only release hands the result to
// Apply. Objects change bands only on release.
DragTracker::DragTracker(Document& doc, int page, double zoom, bool showOverlay)
    : doc_(doc), page_(page), zoom_(zoom), showOverlay_(showOverlay) {}

// The selection must already be made when this runs, since the objects that move are those of the
// snapshot taken here.
void DragTracker::beginMove(const ObjectPath& grabbed, QPointF pressPx) {
  kind_ = Kind::kMove;
  grabbed_ = grabbed;
  press_ = pressPx;
  start_ = doc_.model();
  startSelection_ = doc_.selection();
}

void DragTracker::beginResize(const ObjectPath& object, Handle handle, QPointF pressPx) {
  beginMove(object, pressPx);
  // Set after beginMove, which has just put kMove here.
  kind_ = Kind::kResize;
  handle_ = handle;
}

void DragTracker::beginBandHeight(const BandPath& band, QPointF pressPx) {
  kind_ = Kind::kBandHeight;
  band_ = band;
  press_ = pressPx;
  start_ = doc_.model();
  startSelection_ = doc_.selection();
}

TemplateModel DragTracker::Result(QPointF atPx, const Grid& grid, std::optional<BandPath> into,
                                  Selection& selection) const {
  TemplateModel m = start_;
  selection = startSelection_;
  const QPointF drag = atPx - press_;
  if (kind_ == Kind::kBandHeight) {
    if (Band* b = FindBand(m, band_)) b->height = DragBandEdge(b->height, drag.y(), zoom_, grid);
    return m;
  }
  const ReportObject* grabbed = FindObject(start_, grabbed_);
  if (!grabbed) return m;
  if (kind_ == Kind::kResize) {
    // m is a copy of start_, where the grabbed object was found, so this lookup succeeds too.
    // Other selected objects keep their size.
    ObjectRect(*FindObject(m, grabbed_)) =
        DragHandle(ObjectRect(*grabbed), handle_, ToMM(drag.x(), zoom_), ToMM(drag.y(), zoom_), grid);
    return m;
  }
  // One delta, worked out from the grabbed object, moves the whole selection, so the objects keep
  // their spacing unless the clamp stops one: a top of 999 moved by 3 ends at 1000.
  const QPointF delta = DragDelta(ObjectRect(*grabbed), drag, zoom_, grid);
  const std::vector<ObjectPath>& moving = startSelection_.objects();
  for (const ObjectPath& p : moving) {
    if (ReportObject* o = FindObject(m, p)) {
      RectMM& r = ObjectRect(*o);
      r.left = std::clamp(Round2(r.left + delta.x()), -1000.0, 1000.0);
      r.top = std::clamp(Round2(r.top + delta.y()), -1000.0, 1000.0);
    }
  }
  if (!into || *into == grabbed_.band) return m;
  // The objects of the grabbed object's band go into the band under the pointer, at
  // the same place in the view.
  const std::vector<Strip> strips = LayOutStrips(start_, page_, showOverlay_);
  auto strip = [&](const BandPath& b) {
    return std::find_if(strips.begin(), strips.end(), [&](const Strip& s) { return s.band == b; });
  };
  const auto from = strip(grabbed_.band), to = strip(*into);
  // A band without a strip in this view has no position to convert from, so the objects keep their
  // band and just move.
  if (from == strips.end() || to == strips.end()) return m;
  const PageSpec& page = start_.pages[static_cast<std::size_t>(page_)];
  auto leftOf = [&](const BandPath& b) {
    return FindBand(start_, b)->kind == BandKind::kOverlay ? 0.0 : page.marginLeft;
  };
  // Positions are relative to the band, so the difference of the origins keeps the place in the
  // view. With areas at 50 and 20, dy is 30: an object dragged to top -20 in the source gets top
  // 10 in the target, at 30 in the view both times.
  const double dy = from->areaTop - to->areaTop, dx = leftOf(grabbed_.band) - leftOf(*into);
  std::vector<ObjectPath> taken;
  for (const ObjectPath& p : moving)
    if (p.band == grabbed_.band) taken.push_back(p);
  Band& source = *FindBand(m, grabbed_.band);
  Band& target = *FindBand(m, *into);
  std::vector<ObjectPath> kept;
  for (const ObjectPath& p : moving)
    if (!(p.band == grabbed_.band)) kept.push_back(p);
  for (const ObjectPath& p : taken) {
    // A copy, because the originals stay in place until the loop ends and the remaining indexes in
    // taken must still fit.
    ReportObject o = source.objects[static_cast<std::size_t>(p.index)];
    ObjectRect(o).left = Round2(ObjectRect(o).left + dx);
    ObjectRect(o).top = Round2(ObjectRect(o).top + dy);
    // The size before push_back is the index the object will get: 3 objects present, new index 3.
    kept.push_back({*into, static_cast<int>(target.objects.size())});
    target.objects.push_back(std::move(o));
  }
  // Remove the taken ones last first; the selection's other paths in the source band
  // shift down past them.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) source.objects.erase(source.objects.begin() + it->index);
  selection = Selection::OfObjects(kept);
  return m;
}

void DragTracker::moveTo(QPointF atPx, const Grid& grid) {
  if (!active()) return;
  Selection selection;
  TemplateModel live = Result(atPx, grid, std::nullopt, selection);
  doc_.restore(live, selection);
}

bool DragTracker::release(QPointF atPx, const Grid& grid) {
  if (!active()) return false;
  std::optional<BandPath> into;
  // Resizing and band height drags leave into empty, as does a release outside every strip.
  if (kind_ == Kind::kMove) {
    const std::vector<Strip> strips = LayOutStrips(start_, page_, showOverlay_);
    if (const Strip* s = StripAt(strips, ToMM(atPx.y(), zoom_))) into = s->band;
  }
  Selection selection;
  TemplateModel result = Result(atPx, grid, into, selection);
  // The live steps have already changed the document, so the snapshot goes back first and Apply
  // starts from the state before the drag.
  doc_.restore(start_, startSelection_);
  kind_ = Kind::kNone;
  return Apply(doc_, "拖动", [&](TemplateModel& m) { m = std::move(result); }, selection);
}

void DragTracker::cancel() {
  if (!active()) return;
  // Live steps left no undo entry, so putting the snapshot back is enough.
  doc_.restore(start_, startSelection_);
  kind_ = Kind::kNone;
}

}  // namespace rpt::design
