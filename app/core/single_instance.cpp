// The single-instance guard on a lock file of the user's runtime folder.
#include "app/core/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace morvex {
namespace {

constexpr const char* kLockFileName = "morvex.lock";

std::string WithSlash(std::string folder) {
  if (folder.back() != '/') folder += '/';
  return folder;
}

// "morvex-<uid>" in the temporary folder, when it is (or is made) a real folder of this
// user with mode 0700 and nothing else.
std::string PrivateTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  const uid_t uid = ::geteuid();
  const std::string folder = WithSlash(base) + "morvex-" + std::to_string(uid);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return {};
  if (!S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & 07777) != 0700) return {};
  return folder + "/";
}

}  // namespace

std::string InstanceLockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return WithSlash(runtime);
  return PrivateTempFolder();
}

SingleInstanceGuard::SingleInstanceGuard() {
  const std::string folder = InstanceLockFolder();
  if (folder.empty()) return;
  const std::string path = folder + kLockFileName;
  // Close-on-exec, so that a program started from here (a browser) never keeps the lock
  // after this process has ended.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    fd_ = fd;
    return;
  }
  anotherRuns_ = errno == EWOULDBLOCK;
  ::close(fd);
}

SingleInstanceGuard::~SingleInstanceGuard() { Release(); }

void SingleInstanceGuard::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace morvex
