// One mouse drag in the design view: moving the selection, resizing one object by a
// handle, or setting a band's height by its area's lower edge.
//
// While the drag runs, the document shows its live result without recording anything;
// the release records it as one undo step (nothing when nothing moved), and a cancel
// (Esc) puts the positions back and records nothing.
#pragma once

#include <optional>
#include <vector>

#include <QPointF>

#include "reports/designer/design_geometry.h"
#include "reports/designer/document.h"

namespace rpt::design {

class DragTracker {
 public:
  // A drag on page `page` at `zoom`; positions are view pixels.
  DragTracker(Document& doc, int page, double zoom, bool showOverlay);

  // Moves the selected objects, `grabbed` among them, from the press at `pressPx`.
  void beginMove(const ObjectPath& grabbed, QPointF pressPx);
  // Resizes `object` by `handle`.
  void beginResize(const ObjectPath& object, Handle handle, QPointF pressPx);
  // Sets the height of `band` by its lower edge.
  void beginBandHeight(const BandPath& band, QPointF pressPx);

  bool active() const { return kind_ != Kind::kNone; }
  // The pointer is at `atPx`; without `snap` (Alt held) results are rounded to 0.1 mm.
  void moveTo(QPointF atPx, const Grid& grid);
  // Ends the drag at `atPx` and records it. A move released with the pointer over the
  // area of another band takes the objects of the grabbed object's band into it, their
  // tops counted from it. True when something was recorded.
  bool release(QPointF atPx, const Grid& grid);
  // Esc: back to where the drag began.
  void cancel();

 private:
  enum class Kind { kNone, kMove, kResize, kBandHeight };
  TemplateModel Result(QPointF atPx, const Grid& grid, std::optional<BandPath> into, Selection& selection) const;

  Document& doc_;
  int page_;
  double zoom_;
  bool showOverlay_;
  Kind kind_ = Kind::kNone;
  QPointF press_;
  ObjectPath grabbed_;
  Handle handle_ = Handle::kNone;
  BandPath band_;
  TemplateModel start_;
  Selection startSelection_;
};

}  // namespace rpt::design
