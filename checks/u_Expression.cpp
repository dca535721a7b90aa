// The expression check and its write-back of corrected totals.
#include "checks/u_Expression.h"

#include <cmath>

#include "checks/check_copy.h"
#include "checks/check_text.h"
#include "checks/number_text.h"
#include "checks/u_ExpressionParser.h"
#include "data/uMXData.h"
#include "platform/error.h"
#include "platform/text/number_format.h"

namespace morvex {

// Checks a rule "left = right" by evaluating each side with its own parser and recording a finding
// when the values differ by more than 0.5. The finding names the row of the first known variable
// on the left, or on the right when the left has none. Only a row from the left side is corrected,
// through WriteBackValue, which picks the stored field by the variable's group and key. The
// parsers read the variables from the calculation manager, so these must be calculated beforehand.
void TExpression::DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) {
  TCheckBase::DoCheck(data, progress);
  const std::string& expression = ConfigItem().Expression;
  GuardedWalk("", [&] {
    // Only the first "=" splits the rule. A second one stays in the right side, which then does
    // not parse wholly, so "1=2=3" raises the error below.
    const std::size_t equals = expression.find('=');
    const bool hasEquals = equals != std::string::npos;
    const std::string left = hasEquals ? expression.substr(0, equals) : std::string();
    const std::string right = hasEquals ? expression.substr(equals + 1) : std::string();

    TVariable finding;
    TExpressionParser leftParser;
    leftParser.EvaluateExpression(left);
    const double leftValue = leftParser.GetValue();
    finding.CopyFrom(leftParser.FirstVariable());
    // Noted before the right side may fill the finding, so that a row found only there is reported
    // but never overwritten.
    const bool fromLeft = !finding.Group.empty();

    TExpressionParser rightParser;
    rightParser.EvaluateExpression(right);
    const double rightValue = rightParser.GetValue();
    if (finding.Group.empty()) finding.CopyFrom(rightParser.FirstVariable());

    // Without "=" both sides are blank and therefore not well-formed, so the test applies only to
    // rules that have one.
    if (hasEquals && (!leftParser.IsWellFormed() || !rightParser.IsWellFormed()))
      throw Error("表达式[" + expression + "]无法解析");

    if (std::fabs(leftValue - rightValue) > 0.5) {
      AddCheckResult(finding.Group, finding.RowUID, finding.DataItem, NumberText(leftValue),
                     NumberText(rightValue));
      if (fromLeft) WriteBackValue(finding, rightValue);
    }
  });
}

void TExpression::WriteBackValue(const TVariable& variable, double value) {
  if (variable.Group.empty() || variable.Key.empty() || variable.DataItem == nullptr) return;
  const std::string group = TrimControl(variable.Group);
  const std::string key = TrimControl(variable.Key);
  if (group == "JZBF" || group == "JDBF" || group == "JSBF" || group == "LSBF") {
    auto* bill = dynamic_cast<TFBFXDataItem*>(variable.DataItem);
    if (bill == nullptr) return;
    if (key == group + ".JAHJ") WriteCheckCopyValue(bill->Data()->Total, value);
    if (key == group + ".SBHJ") WriteCheckCopyValue(bill->Data()->EquipmentTotal, value);
    return;
  }
  const bool written = group == "GCHZ" ||
                       (group == "QTXM" && (key == "QTXM.HJ" || key == "QTXM.AQSGFHJ" ||
                                            key == "QTXM.BXFHJ")) ||
                       (group == "LXGZ" && (key == "LXGZ.HJ" || key == "LXGZ.RG" ||
                                            key == "LXGZ.CL" || key == "LXGZ.JX"));
  if (!written) return;
  auto* row = dynamic_cast<TOOUnitDataItem*>(variable.DataItem);
  // The key only decided whether to write; the target is the same Total field for all these
  // groups.
  if (row != nullptr) WriteCheckCopyValue(row->Data()->Total, value);
}

void RegisterExpressionChecks(TCheckFactory& factory) {
  for (int i = 1; i <= 100; ++i)
    factory.RegisterCheck<TExpression>("Expression" + FormatGeneral(static_cast<double>(i)));
}

}  // namespace morvex
