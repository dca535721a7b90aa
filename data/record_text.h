// The text and flag fields of the fixed-size records: GBK bytes on disk, UTF-8 in the API.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvex {

// Reads a length-prefixed text of capacity `capacity` at `field` (length byte, then
// `capacity` bytes) as UTF-8. A length byte above the capacity counts as the capacity.
std::string ReadLengthText(const std::uint8_t* field, std::size_t capacity);

// The GBK bytes of a length-prefixed text, the length clamped to the capacity.
std::string_view LengthTextBytes(const std::uint8_t* field, std::size_t capacity);

// Stores UTF-8 `text` as GBK into a length-prefixed text of capacity `capacity`: the
// text is cut to the capacity at a whole character and the bytes behind it are zeroed.
void WriteLengthText(std::uint8_t* field, std::size_t capacity, std::string_view text);

// Reads a zero-terminated text of `width` bytes as UTF-8: it ends at the first zero
// byte, and after at most width - 1 bytes.
std::string ReadZeroText(const std::uint8_t* field, std::size_t width);

// The GBK bytes of a zero-terminated text, as ReadZeroText delimits them.
std::string_view ZeroTextBytes(const std::uint8_t* field, std::size_t width);

// Stores UTF-8 `text` as GBK into a zero-terminated text of `width` bytes: at most
// width - 1 bytes, cut at a whole character; the rest of the field is zeroed.
void WriteZeroText(std::uint8_t* field, std::size_t width, std::string_view text);

// A length-prefixed text of capacity N as it lies in a record (N + 1 bytes, alignment 1).
template <std::size_t N>
struct TextField {
  static_assert(N >= 1 && N <= 255, "a length byte counts at most 255 bytes");
  std::uint8_t Len;
  char Bytes[N];

  static constexpr std::size_t kCapacity = N;
  std::string Get() const { return ReadLengthText(&Len, N); }
  void Set(std::string_view utf8) { WriteLengthText(&Len, N, utf8); }
  // The stored GBK bytes (length clamped to the capacity).
  std::string_view Gbk() const { return LengthTextBytes(&Len, N); }
};

// A zero-terminated text of N bytes as it lies in a record (at most N - 1 text bytes).
template <std::size_t N>
struct ZeroTextField {
  char Bytes[N];

  static constexpr std::size_t kWidth = N;
  std::string Get() const { return ReadZeroText(reinterpret_cast<const std::uint8_t*>(Bytes), N); }
  void Set(std::string_view utf8) { WriteZeroText(reinterpret_cast<std::uint8_t*>(Bytes), N, utf8); }
  std::string_view Gbk() const {
    return ZeroTextBytes(reinterpret_cast<const std::uint8_t*>(Bytes), N);
  }
};

// A one-byte flag: written as 1 for true and 0 for false; any non-zero byte reads as true.
struct FlagField {
  std::uint8_t Raw;

  bool Get() const { return Raw != 0; }
  void Set(bool value) { Raw = value ? 1 : 0; }
};

}  // namespace morvex
