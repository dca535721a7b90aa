// The expression dialog "dlgExpression" ("表达式编辑"): a plain editor of a text's
// content or a band's filter beside the data tree, with "检查".
#pragma once

#include "reports/designer/expression_edit.h"

class QWidget;

namespace rpt::design {

// Shows the dialog modally over `owner` for `target`; the tree offers what `report`
// (the design run's report, alive while the designer is open) binds. Double-click on
// an entry inserts it at the cursor; "检查" says "表达式正确。" or the engine's
// message; "确定" sets the entry as one undo step. True when it changed the document.
bool RunExpressionDialog(QWidget* owner, Document& doc, const ExpressionTarget& target, const Report& report);

}  // namespace rpt::design
