// JOINPSQD and GCHZ_SPECIAL.
#include "reports/kinds/joined_reports.h"

#include "data/mx_database.h"
#include "data/ut_Global.h"
#include "platform/text/number_format.h"

namespace morvex {
namespace {

// Fills two reports from the works tables by choosing rows on their kind, decoded here from GBK.
// The joined list goes through three tables in a fixed order and writes a heading row, then that
// table's bill rows. The special summary takes the kind-2 rows of one table and only creates its
// two detail data sets. Both create the fields first and then append through a BillRowWriter.
std::string KindOf(const TFBFXDataItem& item) { return kinds::DecodeWhole(item.Data()->Type.Gbk()); }

// Leading and trailing blanks and control characters removed.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  // The unsigned casts matter: bytes from 0x80 up would be negative as signed chars and be trimmed
  // like control characters. A text of blanks only ends empty.
  return s;
}

// IsBillRow: kinds 8 and 9, or the kind texts "清" and "清费" once trimmed.
bool IsBillRow(std::string_view kind) {
  // A kind that reads as a number is decided by the number alone: "8" passes and "7" fails without
  // reaching the text comparison.
  if (auto n = kinds::KindNumber(kind)) return *n == 8 || *n == 9;
  const std::string_view t = TrimBlanks(kind);
  return t == "清" || t == "清费";
}

// The list is held as a pointer to a member function, so one loop can serve all the tables.
struct Section {
  TFBFXDataList& (TMXDataBase::*list)();
  const char *number, *name, *key;
};

constexpr Section kSections[] = {
    {&TMXDataBase::JZGC, "一", "建筑工程", "JZGC"},
    {&TMXDataBase::JDGC, "二", "机电设备及安装工程", "JDGC"},
    {&TMXDataBase::JSGC, "三", "金属结构设备及安装工程", "JSGC"},
};

}  // namespace

void FillJoinedItemsReport(TMXDataBase& project, rpt::ReportDataSet& bill) {
  kinds::CreateBillDataSet(bill);
  kinds::BillRowWriter writer(bill);
  const int number = bill.fieldIndex("序号");
  for (const Section& s : kSections) {
    // The heading is written before the table is looked at, so a section without bill rows still
    // shows its title.
    kinds::AppendBlankRows(bill, 1,
                           {{"序号", rpt::Value(s.number)},
                            {"名称", rpt::Value(s.name)},
                            {"变量", rpt::Value(s.key)},
                            {"主要清单", rpt::Value(true)}});
    TFBFXDataList& items = (project.*s.list)();
    for (int i = 0; i < items.Count(); ++i) {
      const TFBFXDataItem& item = *items.Items(i);
      const std::string kind = KindOf(item);
      if (!IsBillRow(kind)) continue;
      const auto n = kinds::KindNumber(kind);
      // Among the rows that pass IsBillRow, kind 8 gets its short name here, while 9 and the text
      // kinds keep their own text.
      const bool shortName = n && (*n == 7 || *n == 8 || *n == 10);
      writer.Append(item, rpt::Value(shortName ? NodeKindShortName(kind) : kind), rpt::Value());
      bill.edit();
      // The number is the row's position in its source table, counting skipped rows, and starts
      // again in each section. Bill rows at indexes 0 and 3 are numbered 1 and 4.
      bill.setValue(number, rpt::Value(FormatGeneral(static_cast<double>(i + 1))));
      bill.post();
    }
  }
}

void FillSpecialSummaryReport(TMXDataBase& project, BillDataSets sets) {
  kinds::CreateBillDataSet(sets.bill);
  kinds::CreateDeqfDataSet(sets.deqf);
  kinds::CreateDehlDataSet(sets.dehl);
  kinds::BillRowWriter writer(sets.bill);
  TFBFXDataList& items = project.JZGC();
  for (int i = 0; i < items.Count(); ++i) {
    const TFBFXDataItem& item = *items.Items(i);
    const std::string kind = KindOf(item);
    const auto n = kinds::KindNumber(kind);
    if (!n || *n != 2) continue;
    writer.Append(item, rpt::Value(kind), rpt::Value(i));
  }
  // Tests the table, not the rows written: a table with rows but none of kind 2 gives an empty
  // data set without blank rows.
  if (items.Count() == 0) kinds::AppendBlankRows(sets.bill, 12, {{"类别", rpt::Value("清")}});
}

void TJOINPSQDItemsReport::FillData() { FillJoinedItemsReport(*FData, ClientDataSet); }

void TGCHZ_SpecialReport::FillData() {
  FillSpecialSummaryReport(*FData, Sets());
  LinkBillDataSets();
}

}  // namespace morvex
