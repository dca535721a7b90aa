// Painting prepared pages: the one painter path of screen, printer and PDF.
#pragma once

#include <QPainter>

#include "reports/engine/display_list.h"

namespace rpt {

// Paints page `index` of `report`. The painter's origin is the paper's top-left
// corner and its unit one layout unit (callers scale by device dots / 720).
void PaintPage(QPainter& painter, const PreparedReport& report, int index);
// Paints `page`, whose texts index `fonts`, the same way.
void PaintPage(QPainter& painter, const PreparedPage& page, const std::vector<QFont>& fonts);

// Sets up `painter` on a device of `dpi` dots per inch so that PaintPage draws at
// real size, times `zoom`.
void ScaleToDevice(QPainter& painter, double dpi, double zoom = 1.0);

}  // namespace rpt
