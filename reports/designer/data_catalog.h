// What the designer's data tree offers, taken from the report of the design run while
// it lives: the bound data sets and their fields, the variables, the functions, the
// system variables and the aggregates; and the text each inserts into an expression.
#pragma once

#include <string>
#include <vector>

#include "reports/engine/report_data_set.h"

namespace rpt {
class Report;
}

namespace rpt::design {

enum class EntryKind { kGroup, kDataSet, kField, kVariable, kFunction, kSystemVariable, kAggregate };

// One node of the tree: a group ("数据集", "变量", "函数", "系统变量", "合计"), a data
// set, or an entry that inserts.
struct CatalogNode {
  EntryKind kind = EntryKind::kGroup;
  std::string text;     // what the tree shows
  std::string tooltip;  // a field's kind (文本, 备注, 整数, 数值, 逻辑), a variable's value,
                        // a function's category
  std::string dataset;  // a field's data set
  ReportFieldKind fieldKind = ReportFieldKind::kText;  // a field's kind
  std::vector<CatalogNode> children;
};

// The five groups, in this order:
// - "数据集": the bound sets in Report::dataSets() order, each with its fields in order;
// - "变量": the variables in the order first set, then those the template declares and
//   the run did not set;
// - "函数": the registered functions, then IIF, FormatFloat, Trim, Copy, Length, Pos,
//   UpperCase and LowerCase;
// - "系统变量": Page, TotalPages, Date;
// - "合计": SUM, COUNT.
std::vector<CatalogNode> BuildCatalog(const Report& report);

// What an entry inserts: `Dataset."名称"`, `Var('名称')` (quotes doubled), `RoundTo()`,
// `SUM()`, `Page`. With `wrap` (into a text's content outside a bracketed part) it is
// wrapped in "[…]"; bare inside one and in a filter.
std::string InsertText(const CatalogNode& entry, bool wrap);

// Whether byte position `pos` of a text's content lies inside a bracketed expression
// part ("[[" and "]]" are brackets as text; a "]" inside a quoted string ends nothing).
bool InsideExpression(const std::string& content, std::size_t pos);

}  // namespace rpt::design
