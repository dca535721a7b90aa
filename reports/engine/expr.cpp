// Parser and evaluator of template expressions.
#include "reports/engine/expr.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/text/number_format.h"
#include "reports/engine/errors.h"
#include "reports/engine/number_text.h"

namespace rpt {

// Turns the text of a template expression into a tree of nodes and evaluates that tree against the
// report's current state. A recursive-descent parser pulls one token at a time and resolves
// fields, functions and aggregates through the CompileScope as it goes, so evaluation needs no
// lookup for them. The finished root becomes read-only inside an Expr, and EvalNode walks it,
// asking the EvalContext for what changes from row to row or page to page. TextTemplate cuts a
// text into literal and bracketed parts and compiles each bracketed part as its own expression.
class Node {
 public:
  // kIif is separate from kCall because EvalNode evaluates just one of its branches, while a call
  // gets all its arguments evaluated first.
  enum class Op {
    kLiteral, kField, kVar, kPage, kTotalPages, kDate, kNeg, kNot, kAdd, kSub, kMul, kDiv,
    kEq, kNe, kLt, kGt, kLe, kGe, kAnd, kOr, kCall, kIif, kAggregate
  };
  Op op = Op::kLiteral;
  Value literal;
  // For kField a negative b stands for a field of a data set without fields, and EvalNode then
  // gives null without asking the context.
  int a = 0, b = 0;  // data set and field, or aggregate slot
  std::string name;  // variable name
  // Not owned. The definition must outlive the tree, because EvalNode calls through this pointer;
  // it stays null for IIF.
  const FunctionDef* fn = nullptr;
  std::vector<NodePtr> kids;
  // Height of the subtree, 1 for a leaf and 2 for a + b. Make refuses more than kMaxExprDepth,
  // which also bounds the recursion of EvalNode.
  int depth = 1;
};

namespace {

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through untouched.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
bool EqNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}
// Bytes from 0x80 up count as letters, so a Chinese data set name needs no quotes. The cast
// matters because plain char may be signed, and such bytes would then compare as negative.
bool IdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool IdentPart(char c) { return IdentStart(c) || (c >= '0' && c <= '9'); }

struct Token {
  // Single quotes give kString, a text value. Double quotes give kQuoted, which the parser accepts
  // only as a field name after a dot.
  enum Kind { kEnd, kNumber, kString, kQuoted, kIdent, kOp } kind = kEnd;
  std::string text;  // identifier, string content, operator
  Value number;
};

// Local date as year-month-day with leading zeros. tm_year counts from 1900 and tm_mon from 0, so
// 124, 2 and 5 become 2024-03-05.
std::string DateText() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  // Fills the caller's own struct, where localtime would return a static buffer shared by the
  // whole process.
  localtime_r(&now, &tm);
  auto pad = [](int v, std::size_t w) {
    std::string s = morvex::FormatGeneral(static_cast<double>(v));
    while (s.size() < w) s.insert(s.begin(), '0');
    return s;
  };
  return pad(tm.tm_year + 1900, 4) + "-" + pad(tm.tm_mon + 1, 2) + "-" + pad(tm.tm_mday, 2);
}

}  // namespace

class Parser {
 public:
  // Keeps a view of the source and a reference to the owner, so both must outlive the parser.
  Parser(std::string_view src, CompileScope& scope, const std::string& owner)
      : src_(src), scope_(scope), owner_(owner) {}

  // Next loads the first token, since each Parse method expects its first token in tok_ already
  // and leaves the token after its own part there.
  Expr Run() {
    Next();
    if (tok_.kind == Token::kEnd) Fail("表达式为空");
    NodePtr root = ParseOr();
    // ParseOr stops at the first token it can't use, so "1 2" would silently evaluate to 1 without
    // this check.
    if (tok_.kind != Token::kEnd) Fail("多余的内容[" + tok_.text + "]");
    Expr e;
    e.owner_ = owner_;
    e.usesTotalPages_ = usesTotalPages_;
    e.root_ = std::shared_ptr<const Node>(std::move(root));
    return e;
  }

 private:
  [[noreturn]] void Fail(const std::string& detail) { throw ExprError(msg::Syntax(owner_, detail)); }

  // Reads the next token into tok_ and moves pos_ past it. The fresh Token starts as kEnd, so
  // returning at the end of the source needs no further step.
  void Next() {
    while (pos_ < src_.size() && (src_[pos_] == ' ' || src_[pos_] == '\t' || src_[pos_] == '\r' ||
                                  src_[pos_] == '\n'))
      ++pos_;
    tok_ = Token{};
    if (pos_ >= src_.size()) return;
    char c = src_[pos_];
    if (c >= '0' && c <= '9') {
      std::size_t start = pos_;
      bool isFloat = false;
      while (pos_ < src_.size() && src_[pos_] >= '0' && src_[pos_] <= '9') ++pos_;
      // The dot belongs to the number only when a digit follows; in "12." it stays behind as an
      // operator token.
      if (pos_ + 1 < src_.size() && src_[pos_] == '.' && src_[pos_ + 1] >= '0' && src_[pos_ + 1] <= '9') {
        isFloat = true;
        ++pos_;
        while (pos_ < src_.size() && src_[pos_] >= '0' && src_[pos_] <= '9') ++pos_;
      }
      if (pos_ < src_.size() && (src_[pos_] == 'e' || src_[pos_] == 'E')) {
        // The exponent is read on trial. "2E3" becomes one float, while "2E" or "2E+" without a
        // digit goes back to the letter, which is then read as the start of a name.
        std::size_t save = pos_++;
        if (pos_ < src_.size() && (src_[pos_] == '+' || src_[pos_] == '-')) ++pos_;
        if (pos_ < src_.size() && src_[pos_] >= '0' && src_[pos_] <= '9') {
          isFloat = true;
          while (pos_ < src_.size() && src_[pos_] >= '0' && src_[pos_] <= '9') ++pos_;
        } else {
          pos_ = save;
        }
      }
      std::string_view text = src_.substr(start, pos_ - start);
      tok_.kind = Token::kNumber;
      tok_.text = std::string(text);
      std::int32_t i = 0;
      double d = 0;
      // Whole numbers that TryStrToInt accepts become integers, stored as 64 bits because Arith
      // computes in that width. Everything else must convert to a finite double or the expression
      // is refused.
      if (!isFloat && morvex::TryStrToInt(text, i)) tok_.number = Value(static_cast<std::int64_t>(i));
      else if (morvex::TryStrToFloat(text, d) && std::isfinite(d)) tok_.number = Value(d);
      else Fail("数值[" + tok_.text + "]无效");
      return;
    }
    if (c == '\'' || c == '"') {
      ++pos_;
      std::string out;
      for (;;) {
        if (pos_ >= src_.size()) Fail("字符串没有结束");
        if (src_[pos_] == c) {
          // A doubled quote stands for one quote character, so 'it''s' gives it's. The rule is the
          // same for both kinds of quotes.
          if (pos_ + 1 < src_.size() && src_[pos_ + 1] == c) {
            out += c;
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        out += src_[pos_++];
      }
      tok_.kind = c == '\'' ? Token::kString : Token::kQuoted;
      tok_.text = std::move(out);
      return;
    }
    if (IdentStart(c)) {
      std::size_t start = pos_;
      while (pos_ < src_.size() && IdentPart(src_[pos_])) ++pos_;
      tok_.kind = Token::kIdent;
      tok_.text = std::string(src_.substr(start, pos_ - start));
      return;
    }
    // Two-character operators are tried first; otherwise "<=" would be read as "<" followed by
    // "=".
    static const char* kTwo[] = {"<>", "<=", ">="};
    for (const char* op : kTwo) {
      if (src_.substr(pos_, 2) == op) {
        tok_.kind = Token::kOp;
        tok_.text = op;
        pos_ += 2;
        return;
      }
    }
    if (std::string_view("+-*/(),.=<>").find(c) != std::string_view::npos) {
      tok_.kind = Token::kOp;
      tok_.text = std::string(1, c);
      ++pos_;
      return;
    }
    Fail(std::string("意外的字符[") + c + "]");
  }

  // The kind is checked as well as the text, so the string '+' isn't mistaken for the operator.
  bool IsOp(const char* op) const { return tok_.kind == Token::kOp && tok_.text == op; }
  // and, or and not arrive as ordinary identifiers and are recognized here by position, without
  // regard to ASCII case.
  bool IsWord(const char* w) const { return tok_.kind == Token::kIdent && EqNoCase(tok_.text, w); }
  void Expect(const char* op) {
    if (!IsOp(op)) Fail(std::string("缺少[") + op + "]");
    Next();
  }

  // Makes a node over its children, taking the depth from them before they are moved away. A chain
  // such as 1+1+1 grows to the left without any recursion in the parser, so DepthGuard never sees
  // its length; with 201 terms the depth reaches 201 and is refused here.
  NodePtr Make(Node::Op op, std::vector<NodePtr> kids = {}) {
    auto n = std::make_unique<Node>();
    n->op = op;
    for (const NodePtr& k : kids) n->depth = std::max(n->depth, k->depth + 1);
    if (n->depth > kMaxExprDepth) throw ExprError(msg::TooDeep(owner_));
    n->kids = std::move(kids);
    return n;
  }
  // The children are pushed one by one because an initializer list would have to copy them, and a
  // unique_ptr can't be copied.
  NodePtr Binary(Node::Op op, NodePtr l, NodePtr r) {
    std::vector<NodePtr> kids;
    kids.push_back(std::move(l));
    kids.push_back(std::move(r));
    return Make(op, std::move(kids));
  }

  // Counts the parser's own recursion, which parentheses, arguments, not and signs cause, and
  // stops it before the stack runs out. If the constructor throws, the count is not taken back,
  // which is harmless because the exception ends the parse.
  struct DepthGuard {
    Parser& p;
    explicit DepthGuard(Parser& parser) : p(parser) {
      if (++p.depth_ > kMaxExprDepth) throw ExprError(msg::TooDeep(p.owner_));
    }
    ~DepthGuard() { --p.depth_; }
  };

  // Loosest level of the grammar. From here down the operators bind tighter: or, and, not,
  // comparison, plus and minus, times and divide, sign. Parentheses and arguments start again at
  // this level.
  NodePtr ParseOr() {
    DepthGuard guard(*this);
    NodePtr l = ParseAnd();
    while (IsWord("or")) {
      Next();
      l = Binary(Node::Op::kOr, std::move(l), ParseAnd());
    }
    return l;
  }
  NodePtr ParseAnd() {
    NodePtr l = ParseNot();
    while (IsWord("and")) {
      Next();
      l = Binary(Node::Op::kAnd, std::move(l), ParseNot());
    }
    return l;
  }
  // Binds looser than a comparison, so "not a = b" means not (a = b). It calls itself for "not not
  // a", hence the guard.
  NodePtr ParseNot() {
    if (IsWord("not")) {
      DepthGuard guard(*this);
      Next();
      std::vector<NodePtr> kids;
      kids.push_back(ParseNot());
      return Make(Node::Op::kNot, std::move(kids));
    }
    return ParseCmp();
  }
  // Takes at most one comparison. In "1 < 2 < 3" the second "<" is left over, and Run reports it
  // as surplus content.
  NodePtr ParseCmp() {
    NodePtr l = ParseAdd();
    struct { const char* text; Node::Op op; } ops[] = {
        {"=", Node::Op::kEq}, {"<>", Node::Op::kNe}, {"<", Node::Op::kLt},
        {">", Node::Op::kGt}, {"<=", Node::Op::kLe}, {">=", Node::Op::kGe}};
    for (const auto& o : ops) {
      if (IsOp(o.text)) {
        Next();
        return Binary(o.op, std::move(l), ParseAdd());
      }
    }
    return l;
  }
  // The loop makes the operators group to the left: 10 - 3 - 2 becomes (10 - 3) - 2, which is 5.
  NodePtr ParseAdd() {
    NodePtr l = ParseMul();
    while (IsOp("+") || IsOp("-")) {
      Node::Op op = IsOp("+") ? Node::Op::kAdd : Node::Op::kSub;
      Next();
      l = Binary(op, std::move(l), ParseMul());
    }
    return l;
  }
  NodePtr ParseMul() {
    NodePtr l = ParseUnary();
    while (IsOp("*") || IsOp("/")) {
      Node::Op op = IsOp("*") ? Node::Op::kMul : Node::Op::kDiv;
      Next();
      l = Binary(op, std::move(l), ParseUnary());
    }
    return l;
  }
  // A plus sign leaves no node, so +x is x itself. ParseMul reads its right side through this
  // method too, which allows 2 * -3.
  NodePtr ParseUnary() {
    if (IsOp("-") || IsOp("+")) {
      DepthGuard guard(*this);
      bool neg = IsOp("-");
      Next();
      NodePtr k = ParseUnary();
      if (!neg) return k;
      std::vector<NodePtr> kids;
      kids.push_back(std::move(k));
      return Make(Node::Op::kNeg, std::move(kids));
    }
    return ParsePrimary();
  }

  NodePtr Literal(Value v) {
    NodePtr n = Make(Node::Op::kLiteral);
    n->literal = std::move(v);
    return n;
  }

  // Reads the parenthesized list with the current token at "(". An empty list is allowed, but
  // after a comma ParseOr must find an expression, so "f(1,)" fails.
  std::vector<NodePtr> ParseArgs() {
    Expect("(");
    std::vector<NodePtr> args;
    if (IsOp(")")) {
      Next();
      return args;
    }
    for (;;) {
      args.push_back(ParseOr());
      if (IsOp(",")) {
        Next();
        continue;
      }
      Expect(")");
      return args;
    }
  }

  // What follows a name decides its meaning: a dot makes it a data set, a parenthesis makes it a
  // function, and otherwise it must be one of the built-in words.
  NodePtr ParsePrimary() {
    if (tok_.kind == Token::kNumber) {
      NodePtr n = Literal(tok_.number);
      Next();
      return n;
    }
    if (tok_.kind == Token::kString) {
      NodePtr n = Literal(Value(tok_.text));
      Next();
      return n;
    }
    if (IsOp("(")) {
      Next();
      NodePtr n = ParseOr();
      Expect(")");
      return n;
    }
    if (tok_.kind == Token::kEnd) Fail("表达式不完整");
    if (tok_.kind != Token::kIdent) Fail("意外的内容[" + tok_.text + "]");
    // Copied because the following Next overwrites tok_.
    std::string name = tok_.text;
    Next();
    if (IsOp(".")) {
      Next();
      if (tok_.kind != Token::kQuoted && tok_.kind != Token::kIdent) Fail("[" + name + ".]后缺少字段名");
      std::string field = tok_.text;
      Next();
      NodePtr n = Make(Node::Op::kField);
      // Writes the positions straight into the node, so evaluation uses indexes and never compares
      // names.
      scope_.resolveField(name, field, n->a, n->b);
      return n;
    }
    if (IsOp("(")) return ParseCall(name);
    if (EqNoCase(name, "Page")) return Make(Node::Op::kPage);
    if (EqNoCase(name, "TotalPages")) {
      // Passed on to the Expr by Run; TextTemplate uses it to decide whether the page count must
      // be known in advance.
      usesTotalPages_ = true;
      return Make(Node::Op::kTotalPages);
    }
    if (EqNoCase(name, "Date")) return Make(Node::Op::kDate);
    if (EqNoCase(name, "True")) return Literal(Value(true));
    if (EqNoCase(name, "False")) return Literal(Value(false));
    if (EqNoCase(name, "Null")) return Literal(Value());
    throw ExprError(msg::UnknownName(owner_, name));
  }

  NodePtr ParseCall(const std::string& name) {
    if (EqNoCase(name, "Var")) {
      Expect("(");
      // The name must be a literal and not a computed text. Whether such a variable exists is not
      // checked here; the context is asked at each evaluation.
      if (tok_.kind != Token::kString) Fail("Var的参数必须是带单引号的变量名");
      NodePtr n = Make(Node::Op::kVar);
      n->name = tok_.text;
      Next();
      Expect(")");
      return n;
    }
    bool isSum = EqNoCase(name, "SUM"), isCount = EqNoCase(name, "COUNT");
    if (isSum || isCount) {
      // The flag stays set while the arguments are parsed, so an aggregate deeper inside, as in
      // SUM(IIF(COUNT() > 1, 1, 0)), is refused too.
      if (inAggregate_) Fail("合计函数不能嵌套使用");
      inAggregate_ = true;
      std::vector<NodePtr> args = ParseArgs();
      inAggregate_ = false;
      // SUM needs one expression and COUNT none; each may add a band name. That allows one or two
      // arguments for SUM and none or one for COUNT.
      std::size_t fixed = isSum ? 1 : 0;
      if (args.size() < fixed || args.size() > fixed + 1) throw ExprError(msg::WrongArgCount(owner_, name));
      std::string band;
      if (args.size() == fixed + 1) {
        const Node& b = *args.back();
        if (b.op != Node::Op::kLiteral || !b.literal.isText()) Fail("合计函数的带区名必须是带单引号的文字");
        band = b.literal.text();
      }
      // The summed expression does not hang under the aggregate node. It goes to the scope, which
      // evaluates it for the rows it adds up, while the node keeps only the slot. For COUNT it is
      // null.
      std::shared_ptr<const Node> arg;
      if (isSum) arg = std::shared_ptr<const Node>(std::move(args[0]));
      NodePtr n = Make(Node::Op::kAggregate);
      n->a = scope_.addAggregate(isSum ? AggregateKind::kSum : AggregateKind::kCount, arg, band);
      n->name = name;
      return n;
    }
    bool isIif = EqNoCase(name, "IIF");
    // Looked up before the arguments are read, so an unknown function is reported ahead of any
    // error inside its parentheses.
    const FunctionDef* fn = isIif ? nullptr : scope_.function(name);
    if (!isIif && fn == nullptr) throw ExprError(msg::UnknownName(owner_, name));
    std::vector<NodePtr> args = ParseArgs();
    int count = static_cast<int>(args.size());
    // IIF has no FunctionDef, so its three arguments are checked apart and fn isn't touched.
    if (isIif ? count != 3 : (count < fn->minArgs || count > fn->maxArgs))
      throw ExprError(msg::WrongArgCount(owner_, name));
    NodePtr n = Make(isIif ? Node::Op::kIif : Node::Op::kCall, std::move(args));
    n->fn = fn;
    return n;
  }

  std::string_view src_;
  std::size_t pos_ = 0;
  Token tok_;
  CompileScope& scope_;
  const std::string& owner_;
  int depth_ = 0;
  bool inAggregate_ = false;
  bool usesTotalPages_ = false;
};

namespace {

// Null on either side gives null, even when the other side is a text. With a text on either side
// plus joins the display texts. Whole numbers and truth values stay integers, with true as 1,
// except in a division, so 7 / 2 is 3.5.
Value Arith(Node::Op op, const Value& l, const Value& r, const std::string& owner) {
  if (l.isNull() || r.isNull()) return Value();
  if (op == Node::Op::kAdd && (l.isText() || r.isText()))
    return Value(l.toDisplayText() + r.toDisplayText());
  bool ints = (l.kind() == Value::Kind::kInt || l.kind() == Value::Kind::kBool) &&
              (r.kind() == Value::Kind::kInt || r.kind() == Value::Kind::kBool) && op != Node::Op::kDiv;
  if (ints) {
    std::int64_t a = l.kind() == Value::Kind::kInt ? l.intValue() : (l.boolValue() ? 1 : 0);
    std::int64_t b = r.kind() == Value::Kind::kInt ? r.intValue() : (r.boolValue() ? 1 : 0);
    std::int64_t out = 0;
    // These compiler built-ins report overflow instead of running into undefined behaviour. A
    // result beyond 64 bits is computed again below as a double.
    bool overflow = op == Node::Op::kAdd ? __builtin_add_overflow(a, b, &out)
                  : op == Node::Op::kSub ? __builtin_sub_overflow(a, b, &out)
                                         : __builtin_mul_overflow(a, b, &out);
    if (!overflow) return Value(out);
  }
  double a = l.toNumber(), b = r.toNumber();
  switch (op) {
    case Node::Op::kAdd: return Value(a + b);
    case Node::Op::kSub: return Value(a - b);
    case Node::Op::kMul: return Value(a * b);
    default:
      if (b == 0) throw ExprError(msg::DivisionByZero(owner));
      return Value(a / b);
  }
}

// -1, 0 or 1; both sides not null.
int Compare(const Value& l, const Value& r) {
  double a = 0, b = 0;
  bool ln = l.tryNumber(a), rn = r.tryNumber(b);
  // A text facing a number is read as a number if it can be, so 10 compared with '9' gives 1; as
  // texts, "10" would sort before "9".
  if (ln && !rn && r.isText()) rn = morvex::TryStrToFloat(r.text(), b);
  if (rn && !ln && l.isText()) ln = morvex::TryStrToFloat(l.text(), a);
  if (ln && rn) return a < b ? -1 : a > b ? 1 : 0;
  // Byte order, which for UTF-8 is the order of the code points and not that of a dictionary.
  std::string x = l.toDisplayText(), y = r.toDisplayText();
  return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

// Evaluates the tree recursively. The owner serves only error messages such as the one for a
// division by zero.
Value EvalNode(const Node& n, EvalContext& ctx, const std::string& owner) {
  using Op = Node::Op;
  switch (n.op) {
    case Op::kLiteral: return n.literal;
    case Op::kField: return n.b < 0 ? Value() : ctx.field(n.a, n.b);
    case Op::kVar: return ctx.variable(n.name);
    case Op::kPage: return ctx.page();
    case Op::kTotalPages: return ctx.totalPages();
    case Op::kDate: return Value(DateText());
    case Op::kAggregate: return ctx.aggregate(n.a);
    case Op::kNeg: {
      Value v = EvalNode(*n.kids[0], ctx, owner);
      if (v.isNull()) return v;
      // The smallest 64-bit integer has no positive counterpart, so it is negated as a double.
      if (v.kind() == Value::Kind::kInt && v.intValue() != INT64_MIN) return Value(-v.intValue());
      return Value(-v.toNumber());
    }
    case Op::kNot: return Value(!EvalNode(*n.kids[0], ctx, owner).toBool());
    case Op::kAnd:
      // The right side is skipped when the left one decides, so "x <> 0 and 10 / x > 1" does not
      // divide by zero. The result is a truth value, not one of the operands.
      return Value(EvalNode(*n.kids[0], ctx, owner).toBool() && EvalNode(*n.kids[1], ctx, owner).toBool());
    case Op::kOr:
      return Value(EvalNode(*n.kids[0], ctx, owner).toBool() || EvalNode(*n.kids[1], ctx, owner).toBool());
    case Op::kIif:
      // Child 0 is the condition, 1 the value for true and 2 the value for false. Only the chosen
      // one is evaluated, so IIF(x = 0, 0, 10 / x) works for x = 0.
      return EvalNode(*n.kids[EvalNode(*n.kids[0], ctx, owner).toBool() ? 1 : 2], ctx, owner);
    case Op::kAdd: case Op::kSub: case Op::kMul: case Op::kDiv:
      // C++ leaves open which operand is evaluated first; if both fail, either error may be the
      // one reported.
      return Arith(n.op, EvalNode(*n.kids[0], ctx, owner), EvalNode(*n.kids[1], ctx, owner), owner);
    case Op::kEq: case Op::kNe: case Op::kLt: case Op::kGt: case Op::kLe: case Op::kGe: {
      Value l = EvalNode(*n.kids[0], ctx, owner), r = EvalNode(*n.kids[1], ctx, owner);
      // Null equals only null. The four ordering comparisons are false as soon as one side is
      // null, even <= between two nulls.
      if (l.isNull() || r.isNull()) {
        bool both = l.isNull() && r.isNull();
        return Value(n.op == Op::kEq ? both : n.op == Op::kNe ? !both : false);
      }
      int c = Compare(l, r);
      switch (n.op) {
        case Op::kEq: return Value(c == 0);
        case Op::kNe: return Value(c != 0);
        case Op::kLt: return Value(c < 0);
        case Op::kGt: return Value(c > 0);
        case Op::kLe: return Value(c <= 0);
        default: return Value(c >= 0);
      }
    }
    case Op::kCall: {
      std::vector<Value> args;
      args.reserve(n.kids.size());
      for (const NodePtr& k : n.kids) args.push_back(EvalNode(*k, ctx, owner));
      return n.fn->call(args);
    }
  }
  return Value();
}

Expr::Expr(Expr&&) noexcept = default;
Expr& Expr::operator=(Expr&&) noexcept = default;
Expr::~Expr() = default;

// The parser lives until the end of this statement, so its references to source and owner stay
// valid while it runs.
Expr Expr::Compile(std::string_view source, CompileScope& scope, const std::string& owner) {
  return Parser(source, scope, owner).Run();
}

Value Expr::eval(EvalContext& ctx) const {
  if (!root_) return Value();
  return EvalNode(*root_, ctx, owner_);
}

// Parentheses and a plus sign leave no node, so (TotalPages) counts as bare too.
bool Expr::isBareTotalPages() const { return root_ && root_->op == Node::Op::kTotalPages; }

// Collects plain characters in lit and closes that segment when an expression starts. The content
// "No. [Page] [[a]]" gives the literal "No. ", the expression Page and the literal " [a]". A
// single "]" outside an expression stands for itself.
TextTemplate TextTemplate::Compile(std::string_view content, bool literal, CompileScope& scope,
                                   const std::string& owner) {
  TextTemplate t;
  if (literal) {
    t.segments.push_back({std::string(content), Expr()});
    return t;
  }
  std::string lit;
  std::size_t i = 0;
  while (i < content.size()) {
    char c = content[i];
    if (c == '[' && i + 1 < content.size() && content[i + 1] == '[') {
      lit += '[';
      i += 2;
      continue;
    }
    if (c == ']' && i + 1 < content.size() && content[i + 1] == ']') {
      lit += ']';
      i += 2;
      continue;
    }
    if (c != '[') {
      lit += c;
      ++i;
      continue;
    }
    // An expression up to the first ']' outside quotes.
    std::size_t j = i + 1;
    // Holds the open quote character, or 0. A bracket inside quotes doesn't end the expression, as
    // in [Var('a]b')]; a doubled quote closes and reopens at once, so it needs no special case.
    char quote = 0;
    for (; j < content.size(); ++j) {
      char d = content[j];
      if (quote) {
        if (d == quote) quote = 0;
      } else if (d == '\'' || d == '"') {
        quote = d;
      } else if (d == ']') {
        break;
      }
    }
    if (j >= content.size()) throw ExprError(msg::Syntax(owner, "[没有对应的]"));
    // Cleared explicitly because a moved-from string may hold anything.
    if (!lit.empty()) t.segments.push_back({std::move(lit), Expr()}), lit.clear();
    Expr e = Expr::Compile(content.substr(i + 1, j - i - 1), scope, owner);
    if (e.usesTotalPages()) {
      t.usesTotalPages = true;
      // A bare [TotalPages] can be filled in once the pages are finished. Something like
      // [TotalPages + 1] needs the number itself while it is evaluated.
      if (!e.isBareTotalPages()) t.needsSecondPass = true;
    }
    t.segments.push_back({std::string(), std::move(e)});
    i = j + 1;
  }
  // Empty content still gets one empty segment, so the list is never empty and a constant text can
  // be read from segments[0].
  if (!lit.empty() || t.segments.empty()) t.segments.push_back({std::move(lit), Expr()});
  return t;
}

bool TextTemplate::isConstant() const {
  for (const Segment& s : segments)
    if (!s.expr.empty()) return false;
  return true;
}

// Takes the keyword in either case, then the name, then counts the parameters; whatever follows
// the closing parenthesis is ignored. The outputs count only when it returns true, since name is
// already set when a missing ")" is noticed.
bool ParseFunctionDeclaration(std::string_view d, std::string& name, int& params) {
  auto skip = [&](std::size_t& i) { while (i < d.size() && d[i] == ' ') ++i; };
  std::size_t i = 0;
  skip(i);
  if (d.size() < i + 8 || !EqNoCase(d.substr(i, 8), "function")) return false;
  i += 8;
  skip(i);
  std::size_t start = i;
  while (i < d.size() && IdentPart(d[i])) ++i;
  if (i == start) return false;
  name = std::string(d.substr(start, i - start));
  params = 0;
  skip(i);
  if (i < d.size() && d[i] == '(') {
    std::size_t close = d.find(')', i);
    if (close == std::string_view::npos) return false;
    std::string_view list = d.substr(i + 1, close - i - 1);
    // Each group "a, b: Type" separated by ";"; names separated by ",".
    std::size_t p = 0;
    while (p < list.size()) {
      std::size_t semi = list.find(';', p);
      std::string_view group = list.substr(p, semi == std::string_view::npos ? std::string_view::npos : semi - p);
      std::size_t colon = group.find(':');
      std::string_view names = group.substr(0, colon);
      // A group has one name more than it has commas: "a, b: Integer" counts 2. Blank groups add
      // nothing, so "()" gives 0.
      if (names.find_first_not_of(' ') != std::string_view::npos)
        params += 1 + static_cast<int>(std::count(names.begin(), names.end(), ','));
      if (semi == std::string_view::npos) break;
      p = semi + 1;
    }
  }
  return true;
}

namespace {

// Characters (code points) of a UTF-8 text.
std::vector<std::string_view> Chars(const std::string& s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // Keeps a character cut off at the end of the text from reaching past it.
    n = std::min(n, s.size() - i);
    out.push_back(std::string_view(s).substr(i, n));
    i += n;
  }
  return out;
}

// Rounds down, so 2.7 gives 2 and -0.5 gives -1. Values beyond a billion either way, or not
// finite, become 0, which keeps the cast defined and the sums in Copy far from overflow.
std::int64_t IntArg(const Value& v) {
  double d = v.toNumber();
  if (!std::isfinite(d) || d > 1e9 || d < -1e9) return 0;
  return static_cast<std::int64_t>(std::floor(d));
}

std::vector<FunctionDef> MakeBuiltins() {
  std::vector<FunctionDef> f;
  auto add = [&](const char* name, int minArgs, int maxArgs,
                 std::function<Value(const std::vector<Value>&)> call) {
    FunctionDef d;
    d.name = name;
    d.category = "内置函数";
    d.minArgs = minArgs;
    d.maxArgs = maxArgs;
    d.call = std::move(call);
    f.push_back(std::move(d));
  };
  // Takes the format first and the number second. Null and empty text give an empty text before
  // any conversion is tried.
  add("FormatFloat", 2, 2, [](const std::vector<Value>& a) {
    if (a[1].isNull()) return Value(std::string());
    if (a[1].isText() && a[1].text().empty()) return Value(std::string());
    return Value(FormatNumber(a[0].toDisplayText(), a[1].toNumber()));
  });
  add("Trim", 1, 1, [](const std::vector<Value>& a) {
    std::string s = a[0].toDisplayText();
    std::size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    // A text of blanks alone has no first character to keep; substr would throw with npos as its
    // start.
    return Value(b == std::string::npos ? std::string() : s.substr(b, e - b + 1));
  });
  // Counts characters, not bytes, from 1: Copy('abcdef', 2, 3) gives "bcd". A start below 1 is
  // taken as 1, and a count of zero or less gives an empty text.
  add("Copy", 3, 3, [](const std::vector<Value>& a) {
    std::string s = a[0].toDisplayText();
    std::vector<std::string_view> ch = Chars(s);
    std::int64_t start = std::max<std::int64_t>(IntArg(a[1]), 1) - 1, count = IntArg(a[2]);
    std::string out;
    for (std::int64_t i = start; i < static_cast<std::int64_t>(ch.size()) && i < start + count; ++i)
      out += ch[static_cast<std::size_t>(i)];
    return Value(out);
  });
  add("Length", 1, 1, [](const std::vector<Value>& a) {
    return Value(static_cast<std::int64_t>(Chars(a[0].toDisplayText()).size()));
  });
  // Searches by bytes, then counts the characters before the match to get a position from 1.
  // Pos('c', 'abc') is 3, and 0 means not found.
  add("Pos", 2, 2, [](const std::vector<Value>& a) {
    std::string sub = a[0].toDisplayText(), s = a[1].toDisplayText();
    if (sub.empty()) return Value(std::int64_t{0});
    std::size_t at = s.find(sub);
    if (at == std::string::npos) return Value(std::int64_t{0});
    return Value(static_cast<std::int64_t>(Chars(s.substr(0, at)).size() + 1));
  });
  add("UpperCase", 1, 1, [](const std::vector<Value>& a) {
    std::string s = a[0].toDisplayText();
    for (char& c : s) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return Value(s);
  });
  add("LowerCase", 1, 1, [](const std::vector<Value>& a) {
    std::string s = a[0].toDisplayText();
    for (char& c : s) c = Lower(c);
    return Value(s);
  });
  return f;
}

}  // namespace

const std::vector<FunctionDef>& BuiltinFunctions() {
  // Built on the first call and never changed, so the FunctionDef pointers kept in compiled trees
  // stay valid.
  static const std::vector<FunctionDef> builtins = MakeBuiltins();
  return builtins;
}

}  // namespace rpt
