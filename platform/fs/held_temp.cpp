// Held temporary files: an exclusive flock marks a temporary file as in use, so that
// the temporaries of dead writers can be told apart and removed.
#include "platform/fs/held_temp.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/error.h"

namespace morvex {
namespace {

// The temporary files of a target are named "." + its name + ".tmp-" + this many
// lower-case hexadecimal digits, in the target's folder.
constexpr std::size_t kTempSuffixDigits = 12;

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPrefixOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string TempPrefixOf(const std::string& name) { return "." + name + ".tmp-"; }

std::string TempPathFor(const std::string& path) {
  unsigned char r[kTempSuffixDigits / 2] = {};
  if (getrandom(r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r)) {
    const unsigned long x = static_cast<unsigned long>(getpid()) ^ static_cast<unsigned long>(clock());
    std::memcpy(r, &x, sizeof r < sizeof x ? sizeof r : sizeof x);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string suffix;
  for (unsigned char b : r) {
    suffix += kHex[b >> 4];
    suffix += kHex[b & 0x0F];
  }
  return FolderPrefixOf(path) + TempPrefixOf(NameOf(path)) + suffix;
}

// True when `entry` is the name of a temporary file of the target named `name`.
bool IsTempNameOf(std::string_view entry, const std::string& name) {
  const std::string prefix = TempPrefixOf(name);
  if (entry.size() != prefix.size() + kTempSuffixDigits || entry.substr(0, prefix.size()) != prefix)
    return false;
  return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// True when `name` in the folder `dir` is still the file `fd` is open on.
bool StillNames(int dir, const char* name, int fd) {
  struct stat byName {};
  struct stat byFd {};
  return ::fstatat(dir, name, &byName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &byFd) == 0 &&
         byName.st_dev == byFd.st_dev && byName.st_ino == byFd.st_ino;
}

[[noreturn]] void Fail(const std::string& path, int err) {
  throw Error("无法写入文件“" + path + "”：" + std::strerror(err));
}

}  // namespace

bool TryCreateHeldTemporary(const std::string& target, HeldTemporary& temp) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    temp.path = TempPathFor(target);
    temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (temp.fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    int locked;
    do locked = ::flock(temp.fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    // Where the file system has no flock nobody can take the file for abandoned.
    // Otherwise a remover may have locked it between open and flock and removed it:
    // then it is no longer the file of that name, and a new one is made.
    if (locked != 0 || StillNames(AT_FDCWD, temp.path.c_str(), temp.fd)) return true;
    ::close(temp.fd);
    temp.fd = -1;
  }
  errno = EEXIST;
  return false;
}

HeldTemporary CreateHeldTemporary(const std::string& target) {
  HeldTemporary temp;
  if (!TryCreateHeldTemporary(target, temp)) Fail(target, errno);
  return temp;
}

void RemoveAbandonedTemporaries(const std::string& target) {
  const std::string name = NameOf(target);
  const std::string prefix = FolderPrefixOf(target);
  DIR* folder = ::opendir(prefix.empty() ? "." : prefix.c_str());
  if (folder == nullptr) return;
  const int dir = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    if (!IsTempNameOf(entry->d_name, name)) continue;
    const int fd = ::openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Locked, the file is ours to remove, unless another remover was first and its
    // name went or now names a newer file.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        StillNames(dir, entry->d_name, fd))
      ::unlinkat(dir, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(folder);
}

}  // namespace morvex
