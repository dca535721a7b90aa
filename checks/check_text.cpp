// Trimming, letter case and replacing for the check engine's texts.
#include "checks/check_text.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

#include "platform/text/utf8.h"

namespace morvex {
namespace {

// The C.UTF-8 locale for towupper_l; nullptr when the system lacks it (then only
// ASCII letters change).
locale_t Utf8Locale() {
  // Created on the first call and kept for the life of the process, so callers must not free it.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

std::string TrimControl(std::string_view text) {
  // Working on bytes is enough, because every byte of a multi-byte UTF-8 character is 0x80 or more
  // and so is never trimmed. Text made up only of such low codes gives "".
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string UpperCaseUtf8(std::string_view text) {
  const locale_t locale = Utf8Locale();
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      out += (b >= 'a' && b <= 'z') ? static_cast<char>(b - 32) : static_cast<char>(b);
      ++pos;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(text, pos, cp);
    // Copying a single byte and retrying at the next one lets decoding recover right after a
    // damaged sequence.
    if (len == 0) {
      out += static_cast<char>(b);
      ++pos;
      continue;
    }
    // The original character stands when there is no locale or the mapping falls outside Unicode
    // or in the surrogate range.
    char32_t upper = cp;
    if (locale != static_cast<locale_t>(0)) {
      const wint_t mapped = towupper_l(static_cast<wint_t>(cp), locale);
      if (mapped <= 0x10FFFF && !(mapped >= 0xD800 && mapped <= 0xDFFF))
        upper = static_cast<char32_t>(mapped);
    }
    AppendUtf8(out, upper);
    // Advances by the length read, since the upper-case form may take a different number of bytes.
    pos += len;
  }
  return out;
}

std::string UpperCaseAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  return UpperCaseUtf8(a) == UpperCaseUtf8(b);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty pattern would be found at every position without moving pos, and the loop would never
  // end.
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    // Continuing after the match keeps matches from overlapping: replacing "aa" by "b" in "aaa"
    // gives "ba".
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace morvex
