// The joined evaluation-item list JOINPSQD (the bill rows of JZGC, JDGC and JSGC under
// a heading row each) and the special summary GCHZ_SPECIAL (the kind-2 rows of JZGC).
#pragma once

#include "reports/kinds/bill_item_reports.h"

namespace morvex {

// FillData of TJOINPSQDItemsReport: only the bill data set is created.
void FillJoinedItemsReport(TMXDataBase& project, rpt::ReportDataSet& bill);

// FillData of TGCHZ_SpecialReport: three data sets, details empty.
void FillSpecialSummaryReport(TMXDataBase& project, BillDataSets sets);

class TJOINPSQDItemsReport : public TFBFXBaseReport {
 public:
  void FillData() override;
};
class TGCHZ_SpecialReport : public TFBFXBaseReport {
 public:
  void FillData() override;
};

}  // namespace morvex
