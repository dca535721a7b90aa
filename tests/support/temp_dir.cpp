// Temporary folders of tests and benchmarks.
#include "tests/support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace morvex::testsupport {

// Ties a uniquely named folder to the object's life: the constructor creates it and keeps its path
// with a trailing slash, and the destructor and Entries work from that path.
TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/morvex-test-XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs the string's own writable buffer.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
}

TempDir::~TempDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Every folder writable and searchable first, so that read-only ones go too.
  ::chmod(path_.c_str(), 0700);
  // The iterator enters a folder on increment, so the chmod in the body takes effect before that
  // folder is opened.
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
  }
  fs::remove_all(path_, ec);
}

std::set<std::string> TempDir::Entries() const {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_))
    names.insert(e.path().filename().string());
  return names;
}

}  // namespace morvex::testsupport
