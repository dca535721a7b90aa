// Small text rules of the import.
#pragma once

#include <string>
#include <string_view>

namespace morvex {

// `text` without the characters of code 32 and below at either end (blanks and
// control characters).
std::string_view TrimControl(std::string_view text);

// `text` with the ASCII letters a to z upper-cased; every other byte unchanged.
std::string UpperAscii(std::string_view text);

// The kind number of a bill row: the decimal number its `Type` text holds (leading
// blanks allowed), or 0 when it holds none.
int BillKind(std::string_view type);

}  // namespace morvex
