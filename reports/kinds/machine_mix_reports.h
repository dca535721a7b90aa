// The machine-shift report JXTB and the mix-ratio report PHB, each with its price data
// set "frxDatasetPrice" of the table's materials.
#pragma once

#include "reports/engine/report_data_set.h"
#include "reports/runtime/ut_report.h"

namespace morvex {

class TMXDataBase;

// FillData of TConstructReport: "Dataset" from JXTB, "frxDatasetPrice" from JXTBCL.
void FillMachineShiftReport(TMXDataBase& project, rpt::ReportDataSet& main,
                            rpt::ReportDataSet& price);
// FillData of TPHBReport: "Dataset" from PHB, "frxDatasetPrice" from PHBCL.
void FillMixRatioReport(TMXDataBase& project, rpt::ReportDataSet& main, rpt::ReportDataSet& price);

// The base of JXTB and PHB: a price data set "frxDatasetPrice" beside "Dataset".
class TOthersReport : public TReportBase {
 public:
  void FillData() override {}
  rpt::ReportDataSet ClientDataSetPrice;

 protected:
  // Binds both pairs again before each fill.
  void BindDataSets();
};
class TConstructReport : public TOthersReport {
 public:
  void FillData() override;
};
class TPHBReport : public TOthersReport {
 public:
  void FillData() override;
};

}  // namespace morvex
