// Where the library and its host live.
#include "pdfops/location.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace morvex::pdfops {
namespace {

// Finds the folders of this code's own file and of the running program by cutting a path after its
// last slash. LibraryFolder falls back on HostProgramFolder when dladdr yields no name, and "./"
// stands in when no folder can be told.
std::string FolderOf(const std::string& file) {
  auto slash = file.rfind('/');
  if (slash == std::string::npos) return "./";
  return file.substr(0, slash + 1);
}

// An address inside this file's code, for dladdr.
void Anchor() {}

}  // namespace

std::string LibraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&Anchor), &info) != 0 && info.dli_fname &&
      info.dli_fname[0] != '\0') {
    // realpath allocates its result with malloc, so free must release it; when it fails, the name
    // as loaded is used.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(info.dli_fname, nullptr),
                                                     &std::free);
    return FolderOf(real ? std::string(real.get()) : std::string(info.dli_fname));
  }
  return HostProgramFolder();
}

std::string HostProgramFolder() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "./";
  return FolderOf(std::string(buffer, static_cast<std::size_t>(n)));
}

}  // namespace morvex::pdfops
