// The shape of the GBK conversion tables, shared by their generator and the converter.
#pragma once

#include <cstddef>

namespace morvex::gbk_layout {

// A double-byte GBK code is a lead byte 0x81..0xFE followed by a trail byte 0x40..0xFE.
inline constexpr unsigned char kLeadFirst = 0x81, kLeadLast = 0xFE;
inline constexpr unsigned char kTrailFirst = 0x40, kTrailLast = 0xFE;
inline constexpr std::size_t kTrailCount = kTrailLast - kTrailFirst + 1;

inline constexpr std::size_t kEncodeSize = 0x10000;  // one entry per BMP code point
inline constexpr std::size_t kSingleSize = 0x80;     // bytes 0x80..0xFF
inline constexpr std::size_t kPairSize = (kLeadLast - kLeadFirst + 1) * kTrailCount;

}  // namespace morvex::gbk_layout
