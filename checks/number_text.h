// The number texts of the calculation variables and findings.
#pragma once

#include <string>
#include <string_view>

namespace morvex {

// `value` in general form: 15 significant digits, "." separator, no trailing zeros,
// "0" for zero and -0, scientific form from 1E15 up and below 0.0001 ("1.5E15",
// "1E-5"); "INF", "-INF", "NAN" for values that are not finite.
std::string NumberText(double value);
// The same for an extended-precision value (still 15 digits).
std::string NumberText(long double value);

// The text that the expression parser substitutes for a variable's value text: the
// number in plain decimal form (at most 15 significant digits, never an exponent),
// wrapped in parentheses when negative ("(-3)"). A text that is not a finite number is
// returned as it is.
std::string SubstitutionText(std::string_view valueText);

}  // namespace morvex
