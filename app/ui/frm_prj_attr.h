// The project attributes dialog "frmPrjAttr" of a new project: name, owner unit and the
// two passwords, each typed twice.
#pragma once

#include <QDialog>

#include "data/ut_Global.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace morvex {

class IUi;

// Caption "新建工程属性", fixed client area 476 × 359; the four-line hint at the top, then
// the borderless edits `edtName`, `edtUnit`, `edtPassword`, `edtRePass`, `edtLockPass`,
// `edtRepLockPass` (the last four showing "*") with their labels, `btnOk` "确定" and
// `btnCancel` "取消", in that tab order. Enter in an edit moves the focus to the next
// control, Enter on a button presses it; Esc cancels. OK runs ValidateProjectAttributes:
// a fault shows its message through `ui`, focuses its field and keeps the dialog open;
// else `record` is filled and the dialog accepted.
class TfrmPrjAttr : public QDialog {
  Q_OBJECT
 public:
  TfrmPrjAttr(TPrjAttri& record, IUi& ui, QWidget* parent = nullptr);

  static constexpr int kWidth = 476;
  static constexpr int kHeight = 359;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void btnOkClick();

  TPrjAttri& record_;
  IUi& ui_;
  QLabel* hint_;
  QLineEdit* edtName_;
  QLineEdit* edtUnit_;
  QLineEdit* edtPassword_;
  QLineEdit* edtRePass_;
  QLineEdit* edtLockPass_;
  QLineEdit* edtRepLockPass_;
  QPushButton* btnOk_;
  QPushButton* btnCancel_;
};

// Shows the attributes dialog modally, centred on `mainWindow`, through the installed
// IUi, and frees it. True when it closed with OK: `attri` then holds the project name,
// the owner unit and the two passwords; otherwise `attri` is unchanged.
bool RunProjectAttributesDialog(QWidget* mainWindow, TPrjAttri& attri);

}  // namespace morvex
