// The fill matrix of the materials reports.
#include "reports/kinds/materials_reports.h"

#include "data/mx_database.h"

namespace morvex {
namespace kinds {
namespace {

// Fills the materials reports, which all share this one set of columns. A second table for each
// kind of row says which columns are copied and from which record field; the others stay empty.
// FillMaterialsReport creates the columns, picks lists and tables by report kind, and lets
// AppendRows copy the rows. Blank rows are added when the list tested is empty.
const FieldSpec kFields[] = {
    Uid(),         FlagLock(),      Text("序号"),     Text("编码"),     Text("材料名称"),
    Text("型号规格"), Text("计量单位"),  Float("数量"),    Float("单价"),    Float("限价"),
    Float("材料补差"), Text("特材"),     Text("备注"),     Float("供应单价"), Float("预算价"),
    Text("供应条件"), Text("人材机类别"), Bool("IsZBCL"), Bool("IsPSCLORSB"),
};

// The fields every class fills.
#define MORVEX_RCJ_COMMON                                                              \
  Uid(), FlagLock(), Text("序号", "OrdCode"), Text("编码", "Code"), Text("材料名称", "Name"), \
      Text("型号规格", "Spe"), Text("计量单位", "Unit"), Float("数量", "Quantity"), Text("备注", "Remark")

// The only table that fills "IsZBCL" and "IsPSCLORSB"; in the other reports both stay empty.
const FieldSpec kMainMaterials[] = {
    MORVEX_RCJ_COMMON,           Float("单价", "Price"), Float("限价", "LimitedPrice"),
    Float("材料补差", "MaterialsBC"), Text("特材", "TC"),    Bool("IsZBCL", "ZBCL"),
    Bool("IsPSCLORSB", "PSCL"),
};
// The only table that fills "人材机类别".
const FieldSpec kSummary[] = {
    MORVEX_RCJ_COMMON,           Float("单价", "Price"), Float("限价", "LimitedPrice"),
    Float("材料补差", "MaterialsBC"), Text("特材", "TC"),    Text("人材机类别", "ResourceType"),
};
// Prices go to "供应单价" and "预算价" here, so "单价" and "限价" stay empty.
const FieldSpec kOwnerMaterials[] = {
    MORVEX_RCJ_COMMON,           Text("特材", "TC"), Float("供应单价", "SupplyPrice"),
    Float("预算价", "YSPrice"), Text("供应条件", "SupplyCondition"),
};
const FieldSpec kOwnerMachinery[] = {
    MORVEX_RCJ_COMMON, Float("单价", "Price"), Float("限价", "LimitedPrice"),
};
// The machinery rows of the combined report: "供应单价" and "预算价" both carry Price.
const FieldSpec kSuppliedMachinery[] = {
    MORVEX_RCJ_COMMON,        Text("特材", "TC"), Float("供应单价", "Price"),
    Float("预算价", "Price"), Text("供应条件", "SupplyCondition"),
};
#undef MORVEX_RCJ_COMMON

}  // namespace

// The span refers to a constant with static storage, so callers may keep it.
std::span<const FieldSpec> MaterialsFields() { return kFields; }
void CreateMaterialsFields(rpt::ReportDataSet& ds) { DefineFields(ds, kFields); }

}  // namespace kinds

namespace {

// Appends the rows of `list` filled by `table`; with `markedOnly` only rows whose
// ResourceMark is set.
void AppendRows(rpt::ReportDataSet& ds, TRCJUnitDataList& list,
                std::span<const kinds::FieldSpec> table, bool markedOnly = false) {
  // Columns are resolved by name, so a row table may list them in another order than kFields, as
  // these do with "备注" before "特材". Each name must still exist in kFields, or the filler's
  // constructor throws.
  const kinds::RowFiller filler(ds, kTRCJUnitRecordLayout, table);
  for (int i = 0; i < list.Count(); ++i) {
    const TRCJUnitDataItem& item = *list.Items(i);
    // Skipped before append, so an unmarked row leaves no empty row behind.
    if (markedOnly && !item.Data()->ResourceMark.Get()) continue;
    ds.append();
    filler.Fill(ds, item);
    ds.post();
  }
}

constexpr int kBlankRows = 21;

}  // namespace

void FillMaterialsReport(TMXDataBase& project, MaterialsReport kind, rpt::ReportDataSet& ds) {
  using namespace kinds;
  // Must come first, because AppendRows resolves its columns against these fields.
  CreateMaterialsFields(ds);
  switch (kind) {
    case MaterialsReport::kMainMaterials:
      AppendRows(ds, project.ZYCL(), kMainMaterials);
      if (project.ZYCL().Count() == 0) AppendBlankRows(ds, kBlankRows);
      break;
    case MaterialsReport::kSummary:
      AppendRows(ds, project.CJHZ(), kSummary, true);
      // The test counts all CJHZ rows, marked or not: a list with only unmarked rows gives no rows
      // and no blank ones. The blank rows carry "电" in "特材".
      if (project.CJHZ().Count() == 0) AppendBlankRows(ds, kBlankRows, {{"特材", rpt::Value("电")}});
      break;
    case MaterialsReport::kOwnerMaterials:
      AppendRows(ds, project.JGCL(), kOwnerMaterials);
      if (project.JGCL().Count() == 0) AppendBlankRows(ds, kBlankRows);
      break;
    case MaterialsReport::kOwnerMachinery:
      AppendRows(ds, project.JGJX(), kOwnerMachinery);
      if (project.JGJX().Count() == 0) AppendBlankRows(ds, kBlankRows);
      break;
    case MaterialsReport::kOwnerSupplied:
      AppendRows(ds, project.JGCL(), kOwnerMaterials);
      // The machinery follows the materials in the same data set. It uses kSuppliedMachinery
      // rather than kOwnerMachinery so that its price lands in the columns the material rows use.
      AppendRows(ds, project.JGJX(), kSuppliedMachinery);
      if (project.JGCL().Count() == 0) AppendBlankRows(ds, kBlankRows);
      break;
  }
}

void TRCJBaseReport::FillData() { FillMaterialsReport(*FData, kind_, ClientDataSet); }

}  // namespace morvex
