// Conversions of the engine's values.
#include "reports/engine/value.h"

#include "platform/text/number_format.h"
#include "reports/engine/errors.h"

namespace rpt {

// Turns a value into a number, a display text or a truth value by switching on its kind, which is
// the index of the variant's current alternative, so the Kind list and the variant's types must
// keep the same order. toNumber builds on tryNumber and deals itself with null and text.
bool Value::tryNumber(double& out) const {
  switch (kind()) {
    case Kind::kInt: out = static_cast<double>(intValue()); return true;
    case Kind::kFloat: out = floatValue(); return true;
    case Kind::kBool: out = boolValue() ? 1.0 : 0.0; return true;
    default: return false;
  }
}

std::string Value::toDisplayText() const {
  switch (kind()) {
    case Kind::kNull: return {};
    case Kind::kText: return text();
    case Kind::kInt: return morvex::FormatGeneral(static_cast<double>(intValue()));
    case Kind::kFloat: return morvex::FormatGeneral(floatValue());
    case Kind::kBool: return boolValue() ? "True" : "False";
  }
  return {};
}

double Value::toNumber() const {
  double out = 0;
  if (tryNumber(out)) return out;
  if (isNull()) return 0;
  // Only a text can get here, so text() cannot throw.
  if (!morvex::TryStrToFloat(text(), out)) throw ExprError(msg::NotANumber(text()));
  return out;
}

bool Value::toBool() const {
  switch (kind()) {
    case Kind::kNull: return false;
    case Kind::kBool: return boolValue();
    case Kind::kInt: return intValue() != 0;
    case Kind::kFloat: return floatValue() != 0;
    case Kind::kText: {
      std::string t;
      // Lowers ASCII letters only and trims nothing, so "TRUE" is true, but " true" and "2" are
      // false.
      for (char c : text()) t += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      return t == "true" || t == "1";
    }
  }
  return false;
}

}  // namespace rpt
