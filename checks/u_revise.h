// Repair of findings: the recalculated fields of the rows found are copied from the
// check copy into the open project.
#pragma once

#include <string>

#include "checks/u_Check_Intf.h"

namespace morvex {

class TDataItem;

class Trevise {
 public:
  // Applies every finding of `findings` in list order, reporting (0, n, "检查初始化...")
  // and (i, n, "正在修正" + CheckType); returns true. Does nothing more when `dest` or
  // `source` is null.
  static bool Revise(TMXDataBase* dest, TMXDataBase* source, const TCheckProgressEvent& progress,
                     const TCheckResults& findings);
  // Copies the recalculated fields from `sourceRow` to `destRow`: bill items Rate,
  // Total, EquipmentRate, EquipmentTotal, Measures, Overhead, Profit, Taxes and
  // RatePrivilege; summary rows Total. Rows of other or different classes: nothing.
  static void CopyRow(TDataItem* destRow, TDataItem* sourceRow);
};

}  // namespace morvex
