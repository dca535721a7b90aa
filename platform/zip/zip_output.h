// Seekable outputs that the zip writer writes archives to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace morvex {

// A byte sink that can go back and patch bytes it has already written. Failures
// throw morvex::Error.
class ZipOutput {
 public:
  virtual ~ZipOutput() = default;
  // Appends bytes at the end.
  virtual void Write(const void* data, std::size_t size) = 0;
  // Overwrites bytes already written at `offset`.
  virtual void WriteAt(std::uint64_t offset, const void* data, std::size_t size) = 0;
  // The number of bytes written so far.
  virtual std::uint64_t Position() const = 0;
};

// An archive built in memory.
class MemoryZipOutput final : public ZipOutput {
 public:
  void Write(const void* data, std::size_t size) override;
  void WriteAt(std::uint64_t offset, const void* data, std::size_t size) override;
  std::uint64_t Position() const override { return bytes_.size(); }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// An archive file that replaces its target all or nothing. The bytes go to a
// temporary file in the target's folder; Commit flushes it with fsync, renames it
// over the target (whatever the target's permission bits) and flushes the folder.
// Without Commit the temporary file is removed and the target stays as it was. The
// temporary file is held while it is written, and those left by dead writers of the
// same target are removed first (platform/fs/held_temp.h).
class AtomicZipFile final : public ZipOutput {
 public:
  // Creates the temporary file. Throws morvex::Error when the folder does not exist
  // or is not writable.
  explicit AtomicZipFile(std::string path);
  ~AtomicZipFile() override;
  AtomicZipFile(const AtomicZipFile&) = delete;
  AtomicZipFile& operator=(const AtomicZipFile&) = delete;

  void Write(const void* data, std::size_t size) override;
  void WriteAt(std::uint64_t offset, const void* data, std::size_t size) override;
  std::uint64_t Position() const override { return size_; }

  // Makes the written bytes the target file. Throws morvex::Error on failure; the
  // target is then unchanged and the temporary file removed.
  void Commit();

 private:
  void Discard();

  std::string path_;
  std::string tempPath_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

namespace testing {
// Makes AtomicZipFile writes fail once `bytes` bytes of a temporary file have been
// written (nothing: never fail). For tests only.
void SetZipFileFailAfter(std::optional<std::uint64_t> bytes);
}  // namespace testing

}  // namespace morvex
