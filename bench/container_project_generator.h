// Benchmark input: a large project in memory for the container file benchmark.
#pragma once

#include <cstdint>

namespace morvex {
class TMXDataBase;
}

namespace morvex::bench {

// Fills `db` with `billItems` JZGC bill items, each with `charges` quota charges and
// `contents` quota contents, and `resourceRows` rows in each of ZYCL and CJHZ, every
// record with a few texts and numbers set. The other tables stay empty.
void FillContainerBenchProject(TMXDataBase& db, int billItems = 10000, int charges = 6,
                               int contents = 4, int resourceRows = 2000);

// The container file size of such a project: every bill item takes its record, two
// sub-entries and its sub-records; the 22 directory entries follow the header.
std::int64_t ContainerBenchFileSize(int billItems = 10000, int charges = 6, int contents = 4,
                                    int resourceRows = 2000);

}  // namespace morvex::bench
