// Fuzz target of the expression language: the bytes are parsed as the content of a
// text object and evaluated with fields and variables bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <strings.h>

#include "reports/engine/errors.h"
#include "reports/engine/expr.h"

namespace {

// Compiles the input as a text template and evaluates its expression segments, with one object
// serving both as the scope for compiling and as the context for evaluating. Names are resolved to
// numbers while compiling, and field() turns a column number back into a value. A ReportError is
// an accepted outcome and ends the input quietly.
class Scope : public rpt::CompileScope, public rpt::EvalContext {
 public:
  void resolveField(const std::string& ds, const std::string& f, int& a, int& b) override {
    if (ds != "Dataset") throw rpt::ExprError(rpt::msg::UnknownName("fuzz", ds));
    a = 0;
    // The columns handed out are 0 to 2, matching the three entries of the array in field(); -2
    // stands for an unknown name and throws on the next line.
    b = f == "名称" ? 0 : f == "金额" ? 1 : f == "空" ? 2 : -2;
    if (b == -2) throw rpt::ExprError(rpt::msg::UnknownName("fuzz", f));
  }
  const rpt::FunctionDef* function(const std::string& name) override {
    // The lengths must agree first, so a mere prefix of a builtin's name does not match.
    for (const rpt::FunctionDef& f : rpt::BuiltinFunctions())
      if (f.name.size() == name.size() && strncasecmp(f.name.c_str(), name.c_str(), name.size()) == 0) return &f;
    return nullptr;
  }
  int addAggregate(rpt::AggregateKind, std::shared_ptr<const rpt::Node>, const std::string&) override {
    return 0;
  }
  rpt::Value field(int, int b) override {
    static const rpt::Value values[] = {rpt::Value("水泥"), rpt::Value(12.5), rpt::Value()};
    return values[b];
  }
  rpt::Value variable(const std::string& n) override { return n == "XMMC" ? rpt::Value("a'b") : rpt::Value(); }
  rpt::Value page() override { return rpt::Value(1); }
  rpt::Value totalPages() override { return rpt::Value(3); }
  rpt::Value aggregate(int) override { return rpt::Value(10.0); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Scope scope;
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    rpt::TextTemplate t = rpt::TextTemplate::Compile(text, false, scope, "fuzz");
    for (const auto& seg : t.segments)
      if (!seg.expr.empty()) seg.expr.eval(scope).toDisplayText();
  } catch (const rpt::ReportError&) {
  }
  return 0;
}
