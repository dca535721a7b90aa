// Replacing a file all or nothing: temporary file, fsync, rename, fsync of the folder.
#include "platform/fs/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>
#include <utility>

#include "platform/error.h"
#include "platform/fs/held_temp.h"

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

// Renames the temporary file `temp`, open and held as `fd`, over `path`, then closes
// it. It is renamed while it is still held, so that no other writer can take it for
// abandoned in between. On failure the temporary file is removed and Fail throws;
// the close comes after the rename, so a failing close leaves the new file in place
// (its written bytes were flushed before when it mattered) and still throws.
void RenameOver(int fd, const std::string& temp, const std::string& path) {
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    ::close(fd);
    Fail(path, err);
  }
  if (::close(fd) != 0) Fail(path, errno);
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view bytes) {
  if (path.empty() || path.back() == '/') Fail(path, EISDIR);
  RemoveAbandonedTemporaries(path);
  const HeldTemporary held = CreateHeldTemporary(path);
  const int fd = held.fd;
  const std::string& temp = held.path;

  auto abandon = [&](int err) {
    ::unlink(temp.c_str());
    ::close(fd);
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
  RenameOver(fd, temp, path);

  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// ---- AtomicFileWriter ---------------------------------------------------------

namespace {
constexpr std::size_t kWriterBufferSize = std::size_t{1} << 20;
constexpr std::size_t kMaxPieces = 1024;                   // IOV_MAX on Linux
constexpr std::size_t kFlushBytes = std::size_t{4} << 20;  // queued before a write at most
}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path, bool syncToDisk,
                                   const std::string& reuse)
    : path_(path), syncToDisk_(syncToDisk) {
  if (path.empty() || path.back() == '/') Fail(path, EISDIR);
  RemoveAbandonedTemporaries(path);
  if (!reuse.empty()) {
    fd_ = ::open(reuse.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
      temp_ = reuse;
      reused_ = true;
      // The old content, to compare the new with: what it already holds is not written.
      if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) <= std::numeric_limits<std::size_t>::max()) {
        void* old = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd_, 0);
        if (old != MAP_FAILED) {
          old_ = static_cast<const char*>(old);
          oldSize_ = static_cast<std::size_t>(st.st_size);
        }
      }
    } else if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  if (fd_ < 0) {
    HeldTemporary held = CreateHeldTemporary(path);
    fd_ = held.fd;
    temp_ = std::move(held.path);
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) Abandon(EISDIR);
    ::fchmod(fd_, st.st_mode & 07777);
  }
  buffer_.resize(kWriterBufferSize);
}

AtomicFileWriter::~AtomicFileWriter() {
  UnmapOld();
  if (fd_ >= 0) {
    ::unlink(temp_.c_str());
    ::close(fd_);
  }
}

void AtomicFileWriter::UnmapOld() {
  if (old_ != nullptr) ::munmap(const_cast<char*>(old_), oldSize_);
  old_ = nullptr;
  oldSize_ = 0;
}

bool AtomicFileWriter::AlreadyHolds(unsigned long long at, std::string_view bytes) const {
  return old_ != nullptr && at <= oldSize_ && bytes.size() <= oldSize_ - at &&
         std::memcmp(old_ + at, bytes.data(), bytes.size()) == 0;
}

void AtomicFileWriter::Abandon(int err) {
  UnmapOld();
  ::unlink(temp_.c_str());
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  Fail(path_, err);
}

void AtomicFileWriter::WriteOut(std::string_view bytes) {
  std::size_t limit = bytes.size();
  const long long failAfter = g_failAfter.load();
  bool injected = false;
  if (failAfter >= 0 && written_ + limit > static_cast<unsigned long long>(failAfter)) {
    limit = static_cast<std::size_t>(static_cast<unsigned long long>(failAfter) - written_);
    injected = true;
  }
  if (!injected && AlreadyHolds(written_, bytes)) {
    written_ += bytes.size();
    return;
  }
  std::size_t done = 0;
  while (done < limit) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, limit - done, static_cast<off_t>(written_ + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Abandon(errno);
    }
    if (n == 0) Abandon(EIO);
    done += static_cast<std::size_t>(n);
  }
  written_ += done;
  if (injected) Abandon(EIO);
}

void AtomicFileWriter::Flush() {
  if (pieces_.empty()) return;
  if (g_failAfter.load() >= 0) {
    // A failure is being injected: piece by piece, where WriteOut counts the bytes.
    for (const std::string_view piece : pieces_) WriteOut(piece);
  } else {
    // Runs of pieces that the reused file does not hold yet, each written at its place.
    std::vector<iovec> iov;
    iov.reserve(pieces_.size());
    std::size_t i = 0;
    while (i < pieces_.size()) {
      for (; i < pieces_.size() && AlreadyHolds(written_, pieces_[i]); ++i) written_ += pieces_[i].size();
      iov.clear();
      unsigned long long runBytes = 0;
      for (; i < pieces_.size() && !AlreadyHolds(written_ + runBytes, pieces_[i]); ++i) {
        iov.push_back({const_cast<char*>(pieces_[i].data()), pieces_[i].size()});
        runBytes += pieces_[i].size();
      }
      WriteRun(iov);
    }
  }
  pieces_.clear();
  queued_ = 0;
  used_ = 0;
}

void AtomicFileWriter::WriteRun(std::vector<iovec>& iov) {
  std::size_t first = 0;
  while (first < iov.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(iov.size() - first, kMaxPieces));
    ssize_t n = ::pwritev(fd_, iov.data() + first, count, static_cast<off_t>(written_));
    if (n < 0) {
      if (errno == EINTR) continue;
      Abandon(errno);
    }
    if (n == 0) Abandon(EIO);  // no progress: never loop on it
    written_ += static_cast<unsigned long long>(n);
    // Past the pieces written whole, into the one written in part.
    while (first < iov.size() && static_cast<std::size_t>(n) >= iov[first].iov_len) {
      n -= static_cast<ssize_t>(iov[first].iov_len);
      ++first;
    }
    if (first < iov.size()) {
      iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + n;
      iov[first].iov_len -= static_cast<std::size_t>(n);
    }
  }
}

void AtomicFileWriter::Queue(const char* data, std::size_t n) {
  // A run of buffer_ that continues the last piece extends it.
  const bool inBuffer = data >= buffer_.data() && data < buffer_.data() + buffer_.size();
  if (inBuffer && !pieces_.empty() && pieces_.back().data() + pieces_.back().size() == data)
    pieces_.back() = std::string_view(pieces_.back().data(), pieces_.back().size() + n);
  else
    pieces_.emplace_back(data, n);
  queued_ += n;
  if (pieces_.size() >= kMaxPieces || queued_ >= kFlushBytes) Flush();
}

void AtomicFileWriter::Reserve(unsigned long long bytes) {
  if (fd_ < 0) Fail(path_, EBADF);
  if (bytes == 0 || bytes > static_cast<unsigned long long>(std::numeric_limits<off_t>::max())) return;
  // The file keeps the size of what is written; only its blocks are set aside.
  if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0) return;
  const int err = errno;
  if (err == ENOSPC || err == EDQUOT || err == EFBIG) Abandon(err);
}

void AtomicFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) Fail(path_, EBADF);
  while (!bytes.empty()) {
    if (bytes.size() >= buffer_.size()) {  // large pieces skip the buffer
      Flush();
      WriteOut(bytes);
      return;
    }
    if (used_ == buffer_.size()) Flush();
    const std::size_t take = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), take);
    const std::size_t at = used_;
    used_ += take;
    bytes.remove_prefix(take);
    Queue(buffer_.data() + at, take);
  }
}

void AtomicFileWriter::WriteKept(std::string_view bytes) {
  if (fd_ < 0) Fail(path_, EBADF);
  if (!bytes.empty()) Queue(bytes.data(), bytes.size());
}

void AtomicFileWriter::Commit() {
  if (fd_ < 0) Fail(path_, EBADF);
  Flush();
  UnmapOld();
  // A reused file may have been longer than the new content.
  if (reused_ && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0) Abandon(errno);
  if (syncToDisk_ && ::fsync(fd_) != 0) Abandon(errno);
  RenameOver(std::exchange(fd_, -1), temp_, path_);
  if (syncToDisk_) {
    const int dir = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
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

std::optional<std::string> ReadFilePrefix(const std::string& path, std::size_t maxBytes,
                                          int* openError) noexcept {
  if (openError != nullptr) *openError = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (openError != nullptr) *openError = errno;
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::optional<std::string> bytes;
  try {
    const auto size = static_cast<unsigned long long>(st.st_size);
    bytes.emplace(static_cast<std::size_t>(std::min<unsigned long long>(size, maxBytes)), '\0');
  } catch (const std::bad_alloc&) {
    ::close(fd);
    return std::nullopt;
  }
  std::size_t used = 0;
  for (;;) {
    if (used == bytes->size()) {
      if (used >= maxBytes) break;
      // The file grew since fstat: read on, up to the limit.
      try {
        bytes->resize(std::min(maxBytes, used + 65536));
      } catch (const std::bad_alloc&) {
        ::close(fd);
        return std::nullopt;
      }
    }
    const ssize_t n = ::read(fd, bytes->data() + used, bytes->size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes->resize(used);
  return bytes;
}

std::string ReadFailureReason(const std::string& path, int openError) {
  if (openError != 0) return std::strerror(openError);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode)) return "不是普通文件";
  }
  return std::strerror(EIO);
}

namespace testing {
void SetAtomicWriteFailAfter(std::optional<std::size_t> bytes) {
  g_failAfter.store(bytes ? static_cast<long long>(*bytes) : -1);
}
}  // namespace testing

}  // namespace morvex
