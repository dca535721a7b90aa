// Benchmark input: the container benchmark's project with a value in every field that a
// grid column shows.
#pragma once

namespace morvex {
class TMXDataBase;
}

namespace morvex::bench {

// FillContainerBenchProject (10,000 JZGC bill items with 6 quota charges and 4 quota
// contents each, 2,000 ZYCL and 2,000 CJHZ rows), then every text that a column of the
// bill, quota-content, quota-charge, ZYCL or CJHZ grid shows and that is still empty
// gets a text, and every such number that is 0 or the empty number gets a value, so
// that every cell of those grids shows something.
void FillGridBenchProject(TMXDataBase& db);

}  // namespace morvex::bench
