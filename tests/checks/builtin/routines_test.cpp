// The shared routines of the built-in checks: unit sizes, quota charges, fee-rate rows,
// the progress of a table walk and its error guard.
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>

#include "checks/number_text.h"
#include "platform/error.h"
#include "platform/text/gbk.h"
#include "tests/checks/builtin/builtin_fixture.h"

namespace morvex::builtintest {
namespace {

using testsupport::SampleRow;

// Reading stops at the first character that is not a digit, so "1.5t" gives 1 and "00100m3" gives
// 100. The result is also 1 when there are no leading digits, when they amount to 0, and when they
// exceed 2147483647, the largest 32-bit value.
TEST(LeadingNumberTest, TakesTheLeadingDigitsOrGivesOne) {
  const struct {
    std::string_view unit;
    std::int32_t size;
  } cases[] = {{"100m3", 100}, {"m3", 1},   {"1.5t", 1},  {"0t", 1},        {".5m", 1},
               {"", 1},        {"-100m3", 1}, {"99999999999m3", 1}, {"10m", 10},
               {"00100m3", 100}, {"12米", 12}, {"2147483647", 2147483647}, {"2147483648t", 1},
               {"100 m3", 100}};
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.unit), c.size) << c.unit;
}

// The number text of an extended value that a double holds exactly is made from the
// double; it must be the text the extended form gives.
TEST(NumberValueTextTest, ExactDoublesGiveTheExtendedText) {
  // A fixed seed makes the same values on each run, so a failure can be repeated.
  std::mt19937_64 rng(7);
  std::vector<long double> values = {0.0L, -0.0L, 1E15L, 999999999999999.0L, 0.0001L, 1E-5L,
                                     4611686018427387904.0L, -2147483648.0L, 2500.4L};
  for (int i = 0; i < 2000; ++i) {
    double d;
    // Random bit patterns reach the whole exponent range of a double, including infinities and
    // NaN, which are filtered out. The second value of each round is an ordinary amount with two
    // decimals below 1000000.
    const std::uint64_t bits = rng();
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) values.push_back(d);
    values.push_back(static_cast<long double>(static_cast<double>(rng() % 100000000) / 100));
  }
  for (long double v : values) EXPECT_EQ(NumberValueText(v), NumberText(v)) << NumberText(v);
  // A double holds neither of these exactly: 1E309 is beyond its range and a third is rounded.
  // They cover the values for which the shortcut through the double does not apply.
  EXPECT_EQ(NumberValueText(1E308L * 10), "1E309");
  EXPECT_EQ(NumberValueText(1.0L / 3), "0.333333333333333");
}

class RoutinesTest : public BuiltinTest {};

// Both names are equal after trimming, and the first charge wins. The rate comes back as a
// fraction, 3 becoming 0.03, while the base stays a text.
TEST_F(RoutinesTest, FindFeeRowTakesTheFirstChargeOfTheTrimmedName) {
  TFBFXDataItem& quota = testsupport::AddSampleRow(db.JZGC(), {"10", "1", "q"});
  testsupport::AddSampleCharges(quota, {{" 税金 ", 3, "1000"}, {"税金", 5, "2000"}});
  std::string base;
  double rate = -1;
  FindFeeRow(&quota.DEQF(), "税金", base, rate);
  EXPECT_EQ(base, "1000");
  EXPECT_DOUBLE_EQ(rate, 0.03);
  // A missing charge still sets both outputs, to "0" and 0, so nothing is left over from the call
  // before. A null list behaves the same way, and the "x" set below proves that the base is
  // overwritten.
  FindFeeRow(&quota.DEQF(), "利润", base, rate);
  EXPECT_EQ(base, "0");
  EXPECT_EQ(rate, 0);
  base = "x";
  FindFeeRow(nullptr, "税金", base, rate);
  EXPECT_EQ(base, "0");
}

// Fee class 4 occurs twice and the earlier row "b" is returned. An unknown class gives null, which
// callers have to test for.
TEST_F(RoutinesTest, FindFeeRateRowTakesTheFirstRowOfTheFeeClass) {
  testsupport::AddSampleFeeRate(db.FLSZ(), 3, "a");
  testsupport::AddSampleFeeRate(db.FLSZ(), 4, "b");
  testsupport::AddSampleFeeRate(db.FLSZ(), 4, "c");
  ASSERT_NE(FindFeeRateRow(db, 4), nullptr);
  EXPECT_EQ(FindFeeRateRow(db, 4)->Data()->Name.Get(), "b");
  EXPECT_EQ(FindFeeRateRow(db, 5), nullptr);
}

// The two numbers are the 0-based position and the last position, not the count, so a single row
// reports 0 of 0.
TEST_F(RoutinesTest, ATableOfOneRowReportsProgressOnce) {
  Add(db.JZGC(), {"8", "500101001001", "a", "m3"});
  std::vector<checktest::ProgressCall> calls;
  Run("FBFXQDBMKZ", nullptr, Recorder(calls));
  EXPECT_EQ(calls, (std::vector<checktest::ProgressCall>{{0, 0, "正在核对[JZBF]..."}}));
}

// Positions start again at 0 in each table, so two rows give 0 of 1 and 1 of 1. JDGC is empty and
// makes no call.
TEST_F(RoutinesTest, EveryRowOfEveryTableIsReportedUnderItsKey) {
  Add(db.JZGC(), {"8", "1"});
  Add(db.JZGC(), {"8", "2"});
  Add(db.JSGC(), {"8", "3"});
  Add(db.CSXM(), {"8", "4"});
  std::vector<checktest::ProgressCall> calls;
  Run("FBFXQDMCKZ", nullptr, Recorder(calls));
  EXPECT_EQ(calls, (std::vector<checktest::ProgressCall>{{0, 1, "正在核对[JZBF]..."},
                                                         {1, 1, "正在核对[JZBF]..."},
                                                         {0, 0, "正在核对[JSBF]..."},
                                                         {0, 0, "正在核对[LSBF]..."}}));
}

// The callback throws in the second table. The finding already made in JZBF stays, while the JDGC
// row gives none although it lacks a code too, so progress is reported before a row is tested.
TEST_F(RoutinesTest, AnErrorInATableWalkIsWrappedWithItsKeyAndLogged) {
  Add(db.JZGC(), {"8", "", "no code", "m3"});
  Add(db.JDGC(), {"8", "", "no code either", "m3"});
  auto failOnJdgc = [](int, int, const std::string& msg) {
    if (msg.find("[JDBF]") != std::string::npos) throw std::runtime_error("进度回调失败");
  };
  try {
    Run("FBFXQDBMKZ", nullptr, failOnJdgc);
    FAIL() << "no error";
  } catch (const Error& e) {
    // The caller sees only the message with the table key, and the original reason goes to the
    // log.
    EXPECT_STREQ(e.what(), "检查核对[JDBF]出错！");
  }
  EXPECT_EQ(FindingsOf(engine.Manager().GetResults()),
            (std::vector<Finding>{{"JZBF", 1, "FBFXQDBMKZ", "", "", ""}}));
  // The log is written in GBK and must be converted before it can be searched for a UTF-8 text.
  const std::string text = FromGbk(testsupport::ReadBytes(dir.path() + "Log.txt"));
  EXPECT_NE(text.find("进度回调失败"), std::string::npos);
}

// The row gives a finding, so the check does walk it and still makes no progress call.
TEST_F(RoutinesTest, MainMaterialChecksReportNoProgress) {
  testsupport::AddSampleMaterial(db.ZYCL(), "C1", "m", "t", -1, 1, 0);
  std::vector<checktest::ProgressCall> calls;
  Run("RCJZYCLSLFZ", nullptr, Recorder(calls));
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace morvex::builtintest
