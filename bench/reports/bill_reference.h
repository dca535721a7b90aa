// The two sides of the engine's reference case: the generated bill exported by the
// engine, and the same texts and frames drawn straight with QPainter.
#pragma once

#include <cstddef>

#include "reports/engine/report_data_set.h"

namespace rpt::bench {

// The PDF file both sides write ($TMPDIR or /tmp).
const char* OutFile();

// Exports the bill template on `data` as the program writes a PDF part: checked and
// counted, then laid out again page by page while the pages are painted.
void Export(const ReportDataSet& data);

// Prepares the bill template on `data` keeping every page, as the preview does, and
// gives the display lists' own size.
std::size_t PrepareKept(const ReportDataSet& data);

// Draws the same pages by hand: header cells, framed row cells, page footer.
void DrawDirect(const ReportDataSet& data, int pages);

}  // namespace rpt::bench
