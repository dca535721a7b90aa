// Memory and file byte sources.
#include "platform/zip/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace morvex {

// Both sources check the whole range before reading, so a request past the end fails without
// touching the buffer. The file source checks against the size taken at opening, then reads by
// position through its own descriptor.
bool MemoryByteSource::ReadAt(std::uint64_t offset, void* out, std::size_t size) const {
  // Subtracting after the first test avoids the overflow that offset + size could have. With 10
  // bytes, offset 8 and size 3 fail because 3 > 2.
  if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
  if (size != 0) std::memcpy(out, bytes_.data() + offset, size);
  return true;
}

std::unique_ptr<FileByteSource> FileByteSource::Open(const std::string& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error != nullptr) *error = "无法打开文件 " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error != nullptr) *error = "不是普通文件: " + path;
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FileByteSource>(
      new FileByteSource(fd, static_cast<std::uint64_t>(st.st_size)));
}

FileByteSource::~FileByteSource() { ::close(fd_); }

bool FileByteSource::ReadAt(std::uint64_t offset, void* out, std::size_t size) const {
  if (offset > size_ || size > size_ - offset) return false;
  auto* p = static_cast<char*>(out);
  // pread may return fewer bytes than asked, so the loop continues from where it stopped. On
  // failure the buffer may be partly filled.
  while (size > 0) {
    const ssize_t n = ::pread(fd_, p, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;  // the file shrank
    p += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace morvex
