// Locale-free number texts on std::to_chars / std::from_chars.
#include "platform/text/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace morvex {
namespace {

// Formats numbers and reads them back without any locale. The formatters settle NaN, infinities
// and zero first, then ToDecimal rounds the value once to 15 significant digits; the choice of
// notation, the trimming of zeros and the rounding to two decimals work on those digits, not on
// the binary value. The readers accept a text only when it is used up to its end, and set their
// output only on success.
constexpr int kDigits = 15;

// A finite non-zero value rounded to 15 significant digits:
// value = (negative ? -1 : 1) * d[0].d[1]...d[14] * 10^exponent.
struct Decimal {
  bool negative = false;
  char digits[kDigits];
  int exponent = 0;
};

template <typename T>
Decimal ToDecimal(T value) {
  char buf[64];
  // The precision counts digits after the point, so kDigits - 1 gives 15 in all; 2.675, stored
  // slightly lower in binary, comes out as 2.67500000000000e+00.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kDigits - 1);
  const char* p = buf;
  const char* end = res.ptr;
  Decimal d;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  int n = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9' && n < kDigits) d.digits[n++] = *p;
  }
  while (n < kDigits) d.digits[n++] = '0';
  if (p < end) {
    ++p;  // 'e'
    bool negExp = false;
    if (*p == '+' || *p == '-') negExp = *p++ == '-';
    int e = 0;
    for (; p < end; ++p) e = e * 10 + (*p - '0');
    d.exponent = negExp ? -e : e;
  }
  return d;
}

// True when |a| >= |b|.
bool AbsNotBelow(const Decimal& a, const Decimal& b) {
  // Neither operand is zero, so both first digits are non-zero and the larger exponent decides
  // alone.
  if (a.exponent != b.exponent) return a.exponent > b.exponent;
  return std::memcmp(a.digits, b.digits, kDigits) >= 0;
}

template <typename T>
std::string SpecialText(T value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

template <typename T>
std::string General(T value, T minFixed) {
  if (!std::isfinite(value)) return SpecialText(value);
  if (value == 0) return "0";
  const Decimal d = ToDecimal(value);
  int used = kDigits;
  while (used > 1 && d.digits[used - 1] == '0') --used;

  std::string out;
  if (d.negative) out += '-';
  // Uses the exponent after rounding: 999999999999999.9 rounds up to 10^15 and is written 1E15.
  bool fixed = d.exponent < 15;
  // The threshold is rounded the same way, so a value equal to it at 15 digits stays fixed; a
  // zero, negative or non-finite minFixed sets no lower limit.
  if (fixed && minFixed > 0 && std::isfinite(minFixed)) fixed = AbsNotBelow(d, ToDecimal(minFixed));
  if (fixed) {
    if (d.exponent >= 0) {
      for (int k = 0; k <= d.exponent; ++k) out += k < used ? d.digits[k] : '0';
      if (used > d.exponent + 1) {
        out += '.';
        out.append(d.digits + d.exponent + 1, used - d.exponent - 1);
      }
    } else {
      out += "0.";
      // 0.00015 has exponent -4: three zeros, then 15.
      out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
      out.append(d.digits, used);
    }
  } else {
    out += d.digits[0];
    if (used > 1) {
      out += '.';
      out.append(d.digits + 1, used - 1);
    }
    out += 'E';
    if (d.exponent < 0) out += '-';
    char buf[8];
    const auto res = std::to_chars(buf, buf + sizeof buf, d.exponent < 0 ? -d.exponent : d.exponent);
    out.append(buf, res.ptr);
  }
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string FormatGeneral(double value, double minFixed) { return General(value, minFixed); }

std::string FormatGeneral(long double value, long double minFixed) { return General(value, minFixed); }

std::string FormatFixed2(double value) {
  if (!std::isfinite(value)) return SpecialText(value);
  if (value == 0) return "0.00";
  const Decimal d = ToDecimal(value);
  // The value in hundredths: the digits down to the second decimal, rounded on
  // the next digit, halves away from zero.
  std::string hundredths;
  // 0.125 has exponent -1, so keep is 2: 12 stays and the next digit, 5, raises it to 13. A
  // negative keep means a value below 0.001, too small to round up to a hundredth.
  const int keep = d.exponent + 3;  // digits of d before the third decimal
  if (keep >= 0) {
    for (int k = 0; k < keep; ++k) hundredths += k < kDigits ? d.digits[k] : '0';
    if (keep < kDigits && d.digits[keep] >= '5') {
      int k = static_cast<int>(hundredths.size()) - 1;
      while (k >= 0 && hundredths[k] == '9') hundredths[k--] = '0';
      if (k >= 0) {
        ++hundredths[k];
      } else {
        // Reached when every kept digit was 9 (9.995 goes from 999 to 1000) or none was kept
        // (0.005 becomes 1).
        hundredths.insert(hundredths.begin(), '1');
      }
    }
  }
  const std::size_t lead = hundredths.find_first_not_of('0');
  hundredths.erase(0, lead == std::string::npos ? hundredths.size() : lead);
  const bool zero = hundredths.empty();
  if (hundredths.size() < 3) hundredths.insert(0, 3 - hundredths.size(), '0');
  hundredths.insert(hundredths.size() - 2, 1, '.');
  return (d.negative && !zero ? "-" : "") + hundredths;
}

bool TryStrToInt(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  std::int64_t n = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
    // Lets 2^31 itself through because the sign is applied later and -2147483648 is valid;
    // stopping here also keeps n from overflowing on long digit strings.
    if (n > std::int64_t{1} << 31) return false;
  }
  if (negative) n = -n;
  if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(n);
  return true;
}

bool TryStrToFloat(std::string_view text, double& value) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  std::string_view s = text.substr(begin, end - begin);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // Only a digit or a point may start the number: no "inf", "nan" or second sign.
  if (s.empty() || !((s[0] >= '0' && s[0] <= '9') || s[0] == '.')) return false;
  double v = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // from_chars stops at the first character it cannot use, so the pointer test refuses "1,5" and
  // "0x10"; the error code refuses a lone point and overflow such as "1E999".
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  value = negative ? -v : v;
  return true;
}

}  // namespace morvex
