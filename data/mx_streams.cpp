// The byte streams that the table lists load from and save to.
#include "data/mx_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "data/mx_errors.h"

namespace morvex {
namespace {

// Small enough to stay in the core's own cache between the kernel's copy into it and the
// copies out of it into the rows; a block of 1 MiB made loads some 15 % slower.
constexpr std::size_t kBlockSize = std::size_t{128} << 10;

[[noreturn]] void ThrowIo(const char* what, const std::string& path, int err) {
  throw Error(std::string(what) + "“" + path + "”：" + std::strerror(err));
}

}  // namespace

TReadStream::TReadStream(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) ThrowIo("无法打开文件", path, errno);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    const int err = errno;
    ::close(fd_);
    ThrowIo("无法读取文件", path, err);
  }
  size_ = st.st_size;
}

TReadStream::TReadStream(const std::uint8_t* data, std::size_t size)
    : memory_(data), size_(static_cast<std::int64_t>(size)) {}

TReadStream::~TReadStream() {
  if (fd_ >= 0) ::close(fd_);
}

void TReadStream::Seek(std::int64_t pos) {
  if (pos < 0 || pos > size_) throw EReadError();
  pos_ = pos;
}

void TReadStream::Read(void* dest, std::size_t n) {
  if (n == 0) return;
  if (static_cast<std::uint64_t>(size_ - pos_) < n) throw EReadError();
  auto* out = static_cast<std::uint8_t*>(dest);
  if (memory_) {
    std::memcpy(out, memory_ + pos_, n);
    pos_ += static_cast<std::int64_t>(n);
    return;
  }
  while (n > 0) {
    const std::int64_t blockEnd = blockStart_ + static_cast<std::int64_t>(blockLen_);
    if (pos_ >= blockStart_ && pos_ < blockEnd) {
      const std::size_t take = std::min<std::size_t>(n, static_cast<std::size_t>(blockEnd - pos_));
      std::memcpy(out, block_.data() + (pos_ - blockStart_), take);
      out += take;
      n -= take;
      pos_ += static_cast<std::int64_t>(take);
      continue;
    }
    if (n >= kBlockSize || n >= static_cast<std::size_t>(size_)) {  // straight to its destination
      ReadFromFile(pos_, out, n);
      pos_ += static_cast<std::int64_t>(n);
      return;
    }
    // The block never exceeds the file, so small files need no large buffer.
    if (block_.empty())
      block_.resize(static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(kBlockSize), size_)));
    blockStart_ = pos_;
    blockLen_ = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(block_.size()), size_ - pos_));
    ReadFromFile(blockStart_, block_.data(), blockLen_);
  }
}

void TReadStream::ReadFromFile(std::int64_t at, std::uint8_t* dest, std::size_t n) {
  while (n > 0) {
    const ssize_t got = ::pread(fd_, dest, n, at);
    if (got < 0) {
      if (errno == EINTR) continue;
      blockLen_ = 0;
      ThrowIo("无法读取文件", path_, errno);
    }
    if (got == 0) {  // the file became shorter than it was when opened
      blockLen_ = 0;
      throw EReadError();
    }
    dest += got;
    at += got;
    n -= static_cast<std::size_t>(got);
  }
}

void TMemoryWriteStream::Write(const void* data, std::size_t n) {
  bytes_.append(static_cast<const char*>(data), n);
  pos_ += static_cast<std::int64_t>(n);
}

}  // namespace morvex
