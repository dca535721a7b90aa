// Conversion between the in-memory UTF-8 text and the on-disk GBK (code page 936) text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvex {

// Converts UTF-8 text to GBK bytes. A character without a GBK form is written as
// "?" (one byte); an invalid UTF-8 byte is written as "?" too. Never fails.
std::string ToGbk(std::string_view utf8);

// Converts GBK bytes to UTF-8 text. An invalid byte or a lone lead byte (also at
// the end of the text) decodes as U+FFFD; 0x80 decodes as "€". Never fails.
std::string FromGbk(std::string_view gbk);

// Converts GBK bytes to UTF-8 strictly, character for character as iconv's "GBK"
// converter does, appending to `out`. Returns the offset of the first byte that
// begins no GBK character (a byte that is none, a lead byte whose pair is none, or a
// lead byte at the end, for which `unfinished` is set), or std::string_view::npos when
// every byte converted; `out` then holds the whole text.
std::size_t DecodeGbkStrict(std::string_view gbk, std::string& out, bool& unfinished);

// The number of bytes of the GBK form of `utf8` (what ToGbk would return).
std::size_t GbkLength(std::string_view utf8);

// The longest prefix of `utf8` whose GBK form has at most `maxBytes` bytes, cut at
// a whole character. Capacities of record fields and report widths use it.
std::string GbkCut(std::string_view utf8, std::size_t maxBytes);

// True when every character of `utf8` has a GBK form (nothing would become "?").
// Sets `badOffset` to the byte offset of the first character without one.
bool HasGbkForm(std::string_view utf8, std::size_t* badOffset = nullptr);

}  // namespace morvex
