// The expression parser: substitutes variable keys in brackets by their values and
// evaluates the arithmetic text (+ - * / ^, parentheses, remarks in braces).
#pragma once

#include <string>
#include <string_view>

#include "checks/u_Calculator.h"

namespace morvex {

// Evaluates one text; a parser is used once and then discarded.
//
// Grammar after substitution (blanks are skipped everywhere, TAB marks the end):
//   sum    := term {("+" | "-") term}
//   term   := factor {("*" | "/") factor}      x / 0 makes the product so far 0
//   factor := ("(" sum <any char> | number | <any other char, value 0>) ["^" factor]
//             ["{" ... "}"]
//   number := digits and points; text from the second point on is ignored
// A "-" or "+" where a factor is expected is a factor of 0, so "-5+2" is -3 and
// "2*-3" is -3. Unknown keys read as 0. Arithmetic faults (the logarithm of a negative
// number, zero to a negative power, a value beyond the range of double) and texts
// nested deeper than kNestingLimit make EvaluateExpression return false with the
// value 0.
class TExpressionParser {
 public:
  // Parentheses and powers nested deeper than this do not parse.
  static constexpr int kNestingLimit = 256;

  TExpressionParser() = default;
  TExpressionParser(const TExpressionParser&) = delete;
  TExpressionParser& operator=(const TExpressionParser&) = delete;

  // Substitutes the variables of `expression`, then evaluates it. True when the
  // evaluation completed, false when an arithmetic fault or the nesting limit stopped it.
  bool EvaluateExpression(std::string_view expression);
  // The value; a value above 99999999999999.9 reads as 0.
  double GetValue() const;
  // A copy of the first variable of the text that the calculation manager knows; its
  // Group is empty when there is none.
  const TVariable& FirstVariable() const { return firstVariable_; }
  // The text after substitution.
  const std::string& ExprText() const { return exprText_; }
  // True when the evaluated text parsed wholly: it is not blank, every "[" is closed
  // by "]" and no "]" stands outside brackets, every "(" is closed by ")" and every "{"
  // by "}", the nesting limit holds and the top-level sum ends at the end of the text.
  bool IsWellFormed() const { return wellFormed_; }

 private:
  std::string SubstituteVariables(std::string_view text);
  std::string LookupVariable(std::string_view key);
  bool Parse();
  double ParseSum(char& endChar);
  double ParseTerm(char& current);
  double ParseFactor(char& current);
  double ReadNumber(std::string_view run);
  void SkipComment(char& current);
  char NextChar();
  double Power(double base, double exponent);
  // Marks an arithmetic fault when `value` is not finite; returns it.
  double Checked(double value);
  // Stops the parse: every later NextChar gives the end mark.
  void StopReading() { readPos_ = exprText_.size(); }

  std::string exprText_;
  double exprValue_ = 0;
  TVariable firstVariable_;
  std::size_t readPos_ = 0;  // 0-based index of the next character
  int depth_ = 0;
  bool fault_ = false;
  bool tooDeep_ = false;
  bool bracketsClosed_ = true;
  bool groupsClosed_ = true;
  bool wellFormed_ = false;
};

}  // namespace morvex
