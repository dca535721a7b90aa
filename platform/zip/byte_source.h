// Random-access byte sources that the zip reader reads archives from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace morvex {

// A read-only sequence of bytes read at any offset.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Reads `size` bytes at `offset` into `out`. False when the range does not lie
  // wholly inside the source or the read fails.
  virtual bool ReadAt(std::uint64_t offset, void* out, std::size_t size) const = 0;
};

// Bytes held in memory by the caller; they must outlive the source.
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(std::uint64_t offset, void* out, std::size_t size) const override;

 private:
  std::string_view bytes_;
};

// A file kept open from Open until the source is destroyed, so that the bytes read
// stay those of the file that was opened even when its name is replaced meanwhile.
class FileByteSource final : public ByteSource {
 public:
  // Opens a regular file for reading. Returns nothing and sets `error` (UTF-8, for
  // the log) when it cannot be opened or is not a regular file.
  static std::unique_ptr<FileByteSource> Open(const std::string& path, std::string* error = nullptr);
  ~FileByteSource() override;
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* out, std::size_t size) const override;

 private:
  FileByteSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_;
  std::uint64_t size_;
};

}  // namespace morvex
