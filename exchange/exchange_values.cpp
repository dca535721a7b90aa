// Value kinds of exchange-file attributes.
#include "exchange/exchange_values.h"

#include <sys/random.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/guid.h"
#include "platform/text/number_format.h"

namespace morvex::exchange {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// True when the decimal text (already accepted as a number) has at most 15
// significant digits: its double then is the 15-digit rounded value already.
bool HasAtMost15Digits(std::string_view text) {
  int digits = 0;
  bool leading = true;
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++digits;
  }
  return digits <= 15;
}

// A plain decimal of at most 15 digits ("12", "-0.5", "3."), read without the general
// parser: its digits and the power of ten below them are exact doubles, so their
// quotient is the correctly rounded value, as the parser gives it. Nothing for any
// other text.
std::optional<double> ReadPlainDecimal(std::string_view text) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  std::uint64_t digits = 0;
  int count = 0, fraction = -1;  // fraction: digits after the point, -1 before it
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (++count > 15) return std::nullopt;
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      if (fraction >= 0) ++fraction;
    } else if (c == '.' && fraction < 0) {
      fraction = 0;
    } else {
      return std::nullopt;
    }
  }
  if (count == 0) return std::nullopt;
  const double value = static_cast<double>(digits) / kPowers[fraction > 0 ? fraction : 0];
  return negative ? -value : value;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

double RoundTo15Digits(double value) {
  if (!std::isfinite(value) || value == 0) return value;
  double rounded = value;
  if (!TryStrToFloat(FormatGeneral(value), rounded)) return value;
  return rounded;
}

std::optional<double> ReadNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty()) return std::nullopt;
  if (std::optional<double> plain = ReadPlainDecimal(text)) return *plain == 0 ? 0.0 : *plain;
  double value = 0;
  if (!TryStrToFloat(text, value) || !std::isfinite(value)) return std::nullopt;
  if (!HasAtMost15Digits(text)) value = RoundTo15Digits(value);
  if (value == 0) value = 0;  // no negative zero
  return value;
}

double ReadNumberOr0(std::string_view text) { return ReadNumber(text).value_or(0.0); }

std::int32_t ReadWhole(std::string_view text) {
  text = TrimBlanks(text);
  std::int32_t value = 0;
  if (text.empty() || !TryStrToInt(text, value)) return 0;
  return value;
}

bool ReadBoolean(std::string_view text) {
  text = TrimBlanks(text);
  auto same = [&](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      char c = text[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    return true;
  };
  if (same("true")) return true;
  if (same("false")) return false;
  std::optional<double> number = ReadNumber(text);
  return number && *number != 0;
}

std::string NewGuidString() {
  // Random bytes are taken from the system 4 KiB at a time: an import makes a key for
  // nearly every row, and one system call per key would cost more than the row.
  static unsigned char pool[4096];
  static std::size_t used = sizeof pool;
  if (used + 16 > sizeof pool) {
    std::size_t filled = 0;
    while (filled < sizeof pool) {
      ssize_t n = getrandom(pool + filled, sizeof pool - filled, 0);
      if (n < 0) {
        if (errno == EINTR) continue;
        return GuidToString(NewGuid());  // reports the system's error
      }
      filled += static_cast<std::size_t>(n);
    }
    used = 0;
  }
  Guid g{};
  std::memcpy(g.data(), pool + used, g.size());
  std::memset(pool + used, 0, g.size());
  used += g.size();
  g[7] = static_cast<std::uint8_t>((g[7] & 0x0F) | 0x40);  // version 4
  g[8] = static_cast<std::uint8_t>((g[8] & 0x3F) | 0x80);  // variant 10
  return GuidToString(g);
}

std::optional<std::string> GuidOrNull(std::string_view text) {
  Guid guid{};
  if (!TryStringToGuid(text, guid)) return std::nullopt;
  return GuidToString(guid);
}

}  // namespace morvex::exchange
