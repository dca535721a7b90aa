// Benchmark input of the report kinds: projects written through the data layer with
// 1,000 rows in each table a report kind reads, findings and notes of the same size.
#pragma once

#include <string>

namespace morvex {
class TMXDataBase;
class TCheckResults;
}  // namespace morvex

namespace morvex::bench {

// Every field of every row is set: texts with the row number in them, numbers from it
// and flags true. Every 50th row of a table holds each text at the full GBK capacity
// of its field, and every 100th row holds NullInteger in each number.
//
// The bill tables repeat a block of ten rows: one part row (kind "2"), then three
// bill rows (kind "8"), each followed by two quota rows (kind "10", every quota row
// of the project with its own DEID) that carry 3 quota contents and 1 quota charge.

// Fills all 22 tables of `db` with `rows` rows each, the four bill tables with
// `billRows` rows each when it is 0 or more.
void FillKindsTablesProject(TMXDataBase& db, int rows = 1000, int billRows = -1);

// Fills only the four bill tables of `db`, `rowsPerTable` rows each: the project of
// the reports that join the four tables.
void FillKindsJoinedProject(TMXDataBase& db, int rowsPerTable = 250);

// Appends `count` findings to `findings`, spread over the findings keys.
void FillKindsFindings(TCheckResults& findings, int count = 1000);

// Notes of `paragraphs` paragraphs as the project window hands them over (RTF).
std::string KindsNotesRtf(int paragraphs = 1000);

}  // namespace morvex::bench
