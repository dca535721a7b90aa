// The one module that turns numbers into text and text into numbers.
//
// Every text made here is independent of the process's C and C++ locales: the
// decimal separator is always ".", and there is never a thousands separator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvex {

// The general form of `value`: at most 15 significant digits, no trailing zeros
// and no bare trailing point; "-0" is shown as "0". Fixed notation is used for
// minFixed <= |value| < 1E15 (and for 0); otherwise the mantissa, "E", "-" only
// for a negative exponent, then the exponent without leading zeros ("1E15",
// "1.5E-6"). NaN gives "NAN", infinities "INF" and "-INF".
//
// Exchange files, reports and grids use the default threshold; the value texts
// of the calculation modules pass 0.0001.
std::string FormatGeneral(double value, double minFixed = 0.00001);

// The same for an 80-bit `long double`, still at 15 significant digits; checks use
// it where they compute in extended precision.
std::string FormatGeneral(long double value, long double minFixed = 0.00001L);

// The money pattern "0.00": two decimals, halves rounded away from zero on the
// value's 15-significant-digit decimal form (0.125 gives "0.13", 2.675 "2.68").
// A result of zero carries no sign. NaN and infinities give the texts of
// FormatGeneral.
std::string FormatFixed2(double value);

// Reads a decimal 32-bit integer: optional ASCII blanks in front, an optional sign,
// then only digits. Refuses empty texts, trailing characters, hexadecimal and
// values outside the 32-bit range.
bool TryStrToInt(std::string_view text, std::int32_t& value);

// Reads a decimal floating-point number with "." as separator and an optional
// exponent; ASCII blanks on either side are allowed. Refuses empty texts, ",",
// "inf", "nan" and hexadecimal forms.
bool TryStrToFloat(std::string_view text, double& value);

}  // namespace morvex
