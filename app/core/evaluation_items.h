// The evaluation-items dialog without its widgets: the five lists it shows (the bill rows
// of the four bill-item tables and every main material) and the hand-over of its OK to
// the project window, which marks the rows in its grids.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvex {

class IChildD;
class TMXDataBase;

// True when a bill-item row of kind `type` is a bill row the evaluation can look at:
// `type` reads as a whole number (the reading of NodeKindShortName: blanks in front, a
// sign, digits) that is 8 (bill item) or 9 (bill fee), or, not being a whole number, it
// is exactly "清", "费" or "清费" (kind texts as a spreadsheet import writes them).
bool IsEvaluationBillRow(std::string_view type);

// The table a list shows, in tab order.
enum class EvaluationTable : std::uint8_t { kJZGC, kJDGC, kJSGC, kCSXM, kZYCL };

// One listed row: a text per column (the flag column's text is empty, the UID column's
// the row key as braced GUID text) and the check flag (`Mainflag` or `PS`).
struct EvaluationRow {
  std::vector<std::string> cells;
  bool flag = false;
};

// One list of the dialog: its table, column captions, the positions of the check column
// and of the (hidden) UID column, and its rows in table order.
struct EvaluationList {
  EvaluationTable table = EvaluationTable::kJZGC;
  std::vector<std::string> captions;
  int flagColumn = 0;
  int uidColumn = 0;
  std::vector<EvaluationRow> rows;

  const std::string& Uid(std::size_t row) const {
    return rows[row].cells[static_cast<std::size_t>(uidColumn)];
  }
};

// The five lists in the order JZGC, JDGC, JSGC, CSXM, ZYCL.
using EvaluationLists = std::array<EvaluationList, 5>;

// The lists of `data`, which is only read (its list accessors are not const).
//   Bill lists: the rows of which IsEvaluationBillRow(`Type`) holds, in table order, with
//   "序号" (the running number of the listed rows, from 1 on each list), "编号" `Code`,
//   "名称" `Name` ("名称 " with a trailing blank on the JDGC list), "项目特征" `Attr`,
//   "工程量" `Quantity`, "是否设置为评审项目" `Mainflag`, "UID".
//   ZYCL: every row, with "序号" (its position + 1), "编号" `Code`, "名称" `Name`, "型号规格"
//   `Spe`, "数量" `Quantity`, "单价" `Price`, "限价" `LimitedPrice`, "是否设置为评审项目" `PS`,
//   "UID".
// Numbers are number texts (NumberText); 0 and the empty number show as "".
EvaluationLists BuildEvaluationLists(TMXDataBase& data);

// The hand-over of OK: every row of every list in list and row order, checked or not,
// goes to its table's operation of `child` with (UID text, flag): SetJZGCMainBills,
// SetJDGCMainBills, SetJSGCMainBills, SetCSXMMainBills, SetZYCLEvaluateItems.
void HandOverEvaluation(const EvaluationLists& lists, IChildD& child);

}  // namespace morvex
