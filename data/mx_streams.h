// The byte streams that the table lists load from and save to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvex {

// Reads a container file, from disk through one block buffer of 128 KiB, or from memory.
// Positions are file offsets. Reading past the end raises EReadError, so no read can
// return bytes that are not there.
class TReadStream {
 public:
  // Opens `path` for reading; throws morvex::Error naming the file when it cannot.
  explicit TReadStream(const std::string& path);
  // Reads `size` bytes at `data`, which must outlive the stream.
  TReadStream(const std::uint8_t* data, std::size_t size);
  ~TReadStream();
  TReadStream(const TReadStream&) = delete;
  TReadStream& operator=(const TReadStream&) = delete;

  std::int64_t Size() const { return size_; }
  std::int64_t Position() const { return pos_; }
  // Moves to `pos` (0 to Size()).
  void Seek(std::int64_t pos);
  // Copies `n` bytes from the position into `dest` and moves on; raises EReadError
  // when fewer than `n` bytes remain.
  void Read(void* dest, std::size_t n);

 private:
  void ReadFromFile(std::int64_t at, std::uint8_t* dest, std::size_t n);

  std::string path_;
  int fd_ = -1;
  const std::uint8_t* memory_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t pos_ = 0;
  std::vector<std::uint8_t> block_;  // file bytes [blockStart_, blockStart_ + blockLen_)
  std::int64_t blockStart_ = 0;
  std::size_t blockLen_ = 0;
};

// Where the table lists write their segments. Position() counts the bytes written
// since the stream began, which is the file offset when the stream writes a file.
class TWriteStream {
 public:
  virtual ~TWriteStream() = default;
  virtual void Write(const void* data, std::size_t n) = 0;
  // Writes bytes that stay valid and unchanged until the stream's file is complete
  // (records of the lists being saved); a stream may write them without copying.
  virtual void WriteKept(const void* data, std::size_t n) { Write(data, n); }
  std::int64_t Position() const { return pos_; }

 protected:
  std::int64_t pos_ = 0;
};

// A write stream that collects the bytes in memory.
class TMemoryWriteStream : public TWriteStream {
 public:
  void Write(const void* data, std::size_t n) override;
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace morvex
