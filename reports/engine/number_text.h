// Number display formats of text objects ("0.00", "#,##0.00", "0.##"), built on the
// shared 15-digit number text.
#pragma once

#include <string>
#include <string_view>

namespace rpt {

// `value` shown by `pattern`: the digits after "." give the decimals ("0" always
// shown, "#" shown when not zero), a "," before "." groups the whole part by
// thousands, the "0"s before "." give the least number of whole digits. Characters
// other than "#0.," before or after the digits are kept as they are. Halves are
// rounded away from zero on the value's 15-significant-digit decimal form. A result
// of zero has no sign. An empty pattern gives the general 15-digit form.
std::string FormatNumber(std::string_view pattern, double value);

}  // namespace rpt
