// Test helper: swaps the record signatures of a zip archive between two sets.
//
// It walks the archive like a reader (end record, central directory entries, their
// local headers) and rewrites exactly the three signatures at those positions, so
// compressed data that happens to hold signature bytes is left alone.
#pragma once

#include <cstdint>
#include <string>

#include "platform/zip/signatures.h"

namespace morvex::testsupport {

namespace zip_patch_detail {
inline std::uint32_t Get32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}
inline std::uint16_t Get16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}
inline void Put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
}  // namespace zip_patch_detail

// Rewrites the signatures of `archive` from `from` to `to`. Returns false (the bytes
// may then be partly patched) when the records cannot be followed.
inline bool PatchZipSignatures(std::string& archive, const ZipSignatures& from,
                               const ZipSignatures& to) {
  using namespace zip_patch_detail;
  if (archive.size() < 22) return false;
  std::size_t end = std::string::npos;
  const std::size_t lowest = archive.size() > 22 + 0xFFFF ? archive.size() - 22 - 0xFFFF : 0;
  for (std::size_t i = archive.size() - 22 + 1; i-- > lowest;) {
    if (Get32(archive, i) == from.endOfCentralDirectory) {
      end = i;
      break;
    }
  }
  if (end == std::string::npos) return false;
  const std::size_t count = Get16(archive, end + 10);
  std::size_t pos = Get32(archive, end + 16);
  for (std::size_t n = 0; n < count; ++n) {
    if (pos + 46 > archive.size() || Get32(archive, pos) != from.centralHeader) return false;
    const std::size_t local = Get32(archive, pos + 42);
    if (local + 30 > archive.size() || Get32(archive, local) != from.localHeader) return false;
    Put32(archive, pos, to.centralHeader);
    Put32(archive, local, to.localHeader);
    pos += 46 + Get16(archive, pos + 28) + Get16(archive, pos + 30) + Get16(archive, pos + 32);
  }
  Put32(archive, end, to.endOfCentralDirectory);
  return true;
}

}  // namespace morvex::testsupport
