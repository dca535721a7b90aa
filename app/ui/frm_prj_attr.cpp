// The project attributes dialog.
#include "app/ui/frm_prj_attr.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/core/prj_attr.h"
#include "app/ui/window_placement.h"
#include "platform/ui/iui.h"

namespace morvex {
namespace {

// The hint above the fields, line for line.
constexpr const char* kHint =
    "            以下内容为必填内容，不填不能新建工程； 其中工程密码\n"
    "    为投标人拿 到招标光盘打开电子招标文件所用，  随电子招标光盘\n"
    "    一起交给投标人清单;  锁定密码为投标人根据招标变更书面通知修\n"
    "    改清单四统一 时使 用,与招标变 更书面通知一起交给投标人。";

// One edit of the form in tab order: its name, its label and whether it shows "*".
struct FieldSpec {
  // A pointer to member, so the constructor's loop can store every edit it creates in its own
  // field through `this->*f.edit`. A new field needs a member, a row in the table and a place in
  // btnOkClick.
  QLineEdit* TfrmPrjAttr::*edit;
  const char* name;
  const char* label;
  bool masked;
};

}  // namespace

TfrmPrjAttr::TfrmPrjAttr(TPrjAttri& record, IUi& ui, QWidget* parent)
    : QDialog(parent), record_(record), ui_(ui) {
  setObjectName(QStringLiteral("frmPrjAttr"));
  setWindowTitle(QStringLiteral("新建工程属性"));
  setFixedSize(kWidth, kHeight);
  // The help button is masked out after the fixed-size hint is added; both go in one call because
  // setWindowFlags replaces the whole set.
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                 ~Qt::WindowContextHelpButtonHint);

  hint_ = new QLabel(QString::fromUtf8(kHint), this);
  hint_->setGeometry(16, 12, 444, 72);
  hint_->setTextFormat(Qt::PlainText);
  QPalette red = hint_->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  hint_->setPalette(red);

  const FieldSpec fields[] = {
      {&TfrmPrjAttr::edtName_, "edtName", "工程名称：", false},
      {&TfrmPrjAttr::edtUnit_, "edtUnit", "建设单位：", false},
      {&TfrmPrjAttr::edtPassword_, "edtPassword", "工程密码：", true},
      {&TfrmPrjAttr::edtRePass_, "edtRePass", "重复工程密码：", true},
      {&TfrmPrjAttr::edtLockPass_, "edtLockPass", "清单锁定密码：", true},
      {&TfrmPrjAttr::edtRepLockPass_, "edtRepLockPass", "重复锁定密码：", true},
  };
  // Rows start at 100 and step by 36, so the sixth edit sits at 280 and ends at 304, just above
  // the buttons at 318. A seventh row would run into them.
  int top = 100;
  for (const FieldSpec& f : fields) {
    auto* label = new QLabel(QString::fromUtf8(f.label), this);
    label->setGeometry(40, top + 3, 100, 18);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLineEdit* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromUtf8(f.name));
    edit->setGeometry(148, top, 280, 24);
    edit->setFrame(false);
    if (f.masked) {
      edit->setEchoMode(QLineEdit::Password);
      // 42 is the character code of "*"; without the style sheet the platform style picks its own
      // password character.
      edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    }
    // QLineEdit lets Enter pass on to the dialog, which would press a default button; the filter
    // sees the key first.
    edit->installEventFilter(this);
    this->*f.edit = edit;
    top += 36;
  }

  // The buttons are created after the edits because Qt's tab order follows creation order, and
  // Enter in the last edit has to land on this one.
  btnOk_ = new QPushButton(QStringLiteral("确定"), this);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  btnOk_->setGeometry(136, 318, 80, 26);
  connect(btnOk_, &QPushButton::clicked, this, &TfrmPrjAttr::btnOkClick);

  btnCancel_ = new QPushButton(QStringLiteral("取消"), this);
  btnCancel_->setObjectName(QStringLiteral("btnCancel"));
  btnCancel_->setGeometry(260, 318, 80, 26);
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

  edtName_->setFocus();
}

// Handles Return and the keypad's Enter alike, and only for line edits; other events go on to
// QDialog, so Escape still cancels.
bool TfrmPrjAttr::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched) != nullptr) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      focusNextChild();
      // Swallows the key, so that a single Enter moves the focus and does nothing else.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmPrjAttr::btnOkClick() {
  // The texts are passed as UTF-8 and exactly as typed, with no trimming here.
  const ProjectAttributeFields fields{
      .name = edtName_->text().toStdString(),
      .unit = edtUnit_->text().toStdString(),
      .password = edtPassword_->text().toStdString(),
      .rePass = edtRePass_->text().toStdString(),
      .lockPass = edtLockPass_->text().toStdString(),
      .repLockPass = edtRepLockPass_->text().toStdString(),
  };
  if (const std::optional<AttributesFault> fault = ValidateProjectAttributes(fields, record_)) {
    ui_.ShowMessage(MsgKind::kInfo, fault->message, "提示");
    // The fault names its field by object name, so the names in the constructor's table must match
    // those the validation returns. With an unknown name findChild gives null and the focus stays
    // put.
    if (auto* edit = findChild<QLineEdit*>(QString::fromStdString(fault->focus))) edit->setFocus();
    return;
  }
  // Reached only without a fault, so an accepted result means the validation has passed.
  accept();
}

bool RunProjectAttributesDialog(QWidget* mainWindow, TPrjAttri& attri) {
  TfrmPrjAttr dialog(attri, CurrentUi(), mainWindow);
  CentreWindow(dialog, mainWindow);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace morvex
