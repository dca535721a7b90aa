// Benchmark input: a working folder with a large project-like table container file.
#pragma once

#include <cstddef>
#include <string>

namespace morvex::bench {

// Writes the six package members into `folder` (ending with "/"): an "ATemp.dat" of
// about `datBytes` bytes of fixed-size records (row keys, short GBK texts in
// zero-padded fields, doubles) and five small members. The content depends only on
// the sizes, so runs compare.
void GenerateWorkingFolder(const std::string& folder, std::size_t datBytes);

}  // namespace morvex::bench
