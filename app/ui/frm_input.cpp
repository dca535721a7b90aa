// The password prompt.
#include "app/ui/frm_input.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/ui/window_placement.h"

namespace morvex {

// Shows a small modal password box and hands back the typed text. ShowPasswordPrompt builds the
// dialog, applies the caller's texts through SetPrompt, centres and runs it, and reads the edit
// only after OK. Key presses in the edit pass through eventFilter first, so Enter moves the focus
// instead of closing the dialog.
TfrmInput::TfrmInput(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmInput"));
  setWindowTitle(QStringLiteral("提示"));
  setFixedSize(kWidth, kHeight);
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                 ~Qt::WindowContextHelpButtonHint);

  label_ = new QLabel(QStringLiteral("请输入密码："), this);
  label_->setGeometry(12, 17, 78, 16);
  label_->setTextFormat(Qt::PlainText);

  edtPsw_ = new QLineEdit(this);
  edtPsw_->setObjectName(QStringLiteral("edtPsw"));
  edtPsw_->setGeometry(90, 14, 112, 21);
  edtPsw_->setEchoMode(QLineEdit::Password);
  edtPsw_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // '*'
  edtPsw_->installEventFilter(this);

  btnok_ = new QPushButton(QStringLiteral("确定"), this);
  btnok_->setObjectName(QStringLiteral("btnok"));
  btnok_->setGeometry(32, 54, 70, 25);
  connect(btnok_, &QPushButton::clicked, this, &QDialog::accept);

  btncancel_ = new QPushButton(QStringLiteral("取消"), this);
  btncancel_->setObjectName(QStringLiteral("btncancel"));
  btncancel_->setGeometry(112, 54, 70, 25);
  connect(btncancel_, &QPushButton::clicked, this, &QDialog::reject);

  edtPsw_->setFocus();
}

bool TfrmInput::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtPsw_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      focusNextChild();
      // Consumes the key; passed on, it would reach QDialog, which presses its default button on
      // Enter.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmInput::SetPrompt(const TextPrompt& prompt) {
  if (!prompt.title.empty()) setWindowTitle(QString::fromStdString(prompt.title));
  if (!prompt.label.empty()) label_->setText(QString::fromStdString(prompt.label));
  // Applied even when empty, unlike the title and the label, so an empty first text clears the
  // edit.
  edtPsw_->setText(QString::fromStdString(prompt.initialText));
}

std::optional<std::string> ShowPasswordPrompt(const TextPrompt& prompt, QWidget* owner) {
  TfrmInput dialog(owner);
  dialog.SetPrompt(prompt);
  CentreWindow(dialog, nullptr);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Copied out before the dialog on the stack, and its edit with it, is destroyed.
  return dialog.Edit()->text().toStdString();
}

}  // namespace morvex
