// File checks of the document operations.
#include "pdfops/file_ops.h"

#include <sys/stat.h>
#include <unistd.h>

namespace morvex::pdfops {

// Looks paths up with stat for the two checks and with lstat before a removal; an empty path or a
// failed lookup gives false or removes nothing.
bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
    return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void RemoveOutputFile(const std::string& path) {
  struct stat st {};
  // lstat examines the link itself, so a symlink to a folder does not count as a folder below and
  // is unlinked.
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) return;
  ::unlink(path.c_str());
}

}  // namespace morvex::pdfops
