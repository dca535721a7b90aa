// Number display formats of text objects.
#include "reports/engine/number_text.h"

#include <cmath>

#include "platform/text/number_format.h"

namespace rpt {
namespace {

// The decimal digits of |value| as whole and fractional digit strings, from the
// 15-significant-digit general form.
void Digits(double value, std::string& whole, std::string& frac) {
  std::string g = morvex::FormatGeneral(std::fabs(value));
  std::string mant = g;
  int exp = 0;
  std::size_t e = g.find('E');
  if (e != std::string::npos) {
    mant = g.substr(0, e);
    std::int32_t x = 0;
    morvex::TryStrToInt(g.substr(e + 1), x);
    exp = x;
  }
  std::size_t dot = mant.find('.');
  std::string digits = dot == std::string::npos ? mant : mant.substr(0, dot) + mant.substr(dot + 1);
  // `point` is the number of digits that stand before the decimal point once the exponent is
  // applied: 1.5E20 gives digits "15" and point 21, so zeros are appended up to 21 digits.
  int point = static_cast<int>(dot == std::string::npos ? mant.size() : dot) + exp;
  // A point at or left of the first digit needs leading zeros: 1.2E-5 has digits "12" and point
  // -4, which become "000012", all of it fraction.
  if (point <= 0) {
    digits.insert(0, static_cast<std::size_t>(-point), '0');
    point = 0;
  }
  while (static_cast<int>(digits.size()) < point) digits += '0';
  whole = digits.substr(0, static_cast<std::size_t>(point));
  frac = digits.substr(static_cast<std::size_t>(point));
  if (whole.empty()) whole = "0";
}

// Adds one unit at the last digit of `s` (digits only); returns the carry.
bool Increment(std::string& s) {
  // Runs from the last digit, turning each 9 into 0 until a digit can take the unit: "199" becomes
  // "200", while "99" becomes "00" and carries. An empty string carries at once.
  for (std::size_t i = s.size(); i-- > 0;) {
    if (s[i] != '9') {
      ++s[i];
      return false;
    }
    s[i] = '0';
  }
  return true;
}

}  // namespace

std::string FormatNumber(std::string_view pattern, double value) {
  if (pattern.empty()) return morvex::FormatGeneral(value);
  // These values have no decimal digits for Digits to split, so the pattern is not applied.
  if (std::isnan(value) || std::isinf(value)) return morvex::FormatGeneral(value);
  std::size_t first = pattern.find_first_of("#0"), last = pattern.find_last_of("#0");
  // Without a placeholder the pattern is plain text and the value is not shown.
  if (first == std::string_view::npos) return std::string(pattern);
  std::string_view prefix = pattern.substr(0, first), suffix = pattern.substr(last + 1);
  std::string_view body = pattern.substr(first, last - first + 1);
  std::size_t dot = body.find('.');
  std::string_view wholePat = body.substr(0, dot);
  std::string_view fracPat = dot == std::string_view::npos ? std::string_view() : body.substr(dot + 1);
  bool group = wholePat.find(',') != std::string_view::npos;
  std::size_t minWhole = 0, minFrac = 0, maxFrac = 0;
  for (char c : wholePat) if (c == '0') ++minWhole;
  for (char c : fracPat) {
    if (c == '0') ++minFrac, ++maxFrac;
    else if (c == '#') ++maxFrac;
  }

  std::string whole, frac;
  Digits(value, whole, frac);
  if (frac.size() > maxFrac) {
    // Only the first dropped digit decides. With "0.00", 9.995 drops a 5, "99" carries to "00",
    // "9" carries to "0", and the inserted 1 gives 10.00.
    bool up = frac[maxFrac] >= '5';
    frac.resize(maxFrac);
    // Incrementing an empty fraction carries straight into the whole part.
    if (up && Increment(frac) && Increment(whole)) whole.insert(whole.begin(), '1');
  }
  while (frac.size() > minFrac && !frac.empty() && frac.back() == '0') frac.pop_back();
  while (frac.size() < minFrac) frac += '0';
  // Leading zeros of the whole part down to the least number of digits.
  std::size_t nz = whole.find_first_not_of('0');
  whole = nz == std::string::npos ? std::string() : whole.substr(nz);
  while (whole.size() < minWhole) whole.insert(whole.begin(), '0');
  // Tested after rounding, so that -0.001 under "0.00" gives "0.00" without a sign.
  bool zero = whole.find_first_not_of('0') == std::string::npos &&
              frac.find_first_not_of('0') == std::string::npos;
  if (group && whole.size() > 3) {
    std::string g;
    std::size_t lead = whole.size() % 3;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      if (i != 0 && (i - lead) % 3 == 0) g += ',';
      g += whole[i];
    }
    whole = g;
  }
  std::string out;
  // The sign goes before the prefix: -5 under "$0" gives "-$5".
  if (value < 0 && !zero) out += '-';
  out.append(prefix);
  out += whole;
  if (!frac.empty()) out += "." + frac;
  // Under "#.##" a zero leaves both parts empty, and this keeps one digit; 0.5 still gives ".5".
  if (whole.empty() && frac.empty()) out += '0';
  out.append(suffix);
  return out;
}

}  // namespace rpt
