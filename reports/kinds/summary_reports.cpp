// GCHZ, QTXM and LXXM.
#include "reports/kinds/summary_reports.h"

#include "data/mx_database.h"

namespace morvex {
namespace kinds {
namespace {

// Fills one data set from one of three project lists that share a record layout, then adds blank
// rows. FillSummaryReport defines the same 12 fields for each kind, copies every record through
// the kind's own field table, and pads last, because the padding looks at the finished rows.
// PadSundrySections and its helpers work through the data set's cursor, so the order of their
// moves matters.
const FieldSpec kFields[] = {
    Uid(),          FlagLock(),     Text("序号"),   Text("项目名称"), Text("单位"),     Text("备注"),
    Float("合计"),  Text("引用号"), Text("数量"),   Float("单价"),    Text("型号规格"), Int("Level"),
};

#define MORVEX_OOUNIT_COMMON                                                                   \
  Uid(), FlagLock(), Text("序号", "OrdCode"), Text("项目名称", "Name"), Text("单位", "Unit"),  \
      Text("备注", "Remark"), Float("合计", "Total"), Text("引用号", "Variable"), Int("Level", "Level")

const FieldSpec kProjectSummary[] = {MORVEX_OOUNIT_COMMON, Text("型号规格", "Spe")};
const FieldSpec kOtherItems[] = {MORVEX_OOUNIT_COMMON, Text("数量", "Quantity"), Float("单价", "Price")};
const FieldSpec kSundryItems[] = {MORVEX_OOUNIT_COMMON, Text("数量", "Quantity"), Float("单价", "Price"),
                                  Text("型号规格", "Spe")};
#undef MORVEX_OOUNIT_COMMON

// Moves to the first row whose "项目名称" is exactly `name`; false when none.
bool LocateName(rpt::ReportDataSet& ds, const char* name) {
  return ds.locate("项目名称", rpt::Value(name));
}

// Moves to the row after the current one; stays on the last row.
void NextRow(rpt::ReportDataSet& ds) {
  // recNo counts from 0: with 3 rows, row 2 gives 3 < 3, which is false, and the cursor stays.
  if (ds.recNo() + 1 < ds.recordCount()) ds.next();
}

// Inserts at the cursor, so the caller first moves to the row where the gap belongs.
void InsertBlankRows(rpt::ReportDataSet& ds, int count) {
  for (int i = 0; i < count; ++i) {
    ds.insert();
    ds.post();
  }
}

}  // namespace

std::span<const FieldSpec> SummaryFields() { return kFields; }

void PadSundrySections(rpt::ReportDataSet& ds) {
  struct Step {
    const char* opening;
    const char* nextReference;
  };
  // Each step pairs a section's opening row with the reference of the row that opens the next
  // section. Finding that reference directly below the opening means the section has no rows of
  // its own.
  for (const Step& s : {Step{"人工", "YSST_LXGZ_CL"}, Step{"材料", "YSST_LXGZ_JX"}}) {
    ds.first();
    if (!LocateName(ds, s.opening)) continue;
    NextRow(ds);
    const rpt::Value ref = ds.value("引用号");
    // The type is tested first, so a value that is not text counts as no match.
    if (ref.isText() && ref.text() == s.nextReference) InsertBlankRows(ds, 2);
  }
  ds.first();
  // No section follows this one, so being the last row is what shows that it is empty.
  if (LocateName(ds, "机械") && ds.recNo() == ds.recordCount() - 1) AppendBlankRows(ds, 2);
}

}  // namespace kinds

void FillSummaryReport(TMXDataBase& project, SummaryReport kind, rpt::ReportDataSet& ds) {
  using namespace kinds;
  // All 12 fields are defined even where the kind's table fills fewer: GCHZ has no source for 数量
  // and 单价.
  DefineFields(ds, kFields);
  struct Spec {
    TOOUnitDataList& list;
    std::span<const FieldSpec> table;
  };
  const Spec spec = kind == SummaryReport::kProjectSummary ? Spec{project.GCHZ(), kProjectSummary}
                    : kind == SummaryReport::kOtherItems   ? Spec{project.QTXM(), kOtherItems}
                                                           : Spec{project.LXXM(), kSundryItems};
  const RowFiller filler(ds, kTOOUnitRecordLayout, spec.table);
  for (int i = 0; i < spec.list.Count(); ++i) {
    ds.append();
    filler.Fill(ds, *spec.list.Items(i));
    ds.post();
  }
  // The 21 blank rows are for the other two kinds; an empty LXXM has no section openings and gets
  // no padding.
  if (kind == SummaryReport::kSundryItems) {
    PadSundrySections(ds);
  } else if (spec.list.Count() == 0) {
    AppendBlankRows(ds, 21);
  }
}

void TOOUnitBaseReport::FillData() { FillSummaryReport(*FData, kind_, ClientDataSet); }

}  // namespace morvex
