// One value of the report engine: a data-set field, a variable or an expression result.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace rpt {

// A null, a UTF-8 text, a whole number, a floating-point number or a flag.
class Value {
 public:
  enum class Kind { kNull, kText, kInt, kFloat, kBool };

  Value() = default;
  Value(std::string text) : v_(std::move(text)) {}
  Value(const char* text) : v_(std::string(text)) {}
  Value(std::int64_t number) : v_(number) {}
  Value(int number) : v_(static_cast<std::int64_t>(number)) {}
  Value(double number) : v_(number) {}
  Value(bool flag) : v_(flag) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNull() const { return kind() == Kind::kNull; }
  bool isNumber() const { return kind() == Kind::kInt || kind() == Kind::kFloat; }
  bool isText() const { return kind() == Kind::kText; }

  const std::string& text() const { return std::get<std::string>(v_); }
  std::int64_t intValue() const { return std::get<std::int64_t>(v_); }
  double floatValue() const { return std::get<double>(v_); }
  bool boolValue() const { return std::get<bool>(v_); }

  // The number of a number or a flag (1/0). Nothing for other kinds.
  bool tryNumber(double& out) const;

  // The display text: a text as it is, a whole number in decimal, a float in the
  // general 15-digit form, a flag as "True"/"False", null as "".
  std::string toDisplayText() const;

  // The number of the value: numbers as they are, flags 1/0, a text read as a decimal
  // number (blanks around allowed). Throws ExprError with the conversion message for a
  // text that is not a number; null gives 0.
  double toNumber() const;

  // Truth of a condition: a flag as it is, a number not 0, a text "True"/"1" (any
  // case), null false.
  bool toBool() const;

  // Same kind and same content (1 and 1.0 differ; used by model comparisons).
  bool operator==(const Value& other) const { return v_ == other.v_; }

 private:
  std::variant<std::monostate, std::string, std::int64_t, double, bool> v_;
};

}  // namespace rpt
