// The evaluation-items dialog's lists and hand-over.
#include "app/core/evaluation_items.h"

#include <string>

#include "checks/number_text.h"
#include "data/uMXData.h"
#include "platform/guid.h"
#include "platform/text/number_format.h"
#include "shared/IntfaceChild.h"

namespace morvex {

namespace {

// What a list shows of a table and where its hand-over goes.
struct ListKind {
  EvaluationTable table;
  // Which accessor yields the table's bill rows; null sends BuildEvaluationLists to MaterialList
  // instead.
  TFBFXDataList& (TMXDataBase::*bills)();  // null for ZYCL
  void (IChildD::*mark)(const std::string& uid, bool flag);
  std::string_view nameCaption;
};

// The rows must stand in the order of EvaluationTable's values: BuildEvaluationLists takes them by
// list position and HandOverEvaluation by the table's numeric value. A row out of place would send
// marks to another table's grid.
constexpr ListKind kKinds[] = {
    {EvaluationTable::kJZGC, &TMXDataBase::JZGC, &IChildD::SetJZGCMainBills, "名称"},
    {EvaluationTable::kJDGC, &TMXDataBase::JDGC, &IChildD::SetJDGCMainBills, "名称 "},
    {EvaluationTable::kJSGC, &TMXDataBase::JSGC, &IChildD::SetJSGCMainBills, "名称"},
    {EvaluationTable::kCSXM, &TMXDataBase::CSXM, &IChildD::SetCSXMMainBills, "名称"},
    {EvaluationTable::kZYCL, nullptr, &IChildD::SetZYCLEvaluateItems, "名称"},
};

constexpr std::string_view kFlagCaption = "是否设置为评审项目";

// A number as the lists show it: "" for 0 and for the empty number.
std::string ShownNumber(double value) {
  // Both comparisons are exact, so a tiny quantity such as 0.001 still goes to NumberText.
  if (value == 0 || value == static_cast<double>(NullInteger)) return {};
  return NumberText(value);
}

EvaluationList BillList(const ListKind& kind, const TFBFXDataList& bills) {
  EvaluationList list;
  list.table = kind.table;
  list.captions = {"序号",     "编号",   std::string(kind.nameCaption),
                   "项目特征", "工程量", std::string(kFlagCaption),
                   "UID"};
  // Positions within the captions above, counted from 0. The cells of each row must keep the same
  // order, since Uid() picks the key by uidColumn.
  list.flagColumn = 5;
  list.uidColumn = 6;
  // Counts listed rows apart from the table index: with types "8", "1", "9" the third row gets
  // number 2.
  int number = 1;
  for (int i = 0; i < bills.Count(); ++i) {
    const TFBFXRecord& r = *bills.Items(i)->Data();
    if (!IsEvaluationBillRow(r.Type.Get())) continue;
    // The empty text holds the flag column's place; without it the UID would slip from cell 6 to
    // 5. The flag itself travels beside the cells.
    list.rows.push_back({{std::to_string(number++), r.Code.Get(), r.Name.Get(), r.Attr.Get(),
                          ShownNumber(r.Quantity), "", GuidToString(r.UID)},
                         r.Mainflag.Get()});
  }
  return list;
}

EvaluationList MaterialList(const TRCJUnitDataList& materials) {
  EvaluationList list;
  list.table = EvaluationTable::kZYCL;
  list.captions = {
      "序号", "编号", "名称", "型号规格", "数量", "单价", "限价", std::string(kFlagCaption), "UID"};
  // Two more price columns than a bill list has push the flag and the UID back by two.
  list.flagColumn = 7;
  list.uidColumn = 8;
  list.rows.reserve(static_cast<std::size_t>(materials.Count()));
  for (int i = 0; i < materials.Count(); ++i) {
    const TRCJUnitRecord& r = *materials.Items(i)->Data();
    // No row is skipped here, so the index alone gives the number.
    list.rows.push_back(
        {{std::to_string(i + 1), r.Code.Get(), r.Name.Get(), r.Spe.Get(), ShownNumber(r.Quantity),
          ShownNumber(r.Price), ShownNumber(r.LimitedPrice), "", GuidToString(r.UID)},
         r.PS.Get()});
  }
  return list;
}

}  // namespace

bool IsEvaluationBillRow(std::string_view type) {
  std::int32_t kind = 0;
  // Text that reads as a number is decided here: "9" passes, "7" fails without reaching the kind
  // texts below.
  if (TryStrToInt(type, kind)) return kind == 8 || kind == 9;
  return type == "清" || type == "费" || type == "清费";
}

EvaluationLists BuildEvaluationLists(TMXDataBase& data) {
  EvaluationLists lists;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    const ListKind& kind = kKinds[i];
    // The accessor is called through its member pointer on `data`.
    lists[i] =
        kind.bills != nullptr ? BillList(kind, (data.*kind.bills)()) : MaterialList(data.ZYCL());
  }
  return lists;
}

void HandOverEvaluation(const EvaluationLists& lists, IChildD& child) {
  for (const EvaluationList& list : lists) {
    // The target follows the list's own table value, not its place in the array.
    const auto mark = kKinds[static_cast<std::size_t>(list.table)].mark;
    // Unchecked rows are sent too, so that a mark the user cleared reaches the grid as false.
    for (std::size_t r = 0; r < list.rows.size(); ++r)
      (child.*mark)(list.Uid(r), list.rows[r].flag);
  }
}

}  // namespace morvex
