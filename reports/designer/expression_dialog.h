// The expression dialog "dlgExpression" ("表达式编辑"): a plain editor of a text's
// content or a band's filter beside the data tree, with "检查".
#pragma once

#include <QDialog>

#include "reports/designer/expression_edit.h"

class QPlainTextEdit;
class QTreeView;

namespace rpt::design {

class DataTreeModel;

class ExpressionDialog : public QDialog {
  Q_OBJECT
 public:
  // Over `target` of `doc`; the tree offers what `report` binds.
  ExpressionDialog(QWidget* owner, Document& doc, ExpressionTarget target, const Report& report);

  QPlainTextEdit* editor() const { return editor_; }
  QTreeView* tree() const { return tree_; }
  // Inserts the entry of a tree item at the cursor (what a double-click does).
  void insertEntry(const QModelIndex& index);
  // "检查": shows "表达式正确。" or the engine's message (caption "提示").
  void check();
  // "确定": sets the entry as one undo step and closes.
  void accept() override;

 private:
  Document& doc_;
  ExpressionTarget target_;
  const Report& report_;
  DataTreeModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
  QPlainTextEdit* editor_ = nullptr;
};

// Shows the dialog modally over `owner` for `target`; the tree offers what `report`
// (the design run's report, alive while the designer is open) binds. Double-click on
// an entry inserts it at the cursor; "检查" says "表达式正确。" or the engine's
// message; "确定" sets the entry as one undo step. True when it changed the document.
bool RunExpressionDialog(QWidget* owner, Document& doc, const ExpressionTarget& target,
                         const Report& report);

}  // namespace rpt::design
