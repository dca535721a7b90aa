// Row keys: 16-byte GUIDs in the Windows layout, and the empty-number marker.
#pragma once

#include <array>
#include <cstdint>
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

// True when the 16 bytes are equal.
inline bool SameGuid(const Guid& a, const Guid& b) { return a == b; }

// The braced upper-case text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38 characters).
std::string GuidToString(const Guid& guid);

// Parses the braced 38-character text in either case; refuses every other form.
bool TryStringToGuid(std::string_view text, Guid& guid);

}  // namespace morvex
