// The checks of the summary tables: the four total rows against their level-1 rows, and
// the measures total against one tenth of the building-works total ("Expression22").
#include <cmath>
#include <string>

#include "checks/builtin/ut_check_internal.h"
#include "checks/number_text.h"
#include "checks/u_Calculator.h"
#include "platform/text/number_format.h"

namespace morvex {
namespace {

// The total row coded `totalCode` (the last one) against the sum of every other row of
// level 1. The amounts are compared as money: a finding only when they differ once each
// is rounded to cents (a NaN makes none). One finding on the total row; nothing written.
void CheckSummaryTotal(TBuiltinCheck& check, TOOUnitDataList& list, std::string_view totalCode,
                       std::string_view key) {
  TOOUnitDataItem* totalRow = nullptr;
  int totalIndex = -1;
  double total = 0;
  double sum = 0;
  for (int i = 0; i < list.Count(); ++i) {
    TOOUnitDataItem* item = list.Items(i);
    const TOOUnitRecord& r = *item->Data();
    if (StoredBytes(r.Variable) == totalCode) {
      totalRow = item;
      totalIndex = i;
      total = r.Total;
    } else if (r.Level == 1) {
      sum += r.Total;
    }
  }
  if (totalRow == nullptr || std::isnan(total) || std::isnan(sum)) return;
  if (FormatFixed2(total) == FormatFixed2(sum)) return;
  check.Found(key, totalRow, totalIndex, NumberText(total), NumberText(sum));
}

// A variable's value text as a number, 0 when it is not one.
double VariableValue(const TVariable& variable) {
  double value = 0;
  return TryStrToFloat(variable.ValueText, value) ? value : 0;
}

}  // namespace

void TGCHZHJ::DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) {
  TCheckBase::DoCheck(data, progress);
  CheckSummaryTotal(*this, data.GCHZ(), "YSST_GCHZ_HJ", "GCHZ");
}

void TQTXMHJ::DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) {
  TCheckBase::DoCheck(data, progress);
  CheckSummaryTotal(*this, data.QTXM(), "YSST_QTXM_HH", "QTXM");
}

void TLXXMHJ::DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) {
  TCheckBase::DoCheck(data, progress);
  CheckSummaryTotal(*this, data.LXXM(), "YSST_LXGZ_HJ", "LXGZ");
}

void TJRGHJ::DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) {
  TCheckBase::DoCheck(data, progress);
  CheckSummaryTotal(*this, data.LXXM(), "YSST_JRG_HJ", "JRG");
}

// The measures total m against limit = 0.1 × the building-works total b, both from the
// variables the project-summary module published; nothing when either is missing. A
// finding only when m, rounded to cents, lies above the limit rounded the same way.
void TGCHZLSGCBJ::DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) {
  TCheckBase::DoCheck(data, progress);
  if (CalculatorManager == nullptr) return;
  const TVariable* measures = CalculatorManager->FindVariable("GCHZ.LSBFHJ");
  const TVariable* building = CalculatorManager->FindVariable("GCHZ.JZBFHJ");
  if (measures == nullptr || building == nullptr) return;
  const double m = VariableValue(*measures);
  const long double limit = 0.1L * VariableValue(*building);
  if (!(RoundedToCents(m) > RoundedToCents(static_cast<double>(limit)))) return;
  FoundItem("GCHZ", building->RowUID, building->DataItem, NumberText(m), NumberText(limit));
}

}  // namespace morvex
