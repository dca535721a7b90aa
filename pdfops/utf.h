// UTF-8 and UTF-16 conversions at the library's boundary (texts come in as UTF-8).
#pragma once

#include <string>
#include <string_view>

namespace morvex::pdfops {

// Decodes UTF-8 into UTF-16. An invalid or truncated sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);

// Encodes UTF-16 as UTF-8. A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// The text of a C argument: NULL counts as "".
inline std::string_view ArgText(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

}  // namespace morvex::pdfops
