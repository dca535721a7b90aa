// The report kinds' cases of the report benchmark and their table of figures against
// the 1,000-row reference.
#pragma once

namespace morvex::bench {

// Registers one case per report kind ("BM_Kind/<key>"), each filling, preparing and
// exporting the kind's bid template with the generated projects.
void RegisterKindCases();

// Records one run of the 1,000-row reference: the engine's prepare + export, or the
// same rows drawn straight with QPainter (`direct`).
void RecordReference(bool direct, double ms);

// Prints the table of every kind that ran: its rows, pages, phase times and figure,
// and the reference's own ratio.
void PrintKindsTable();

}  // namespace morvex::bench
