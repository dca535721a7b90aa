// FDJ, SDJ, DDJ, SSL and SSLGX: every row copied, 21 blank rows for an empty table.
#include "reports/kinds/unit_price_reports.h"

#include "data/mx_database.h"
#include "reports/kinds/kind_fields.h"

namespace morvex {
namespace {

using namespace kinds;

// "序号" comes from Code: these layouts have no serial field.
const FieldSpec kFsd[] = {
    Uid(), FlagLock(), Text("序号", "Code"), Text("名称", "Name"), Text("单位", "Unit"),
    Text("计算公式", "Fomulas"), Float("合计", "Total"), Text("备注", "Remark"),
};
const FieldSpec kSsl[] = {
    Uid(), FlagLock(), Text("序号", "Code"), Text("名称", "Name"), Text("单位", "Unit"),
    Text("计算公式", "Fomulas"), Float("单价", "Price"), Float("系数", "Ratio"), Float("合计", "Total"),
    Text("备注", "Remark"),
};
// Here Fomulas goes to 单价组成, where the two tables above send it to 计算公式.
const FieldSpec kSslgx[] = {
    Uid(), FlagLock(), Text("序号", "Code"), Text("名称", "Name"), Text("单价组成", "Fomulas"),
    Float("单价", "Price"),
};

// Appends one row per record, in list order. The layout must be that of the list's records and the
// table must name fields of that layout, as the pairs in FillUnitPriceReport do.
void CopyRows(rpt::ReportDataSet& ds, TDataList& list, const RecordLayout& layout,
              std::span<const FieldSpec> table) {
  // One table both defines the columns and drives the filler, so a new column takes a single
  // entry.
  DefineFields(ds, table);
  const RowFiller filler(ds, layout, table);
  for (int i = 0; i < list.Count(); ++i) {
    ds.append();
    filler.Fill(ds, *list.Items(i));
    ds.post();
  }
  // One record gives a single row, while no record gives 21 blank ones.
  if (list.Count() == 0) AppendBlankRows(ds, 21);
}

}  // namespace

void FillUnitPriceReport(TMXDataBase& project, UnitPriceReport kind, rpt::ReportDataSet& ds) {
  // There is no default case, so that a compiler can warn when a new kind is left out.
  switch (kind) {
    // Wind, water and electricity share layout and table and differ only in the list they read.
    case UnitPriceReport::kWind: return CopyRows(ds, project.FDJ(), kTFSDRecordLayout, kFsd);
    case UnitPriceReport::kWater: return CopyRows(ds, project.SDJ(), kTFSDRecordLayout, kFsd);
    case UnitPriceReport::kElectricity: return CopyRows(ds, project.DDJ(), kTFSDRecordLayout, kFsd);
    case UnitPriceReport::kSandGravel: return CopyRows(ds, project.SSL(), kTSSLRecordLayout, kSsl);
    case UnitPriceReport::kSandGravelProcess:
      return CopyRows(ds, project.SSLGX(), kTSSLGXRecordLayout, kSslgx);
  }
}

void TUnitPriceReport::FillData() { FillUnitPriceReport(*FData, kind_, ClientDataSet); }

}  // namespace morvex
