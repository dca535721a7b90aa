// The expression dialog.
#include "reports/designer/expression_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/ui/iui.h"
#include "reports/designer/tree_models.h"

namespace rpt::design {

// Edits one expression of the document as plain text beside a tree of what the report offers. The
// constructor fills the editor from the model once; typing and inserts then stay in the editor,
// and check judges that text without closing the dialog. The document changes when accept hands
// the text to SetExpression. RunExpressionDialog wraps this for callers: it refuses a target that
// leads nowhere, runs the dialog modally and reads the outcome from the undo stack.
ExpressionDialog::ExpressionDialog(QWidget* owner, Document& doc, ExpressionTarget target,
                                   const Report& report)
    : QDialog(owner), doc_(doc), target_(std::move(target)), report_(report) {
  setObjectName("dlgExpression");
  setWindowTitle("表达式编辑");
  resize(720, 420);
  auto* layout = new QVBoxLayout(this);
  auto* split = new QSplitter(this);
  model_ = new DataTreeModel(BuildCatalog(report_), this);
  tree_ = new QTreeView(split);
  tree_->setObjectName("tvExpressionData");
  tree_->setHeaderHidden(true);
  tree_->setModel(model_);
  editor_ = new QPlainTextEdit(split);
  editor_->setObjectName("edtExpression");
  editor_->setPlainText(QString::fromStdString(ExpressionOf(doc_.model(), target_)));
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* checkButton = buttons->addButton("检查", QDialogButtonBox::ActionRole);
  checkButton->setObjectName("btnCheck");
  buttons->addButton("确定", QDialogButtonBox::AcceptRole)->setObjectName("btnOk");
  buttons->addButton("取消", QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  layout->addWidget(buttons);
  connect(checkButton, &QPushButton::clicked, this, &ExpressionDialog::check);
  connect(buttons, &QDialogButtonBox::accepted, this, &ExpressionDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &ExpressionDialog::reject);
  connect(tree_, &QTreeView::doubleClicked, this, &ExpressionDialog::insertEntry);
}

void ExpressionDialog::insertEntry(const QModelIndex& index) {
  const CatalogNode* entry = model_->entryAt(index);
  // A group, a data set or an index without an entry inserts nothing and leaves cursor and focus
  // alone.
  if (!entry || entry->kind == EntryKind::kGroup || entry->kind == EntryKind::kDataSet) return;
  QTextCursor cursor = editor_->textCursor();
  const QString text = editor_->toPlainText();
  // The cursor counts UTF-16 units; the content's parts are found on its UTF-8 bytes.
  const std::size_t bytes =
      static_cast<std::size_t>(text.left(cursor.selectionStart()).toUtf8().size());
  // insertText replaces the selection if there is one, so the offset is taken at selectionStart,
  // where the new text will begin. With one Chinese character before it the cursor counts 1 and
  // the byte offset is 3.
  cursor.insertText(QString::fromStdString(InsertAt(target_, text.toStdString(), bytes, *entry)));
  // textCursor() returned a copy; setting it back puts the visible cursor behind the inserted
  // text.
  editor_->setTextCursor(cursor);
  editor_->setFocus();
}

void ExpressionDialog::check() {
  morvex::CurrentUi().ShowMessage(
      morvex::MsgKind::kInfo,
      CheckExpression(report_, doc_.model(), target_, editor_->toPlainText().toStdString()),
      "提示");
}

void ExpressionDialog::accept() {
  // The text is stored without running the check first, so an expression that is not finished can
  // be kept.
  SetExpression(doc_, target_, editor_->toPlainText().toStdString());
  QDialog::accept();
}

bool RunExpressionDialog(QWidget* owner, Document& doc, const ExpressionTarget& target,
                         const Report& report) {
  if (!TargetExists(doc.model(), target)) return false;
  // A recorded step moves this index and a cancel leaves it, so comparing it before and after
  // tells whether the document changed.
  const int before = doc.undoStack().index();
  ExpressionDialog dialog(owner, doc, target, report);
  dialog.exec();
  return doc.undoStack().index() != before;
}

}  // namespace rpt::design
