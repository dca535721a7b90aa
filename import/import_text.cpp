// Small text rules of the import.
#include "import/import_text.h"

#include <cstdint>

#include "platform/text/number_format.h"

namespace morvex {

// Locale-free text helpers; TrimControl returns a view into the caller's bytes, so that text must
// outlive the result.
std::string_view TrimControl(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

int BillKind(std::string_view type) {
  std::int32_t kind = 0;
  // Text that does not parse gives the same 0 as the text "0".
  return TryStrToInt(type, kind) ? kind : 0;
}

}  // namespace morvex
