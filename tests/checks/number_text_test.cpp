// Tests of the number texts of variables and findings, and of substitution texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "checks/number_text.h"

namespace morvex {
namespace {

// Values are rounded to 15 significant digits, which turns 0.30000000000000004 into "0.3". Plain
// notation holds up to 15 digits before the point, so 1E15 is the first power of ten written with
// an exponent; on the small side 0.00001 is. Negative zero loses its sign.
TEST(NumberTextTest, DoubleValues) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1234.5, "1234.5"},
      {0.0, "0"},
      {-0.0, "0"},
      {-2.5, "-2.5"},
      {1E15, "1E15"},
      {1.5E15, "1.5E15"},
      {999999999999999.0, "999999999999999"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {0.1 + 0.2, "0.3"},
      {-2147483648.0, "-2147483648"},
      {123456789012345678.0, "1.23456789012346E17"},
      {0.015, "0.015"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.text;
}

TEST(NumberTextTest, ExtendedValues) {
  // The L suffix picks the extended overload. 1E309 has no finite double, so it would come out as
  // "INF" if narrowed on the way.
  EXPECT_EQ(NumberText(1.0L / 3.0L), "0.333333333333333");
  EXPECT_EQ(NumberText(1E309L), "1E309");
  EXPECT_EQ(NumberText(-0.0L), "0");
}

// Negative values gain brackets and exponents are written out in digits, because the parser reads
// neither a sign after an operator as part of the number nor an "E". Texts that are not numbers
// pass through unchanged.
TEST(NumberTextTest, SubstitutionTexts) {
  struct Case {
    const char* valueText;
    const char* substituted;
  } cases[] = {
      {"1234.5", "1234.5"},
      {"0", "0"},
      {"-3", "(-3)"},
      {"5E-5", "0.00005"},
      {"1.5E15", "1500000000000000"},
      {"1E15", "1000000000000000"},
      {"-1.23456789012346E17", "(-123456789012346000)"},
      {"1E-10", "0.0000000001"},
      {"INF", "INF"},
      {"NAN", "NAN"},
      {"abc", "abc"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SubstitutionText(c.valueText), c.substituted) << c.valueText;
}

}  // namespace
}  // namespace morvex
