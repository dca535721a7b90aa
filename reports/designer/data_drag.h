// The drag of an entry of the data tree onto the design view: its MIME type, the
// payload that carries the entry, and the text a drop places.
#pragma once

#include <optional>

#include <QPointF>

#include "reports/designer/data_catalog.h"
#include "reports/designer/design_geometry.h"
#include "reports/designer/document.h"

class QMimeData;

namespace rpt::design {

inline constexpr char kDataDragMime[] = "application/x-morvex-report-data";

// Whether an entry can be dragged: a field, a variable or a system variable.
bool Draggable(const CatalogNode& entry);

// The payload of a drag of `entry` (one of Draggable), for QDrag to own.
QMimeData* EncodeDataDrag(const CatalogNode& entry);

// The entry a payload carries: its kind, text, data set and field kind. Nothing when
// the MIME type is missing or its bytes are not a payload of a draggable entry.
std::optional<CatalogNode> DecodeDataDrag(const QMimeData& mime);

// A drop of `entry` at `at` (view mm) on `page`: a text as the field tool makes it
// (for a variable or system variable holding its wrapped insert, `[Var('名称')]`,
// `[Page]`), its top-left at the drop point placed on the grid, in the band whose area
// holds it. One undo step; false when the point is on no band's area.
bool DropEntry(Document& doc, const CatalogNode& entry, int page, QPointF at, const Grid& grid,
               bool showOverlay);

}  // namespace rpt::design
