// Benchmark input: a project whose bill tree, summary tables and totals a check run
// works through, with some totals that do not agree.
#pragma once

namespace morvex {
class TMXDataBase;
}

namespace morvex::bench {

// Fills `db` with a JZGC tree of `billItems` rows (a root, a section every 50 rows,
// bill items and their quota rows, each row with `charges` quota charges and
// `contents` quota contents), small JDGC, JSGC and CSXM tables, and coded GCHZ, QTXM
// and LXXM rows. About one total in ten disagrees with the rows it sums up.
void FillCheckBenchProject(TMXDataBase& db, int billItems = 10000, int charges = 6,
                           int contents = 4);

}  // namespace morvex::bench
