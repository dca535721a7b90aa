// The value kinds of exchange-file attributes and the key texts of the rows.
//
// Every number kind accepts ASCII blanks around the text; "." is the decimal
// separator; a text whose value overflows a double is not a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvex::exchange {

// The text without ASCII blanks (space, TAB, CR, LF) at either end.
std::string_view TrimBlanks(std::string_view text);

// "number": the value rounded to 15 significant digits, or nothing when the text
// is empty or not a decimal floating-point number.
std::optional<double> ReadNumber(std::string_view text);
// "number-or-0": as ReadNumber, 0 when that gives nothing.
double ReadNumberOr0(std::string_view text);
// "whole": a decimal 32-bit integer; 0 when empty, not whole or out of range.
std::int32_t ReadWhole(std::string_view text);
// "Boolean": "true"/"false" in any letter case, or a number (non-zero is true);
// anything else is false.
bool ReadBoolean(std::string_view text);

// `value` rounded to 15 significant digits, as the statement texts carried it.
double RoundTo15Digits(double value);

// A new random (version 4) row key in the braced upper-case registry form.
std::string NewGuidString();
// The key in the braced upper-case form when `text` is a braced GUID (either
// case); nothing otherwise.
std::optional<std::string> GuidOrNull(std::string_view text);

}  // namespace morvex::exchange
