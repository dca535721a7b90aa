// The expression language of templates: parsing into a tree and evaluating it.
//
// Syntax: numbers (12, 1.5, 2E3); texts in single quotes ('it''s'); a field
// Dataset."名称"; a variable Var('名称'); the built-ins Page, TotalPages, Date, True,
// False, Null; + - * /; = <> < > <= >=; and, or, not; parentheses; function calls
// name(arg, ...). Names of functions and built-ins compare without ASCII case.
// Nothing an expression does reaches files, processes or scripts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reports/engine/value.h"

namespace rpt {

// Deepest nesting of parentheses, function calls and operators in one expression.
inline constexpr int kMaxExprDepth = 200;

// The texts that stand for TotalPages until the page count is known.
inline constexpr std::string_view kTotalPagesMark = "\xEE\x80\x80";  // U+E000

// A function that expressions may call: built-in or registered by the report's user.
struct FunctionDef {
  std::string name;
  std::string category;
  std::string description;
  std::string declaration;
  int minArgs = 0, maxArgs = 0;
  std::function<Value(const std::vector<Value>& args)> call;
};

enum class AggregateKind { kSum, kCount };

class Node;
using NodePtr = std::unique_ptr<Node>;

// What compiling needs of the report: names of fields, functions and aggregates.
class CompileScope {
 public:
  virtual ~CompileScope() = default;
  // Resolves Dataset."Field" to positions. Throws ExprError (unknown name) when the
  // data set is not bound or the field does not exist. A bound data set without
  // fields resolves every field to -1 (always null).
  virtual void resolveField(const std::string& dataset, const std::string& field, int& dsIndex,
                            int& fieldIndex) = 0;
  // A registered function by name (without ASCII case), or null.
  virtual const FunctionDef* function(const std::string& name) = 0;
  // Registers an aggregate call and returns its slot. `band` is the band name given
  // as second argument ("" for the default band). Throws ExprError when the
  // aggregate cannot be placed here.
  virtual int addAggregate(AggregateKind kind, std::shared_ptr<const Node> arg,
                           const std::string& band) = 0;
};

// What evaluating needs of the report at the moment of the call.
class EvalContext {
 public:
  virtual ~EvalContext() = default;
  virtual Value field(int dsIndex, int fieldIndex) = 0;
  virtual Value variable(const std::string& name) = 0;
  virtual Value page() = 0;
  virtual Value totalPages() = 0;
  virtual Value aggregate(int slot) = 0;
};

// A compiled expression. `owner` names the template object in error messages.
class Expr {
 public:
  Expr() = default;
  Expr(Expr&&) noexcept;
  Expr& operator=(Expr&&) noexcept;
  ~Expr();

  // Compiles `source`. Throws ExprError for a syntax error, an unknown name, a wrong
  // argument count or nesting deeper than kMaxExprDepth.
  static Expr Compile(std::string_view source, CompileScope& scope, const std::string& owner);

  // Evaluates the expression. Throws ExprError for a division by zero and for a
  // conversion of a text that is not a number.
  Value eval(EvalContext& ctx) const;
  bool empty() const { return !root_; }
  // True when the expression is the built-in TotalPages and nothing else.
  bool isBareTotalPages() const;
  // True when TotalPages appears anywhere in it.
  bool usesTotalPages() const { return usesTotalPages_; }

 private:
  std::shared_ptr<const Node> root_;
  std::string owner_;
  bool usesTotalPages_ = false;
  friend class Parser;
};

// Evaluates a node of a compiled expression (for aggregate arguments).
Value EvalNode(const Node& node, EvalContext& ctx, const std::string& owner);

// A text with [expression] parts, compiled. "[[" and "]]" stand for brackets.
struct TextTemplate {
  struct Segment {
    std::string literal;  // used when expr is empty
    Expr expr;
  };
  std::vector<Segment> segments;
  bool usesTotalPages = false;     // anywhere
  bool needsSecondPass = false;    // TotalPages used other than as a bare [TotalPages]

  // Compiles the content of a text object; a literal object gives one literal segment.
  static TextTemplate Compile(std::string_view content, bool literal, CompileScope& scope,
                              const std::string& owner);
  // Whether the text has no expression at all.
  bool isConstant() const;
};

// The built-in functions that every report knows: IIF, FormatFloat, Trim, Copy,
// Length, Pos, UpperCase, LowerCase.
const std::vector<FunctionDef>& BuiltinFunctions();

// Reads a declaration such as "function RoundTo(value:Double;i:Integer):Variant;"
// into its name and number of parameters. False when it is not a declaration.
bool ParseFunctionDeclaration(std::string_view declaration, std::string& name, int& params);

}  // namespace rpt
