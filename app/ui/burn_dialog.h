// The disc-burning dialog "frmCD" ("刻录光盘"): a thin Qt view over BurnController. Top:
// the recorder choice `cbb` (a choice list) and the label box `edtCDName`; middle: the
// read-only log `mmoDetali` over the bar `pbProgress`; bottom: `btnAdd`, `btnKL` and
// `btnCan`. The timer `tmr` (1000 ms) runs only during a write.
#pragma once

#include <QDialog>

#include "app/core/burn_controller.h"
#include "app/core/burn_view.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

namespace morvex {

class TfrmCD : public QDialog, public IBurnView {
  Q_OBJECT
 public:
  // The dialog over `controller`, which must outlive it. The checks start from a
  // zero-delay timer after the first show.
  explicit TfrmCD(BurnController& controller, QWidget* parent = nullptr);
  ~TfrmCD() override;

  void Refresh() override;
  void SetTimerRunning(bool running) override;

  // Closes through the controller's rules (Esc and the frame alike).
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CancelClicked();

  BurnController& controller_;
  bool shownOnce_ = false;
  std::size_t linesShown_ = 0;
  std::vector<std::string> itemsShown_;

  QWidget* pnlTop_;
  QLabel* lbl1_;
  QComboBox* cbb_;
  QLabel* lblCDName_;
  QLineEdit* edtCDName_;
  QWidget* pnlClient_;
  QPlainTextEdit* mmoDetali_;
  QProgressBar* pbProgress_;
  QWidget* pnlBot_;
  QPushButton* btnAdd_;
  QPushButton* btnKL_;
  QPushButton* btnCan_;
  QTimer* tmr_;
};

// The runner the program installs for ShowBurnCD: shows the dialog modally, owned by
// `owner` (none: a window of its own).
void RunBurnDialog(BurnController& controller, QWidget* owner);

}  // namespace morvex
