// The copy of "ATemp.dat" that a check run works on.
#include "checks/check_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/fs/atomic_file.h"
#include "platform/text/number_format.h"

namespace morvex {
namespace {

// A second link to `source` under a fresh name beside `target`, renamed over `target`.
bool LinkOver(const std::string& source, const std::string& target) {
  const std::string base = target + ".link-" + FormatGeneral(static_cast<double>(::getpid())) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = base + FormatGeneral(static_cast<double>(attempt));
    if (::link(source.c_str(), temp.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (::rename(temp.c_str(), target.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
  }
  return false;
}

// The bytes of the open file `fd` streamed into a new file renamed over `target`.
bool CopyBytesOver(int fd, const std::string& target) {
  try {
    AtomicFileWriter writer(target, /*syncToDisk=*/false);
    std::vector<char> buffer(1 << 20);
    while (true) {
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;  // the writer removes its temporary file
      if (n == 0) break;
      writer.Write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    writer.Commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Edits of the check copy; the engine runs on one thread.
std::uint64_t g_copyEdits = 0;

}  // namespace

void WriteCheckCopyValue(double& field, double value) {
  if (std::memcmp(&field, &value, sizeof value) == 0) return;
  field = value;
  ++g_copyEdits;
}

std::uint64_t CheckCopyEditCount() { return g_copyEdits; }

TSpareCopy::TSpareCopy(const std::string& copy, TBackgroundClose& closer)
    : copy_(copy), closer_(closer) {
  const std::size_t slash = copy.rfind('/');
  spare_ = copy.substr(0, slash + 1) + "." + copy.substr(slash + 1) + ".spare";
  struct stat st{};
  set_ = ::lstat(copy.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
         ::rename(copy.c_str(), spare_.c_str()) == 0;
}

TSpareCopy::~TSpareCopy() {
  // Gone when a save took it; a spare left by an earlier run that ended abruptly goes too.
  const int fd = ::open(spare_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  ::unlink(spare_.c_str());
  closer_.CloseLater(fd);
}

void TSpareCopy::PutBack() {
  if (set_ && ::rename(spare_.c_str(), copy_.c_str()) == 0) set_ = false;
}

bool CopyToCheckFile(const std::string& source, const std::string& target) {
  const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) ok = LinkOver(source, target) || CopyBytesOver(fd, target);
  ::close(fd);
  return ok;
}

}  // namespace morvex
