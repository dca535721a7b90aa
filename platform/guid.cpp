// Row keys: random version-4 GUIDs and their braced text in the Windows layout.
#include "platform/guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"

namespace morvex {
namespace {

// Byte order of the text: Data1, Data2 and Data3 are little-endian.
constexpr int kTextOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
// Positions of the dashes after the given number of bytes.
bool DashAfter(int byteCount) { return byteCount == 4 || byteCount == 6 || byteCount == 8 || byteCount == 10; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

Guid NewGuid() {
  Guid g{};
  std::size_t filled = 0;
  while (filled < g.size()) {
    const ssize_t n = getrandom(g.data() + filled, g.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(std::string("无法生成随机数：") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(n);
  }
  g[7] = static_cast<std::uint8_t>((g[7] & 0x0F) | 0x40);  // version 4 (Data3 high nibble)
  g[8] = static_cast<std::uint8_t>((g[8] & 0x3F) | 0x80);  // variant 10
  return g;
}

std::string GuidToString(const Guid& guid) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  char text[38];
  std::size_t n = 0;
  text[n++] = '{';
  for (int k = 0; k < 16; ++k) {
    if (DashAfter(k)) text[n++] = '-';
    const std::uint8_t b = guid[kTextOrder[k]];
    text[n++] = kHex[b >> 4];
    text[n++] = kHex[b & 0x0F];
  }
  text[n++] = '}';
  return std::string(text, n);
}

bool TryStringToGuid(std::string_view text, Guid& guid) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  Guid g{};
  std::size_t pos = 1;
  for (int k = 0; k < 16; ++k) {
    if (DashAfter(k) && text[pos++] != '-') return false;
    const int hi = HexValue(text[pos]);
    const int lo = HexValue(text[pos + 1]);
    if (hi < 0 || lo < 0) return false;
    g[kTextOrder[k]] = static_cast<std::uint8_t>(hi << 4 | lo);
    pos += 2;
  }
  guid = g;
  return true;
}

}  // namespace morvex
