// Tests of the number texts, also under a locale with a decimal comma.
#include "platform/text/number_format.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define MORVEX_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This test sits in an #if of its own because a compiler without __has_feature could not parse the
// call in a combined condition.
#define MORVEX_HAS_LSAN 1
#endif
#endif
#ifdef MORVEX_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace morvex {
namespace {

// The tests compare number texts and parsers with tables of expected results. The two formatting
// tables are checked through shared helpers, once in the plain locale and once under
// CommaLocaleTest, where the C and C++ locales use a decimal comma and the texts must still have a
// point. That fixture changes the locale and LOCPATH for the whole process, so its TearDown has to
// put them back before other tests run.
struct GeneralRow {
  double value;
  double minFixed;
  const char* text;
};

// Texts have at most 15 significant digits, so 0.1 + 0.2 gives "0.3". Numbers that need more than
// 15 digits before the point turn to the exponent form: 123456789012345 stays as it is, 1E15 does
// not. A value equal to minFixed is still written out, so 0.00001 gives "0.00001" with that limit
// but "1E-5" with 0.0001. Negative zero loses its sign.
const GeneralRow kGeneral[] = {
    {1, 0.00001, "1"},
    {0.5, 0.00001, "0.5"},
    {0.1 + 0.2, 0.00001, "0.3"},
    {1.0 / 3, 0.00001, "0.333333333333333"},
    {-0.0, 0.00001, "0"},
    {0, 0.00001, "0"},
    {1E15, 0.00001, "1E15"},
    {123456789012345678.0, 0.00001, "1.23456789012346E17"},
    {0.000001, 0.00001, "1E-6"},
    {0.00001, 0.00001, "0.00001"},
    {0.00001, 0.0001, "1E-5"},
    {0.0001, 0.0001, "0.0001"},
    {0.0000015, 0.00001, "1.5E-6"},
    {-1.5, 0.00001, "-1.5"},
    {-0.000001, 0.00001, "-1E-6"},
    {100, 0.00001, "100"},
    {123456789012345.0, 0.00001, "123456789012345"},
    {999999999999999.9, 0.00001, "1E15"},  // rounds to 16 digits: general form
    {2147483648.0, 0.00001, "2147483648"},
    {1.15, 0.00001, "1.15"},
    {1E100, 0.00001, "1E100"},
    {1.5E-300, 0.00001, "1.5E-300"},
    {std::numeric_limits<double>::denorm_min(), 0.00001, "4.94065645841247E-324"},
    {std::nan(""), 0.00001, "NAN"},
    {HUGE_VAL, 0.00001, "INF"},
    {-HUGE_VAL, 0.00001, "-INF"},
};

struct Fixed2Row {
  double value;
  const char* text;
};

// Halves round away from zero and are judged by the decimal number, not by the exact binary one:
// 1.005 is stored slightly below its name, yet must give "1.01". A negative value that rounds to
// zero has no minus sign, as -0.001 shows.
const Fixed2Row kFixed2[] = {
    {0.125, "0.13"},   {2.675, "2.68"},   {-0.001, "0.00"},   {0, "0.00"},
    {-0.0, "0.00"},    {1.005, "1.01"},   {0.105, "0.11"},    {0.005, "0.01"},
    {-0.005, "-0.01"}, {0.004999, "0.00"}, {99.995, "100.00"}, {-12.5, "-12.50"},
    {123.456, "123.46"}, {12, "12.00"},   {1E15, "1000000000000000.00"},
    {0.1 + 0.2, "0.30"}, {-1234567.891, "-1234567.89"},
    {std::nan(""), "NAN"}, {-HUGE_VAL, "-INF"},
};

void CheckGeneral() {
  for (const GeneralRow& r : kGeneral)
    EXPECT_EQ(FormatGeneral(r.value, r.minFixed), r.text) << "minFixed " << r.minFixed;
}

void CheckFixed2() {
  for (const Fixed2Row& r : kFixed2) EXPECT_EQ(FormatFixed2(r.value), r.text);
}

TEST(NumberFormatTest, General) { CheckGeneral(); }

// The row 1E4000L would become infinity if the value passed through a double on its way, so it
// shows that the long double form keeps its own range.
TEST(NumberFormatTest, GeneralLongDouble) {
  struct Row {
    long double value;
    long double minFixed;
    const char* text;
  } rows[] = {
      {1.0L / 3, 0.00001L, "0.333333333333333"},
      {0.1L + 0.2L, 0.00001L, "0.3"},
      {-0.0L, 0.00001L, "0"},
      {1E15L, 0.00001L, "1E15"},
      {0.00001L, 0.00001L, "0.00001"},
      {0.00001L, 0.0001L, "1E-5"},
      {1.5E-6L, 0.00001L, "1.5E-6"},
      {1E4000L, 0.00001L, "1E4000"},  // beyond the range of double
      {2.0L / 3, 0.00001L, "0.666666666666667"},
  };
  for (const auto& r : rows) EXPECT_EQ(FormatGeneral(r.value, r.minFixed), r.text);
}

TEST(NumberFormatTest, Fixed2) { CheckFixed2(); }

// Blanks are accepted in front but not behind, unlike in TryStrToFloat, which takes " 1.5 ".
// Leading zeros do not count towards overflow, so a text of 20 digits may still be 42.
TEST(NumberFormatTest, TryStrToInt) {
  struct Row {
    const char* text;
    bool ok;
    std::int32_t value;
  } rows[] = {
      {"09", true, 9},          {"+7", true, 7},
      {" -3", true, -3},        {"0", true, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"00000000000000000042", true, 42},
      {"", false, 0},           {" ", false, 0},
      {"1a", false, 0},         {"1.0", false, 0},
      {"2147483648", false, 0}, {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"0x10", false, 0},       {"$10", false, 0},
      {"+", false, 0},          {"-", false, 0},
      {"1 ", false, 0},         {"- 3", false, 0},
      {"++1", false, 0},
  };
  for (const auto& r : rows) {
    // The start value shows that a refused text leaves the output alone, even one such as "1a"
    // that begins with valid digits.
    std::int32_t v = 12345;
    EXPECT_EQ(TryStrToInt(r.text, v), r.ok) << '"' << r.text << '"';
    EXPECT_EQ(v, r.ok ? r.value : 12345) << '"' << r.text << '"';
  }
}

// The words for infinity and NaN are refused, and so is "1e999", which is well formed but too
// large for a double. A digit is needed on one side of the point at least: ".5" passes, "." does
// not.
TEST(NumberFormatTest, TryStrToFloat) {
  struct Row {
    const char* text;
    bool ok;
    double value;
  } rows[] = {
      {" 1.5 ", true, 1.5}, {"-2E3", true, -2000}, {"+0.25", true, 0.25},
      {".5", true, 0.5},    {"1e-3", true, 0.001}, {"\t7\t", true, 7},
      {"12", true, 12},
      {"1,5", false, 0},    {"inf", false, 0},     {"nan", false, 0},
      {"-inf", false, 0},   {"infinity", false, 0}, {"", false, 0},
      {"  ", false, 0},     {"0x10", false, 0},    {"1e", false, 0},
      {"--1", false, 0},    {"1.5.2", false, 0},   {"1e999", false, 0},
      {".", false, 0},
  };
  for (const auto& r : rows) {
    double v = 123.0;
    EXPECT_EQ(TryStrToFloat(r.text, v), r.ok) << '"' << r.text << '"';
    EXPECT_EQ(v, r.ok ? r.value : 123.0) << '"' << r.text << '"';
  }
}

// glibc's newlocale keeps its copy of LOCPATH when that is set; that one
// allocation of the C library is not ours to free.
std::locale MakeLocale(const char* name) {
#ifdef MORVEX_HAS_LSAN
  // The destructor runs after the returned locale is built, and also when its constructor throws,
  // so leak checking cannot stay off.
  struct Pause {
    Pause() { __lsan_disable(); }
    ~Pause() { __lsan_enable(); }
  } pause;
#endif
  return std::locale(name);
}

// Installs a C and a C++ locale with a decimal comma for one test, building one
// with localedef in the build folder when the system has none.
class CommaLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
      if (TryInstall(name)) return;
    }
    const std::string dir = std::string(MORVEX_BINARY_DIR) + "test-locales";
    const std::string path = dir + "/de_DE.UTF-8";
    struct stat st {};
    // A locale built by an earlier run is used again. The results of mkdir and localedef are not
    // checked, because TryInstall below decides whether the locale is usable.
    if (stat(path.c_str(), &st) != 0) {
      mkdir(dir.c_str(), 0755);
      const std::string cmd = "localedef -i de_DE -f UTF-8 '" + path + "' >/dev/null 2>&1";
      (void)std::system(cmd.c_str());
    }
    // glibc searches this folder when a locale is loaded, so the variable must be set before
    // TryInstall.
    setenv("LOCPATH", dir.c_str(), 1);
    if (TryInstall("de_DE.UTF-8")) return;
    unsetenv("LOCPATH");
    GTEST_SKIP() << "no locale with a decimal comma is installed and localedef could not build de_DE.UTF-8";
  }

  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    unsetenv("LOCPATH");
  }

  static bool TryInstall(const char* name) {
    if (!std::setlocale(LC_ALL, name)) return false;
    // A name that setlocale accepts is not enough; without a decimal comma the test would prove
    // nothing.
    if (std::string(std::localeconv()->decimal_point) != ",") {
      std::setlocale(LC_ALL, "C");
      return false;
    }
    try {
      // The C++ library has its own global locale, so it is set as well. The constructor throws
      // runtime_error for a name it cannot load, and the C locale is then put back.
      std::locale cpp = MakeLocale(name);
      std::locale::global(cpp);
    } catch (const std::runtime_error&) {
      std::setlocale(LC_ALL, "C");
      return false;
    }
    return std::use_facet<std::numpunct<char>>(std::locale()).decimal_point() == ',';
  }
};

TEST_F(CommaLocaleTest, TextsKeepThePoint) {
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  CheckGeneral();
  CheckFixed2();
  EXPECT_EQ(FormatGeneral(0.5L), "0.5");
  double v = 0;
  EXPECT_TRUE(TryStrToFloat(" 1.5 ", v));
  EXPECT_EQ(v, 1.5);
  // The comma stays refused even where the locale calls it the decimal sign.
  EXPECT_FALSE(TryStrToFloat("1,5", v));
  std::int32_t n = 0;
  EXPECT_TRUE(TryStrToInt("1000", n));
  EXPECT_EQ(n, 1000);
}

}  // namespace
}  // namespace morvex
