// CRC-32 through zlib.
#include "platform/zip/crc32.h"

#include <zlib.h>

namespace morvex {

// Feeds zlib's CRC-32 with the value so far, so consecutive pieces give the same result as one
// call over them all.
void Crc32::Update(const void* data, std::size_t size) {
  value_ = static_cast<std::uint32_t>(
      crc32_z(value_, static_cast<const Bytef*>(data), static_cast<z_size_t>(size)));
}

std::uint32_t Crc32::Of(std::string_view bytes) {
  Crc32 crc;
  crc.Update(bytes.data(), bytes.size());
  return crc.Value();
}

}  // namespace morvex
