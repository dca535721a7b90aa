// Row keys: 16-byte GUIDs in the Windows layout, and the empty-number marker.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace morvex {

// A row key as stored in records: Data1 (u32), Data2 (u16), Data3 (u16), all
// little-endian, then the 8 bytes of Data4.
using Guid = std::array<std::uint8_t, 16>;

// The empty-number marker of the records.
inline constexpr std::int32_t NullInteger = -2147483647 - 1;

// A new random (version 4) key from getrandom(2).
Guid NewGuid();

// A hash of a row key for hashed containers and tables: the two halves folded and mixed,
// so that every bit of the key reaches the low bits a table indexed by a mask uses.
struct GuidHash {
  std::size_t operator()(const Guid& g) const noexcept {
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, g.data(), 8);
    std::memcpy(&b, g.data() + 8, 8);
    std::uint64_t h = a ^ (b * 0x9E3779B97F4A7C15ull);
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
};

// True when the 16 bytes are equal.
inline bool SameGuid(const Guid& a, const Guid& b) { return a == b; }

// The braced upper-case text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38 characters).
std::string GuidToString(const Guid& guid);

// Parses the braced 38-character text in either case; refuses every other form.
bool TryStringToGuid(std::string_view text, Guid& guid);

}  // namespace morvex
