// The copy of "ATemp.dat" that a check run works on.
#include "checks/check_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/fs/atomic_file.h"

namespace morvex {

bool CopyToCheckFile(const std::string& source, const std::string& target) {
  const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  bool ok = true;
  try {
    AtomicFileWriter writer(target, /*syncToDisk=*/false);
    std::vector<char> buffer(1 << 20);
    while (true) {
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ok = false;
        break;
      }
      if (n == 0) break;
      writer.Write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    if (ok) writer.Commit();
  } catch (const std::exception&) {
    ok = false;
  }
  ::close(fd);
  return ok;
}

}  // namespace morvex
