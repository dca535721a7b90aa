// Text helpers of the check engine: trimming, letter case and searching over UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace morvex {

// `text` without every character of code 32 or below at both ends.
std::string TrimControl(std::string_view text);

// `text` with every letter that has an upper-case form upper-cased (Unicode simple
// case mapping). Bytes that are not valid UTF-8 are kept as they are.
std::string UpperCaseUtf8(std::string_view text);

// `text` with only the ASCII letters a to z upper-cased.
std::string UpperCaseAscii(std::string_view text);

// True when `a` and `b` are equal after UpperCaseUtf8 (letter case ignored).
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// `text` with every occurrence of `from` replaced by `to`, scanning from left to right
// and never rescanning what was inserted. An empty `from` changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace morvex
