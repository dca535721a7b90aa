// Memory and all-or-nothing file outputs of the zip writer.
#include "platform/zip/zip_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/fs/held_temp.h"

namespace morvex {

namespace {

// Implements two archive outputs: one grows a string, the other fills a held temporary file that
// Commit renames over the target. In the file output fd_ carries the state: it is open while
// writing is possible and -1 after Discard or Commit, when further writes throw. Write goes
// through WriteAt at the current end, so size tracking and the simulated failure sit in one place.
// The variable here is the limit for that failure, shared by all AtomicZipFile objects and empty
// unless set.
std::optional<std::uint64_t> g_failAfter;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string SystemReason() { return std::strerror(errno); }

// Writes all of `data` at `offset`, retrying on interruption.
bool WriteAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, p, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace

namespace testing {
void SetZipFileFailAfter(std::optional<std::uint64_t> bytes) { g_failAfter = bytes; }
}  // namespace testing

void MemoryZipOutput::Write(const void* data, std::size_t size) {
  bytes_.append(static_cast<const char*>(data), size);
}

void MemoryZipOutput::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  // The second test subtracts instead of adding, so a huge offset or size cannot wrap around and
  // pass.
  if (offset > bytes_.size() || size > bytes_.size() - offset)
    throw Error("压缩文件写入位置超出范围");
  std::memcpy(bytes_.data() + offset, data, size);
}

AtomicZipFile::AtomicZipFile(std::string path) : path_(std::move(path)) {
  RemoveAbandonedTemporaries(path_);
  HeldTemporary held = CreateHeldTemporary(path_);
  fd_ = held.fd;
  tempPath_ = std::move(held.path);
}

AtomicZipFile::~AtomicZipFile() { Discard(); }

void AtomicZipFile::Discard() {
  // Does nothing once fd_ is -1, so the destructor leaves a committed file alone.
  if (fd_ >= 0) {
    ::unlink(tempPath_.c_str());
    ::close(fd_);
    fd_ = -1;
  }
}

void AtomicZipFile::Write(const void* data, std::size_t size) {
  WriteAt(size_, data, size);
}

void AtomicZipFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (fd_ < 0) throw Error("压缩文件已关闭: " + path_);
  std::size_t allowed = size;
  // With a limit of 100, writing 30 bytes at offset 90 stores 10 bytes and then throws.
  if (g_failAfter && offset + size > *g_failAfter)
    allowed = offset >= *g_failAfter ? 0 : static_cast<std::size_t>(*g_failAfter - offset);
  if (!WriteAllAt(fd_, data, allowed, offset)) throw Error("写入文件失败 " + path_ + ": " + SystemReason());
  if (allowed < size) throw Error("写入文件失败 " + path_ + ": 磁盘已满（测试）");
  // Patching earlier bytes leaves size_ as it is; only a write past the end grows it.
  if (offset + size > size_) size_ = offset + size;
}

void AtomicZipFile::Commit() {
  if (fd_ < 0) throw Error("压缩文件已关闭: " + path_);
  if (::fsync(fd_) != 0) {
    // The reason is taken before Discard, whose unlink and close may change errno.
    const std::string reason = SystemReason();
    Discard();
    throw Error("写入文件失败 " + path_ + ": " + reason);
  }
  // Renamed while still held, so that no other writer takes it for abandoned first.
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    const std::string reason = SystemReason();
    Discard();
    throw Error("写入文件失败 " + path_ + ": " + reason);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw Error("写入文件失败 " + path_ + ": " + SystemReason());
  // Flushing the folder makes the rename itself durable. Errors here are ignored, as the target
  // has already been replaced.
  const int dir = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace morvex
