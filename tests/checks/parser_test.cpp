// Tests of the expression parser: the grammar's values, substitution, the mended
// substitution of negative and scientific values, well-formedness and nesting.
#include <gtest/gtest.h>

#include <string>

#include "checks/u_Calculator.h"
#include "checks/u_ExpressionParser.h"

namespace morvex {
namespace {

// The parser looks keys up through the global CalculatorManager, so each test points it at a
// manager of its own.
class ParserTest : public ::testing::Test {
 protected:
  ParserTest() { CalculatorManager = &manager_; }
  // The global is cleared here, before `manager_` is destroyed, so it does not dangle between
  // tests.
  ~ParserTest() override { CalculatorManager = nullptr; }

  // The group is the text before the first dot, "JZBF" for "JZBF.JAHJ". The key needs a dot, since
  // without one the whole key becomes the group.
  void Publish(const std::string& key, const std::string& value) {
    manager_.AddVariable(key.substr(0, key.find('.')), key, value, nullptr, Guid{});
  }

  TCalculatorManger manager_;
};

// The two flags are independent. `result` turns false on a fault in the arithmetic, as in
// "(-2)^0.5", and `wellFormed` turns false when the text does not fit the grammar, as in "(1+2",
// which still yields 3.
struct Evaluated {
  double value;
  bool result;
  bool wellFormed;
};

Evaluated Evaluate(const std::string& text) {
  TExpressionParser parser;
  const bool result = parser.EvaluateExpression(text);
  return {parser.GetValue(), result, parser.IsWellFormed()};
}

// Division groups from the left, (8/4)/2 = 1, and powers from the right, 2^(3^2) = 512. A sign is
// read as a subtraction whose left side may be empty and counts as 0: "2*-3" is 2*0 - 3 = -3, and
// "2^-1" is 2^0 - 1 = 0. Division by zero gives 0 without a fault. Blanks are skipped even inside
// a number, while a tab ends the reading. A remark in braces is accepted after an operand but not
// before one.
TEST_F(ParserTest, GrammarTable) {
  struct Case {
    const char* text;
    double value;
    bool result;
    bool wellFormed;
  } cases[] = {
      {"1+2*3", 7, true, true},        {"(1+2)*3", 9, true, true},
      {"8/4/2", 1, true, true},        {"2^3^2", 512, true, true},
      {"7/0", 0, true, true},          {"(1+2", 3, true, false},
      {"10-2-3", 5, true, true},       {"-5+2", -3, true, true},
      {"2*-3", -3, true, true},        {"2^-1", 0, true, true},
      {"0^-1", 0, true, true},         {"3{REMARK}+4", 7, true, true},
      {"{REMARK}3+4", 0, true, false}, {"3+{REMARK}4", 3, true, false},
      {"1.2.3", 1.2, true, true},      {".", 0, true, true},
      {"1 2+1", 13, true, true},       {"QTXM.HJ*2", 0, true, false},
      {"(-2)^0.5", 0, false, true},    {"0^(0-1)", 0, false, true},
      {"10^20", 0, true, true},        {"", 0, true, false},
      {"   ", 0, true, false},         {"5.", 5, true, true},
      {".5", 0.5, true, true},         {"2^0", 1, true, true},
      {"0^2", 0, true, true},          {"-10^20", -1e20, true, true},
      {"3{unclosed", 3, true, false},  {"1+2=3", 3, true, false},
      {"1\t+2", 1, true, false},       {"(1+2)", 3, true, true},
      {"(1+2}", 3, true, false},
  };
  for (const Case& c : cases) {
    const Evaluated e = Evaluate(c.text);
    EXPECT_DOUBLE_EQ(e.value, c.value) << c.text;
    EXPECT_EQ(e.result, c.result) << c.text;
    EXPECT_EQ(e.wellFormed, c.wellFormed) << c.text;
  }
}

// A result above the value limit becomes 0 without a fault; the limit lies between
// 99999999999999.9 and 99999999999999.95. It does not apply to negative results, so the 17 nines
// below zero survive, rounded to -1e17 as a double. Overflow of double is a fault, underflow to 0
// is not.
TEST_F(ParserTest, PowersAndFaults) {
  struct Case {
    const char* text;
    double value;
    bool result;
  } cases[] = {
      {"2^10", 1024, true},
      {"2^(0-2)", 0.25, true},
      {"(0-2)^3", -8, true},
      {"(0-1)^2147483647", -1, true},
      {"1^2147483647", 1, true},
      {"1.0000001^2147483647", 0, true},  // about 1.9E93: above the value limit
      {"0.5^2147483647", 0, true},
      {"10^400", 0, false},               // beyond double
      {"0.1^400", 0, true},               // underflows to 0
      {"0.1^(0-400)", 0, false},          // 1 / 0
      {"2^2147483648", 0, false},         // through exp and ln: beyond double
      {"4^0.5", 2, true},
      {"0^(0-0.5)", 0, false},
      {"1", 1, true},
      {"99999999999999.9", 99999999999999.9, true},
      {"99999999999999.95", 0, true},
      {"0-99999999999999999", -1e17, true},
  };
  for (const Case& c : cases) {
    const Evaluated e = Evaluate(c.text);
    EXPECT_DOUBLE_EQ(e.value, c.value) << c.text;
    EXPECT_EQ(e.result, c.result) << c.text;
  }
  EXPECT_FALSE(Evaluate(std::string(400, '9')).result);           // a number beyond double
  EXPECT_TRUE(Evaluate("0." + std::string(400, '0') + "1").result);  // underflows to 0
}

// Keys are trimmed and upper-cased before the lookup, and an unknown key is replaced by 0. So
// "[X][JZBF.JAHJ]" turns into "01234.5", which reads as 1234.5, and `firstKey` skips the unknown
// one.
TEST_F(ParserTest, BracketedKeys) {
  Publish("JZBF.JAHJ", "1234.5");
  struct Case {
    const char* text;
    double value;
    const char* firstKey;
    bool wellFormed;
  } cases[] = {
      {"[JZBF.JAHJ]", 1234.5, "JZBF.JAHJ", true},
      {"[jzbf.jahj]", 1234.5, "JZBF.JAHJ", true},
      {"[ JZBF.JAHJ ]", 1234.5, "JZBF.JAHJ", true},
      {"[NOSUCH]", 0, "", true},
      {"[X][JZBF.JAHJ]", 1234.5, "JZBF.JAHJ", true},
      {"]", 0, "", false},
      {"[JZBF.JAHJ", 0, "", false},
      {"[JZBF.JAHJ]*2", 2469, "JZBF.JAHJ", true},
      {"[[JZBF.JAHJ]", 1234.5, "JZBF.JAHJ", false},
  };
  for (const Case& c : cases) {
    TExpressionParser parser;
    parser.EvaluateExpression(c.text);
    EXPECT_DOUBLE_EQ(parser.GetValue(), c.value) << c.text;
    EXPECT_EQ(parser.FirstVariable().Key, c.firstKey) << c.text;
    EXPECT_EQ(parser.IsWellFormed(), c.wellFormed) << c.text;
  }
  // A closing bracket on its own ends an empty key, which is unknown and so leaves a "0" in the
  // text.
  TExpressionParser lone;
  lone.EvaluateExpression("]");
  EXPECT_EQ(lone.ExprText(), "0");
  // A key that is never closed is dropped together with its opening bracket, and the text before
  // it is kept.
  TExpressionParser open;
  open.EvaluateExpression("1+[JZBF.JAHJ");
  EXPECT_EQ(open.ExprText(), "1+");
}

// First means first in the text among the known keys, not first published: NOSUCH is passed over
// and counts as 0, so the value is 0 + 2 + 1 = 3.
TEST_F(ParserTest, FirstVariableIsACopyOfTheFirstKnownKey) {
  Publish("JZBF.JAHJ", "1");
  Publish("JZBF.SBHJ", "2");
  TExpressionParser parser;
  parser.EvaluateExpression("[NOSUCH]+[JZBF.SBHJ]+[JZBF.JAHJ]");
  EXPECT_EQ(parser.FirstVariable().Key, "JZBF.SBHJ");
  EXPECT_EQ(parser.FirstVariable().Group, "JZBF");
  EXPECT_DOUBLE_EQ(parser.GetValue(), 3);
}

// Without brackets "2*[Q.K]" would read as "2*-3" and give -3 instead of -6. The value limit
// applies to the final result, not to operands: 1.5E15 divided by 1000 gives 1.5e12. The typed
// "1E3" is not expanded as substituted values are, so reading stops at the "E", and
// 123456789012346000/1 is above the limit and becomes 0.
TEST_F(ParserTest, NegativeAndScientificValuesAreSubstitutedSoundly) {
  Publish("Q.K", "-3");
  Publish("Q.M", "-1");
  Publish("Q.T", "5E-5");
  Publish("Q.B", "1.5E15");
  Publish("Q.C", "1.23456789012346E17");
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"2*[Q.K]", -6},        {"2^[Q.M]", 0.5},     {"[Q.T]", 0.00005},
      {"[Q.B]/1000", 1.5e12}, {"[Q.K]", -3},        {"[Q.K]+1", -2},
      {"[Q.C]/1E3", 0},       {"[Q.C]/10000", 12345678901234.6},
  };
  for (const Case& c : cases) {
    TExpressionParser parser;
    parser.EvaluateExpression(c.text);
    EXPECT_DOUBLE_EQ(parser.GetValue(), c.value) << c.text << " -> " << parser.ExprText();
  }
  // The substituted texts of the mended cases parse wholly.
  for (const char* text : {"2*[Q.K]", "2^[Q.M]", "[Q.T]", "[Q.B]/1000"}) {
    TExpressionParser parser;
    parser.EvaluateExpression(text);
    EXPECT_TRUE(parser.IsWellFormed()) << text << " -> " << parser.ExprText();
  }
}

// These texts would stop the parser at their first letter, so 0 goes into the expression instead
// and the rest is still computed. The variable is recorded as the first one all the same.
TEST_F(ParserTest, ValuesThatAreNotFiniteNumbersStandForZero) {
  Publish("Q.I", "INF");
  Publish("Q.M", "-INF");
  Publish("Q.N", "NAN");
  for (const char* text : {"[Q.I]+1", "[Q.M]+1", "1+[Q.N]", "([Q.I])*2+1"}) {
    TExpressionParser parser;
    parser.EvaluateExpression(text);
    EXPECT_DOUBLE_EQ(parser.GetValue(), 1) << text << " -> " << parser.ExprText();
    EXPECT_TRUE(parser.IsWellFormed()) << text << " -> " << parser.ExprText();
    EXPECT_FALSE(parser.FirstVariable().Group.empty()) << text;
  }
}

TEST_F(ParserTest, NestingLimit) {
  auto nested = [](int levels) {
    return std::string(static_cast<std::size_t>(levels), '(') + "1" +
           std::string(static_cast<std::size_t>(levels), ')');
  };
  const Evaluated deep200 = Evaluate(nested(200));
  EXPECT_TRUE(deep200.result);
  EXPECT_TRUE(deep200.wellFormed);
  EXPECT_DOUBLE_EQ(deep200.value, 1);

  // Because powers group from the right, every "^" nests one level deeper, so a long chain needs
  // the same limit as brackets do.
  std::string powers = "1";
  for (int i = 0; i < 200; ++i) powers += "^1";
  EXPECT_TRUE(Evaluate(powers).wellFormed);
  EXPECT_DOUBLE_EQ(Evaluate(powers).value, 1);

  // Input this deep has to be refused with both flags false and the value 0, rather than followed
  // down until the stack runs out.
  for (const std::string& text : {std::string(100000, '('), nested(100000),
                                  [] {
                                    std::string s = "2";
                                    for (int i = 0; i < 100000; ++i) s += "^2";
                                    return s;
                                  }()}) {
    const Evaluated e = Evaluate(text);
    EXPECT_FALSE(e.result);
    EXPECT_FALSE(e.wellFormed);
    EXPECT_DOUBLE_EQ(e.value, 0);
  }
}

// Published keys are matched in upper case, so the conversion has to cover letters beyond ASCII
// too, such as "é".
TEST_F(ParserTest, UpperCasesEveryLetterBeforeLookingUp) {
  Publish("ÉTÉ.X", "7");
  TExpressionParser parser;
  parser.EvaluateExpression("[été.x]");
  EXPECT_DOUBLE_EQ(parser.GetValue(), 7);
}

// These characters take several bytes each in UTF-8. The remark has to be passed over up to its
// closing brace, so that "+4" is still read.
TEST_F(ParserTest, CommentsSkipWholeCharacters) {
  EXPECT_DOUBLE_EQ(Evaluate("3{工程量}+4").value, 7);
  EXPECT_TRUE(Evaluate("3{工程量}+4").wellFormed);
}

}  // namespace
}  // namespace morvex
