// Tests of the expression language, its functions and the number display formats.
#include <gtest/gtest.h>

#include <map>

#include "reports/engine/errors.h"
#include "reports/engine/expr.h"
#include "reports/engine/number_text.h"

namespace rpt {
namespace {

// Fields "D"."名称" (0), "D"."金额" (1) and "D"."空" (2); variables from a map.
class Scope : public CompileScope, public EvalContext {
 public:
  // A name missing here is no error: it reads as a null Value, which displays as empty text.
  std::map<std::string, Value> vars;
  // Indexed by the second number that resolveField hands out, so the order here and there must
  // agree. The third value is null.
  Value fields[3] = {Value("水泥"), Value(12.5), Value()};
  // Searched after the built-in functions, so a built-in wins over a user function of the same
  // name.
  std::vector<FunctionDef> user;
  // The next aggregate number to hand out. The number does not affect the result, since
  // aggregate() answers 100 for each.
  int aggregates = 0;

  // The data set is checked before the field, which decides the name in the message: X."名称"
  // complains about X alone, D."无" about D."无". A known field gives a = 0 and its column in b. The
  // value -2 only marks an unknown field until the throw below.
  void resolveField(const std::string& ds, const std::string& f, int& a, int& b) override {
    if (ds != "D") throw ExprError(msg::UnknownName("obj", ds));
    a = 0;
    b = f == "名称" ? 0 : f == "金额" ? 1 : f == "空" ? 2 : -2;
    if (b == -2) throw ExprError(msg::UnknownName("obj", ds + ".\"" + f + "\""));
  }
  const FunctionDef* function(const std::string& name) override {
    for (const FunctionDef& f : BuiltinFunctions())
      if (strcasecmp(f.name.c_str(), name.c_str()) == 0) return &f;
    // The pointer returned from here leads into the vector, so user functions have to be added
    // before an expression is compiled.
    for (const FunctionDef& f : user)
      if (strcasecmp(f.name.c_str(), name.c_str()) == 0) return &f;
    return nullptr;
  }
  int addAggregate(AggregateKind, std::shared_ptr<const Node>, const std::string&) override { return aggregates++; }
  Value field(int, int b) override { return fields[b]; }
  // Asks count first, because operator[] on a missing name would add an entry to the map.
  Value variable(const std::string& n) override { return vars.count(n) ? vars[n] : Value(); }
  Value page() override { return Value(3); }
  Value totalPages() override { return Value(9); }
  Value aggregate(int) override { return Value(100.0); }

  // The scope serves both stages: names are resolved while compiling, values are fetched while
  // evaluating. Errors of either stage reach the caller, with "obj" as the object's name.
  Value Eval(const std::string& src) { return Expr::Compile(src, *this, "obj").eval(*this); }
  std::string Text(const std::string& src) { return Eval(src).toDisplayText(); }
};

// The less obvious rules: a string plus a number joins them as text, null plus 1 stays null, and
// null differs from 0. IIF evaluates just the branch it takes, so 1 / 0 in the other does no harm.
// Copy, Pos and Length count characters and not bytes, with positions from 1: Copy('工程量清单', 4, 2)
// gives '清单'.
TEST(Expr, Evaluates) {
  Scope s;
  // The quote must come back untouched, which it would not if the value were pasted into the
  // source text.
  s.vars["XMMC"] = Value("a'b");
  struct Case {
    const char* src;
    const char* text;
  } cases[] = {
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"7 / 2", "3.5"},
      {"-3 + 1", "-2"},
      {"'ab' + 'cd'", "abcd"},
      {"'it''s'", "it's"},
      {"'x' + 1", "x1"},
      {"D.\"名称\" + '!'", "水泥!"},
      {"D.\"金额\" * 2", "25"},
      {"D.\"空\"", ""},
      {"D.\"空\" + 1", ""},
      {"Var('XMMC')", "a'b"},
      {"Var('没有')", ""},
      {"1 < 2", "True"},
      {"2 <= 1", "False"},
      {"'b' > 'a'", "True"},
      {"'10' = 10", "True"},
      {"D.\"空\" = Null", "True"},
      {"D.\"空\" <> 0", "True"},
      {"not (1 = 1) or 2 > 1", "True"},
      {"1 = 1 and 2 = 3", "False"},
      {"IIF(D.\"金额\" > 10, 'big', 'small')", "big"},
      {"iif(False, 1 / 0, 'safe')", "safe"},
      {"Page", "3"},
      {"totalpages", "9"},
      {"Trim('  a b  ')", "a b"},
      {"Copy('工程量清单', 4, 2)", "清单"},
      {"Copy('工程', 2, 9)", "程"},
      {"Length('工程量')", "3"},
      {"Pos('量', '工程量')", "3"},
      {"FormatFloat('0.00', 2.345)", "2.35"},
      {"UpperCase('abc')", "ABC"},
      {"2E3 + 0.5", "2000.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(s.Text(c.src), c.text) << c.src;
}

TEST(Expr, DateIsTodayAsText) {
  Scope s;
  std::string d = s.Text("Date");
  // Checks the shape alone, ten bytes with dashes at 4 and 7, since the day itself depends on the
  // clock.
  ASSERT_EQ(d.size(), 10u);
  EXPECT_EQ(d[4], '-');
  EXPECT_EQ(d[7], '-');
}

TEST(Expr, ErrorsNameTheObjectAndTheName) {
  Scope s;
  struct Case {
    const char* src;
    const char* expected;
  } cases[] = {
      {"X.\"名称\"", "报表对象[obj]中的名称[X]不存在！"},
      {"D.\"无\"", "报表对象[obj]中的名称[D.\"无\"]不存在！"},
      {"Nope(1)", "报表对象[obj]中的名称[Nope]不存在！"},
      {"Whatever", "报表对象[obj]中的名称[Whatever]不存在！"},
      {"Trim(1, 2)", "报表对象[obj]中的函数[Trim]参数个数不对！"},
      {"IIF(1, 2)", "报表对象[obj]中的函数[IIF]参数个数不对！"},
      {"1 / 0", "报表对象[obj]的表达式中除数为零！"},
      {"1 +", "报表对象[obj]的表达式有语法错误：表达式不完整"},
      {"'open", "报表对象[obj]的表达式有语法错误：字符串没有结束"},
      {"(1", "报表对象[obj]的表达式有语法错误：缺少[)]"},
      {"1 2", "报表对象[obj]的表达式有语法错误：多余的内容[2]"},
      {"1 ; 2", "报表对象[obj]的表达式有语法错误：意外的字符[;]"},
      {"'a' * 2", "'a'不是有效的数值！"},
      {"SUM(SUM(1))", "合计函数不能嵌套使用"},
  };
  for (const Case& c : cases) {
    try {
      s.Eval(c.src);
      ADD_FAILURE() << c.src << ": no error";
    } catch (const ReportError& e) {
      // Looks for the expected text anywhere in the message, so words around it do not matter.
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.src << ": " << e.what();
    }
  }
}

// Each source nests in its own way: brackets, signs, a chain of sums, "not" and calls. All must
// end in the same error before recursion uses up the stack.
TEST(Expr, DeepNestingIsAnErrorNotACrash) {
  Scope s;
  struct Case {
    std::string src;
  } cases[] = {{std::string(100000, '(') + "1" + std::string(100000, ')')},
               {std::string(100000, '-') + "1"},
               {[] {
                  std::string x = "1";
                  // There is no bracket here, yet a left-associative sum of 100000 additions makes
                  // a tree as deep as the chain is long.
                  for (int i = 0; i < 100000; ++i) x += "+1";
                  return x;
                }()},
               {[] {
                  std::string x;
                  for (int i = 0; i < 50000; ++i) x += "not ";
                  return x + "1";
                }()},
               {[] {
                  std::string x;
                  for (int i = 0; i < 50000; ++i) x += "Trim(";
                  return x + "1" + std::string(50000, ')');
                }()}};
  for (const Case& c : cases) {
    try {
      s.Eval(c.src);
      ADD_FAILURE() << "no error";
    } catch (const ExprError& e) {
      EXPECT_STREQ(e.what(), "报表对象[obj]的表达式嵌套过深！");
    }
  }
  // Sets the other bound: the limit must let 150 nested brackets through.
  EXPECT_EQ(s.Text(std::string(150, '(') + "1" + std::string(150, ')')), "1") << "moderate nesting works";
}

TEST(Expr, UserFunctionsCompareWithoutCase) {
  Scope s;
  FunctionDef f;
  ASSERT_TRUE(ParseFunctionDeclaration("function RoundTo(value:Double;i:Integer):Variant;", f.name, f.minArgs));
  EXPECT_EQ(f.name, "RoundTo");
  EXPECT_EQ(f.minArgs, 2);
  // Equal bounds allow exactly two arguments, which is why ROUNDTO(1) throws below.
  f.maxArgs = f.minArgs;
  f.call = [](const std::vector<Value>& a) { return Value(a[0].toDisplayText() + "/" + a[1].toDisplayText()); };
  s.user.push_back(f);
  EXPECT_EQ(s.Text("roundto(2.5, 0)"), "2.5/0");
  EXPECT_THROW(s.Eval("ROUNDTO(1)"), ExprError);
}

TEST(Expr, FunctionDeclarations) {
  struct Case {
    const char* decl;
    bool ok;
    const char* name;
    int params;
  } cases[] = {{"function RMB(Value:Double):string;", true, "RMB", 1},
               {"function F(a, b: Integer; c: string): Variant;", true, "F", 3},
               {"function Now: Double;", true, "Now", 0},
               {"procedure X(a:Integer);", false, "", 0},
               {"function (a:Integer);", false, "", 0}};
  for (const Case& c : cases) {
    std::string name;
    // Starts at -1, so that the 0 expected for Now proves the parser wrote it.
    int params = -1;
    // Parameters are counted by name and not by group: "a, b: Integer; c: string" gives 3.
    EXPECT_EQ(ParseFunctionDeclaration(c.decl, name, params), c.ok) << c.decl;
    if (c.ok) {
      EXPECT_EQ(name, c.name);
      EXPECT_EQ(params, c.params) << c.decl;
    }
  }
}

// Square brackets enclose an expression and doubled ones stand for themselves. A "]" inside a
// quoted string does not end the expression, and one outside an expression is plain text. The
// literal flag turns all of this off.
TEST(Expr, TextTemplates) {
  Scope s;
  struct Case {
    const char* content;
    bool literal;
    const char* text;
  } cases[] = {{"名称：[D.\"名称\"]。", false, "名称：水泥。"},
               {"[[x]] [1+1]", false, "[x] 2"},
               {"a ] b", false, "a ] b"},
               {"['a]b']", false, "a]b"},
               {"[D.\"名称\"]", true, "[D.\"名称\"]"},
               {"第[Page]页 共[TotalPages]页", false, "第3页 共9页"},
               {"", false, ""}};
  for (const Case& c : cases) {
    TextTemplate t = TextTemplate::Compile(c.content, c.literal, s, "obj");
    std::string out;
    // An empty expression marks a segment of plain text.
    for (const auto& seg : t.segments) out += seg.expr.empty() ? seg.literal : seg.expr.eval(s).toDisplayText();
    EXPECT_EQ(out, c.text) << c.content;
  }
  EXPECT_THROW(TextTemplate::Compile("[1+1", false, s, "obj"), ExprError);
  TextTemplate bare = TextTemplate::Compile("共[TotalPages]页", false, s, "obj");
  EXPECT_TRUE(bare.usesTotalPages);
  EXPECT_FALSE(bare.needsSecondPass);
  TextTemplate calc = TextTemplate::Compile("[TotalPages - 1]", false, s, "obj");
  // A total standing alone needs no second pass, but one used in a calculation does, since the
  // result cannot be worked out before the total is known.
  EXPECT_TRUE(calc.needsSecondPass);
}

// Halves round away from zero by the decimal digits: 2.675 is stored slightly below that value and
// still gives 2.68, and -2.5 gives -3. A result that rounds to zero loses its minus sign, and the
// sign goes before a literal prefix, as in "-¥3.00".
TEST(FormatNumber, Patterns) {
  struct Case {
    const char* pattern;
    double value;
    const char* text;
  } cases[] = {{"0.00", 2.345, "2.35"},   {"0.00", 2.675, "2.68"},     {"0.00", -0.004, "0.00"},
               {"0.00", 0.125, "0.13"},   {"#,##0.00", 1234567.891, "1,234,567.89"},
               {"0", 2.5, "3"},           {"0", -2.5, "-3"},           {"0.##", 1.5, "1.5"},
               {"0.##", 2, "2"},          {"#", 0, "0"},               {"0.000", 1e-7, "0.000"},
               {"¥0.00", -3, "-¥3.00"},   {"0.00元", 9.999, "10.00元"}, {"000", 7, "007"},
               {"", 0.1, "0.1"},          {"0.0", 1e20, "100000000000000000000.0"}};
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
}

}  // namespace
}  // namespace rpt
