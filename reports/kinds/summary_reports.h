// The summary reports over the tables of one record layout: the project summary
// GCHZ, the other items QTXM and the sundry items LXXM (padded per section).
#pragma once

#include <span>

#include "reports/engine/report_data_set.h"
#include "reports/kinds/kind_fields.h"
#include "reports/runtime/ut_report.h"

namespace morvex {

class TMXDataBase;

enum class SummaryReport { kProjectSummary, kOtherItems, kSundryItems };

namespace kinds {
std::span<const FieldSpec> SummaryFields();  // the 12 fields of the family
// The section padding of the sundry items, on the filled data set.
void PadSundrySections(rpt::ReportDataSet& ds);
}  // namespace kinds

// FillData of TGCHZReport, TQTXMReport and TLXXMReport.
void FillSummaryReport(TMXDataBase& project, SummaryReport kind, rpt::ReportDataSet& ds);

class TOOUnitBaseReport : public TReportBase {
 public:
  explicit TOOUnitBaseReport(SummaryReport kind) : kind_(kind) {}
  void FillData() override;

 private:
  SummaryReport kind_;
};
class TGCHZReport : public TOOUnitBaseReport {
 public:
  TGCHZReport() : TOOUnitBaseReport(SummaryReport::kProjectSummary) {}
};
class TQTXMReport : public TOOUnitBaseReport {
 public:
  TQTXMReport() : TOOUnitBaseReport(SummaryReport::kOtherItems) {}
};
class TLXXMReport : public TOOUnitBaseReport {
 public:
  TLXXMReport() : TOOUnitBaseReport(SummaryReport::kSundryItems) {}
};

}  // namespace morvex
