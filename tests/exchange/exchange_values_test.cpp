// The value kinds of exchange-file attributes: numbers read as the general decimal
// parser reads them, whole numbers and Booleans.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "exchange/exchange_values.h"
#include "platform/text/number_format.h"

namespace morvex::testing {
namespace {

namespace ex = morvex::exchange;

// The bits of a number, so that 0 and -0 differ.
std::optional<std::uint64_t> Bits(std::optional<double> v) {
  // A refused text stays without a value, so it cannot compare equal to a text read as 0.
  if (!v) return std::nullopt;
  std::uint64_t bits;
  std::memcpy(&bits, &*v, sizeof bits);
  return bits;
}

TEST(ExchangeValues, NumberKinds) {
  // A case without a number is a text the reader must refuse; ReadNumberOr0 must then give 0. As
  // the bits are compared, "-0" has to come out as positive zero.
  struct Case {
    const char* text;
    std::optional<double> number;
  } cases[] = {
      {"12.50", 12.5},  {" 2 ", 2.0},       {"\t-0.5\r\n", -0.5},  {"+7", 7.0},
      {"3.", 3.0},      {".5", 0.5},        {"-0", 0.0},           {"-0.000", 0.0},
      {"0.1", 0.1},     {"1e3", 1000.0},    {"1E-6", 0.000001},    {"", std::nullopt},
      {" ", std::nullopt}, {".", std::nullopt}, {"-", std::nullopt}, {"1,5", std::nullopt},
      {"12,5", std::nullopt}, {"abc", std::nullopt}, {"1e400", std::nullopt}, {"1.2.3", std::nullopt},
      {"--1", std::nullopt}, {"0x10", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
      {"1234567890123456", 1234567890123460.0},  // rounded to 15 digits
      {"0.1234567890123456", 0.123456789012346},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Bits(ex::ReadNumber(c.text)), Bits(c.number));
    EXPECT_EQ(ex::ReadNumberOr0(c.text), c.number.value_or(0.0));
  }
  // Blanks around a whole number are dropped. A fraction is not rounded but gives 0, as does a
  // value beyond 32 bits.
  EXPECT_EQ(ex::ReadWhole(" 42 "), 42);
  EXPECT_EQ(ex::ReadWhole("4.5"), 0);
  EXPECT_EQ(ex::ReadWhole("99999999999"), 0);
  EXPECT_TRUE(ex::ReadBoolean("TRUE"));
  EXPECT_TRUE(ex::ReadBoolean("-1"));
  EXPECT_FALSE(ex::ReadBoolean("0"));
  EXPECT_FALSE(ex::ReadBoolean("yes"));
}

// Plain decimals of every length and scale read exactly as the general parser reads
// them, rounded to 15 significant digits.
TEST(ExchangeValues, PlainDecimalsReadAsTheGeneralParserReadsThem) {
  // The fixed seed repeats the same sequence on each run, so a failing text can be found again.
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> length(1, 18), digit(0, 9), coin(0, 3);
  for (int n = 0; n < 200000; ++n) {
    std::string text;
    if (coin(random) == 0) text += '-';
    const int digits = length(random);
    // -1 means no point, 0 a leading point and a value equal to digits a trailing one; with three
    // digits, 1 gives the form d.dd.
    const int point = std::uniform_int_distribution<int>(-1, digits)(random);
    for (int i = 0; i < digits; ++i) {
      if (i == point) text += '.';
      text += static_cast<char>('0' + digit(random));
    }
    if (point == digits) text += '.';
    double general = 0;
    ASSERT_TRUE(TryStrToFloat(text, general)) << text;
    int significant = 0;
    bool leading = true;
    for (char c : text) {
      // Zeros before the first other digit do not count, later ones do: "0.0120" has three
      // significant digits.
      if (c < '0' || c > '9' || (leading && c == '0')) continue;
      leading = false;
      ++significant;
    }
    if (significant > 15) general = ex::RoundTo15Digits(general);
    // Negative zero also compares equal to 0, so this turns it into positive zero, which the
    // comparison of bits needs.
    if (general == 0) general = 0;
    ASSERT_EQ(Bits(ex::ReadNumber(text)), Bits(general)) << text;
  }
}

}  // namespace
}  // namespace morvex::testing
