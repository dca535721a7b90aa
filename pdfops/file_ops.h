// File checks of the document operations.
#pragma once

#include <string>

namespace morvex::pdfops {

// True when `path` names a regular file (through symlinks).
bool FileExists(const std::string& path);

// True when both paths name the same existing file (through symlinks).
bool SameFile(const std::string& a, const std::string& b);

// Removes an existing output before it is written again: a file or a symlink is
// deleted (a symlink itself, never its target); a folder is left alone.
void RemoveOutputFile(const std::string& path);

}  // namespace morvex::pdfops
