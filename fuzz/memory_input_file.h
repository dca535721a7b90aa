// A fuzz input as a file: an anonymous in-memory file, reached by path through /proc/self/fd.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/text/number_format.h"

namespace morvex::fuzz {

// Holds the bytes of one input at `path`; Set replaces them. A failing system call
// aborts, as every other fault of a fuzz target does.
struct InputFile {
  int fd = memfd_create("ATemp.dat", MFD_CLOEXEC);
  std::string path = "/proc/self/fd/" + FormatGeneral(static_cast<double>(fd));
  ~InputFile() { close(fd); }
  void Set(const std::uint8_t* data, std::size_t size) {
    if (ftruncate(fd, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
  }
};

}  // namespace morvex::fuzz
