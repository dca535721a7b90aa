// Benchmark input: a priced project whose bill tree, summary tables and totals a check
// run works through, consistent but for faults planted at fixed intervals.
#pragma once

namespace morvex {
class TMXDataBase;
}

namespace morvex::bench {

// Fills `db` with a JZGC tree of `billItems` rows (a root, a section every 50 rows,
// bill items each followed by two quota rows; every row with `charges` quota charges and
// `contents` quota contents), small JDGC, JSGC and CSXM tables, and coded GCHZ, QTXM
// and LXXM rows, all priced consistently. Planted: one section total in ten, one bill
// total and one quota price in a hundred, the root totals and one summary row disagree
// with what they are made of, and one bill code in a hundred has 11 digits.
void FillCheckBenchProject(TMXDataBase& db, int billItems = 10000, int charges = 6,
                           int contents = 4);

}  // namespace morvex::bench
