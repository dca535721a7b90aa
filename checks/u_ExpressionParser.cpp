// Substitution and recursive-descent evaluation of rule and fee-base expressions.
#include "checks/u_ExpressionParser.h"

#include <cmath>
#include <cstdint>

#include "checks/check_text.h"
#include "checks/number_text.h"
#include "platform/text/number_format.h"

namespace morvex {
namespace {

// Evaluates arithmetic text in two steps: bracketed keys are replaced by values from the
// calculation manager, then a recursive descent reads the result. ParseSum, ParseTerm and
// ParseFactor go from the loosest operators to the tightest and pass back, through a reference,
// the first character they did not use. An arithmetic fault only sets a flag, and Parse discards
// the value at the end. The flags and the first variable are not reset, so an object serves one
// text.
constexpr char kEndMark = '\t';
constexpr double kValueLimit = 99999999999999.9;

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

bool TExpressionParser::EvaluateExpression(std::string_view expression) {
  exprText_ = SubstituteVariables(expression);
  const bool result = Parse();
  // Parse judges only where the reading ended; the other conditions join here. The result can be
  // true for text that is not well-formed: "2)" gives the value 2 and true.
  wellFormed_ = wellFormed_ && !TrimControl(expression).empty() && bracketsClosed_ &&
                groupsClosed_ && !tooDeep_;
  return result;
}

double TExpressionParser::GetValue() const {
  return exprValue_ > kValueLimit ? 0 : exprValue_;
}

std::string TExpressionParser::SubstituteVariables(std::string_view text) {
  const std::string upper = UpperCaseUtf8(text);
  std::string out;
  std::string key;
  bool inside = false;
  for (char c : upper) {
    if (c == '[') {
      if (inside) bracketsClosed_ = false;  // a "[" inside an open key
      inside = true;
    } else if (c == ']') {
      if (!inside) bracketsClosed_ = false;  // a "]" outside brackets
      out += LookupVariable(key);
      inside = false;
      key.clear();
    } else if (inside) {
      key += c;
    } else {
      if (c != '\0') out += c;
      key.clear();
    }
  }
  if (inside) bracketsClosed_ = false;  // a key left open at the end is dropped
  return out;
}

std::string TExpressionParser::LookupVariable(std::string_view key) {
  TVariable* variable = CalculatorManager != nullptr ? CalculatorManager->FindVariable(key) : nullptr;
  if (variable == nullptr) return "0";
  // Copied before the value is tested, so a variable whose value reads as 0 can still name the row
  // of a finding.
  if (firstVariable_.Group.empty()) firstVariable_.CopyFrom(*variable);
  // A value that is not a finite number ("INF" of a total beyond double in the project)
  // stands for 0, as a variable that nobody published does: the project's data never
  // makes a rule's text unreadable.
  double value = 0;
  if (!TryStrToFloat(variable->ValueText, value) || !std::isfinite(value)) return "0";
  return SubstitutionText(variable->ValueText);
}

bool TExpressionParser::Parse() {
  readPos_ = 0;
  char end = kEndMark;
  const double value = ParseSum(end);
  // A TAB inside the text looks like the end mark, so the read position has to confirm that
  // nothing is left.
  wellFormed_ = end == kEndMark && readPos_ >= exprText_.size();
  if (fault_ || tooDeep_) return false;
  exprValue_ = value;
  return true;
}

char TExpressionParser::NextChar() {
  while (readPos_ < exprText_.size()) {
    const char c = exprText_[readPos_++];
    if (c != ' ') return c;
  }
  return kEndMark;
}

double TExpressionParser::ParseSum(char& endChar) {
  endChar = kEndMark;
  if (exprText_.empty()) return 0;
  if (++depth_ > kNestingLimit) {
    tooDeep_ = true;
    // With the position at the end, the callers see only end marks and unwind without going
    // deeper.
    StopReading();
    --depth_;
    return 0;
  }
  char current = kEndMark;
  double value = ParseTerm(current);
  // Works from left to right: "10-4-3" goes 10, 6, 3.
  while (current == '+' || current == '-') {
    const char op = current;
    const double term = ParseTerm(current);
    value = Checked(op == '+' ? value + term : value - term);
  }
  endChar = current;
  --depth_;
  return value;
}

double TExpressionParser::ParseTerm(char& current) {
  double value = ParseFactor(current);
  while (current == '*' || current == '/') {
    const char op = current;
    const double factor = ParseFactor(current);
    if (op == '*') {
      value = Checked(value * factor);
    } else {
      // Division by zero is no fault and the term goes on: "6/0*5+1" goes 6, 0, 0 and ends as 1.
      value = factor == 0 ? 0 : Checked(value / factor);
    }
  }
  return value;
}

double TExpressionParser::ParseFactor(char& current) {
  double value = 0;
  current = NextChar();
  // A character that opens neither a group nor a number stays in current with the value 0, so a
  // leading "-" becomes the operator of the enclosing sum.
  if (current == '(') {
    char inner = kEndMark;
    value = ParseSum(inner);
    if (inner != ')') groupsClosed_ = false;
    current = NextChar();
  } else if (IsNumberChar(current)) {
    std::string run(1, current);
    current = NextChar();
    // NextChar skips blanks between digits too, so "1 2" reads as 12.
    while (IsNumberChar(current)) {
      run += current;
      current = NextChar();
    }
    value = ReadNumber(run);
  }
  if (current == '^') {
    if (++depth_ > kNestingLimit) {
      tooDeep_ = true;
      StopReading();
      current = kEndMark;
    } else {
      // The exponent is a whole factor with its own "^", so powers group from the right: "2^3^2"
      // is 2^9 = 512.
      const double exponent = ParseFactor(current);
      value = Power(value, exponent);
    }
    --depth_;
  }
  SkipComment(current);
  return value;
}

void TExpressionParser::SkipComment(char& current) {
  if (current != '{') return;
  char c;
  do {
    c = NextChar();
  } while (c != '}' && c != kEndMark);
  if (c != '}') groupsClosed_ = false;
  current = NextChar();
}

double TExpressionParser::ReadNumber(std::string_view run) {
  const std::size_t first = run.find('.');
  // "1.2.3" is cut to "1.2"; below, "5." becomes "5", ".5" becomes "0.5" and a lone "." gives 0.
  if (first != std::string_view::npos) {
    const std::size_t second = run.find('.', first + 1);
    if (second != std::string_view::npos) run = run.substr(0, second);
  }
  std::string text(run);
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text.empty()) return 0;
  if (text.front() == '.') text.insert(0, 1, '0');
  double value = 0;
  if (TryStrToFloat(text, value)) return value;
  // Out of range: a run below 1 underflows to 0, a larger one is beyond double.
  const std::size_t point = text.find('.');
  const std::string_view whole = std::string_view(text).substr(0, point);
  if (whole.find_first_not_of('0') == std::string_view::npos) return 0;
  fault_ = true;
  return 0;
}

double TExpressionParser::Checked(double value) {
  if (!std::isfinite(value)) {
    fault_ = true;
    return 0;
  }
  return value;
}

double TExpressionParser::Power(double base, double exponent) {
  if (fault_) return 0;
  // Tested before the base, so 0^0 is 1.
  if (exponent == 0) return 1;
  if (base == 0 && exponent > 0) return 0;
  const double magnitude = std::fabs(exponent);
  // The bound keeps the magnitude within the 32-bit counter; fractional and larger exponents go
  // through the logarithm at the end.
  if (std::floor(exponent) == exponent && magnitude <= 2147483647.0) {
    if (base == 0) {  // zero to a negative whole power
      fault_ = true;
      return 0;
    }
    auto n = static_cast<std::uint32_t>(magnitude);
    double result = 1;
    if (base == 1 || base == -1) {
      result = (base == 1 || n % 2 == 0) ? 1 : -1;
    } else {
      // Square and multiply; stops once the result is 0 or no longer finite.
      double square = base;
      // For 3^5 the bits of 5 are 101: result becomes 3, square goes 9, 81, and result ends as 3 *
      // 81 = 243.
      while (n != 0) {
        if (n & 1u) result *= square;
        n >>= 1;
        if (result == 0 || !std::isfinite(result)) break;
        if (n != 0) square *= square;
      }
    }
    // A power that overflowed turns into 0 here, so 10^-400 is 0 without a fault, while one that
    // underflowed to 0 has no inverse and is a fault.
    if (exponent < 0) {
      if (result == 0) {
        fault_ = true;
        return 0;
      }
      result = 1 / result;
    }
    return Checked(result);
  }
  if (base < 0) {  // the logarithm of a negative number
    fault_ = true;
    return 0;
  }
  // A zero base with a negative fractional exponent also arrives here; its logarithm makes the
  // result infinite, which Checked marks as a fault.
  return Checked(std::exp(exponent * std::log(base)));
}

}  // namespace morvex
