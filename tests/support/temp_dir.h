// Test helper: a fresh temporary folder, removed with everything in it at the end. It
// brings the file helpers along, since what a test puts into the folder it reads back.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "tests/support/files.h"

namespace morvex::testsupport {

class TempDir {
 public:
  // Makes a new folder under $TMPDIR (/tmp when unset). Throws std::runtime_error when
  // it cannot be made.
  TempDir();
  // Removes the folder and all it holds, read-only folders inside it too.
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder's absolute path, ending with "/".
  const std::string& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string operator/(std::string_view name) const { return path_ + std::string(name); }

  // The names of the folder's own entries, hidden ones included.
  std::set<std::string> Entries() const;

 private:
  std::string path_;
};

}  // namespace morvex::testsupport
