// CRC-32 of the zip format, computed incrementally.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvex {

// Accumulates the CRC-32 (polynomial 0xEDB88320) of a byte stream fed in pieces.
class Crc32 {
 public:
  void Update(const void* data, std::size_t size);
  std::uint32_t Value() const { return value_; }

  // The CRC-32 of `bytes` in one call.
  static std::uint32_t Of(std::string_view bytes);

 private:
  std::uint32_t value_ = 0;
};

}  // namespace morvex
