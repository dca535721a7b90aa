// Copying the project's table container file to the check copy.
#pragma once

#include <string>

namespace morvex {

// Copies `source` over `target` through a temporary file in the target's folder that
// is renamed over it (no fsync: the copy is scratch data). Returns false, leaving
// `target` as it was, when the source is missing or not a regular file or any step
// fails.
bool CopyToCheckFile(const std::string& source, const std::string& target);

}  // namespace morvex
