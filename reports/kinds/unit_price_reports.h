// The basic unit-price reports: wind, water and electricity (FDJ, SDJ, DDJ, one layout),
// sand and gravel prices (SSL) and processes (SSLGX).
#pragma once

#include "reports/engine/report_data_set.h"
#include "reports/runtime/ut_report.h"

namespace morvex {

class TMXDataBase;

enum class UnitPriceReport { kWind, kWater, kElectricity, kSandGravel, kSandGravelProcess };

// FillData of TFDReport, TSDReport, TDDReport, TSSLReport and TSSLGXReport.
void FillUnitPriceReport(TMXDataBase& project, UnitPriceReport kind, rpt::ReportDataSet& ds);

// The unit-price classes (TFSDReport is the base of the three of one layout).
class TUnitPriceReport : public TReportBase {
 public:
  explicit TUnitPriceReport(UnitPriceReport kind) : kind_(kind) {}
  void FillData() override;

 private:
  UnitPriceReport kind_;
};
class TFSDReport : public TUnitPriceReport {
 public:
  using TUnitPriceReport::TUnitPriceReport;
};
class TFDReport : public TFSDReport {
 public:
  TFDReport() : TFSDReport(UnitPriceReport::kWind) {}
};
class TSDReport : public TFSDReport {
 public:
  TSDReport() : TFSDReport(UnitPriceReport::kWater) {}
};
class TDDReport : public TFSDReport {
 public:
  TDDReport() : TFSDReport(UnitPriceReport::kElectricity) {}
};
class TSSLReport : public TUnitPriceReport {
 public:
  TSSLReport() : TUnitPriceReport(UnitPriceReport::kSandGravel) {}
};
class TSSLGXReport : public TUnitPriceReport {
 public:
  TSSLGXReport() : TUnitPriceReport(UnitPriceReport::kSandGravelProcess) {}
};

}  // namespace morvex
