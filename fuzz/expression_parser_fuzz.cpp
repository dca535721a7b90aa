// Fuzz target of the expression parser: any bytes as one expression over a fixed set of
// variables; substitution, evaluation and the well-formedness answer looked at.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "checks/u_Calculator.h"
#include "checks/u_ExpressionParser.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

morvex::TCalculatorManger& Variables() {
  static morvex::TCalculatorManger* manager = [] {
    auto* m = new morvex::TCalculatorManger(false);
    const struct {
      const char* key;
      const char* value;
    } fixed[] = {{"JZBF.JAHJ", "1234.5"},  {"JZBF.JAHJ~", "1000"},  {"JZBF.SBHJ", "0"},
                 {"QTXM.AQSGFDJ", "0.015"}, {"QTXM.HJ", "-3"},       {"LXGZ.RG~", "5E-5"},
                 {"GCHZ.GCZZJ", "1.5E15"},  {"GCHZ.JZBFHJ", "INF"},  {"LSBF.JAHJ", "NAN"}};
    for (const auto& v : fixed) {
      const std::string key = v.key;
      m->AddVariable(key.substr(0, key.find('.')), key, v.value, nullptr, morvex::Guid{});
    }
    morvex::CalculatorManager = m;
    return m;
  }();
  return *manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Variables();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  morvex::TExpressionParser parser;
  const bool completed = parser.EvaluateExpression(text);
  const double value = parser.GetValue();
  Check(std::isfinite(value));
  Check(value <= 99999999999999.9);
  if (!completed) Check(value == 0);
  if (parser.IsWellFormed()) {
    // A well-formed text parses the same way a second time.
    morvex::TExpressionParser again;
    again.EvaluateExpression(text);
    Check(again.IsWellFormed());
    Check(again.GetValue() == value || (std::isnan(again.GetValue()) && std::isnan(value)));
  }
  return 0;
}
