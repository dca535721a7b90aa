// Appending to a file, for the logs.
#pragma once

#include <string>
#include <string_view>

namespace morvex {

// Appends `bytes` to the file at `path`, creating it (mode 0644) when missing.
// Returns 0, or the errno of the step that failed; bytes written before a failure
// stay in the file.
int AppendToFile(const std::string& path, std::string_view bytes);

}  // namespace morvex
