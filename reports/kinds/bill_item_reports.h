// The bill-item reports of the four works tables (JZGC, JDGC, JSGC, CSXM): the bill
// data set "Dataset" with its two detail data sets "frxDatasetDeqf" (quota charges)
// and "frxDatasetDehl" (quota contents), shared by the whole bill family.
#pragma once

#include <span>
#include <string>

#include "reports/engine/report_data_set.h"
#include "reports/kinds/kind_fields.h"
#include "reports/runtime/ut_report.h"

namespace morvex {

class TFBFXDataItem;
class TFBFXDataList;
class TMXDataBase;

// The three data sets of a bill-family report.
struct BillDataSets {
  rpt::ReportDataSet& bill;  // "Dataset"
  rpt::ReportDataSet& deqf;  // "frxDatasetDeqf"
  rpt::ReportDataSet& dehl;  // "frxDatasetDehl"
};

namespace kinds {

// The field tables (and the record fields the works reports fill them from).
std::span<const FieldSpec> BillFields();  // 35 fields
std::span<const FieldSpec> DeqfFields();  // 9 fields
std::span<const FieldSpec> DehlFields();  // 13 fields

void CreateBillDataSet(rpt::ReportDataSet& ds);
void CreateDeqfDataSet(rpt::ReportDataSet& ds);
void CreateDehlDataSet(rpt::ReportDataSet& ds);

// Appends and posts one bill row filled from `item` ("UID" as GUID text, "名称" and
// "项目特征" whole, "材料费" from Machine and "机械费" from Material), with "类别"
// `category` and "ID" `id` (no value when null). The row is left current.
class BillRowWriter {
 public:
  explicit BillRowWriter(rpt::ReportDataSet& bill);
  void Append(const TFBFXDataItem& item, const rpt::Value& category, const rpt::Value& id);

 private:
  rpt::ReportDataSet& bill_;
  RowFiller filler_;
  int category_, id_;
};

// Appends the quota-content rows and then the quota-charge rows of `item`, each with
// "PID" `pid`.
class DetailRowWriter {
 public:
  DetailRowWriter(rpt::ReportDataSet& deqf, rpt::ReportDataSet& dehl);
  void Append(const TFBFXDataItem& item, int pid);

 private:
  rpt::ReportDataSet &deqf_, &dehl_;
  RowFiller deqfFiller_, dehlFiller_;
};

}  // namespace kinds

// The four works reports by their table key.
enum class WorksTable { kJZGC, kJDGC, kJSGC, kCSXM };

// FillData of TJZGCReport, TJDGCReport, TJSGCReport and TCSXMReport: defines the three
// data sets and fills the bill data set from the table; the details stay empty.
void FillWorksReport(TMXDataBase& project, WorksTable table, BillDataSets sets);

// The base of the bill family: the bill data set is the base's "Dataset"; the quota
// charges and quota contents are "frxDatasetDeqf" and "frxDatasetDehl". Not registered.
class TFBFXBaseReport : public TReportBase {
 public:
  TFBFXBaseReport();
  void FillData() override {}

  rpt::ReportDataSet ClientDataSetDeqf;
  rpt::ReportDataSet ClientDataSetDehl;

 protected:
  // Offers the quota charges to the templates ("frxDatasetDehl" is offered from the
  // start); the templates link the details to the bill rows by "PID" = "ID".
  void LinkBillDataSets();
  BillDataSets Sets() { return {ClientDataSet, ClientDataSetDeqf, ClientDataSetDehl}; }
};

// The works reports: JZGC, JDGC, JSGC and CSXM.
class TWorksReport : public TFBFXBaseReport {
 public:
  explicit TWorksReport(WorksTable table) : table_(table) {}
  void FillData() override;

 private:
  WorksTable table_;
};
class TJZGCReport : public TWorksReport {
 public:
  TJZGCReport() : TWorksReport(WorksTable::kJZGC) {}
};
class TJDGCReport : public TWorksReport {
 public:
  TJDGCReport() : TWorksReport(WorksTable::kJDGC) {}
};
class TJSGCReport : public TWorksReport {
 public:
  TJSGCReport() : TWorksReport(WorksTable::kJSGC) {}
};
class TCSXMReport : public TWorksReport {
 public:
  TCSXMReport() : TWorksReport(WorksTable::kCSXM) {}
};

}  // namespace morvex
