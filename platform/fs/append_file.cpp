// Appending to a file, for the logs.
#include "platform/fs/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace morvex {

// Opens, writes and closes on every call, looping until partial writes add up to all of `bytes`;
// empty `bytes` still creates the file.
int AppendToFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close may overwrite errno.
      const int err = errno;
      ::close(fd);
      return err;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close.
  return ::close(fd) != 0 ? errno : 0;
}

}  // namespace morvex
