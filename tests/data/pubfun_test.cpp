// Tests of the money text, rounding, byte-text helpers and message boxes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "data/ut_Pubfun.h"
#include "tests/support/scripted_ui_fixture.h"

namespace morvex {
namespace {

struct RoundCase {
  double value;
  int digits;
  const char* expected;
};

TEST(RoundToStr2Test, RoundsAtThePowerOfTenWithAtLeastTwoDecimals) {
  const RoundCase cases[] = {
      {3, -2, "3.00"},
      {3.5, -2, "3.50"},
      {1.2346, -3, "1.235"},
      {2.5, 0, "2.00"},       // halfway: to the even neighbour
      {3.5, 0, "4.00"},
      {1250, 2, "1200.00"},   // 12.5 hundreds: even
      {1.15, -2, "1.15"},     // 1.1500000000000001 in binary: 15 digits
      {-0.004, -2, "0.00"},   // zero never signed
      {2.675, -2, "2.68"},
      {-2.5, 0, "-2.00"},
      {-3.5, 0, "-4.00"},
      {0, -2, "0.00"},
      {-0.0, 0, "0.00"},
      {123.456, -1, "123.50"},
  };
  for (const RoundCase& c : cases)
    EXPECT_EQ(RoundToStr2(c.value, c.digits), c.expected) << c.value << " at " << c.digits;
}

TEST(RoundToStr2Test, ExtremeDigitPositionsDoNotOverflow) {
  EXPECT_EQ(RoundToStr2(1.5, INT_MIN), "1.50");
  EXPECT_EQ(RoundToStr2(1.5, -400), "1.50");
  EXPECT_FALSE(RoundToStr2(1.5, INT_MAX).empty());
}

TEST(RoundToStr2Test, NonFiniteValuesGiveEmptyText) {
  EXPECT_EQ(RoundToStr2(std::numeric_limits<double>::quiet_NaN(), -2), "");
  EXPECT_EQ(RoundToStr2(std::numeric_limits<double>::infinity(), -2), "");
  EXPECT_EQ(RoundToStr2(-std::numeric_limits<double>::infinity(), 0), "");
}

struct MoneyCase {
  double amount;
  const char* expected;
};

TEST(MoneyToChineseUpperTest, Table) {
  const MoneyCase cases[] = {
      {12, "壹拾贰元整"},
      {12.30, "壹拾贰元叁角整"},
      {12.05, "壹拾贰元伍分"},
      {0.05, "伍分"},
      {1005, "壹仟零伍元整"},
      {100100, "壹拾万零壹佰元整"},
      {100000005, "壹亿零伍元整"},
      {-12.5, "负壹拾贰元伍角整"},
      {0, "零"},
      {0.001, "零"},
      {-0.001, "零"},
      {10, "壹拾元整"},
      {10000, "壹万元整"},
      {0.5, "伍角整"},
      {101000, "壹拾万壹仟元整"},
      {10010, "壹万零壹拾元整"},
      {1E12, "壹兆元整"},
      {1.01, "壹元壹分"},
      {0.125, "壹角叁分"},
      {0.105, "壹角壹分"},
      {0.005, "壹分"},
      {1.005, "壹元壹分"},
      // More shapes: zeros inside and across groups, all ten digits, negatives.
      {-0.0, "零"},
      {-0.05, "负伍分"},
      {1234567890.12, "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元壹角贰分"},
      {20000000, "贰仟万元整"},
      {100010000, "壹亿零壹万元整"},
      {1000000000001, "壹兆零壹元整"},
      {999999999999999, "玖佰玖拾玖兆玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整"},
      {1E16, "整"},  // only the lowest 16 integer digits are converted
  };
  for (const MoneyCase& c : cases)
    EXPECT_EQ(MoneyToChineseUpper(c.amount), c.expected) << c.amount;
}

TEST(MoneyToChineseUpperTest, NonFiniteAmountsGiveEmptyText) {
  EXPECT_EQ(MoneyToChineseUpper(std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(MoneyToChineseUpper(std::numeric_limits<double>::infinity()), "");
  EXPECT_EQ(MoneyToChineseUpper(-std::numeric_limits<double>::infinity()), "");
}

TEST(TrimHalfCharTest, RemovesOnlyATrailingLoneLeadByte) {
  const struct {
    std::string input, expected;
  } cases[] = {
      {"ab\xB2", "ab"},
      {"ab\xB2\xE2", "ab\xB2\xE2"},
      {"\xB2\xE2\xB2", "\xB2\xE2"},
      {"abc", "abc"},
      {"", ""},
      {"\xB2", ""},
      // A byte above 127 used as the second byte of a character is not a lead byte.
      {"\xB2\xB2", "\xB2\xB2"},
      {"a\xB2\xB2\xB2", "a\xB2\xB2"},
      // A double-byte character whose second byte is ASCII.
      {"\x81" "A", "\x81" "A"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimHalfChar(c.input), c.expected) << c.input;
}

TEST(ReverseStrTest, ReversesTheBytes) {
  EXPECT_EQ(ReverseStr("123"), "321");
  EXPECT_EQ(ReverseStr(""), "");
  EXPECT_EQ(ReverseStr("a"), "a");
}

using MessageBoxTest = testsupport::ScriptedUiTest;

TEST_F(MessageBoxTest, EachBoxAsksTheInstalledUiWithItsKind) {
  ui.Answer(kIdOk);
  ui.Answer(kIdYes);
  ui.Answer(kIdNo);
  ShowInfoMsg("已完成", "提示");
  EXPECT_EQ(ShowOkCancelMsg("继续吗？", "提示"), kIdOk);
  EXPECT_EQ(ShowYesNoCancelMsg("是否保存 [x] 工程？", "提示"), kIdYes);
  EXPECT_EQ(ShowYesNoMsg("确定删除？", "警告"), kIdNo);

  const auto& calls = ui.Calls();
  ASSERT_EQ(calls.size(), 4u);
  const MsgKind kinds[] = {MsgKind::kInfo, MsgKind::kOkCancel, MsgKind::kYesNoCancel,
                           MsgKind::kYesNo};
  const char* texts[] = {"已完成", "继续吗？", "是否保存 [x] 工程？", "确定删除？"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(calls[i].kind, testsupport::ScriptedUi::Call::kMessage);
    EXPECT_EQ(calls[i].msgKind, kinds[i]);
    EXPECT_EQ(calls[i].text, texts[i]);
  }
  EXPECT_EQ(calls[3].caption, "警告");
  EXPECT_EQ(ui.PendingAnswers(), 0);
}

TEST(MessageBoxNoUiTest, CallingWithNoUiInstalledThrows) {
  InstallUi(nullptr);
  EXPECT_THROW(ShowInfoMsg("x", "提示"), std::logic_error);
  EXPECT_THROW(ShowYesNoMsg("x", "提示"), std::logic_error);
}

}  // namespace
}  // namespace morvex
