// UTF-8 and UTF-16 conversions at the library's boundary.
#include "pdfops/utf.h"

#include "platform/text/utf8.h"

namespace morvex::pdfops {
namespace {

// Converts between UTF-8 and UTF-16 without reporting errors, putting U+FFFD where the input is
// malformed. Decoding takes code points one by one from NextCodePoint, which moves the index
// forward on every call, so the loop ends. Encoding joins surrogate pairs itself and leaves the
// bytes to AppendUtf8.
constexpr char32_t kReplacement = 0xFFFD;

// Reads one code point at `i`, advancing `i`; invalid input gives U+FFFD and skips a byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra;
  char32_t cp;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // i + extra is the index of the last byte needed. A text ending in E5 AE lacks one, so each of
  // the two bytes becomes its own U+FFFD.
  if (i + extra >= s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the byte that broke the sequence is read afresh: C3 41
      // gives U+FFFD and "A".
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += extra + 1;
  // Overlong forms, such as C0 80 for 0, and encoded surrogates are refused here, with one U+FFFD
  // for the whole sequence.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = NextCodePoint(utf8, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200 and so gives D83D DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  // A single unit needs at most three bytes, and a pair needs four for its two units.
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

}  // namespace morvex::pdfops
