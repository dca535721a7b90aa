// The bill data set, its detail data sets and the fill of the four works reports.
#include "reports/kinds/bill_item_reports.h"

#include <array>

#include "data/mx_database.h"
#include "data/ut_Global.h"

namespace morvex {
namespace kinds {
namespace {

// Defines the bill data set and its two detail sets, and fills them from the project's items. The
// same field tables create the columns and drive the row fillers, so a set must be defined before
// a writer is built on it. A bill row's "ID" and the "PID" of its detail rows carry the same
// number, which ties them together. The works reports write bill rows only and leave the details
// empty.
const FieldSpec kBill[] = {
    Uid(),
    FlagLock(),
    Text("序号", "OrdCode"),
    Text("项目编码", "Code"),
    Text("类别"),
    Memo("名称", "Name"),
    Memo("项目特征", "Attr"),
    Text("单位", "Unit"),
    Text("计算公式", "Fomulas"),
    Float("系数", "Ratio"),
    Float("数量", "Quantity"),
    Float("建安单价", "Rate"),
    Float("建安合价", "Total"),
    Float("设备费单价", "EquipmentRate"),
    Float("设备费合价", "EquipmentTotal"),
    Float("人工费", "Labor"),
    Float("材料费", "Machine"),
    Float("机械费", "Material"),
    Float("其他费", "Other"),
    Float("措施费", "Measures"),
    Float("管理费", "Overhead"),
    Float("规费", "Fees"),
    Float("利润", "Profit"),
    Float("材料补差", "Materialreserve"),
    Float("人工补差", "LaborReserve"),
    Float("税金", "Taxes"),
    Float("单价优惠", "RatePrivilege"),
    Text("备注", "Remark"),
    Text("变量", "Variable"),
    Bool("主要清单", "Mainflag"),
    Text("单价组合", "RateGroup"),
    Int("定额ID", "DEID"),
    Int("取费类别", "RateClass"),
    Text("主要技术条款编码", "TechnicalTerm"),
    Int("ID"),
};

// "PID" names no record field; DetailRowWriter::Append sets it after the record has been copied.
const FieldSpec kDeqf[] = {
    Uid(),
    FlagLock(),
    Text("序号", "OrdCode"),
    Text("费率名称", "Name"),
    Text("单位", "Unit"),
    Float("费率值", "Rate"),
    Float("金额", "Total"),
    Text("备注", "Remark"),
    Int("PID"),
};

const FieldSpec kDehl[] = {
    Uid(),
    FlagLock(),
    Text("序号", "OrdCode"),
    Text("编码", "Code"),
    Text("材料名称", "Name"),
    Text("型号规格", "Spe"),
    Text("计量单位", "Unit"),
    Float("数量", "Quantity"),
    Float("单价", "Price"),
    Float("限价", "LimitedPrice"),
    Text("备注", "Remark"),
    Text("人材机类别", "ResourceType"),
    Int("PID"),
};

}  // namespace

std::span<const FieldSpec> BillFields() { return kBill; }
std::span<const FieldSpec> DeqfFields() { return kDeqf; }
std::span<const FieldSpec> DehlFields() { return kDehl; }

void CreateBillDataSet(rpt::ReportDataSet& ds) { DefineFields(ds, kBill); }
void CreateDeqfDataSet(rpt::ReportDataSet& ds) { DefineFields(ds, kDeqf); }
void CreateDehlDataSet(rpt::ReportDataSet& ds) { DefineFields(ds, kDehl); }

// The column numbers are looked up once, here, so the data set must already have its fields and
// must not be defined anew while the writer is in use.
BillRowWriter::BillRowWriter(rpt::ReportDataSet& bill)
    : bill_(bill),
      filler_(bill, kTFBFXRecordLayout, kBill),
      category_(bill.fieldIndex("类别")),
      id_(bill.fieldIndex("ID")) {}

void BillRowWriter::Append(const TFBFXDataItem& item, const rpt::Value& category, const rpt::Value& id) {
  bill_.append();
  filler_.Fill(bill_, item);
  bill_.setValue(category_, category);
  // With a null id the column is left without a value, so no detail row can be tied to this row by
  // number.
  if (!id.isNull()) bill_.setValue(id_, id);
  bill_.post();
}

DetailRowWriter::DetailRowWriter(rpt::ReportDataSet& deqf, rpt::ReportDataSet& dehl)
    : deqf_(deqf),
      dehl_(dehl),
      deqfFiller_(deqf, kTDEQFRecordLayout, kDeqf),
      dehlFiller_(dehl, kTDEHLRecordLayout, kDehl) {}

// An item with two contents and one charge, given pid 3, adds two rows to dehl and one to deqf,
// all with "PID" 3. Empty lists add nothing.
void DetailRowWriter::Append(const TFBFXDataItem& item, int pid) {
  const int dehlPid = dehl_.fieldIndex("PID");
  for (int i = 0; i < item.DEHL().Count(); ++i) {
    dehl_.append();
    dehlFiller_.Fill(dehl_, *item.DEHL().Items(i));
    dehl_.setValue(dehlPid, rpt::Value(pid));
    dehl_.post();
  }
  const int deqfPid = deqf_.fieldIndex("PID");
  for (int i = 0; i < item.DEQF().Count(); ++i) {
    deqf_.append();
    deqfFiller_.Fill(deqf_, *item.DEQF().Items(i));
    deqf_.setValue(deqfPid, rpt::Value(pid));
    deqf_.post();
  }
}

}  // namespace kinds

namespace {

// What sets one works table apart: the project method that returns its list, the number of blank
// rows for an empty table, and how a kind that is not a number is shown.
struct WorksSpec {
  TFBFXDataList& (TMXDataBase::*list)();
  int blankRows;
  bool kindTextAsStored;  // "类别" of a kind that is not a number: as stored, else empty
};

const WorksSpec& SpecOf(WorksTable t) {
  static const std::array<WorksSpec, 4> kSpecs = {{
      {&TMXDataBase::JZGC, 12, true},
      {&TMXDataBase::JDGC, 18, false},
      {&TMXDataBase::JSGC, 18, false},
      {&TMXDataBase::CSXM, 18, false},
  }};
  // The enum value is the index, so the rows above must stay in the order of WorksTable.
  return kSpecs[static_cast<std::size_t>(t)];
}

// The selection rule of the works reports: numbers 1 to 9, or one of the kind texts.
bool IsWorksRow(std::string_view kind) {
  // A number is decided here alone and never reaches the text comparison: "9" is taken, "0" and
  // "10" are not.
  if (auto n = kinds::KindNumber(kind)) return *n >= 1 && *n <= 9;
  return kind == "部" || kind == "清" || kind == "暂" || kind == "费";
}

}  // namespace

void FillWorksReport(TMXDataBase& project, WorksTable table, BillDataSets sets) {
  kinds::CreateBillDataSet(sets.bill);
  kinds::CreateDeqfDataSet(sets.deqf);
  kinds::CreateDehlDataSet(sets.dehl);
  const WorksSpec& spec = SpecOf(table);
  TFBFXDataList& list = (project.*spec.list)();
  const int n = list.Count();
  kinds::BillRowWriter writer(sets.bill);
  for (int i = 0; i < n; ++i) {
    const TFBFXDataItem& item = *list.Items(i);
    const std::string kind = kinds::DecodeWhole(item.Data()->Type.Gbk());
    // Skipped items still use up a position. If item 1 of three is skipped, the rows get the "ID"
    // values 0 and 2.
    if (!IsWorksRow(kind)) continue;
    std::string category = NodeKindShortName(kind);
    // For JZGC a kind such as "暂" is shown as stored; the other three tables keep what
    // NodeKindShortName gave.
    if (spec.kindTextAsStored && !kinds::KindNumber(kind)) category = kind;
    writer.Append(item, rpt::Value(category), rpt::Value(i));
  }
  // The test is on the table's items, not on the rows written: a table whose items were all
  // skipped gets no blank rows.
  if (n == 0) kinds::AppendBlankRows(sets.bill, spec.blankRows, {{"类别", rpt::Value("清")}});
}

// Bound at construction, so templates can find the quota contents before FillData has run.
TFBFXBaseReport::TFBFXBaseReport() { frxReport.bindDataSet("frxDatasetDehl", &ClientDataSetDehl); }

void TFBFXBaseReport::LinkBillDataSets() {
  frxReport.bindDataSet("Dataset", &ClientDataSet);
  frxReport.bindDataSet("frxDatasetDeqf", &ClientDataSetDeqf);
  frxReport.bindDataSet("frxDatasetDehl", &ClientDataSetDehl);
}

void TWorksReport::FillData() {
  // The sets are filled first and bound afterwards. The report is given pointers to this object's
  // own members, so they live as long as the object does.
  FillWorksReport(*FData, table_, Sets());
  LinkBillDataSets();
}

}  // namespace morvex
