// The expression check: a rule "left = right" over calculation variables; a difference
// above 0.5 is a finding on the left side's row, which gets the right side's value.
#pragma once

#include "checks/u_Calculator.h"
#include "checks/u_CheckBase.h"

namespace morvex {

class TExpression : public TCheckBase {
 public:
  using TCheckBase::TCheckBase;

  // Evaluates both sides of the rule's Expression. A side that does not parse wholly
  // raises "检查" + Description + "[]出错！" (the log names the expression); a rule
  // without "=" compares 0 with 0.
  void DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) override;

  // Writes `value` into the total field of the row behind `variable`, for the keys
  // that stand for a stored total (G.JAHJ, G.SBHJ, every GCHZ key, QTXM.HJ,
  // QTXM.AQSGFHJ, QTXM.BXFHJ, LXGZ.HJ, LXGZ.RG, LXGZ.CL, LXGZ.JX); nothing otherwise.
  static void WriteBackValue(const TVariable& variable, double value);
};

// Registers "Expression1" to "Expression100" as expression checks.
void RegisterExpressionChecks(TCheckFactory& factory);

}  // namespace morvex
