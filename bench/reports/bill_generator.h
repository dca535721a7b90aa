// Benchmark input: a bill table of one-line rows that fills a given number of A4
// pages, as a template and a data set.
#pragma once

#include <string>

#include "reports/engine/report_data_set.h"

namespace rpt::bench {

// Rows per page of the generated template.
inline constexpr int kRowsPerPage = 40;

// The template: a repeated header of the 8 columns, one master band of framed
// one-line cells, and the page footer "第N页 共M页".
std::string BillTemplate();

// The column captions and their widths in mm.
struct Column {
  const char* caption;
  double width;
};
inline constexpr Column kColumns[] = {{"序号", 12},   {"项目编码", 28}, {"名称", 40}, {"项目特征", 42},
                                      {"单位", 12},   {"工程量", 18},   {"单价", 18}, {"合价", 20}};
inline constexpr double kRowHeight = 6.5;   // mm
inline constexpr double kHeaderHeight = 8;  // mm
inline constexpr double kFooterHeight = 8;  // mm

// Fills `ds` with the 8 fields and pages × kRowsPerPage rows.
void FillBill(ReportDataSet& ds, int pages);

// The texts of one row's cells, as the template shows them.
void RowTexts(const ReportDataSet& ds, int row, std::string (&out)[8]);

}  // namespace rpt::bench
