// GB18030 bytes of UTF-8 text, for the one place that must keep every character apart:
// the bytes a password digest is derived from.
#pragma once

#include <string>
#include <string_view>

namespace morvex {

// Converts UTF-8 text to GB18030 through iconv. GB18030 gives every Unicode character
// a form of its own (characters beyond GBK take four bytes), so no two texts share one.
// An invalid UTF-8 byte is taken as U+FFFD. Throws morvex::Error when the system's
// iconv has no GB18030 converter.
std::string ToGb18030(std::string_view utf8);

}  // namespace morvex
