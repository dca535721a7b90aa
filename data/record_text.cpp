// The text fields of the fixed-size records: GBK bytes on disk, UTF-8 in the API.
#include "data/record_text.h"

#include <algorithm>
#include <cstring>

#include "platform/text/gbk.h"

namespace morvex {
namespace {

// The GBK form of `text` cut at a whole character to at most `maxBytes` bytes.
std::string CutToGbk(std::string_view text, std::size_t maxBytes) {
  std::string gbk = ToGbk(GbkCut(text, maxBytes));
  if (gbk.size() > maxBytes) gbk.resize(maxBytes);  // never more than the field holds
  return gbk;
}

}  // namespace

std::string_view LengthTextBytes(const std::uint8_t* field, std::size_t capacity) {
  const std::size_t len = std::min<std::size_t>(field[0], capacity);
  return {reinterpret_cast<const char*>(field + 1), len};
}

std::string ReadLengthText(const std::uint8_t* field, std::size_t capacity) {
  return FromGbk(LengthTextBytes(field, capacity));
}

void WriteLengthText(std::uint8_t* field, std::size_t capacity, std::string_view text) {
  const std::string gbk = CutToGbk(text, capacity);
  field[0] = static_cast<std::uint8_t>(gbk.size());
  std::memcpy(field + 1, gbk.data(), gbk.size());
  std::memset(field + 1 + gbk.size(), 0, capacity - gbk.size());
}

std::string_view ZeroTextBytes(const std::uint8_t* field, std::size_t width) {
  const std::size_t limit = width - 1;
  const void* zero = std::memchr(field, 0, limit);
  const std::size_t len =
      zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - field) : limit;
  return {reinterpret_cast<const char*>(field), len};
}

std::string ReadZeroText(const std::uint8_t* field, std::size_t width) {
  return FromGbk(ZeroTextBytes(field, width));
}

void WriteZeroText(std::uint8_t* field, std::size_t width, std::string_view text) {
  const std::string gbk = CutToGbk(text, width - 1);
  std::memcpy(field, gbk.data(), gbk.size());
  std::memset(field + gbk.size(), 0, width - gbk.size());
}

}  // namespace morvex
