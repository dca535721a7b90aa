// Number texts for variables, findings and substitution.
#include "checks/number_text.h"

#include <cmath>

#include "platform/text/number_format.h"

namespace morvex {

std::string NumberText(double value) { return FormatGeneral(value, 0.0001); }

std::string NumberText(long double value) { return FormatGeneral(value, 0.0001L); }

namespace {

// Rewrites a general-form text with an exponent ("-1.25E17") in plain form.
std::string ExpandExponent(const std::string& text) {
  const std::size_t e = text.find('E');
  if (e == std::string::npos) return text;
  std::string sign;
  std::string mantissa = text.substr(0, e);
  if (!mantissa.empty() && mantissa[0] == '-') {
    sign = "-";
    mantissa.erase(0, 1);
  }
  const bool negativeExponent = e + 1 < text.size() && text[e + 1] == '-';
  int exponent = 0;
  for (std::size_t k = e + (negativeExponent ? 2 : 1); k < text.size(); ++k)
    exponent = exponent * 10 + (text[k] - '0');
  if (negativeExponent) exponent = -exponent;
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  // The mantissa has one digit before its point: the point goes after digit 1 + exponent.
  const int point = 1 + exponent;
  std::string out = sign;
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits;
    out.append(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

}  // namespace

std::string SubstitutionText(std::string_view valueText) {
  double value = 0;
  if (!TryStrToFloat(valueText, value) || !std::isfinite(value)) return std::string(valueText);
  // Threshold 0: no small value takes the scientific form; only 1E15 and above do.
  const std::string plain = ExpandExponent(FormatGeneral(value, 0.0));
  if (!plain.empty() && plain[0] == '-') return "(" + plain + ")";
  return plain;
}

}  // namespace morvex
