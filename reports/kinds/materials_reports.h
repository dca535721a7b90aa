// The materials reports over the four resource tables (ZYCL, CJHZ, JGCL, JGJX): one
// field list of 19 fields for the family, a fill matrix per class.
#pragma once

#include <span>

#include "reports/engine/report_data_set.h"
#include "reports/kinds/kind_fields.h"
#include "reports/runtime/ut_report.h"

namespace morvex {

class TMXDataBase;

enum class MaterialsReport {
  kMainMaterials,    // TZYCLReport: RCJ_ZYCL and ZYCLHZ
  kSummary,          // TCJHZReport: RCJ_CJHZ, marked rows only
  kOwnerMaterials,   // TJGCLReport: RCJ_JGCL
  kOwnerMachinery,   // TJGJXReport: RCJ_JGJX
  kOwnerSupplied,    // TJGCLANDJGJX: ZBCLHZ, JGCL then JGJX
};

namespace kinds {
std::span<const FieldSpec> MaterialsFields();  // the 19 fields of the family
void CreateMaterialsFields(rpt::ReportDataSet& ds);
}  // namespace kinds

// FillData of the five materials classes.
void FillMaterialsReport(TMXDataBase& project, MaterialsReport kind, rpt::ReportDataSet& ds);

// The materials classes; TZYCLReport serves RCJ_ZYCL and ZYCLHZ.
class TRCJBaseReport : public TReportBase {
 public:
  explicit TRCJBaseReport(MaterialsReport kind) : kind_(kind) {}
  void FillData() override;

 private:
  MaterialsReport kind_;
};
class TZYCLReport : public TRCJBaseReport {
 public:
  TZYCLReport() : TRCJBaseReport(MaterialsReport::kMainMaterials) {}
};
class TCJHZReport : public TRCJBaseReport {
 public:
  TCJHZReport() : TRCJBaseReport(MaterialsReport::kSummary) {}
};
class TJGCLReport : public TRCJBaseReport {
 public:
  TJGCLReport() : TRCJBaseReport(MaterialsReport::kOwnerMaterials) {}
};
class TJGJXReport : public TRCJBaseReport {
 public:
  TJGJXReport() : TRCJBaseReport(MaterialsReport::kOwnerMachinery) {}
};
class TJGCLANDJGJX : public TRCJBaseReport {
 public:
  TJGCLANDJGJX() : TRCJBaseReport(MaterialsReport::kOwnerSupplied) {}
};

}  // namespace morvex
