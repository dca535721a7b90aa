// The password prompt "frmInput": a label, the masked edit edtPsw and the buttons btnok
// and btncancel, centred on the screen.
#pragma once

#include <QDialog>

#include <optional>
#include <string>

#include "platform/ui/iui.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace morvex {

// Caption "提示", fixed client area 214 × 91, the label "请输入密码：", the edit
// `edtPsw` showing "*" for every character, `btnok` "确定" and `btncancel` "取消". Enter
// in the edit moves the focus to the next control (`btnok`); Esc and the close button
// cancel.
class TfrmInput : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmInput(QWidget* parent = nullptr);

  // Takes the caption, label and first text of `prompt`; an empty caption or label keeps
  // the form's own.
  void SetPrompt(const TextPrompt& prompt);
  QLineEdit* Edit() const { return edtPsw_; }

  static constexpr int kWidth = 214;
  static constexpr int kHeight = 91;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* label_;
  QLineEdit* edtPsw_;
  QPushButton* btnok_;
  QPushButton* btncancel_;
};

// Shows the prompt for `prompt` (SetPrompt) modally, owned by `owner` (none: a window of
// its own) and centred on the screen, and frees it. Returns the edit's text on OK (an
// empty text too), nothing on Cancel, Esc or the close button.
std::optional<std::string> ShowPasswordPrompt(const TextPrompt& prompt, QWidget* owner = nullptr);

}  // namespace morvex
