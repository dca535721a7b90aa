// The two sides of the engine's reference case: the generated bill prepared and
// exported by the engine, and the same texts and frames drawn straight with QPainter.
#pragma once

#include <cstddef>

#include "reports/engine/report_data_set.h"

namespace rpt::bench {

// The PDF file both sides write ($TMPDIR or /tmp).
const char* OutFile();

// Prepares the bill template on `data` and exports it; `listBytes`, when given, gets
// the display lists' own size.
void PrepareAndExport(const ReportDataSet& data, std::size_t* listBytes = nullptr);

// Draws the same pages by hand: header cells, framed row cells, page footer.
void DrawDirect(const ReportDataSet& data, int pages);

}  // namespace rpt::bench
