// Replacing a file all or nothing: temporary file, fsync, rename, fsync of the folder.
#include "platform/fs/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/error.h"

namespace morvex {
namespace {

// Bytes after which the temporary file's writing fails; negative: never.
std::atomic<long long> g_failAfter{-1};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string TempPathFor(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  unsigned char r[6] = {};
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
  return folder + "." + name + ".tmp-" + suffix;
}

[[noreturn]] void Fail(const std::string& path, int err) {
  throw Error("无法写入文件“" + path + "”：" + std::strerror(err));
}

// Writes all of `bytes` to `fd`; false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes) {
  std::size_t limit = bytes.size();
  const long long failAfter = g_failAfter.load();
  const bool injected = failAfter >= 0;
  if (injected && static_cast<unsigned long long>(failAfter) < limit) limit = static_cast<std::size_t>(failAfter);
  std::size_t done = 0;
  while (done < limit) {
    const ssize_t n = ::write(fd, bytes.data() + done, limit - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (injected) {
    errno = EIO;
    return false;
  }
  return true;
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view bytes) {
  if (path.empty() || path.back() == '/') Fail(path, EISDIR);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = TempPathFor(path);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) Fail(path, errno);
  }
  if (fd < 0) Fail(path, EEXIST);

  auto abandon = [&](int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    Fail(path, err);
  };
  // The new file keeps the permissions of the one it replaces.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) abandon(EISDIR);
    ::fchmod(fd, st.st_mode & 07777);
  }
  if (!WriteAll(fd, bytes)) abandon(errno);
  if (::fsync(fd) != 0) abandon(errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) abandon(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) abandon(errno);

  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  // Non-blocking open, so that a FIFO at the path cannot hang the reader.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

namespace testing {
void SetAtomicWriteFailAfter(std::optional<std::size_t> bytes) {
  g_failAfter.store(bytes ? static_cast<long long>(*bytes) : -1);
}
}  // namespace testing

}  // namespace morvex
