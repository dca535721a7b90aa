// Painting the design view's objects: each as the engine draws it, with a text's
// content shown as written, plus what only the design view shows (a dashed outline of
// unframed objects, the stand-ins of pictures without an image and of rich texts).
#pragma once

#include <QPainter>
#include <QRectF>

#include "reports/engine/template_model.h"
#include "reports/engine/text_layout.h"

namespace rpt::design {

// Paints `object` at `rect`, given in layout units (1/720 inch) of a painter scaled to
// them. A text is broken into lines with the engine's layout font and BreakLines,
// placed with its padding and alignment, clipped to the rectangle, over its fill and
// under its frame. A picture shows `image` (its run-time image) fitted as the engine
// fits it, or a grey crossed box with its name when there is none.
void PaintDesignObject(QPainter& painter, const ReportObject& object, const QRectF& rect,
                       FontCache& fonts, const QImage* image = nullptr);

}  // namespace rpt::design
