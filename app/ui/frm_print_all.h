// The report list dialog "批量打印设置": a thin Qt view over TPrintReport.
#pragma once

#include <QDialog>

#include <cstdint>

#include "reports/print_all/print_all.h"

class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QPushButton;
class QTabWidget;

namespace morvex {

// The dialog shows what `report` holds and passes every click on: the lists CheckListBox1
// (tender) and CheckListBox2 (bid) on the pages cxtbshtZBReport and cxtbshtTBReport of
// cxpgcntrl1, the pop-up menu RightMenu (N1, N2, N3), the swatch PrintColor with lbl1, and
// btnOutPDF, btnPreView, btnPrint and btnCancel ("退出", as Escape) on pnl1. While a batch
// runs every command is disabled, the close button and Escape included.
class TfrmPrintAll : public QDialog, public IPrintReportView {
  Q_OBJECT
 public:
  // `report` must outlive the dialog; the dialog becomes its view.
  explicit TfrmPrintAll(TPrintReport& report, QWidget* parent = nullptr);
  ~TfrmPrintAll() override;

  // Fills the lists and shows the pages of the side; runs at each show.
  void FormShow();

  void SetCommandsEnabled(bool enabled) override;
  void ListsChanged() override;
  void SwatchColorChanged(std::uint32_t color) override;

  // "退出", Escape and the close button close the dialog; refused while a batch runs.
  void reject() override;

  static constexpr int kWidth = 545;
  static constexpr int kHeight = 373;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListWidget* ListOf(ReportPage page) const;
  void FillList(ReportPage page);
  void ShowSwatch(std::uint32_t color);
  // Runs a click of the controller unless a batch runs; an error it raises shows the
  // general error box (the batch has enabled every command again by then).
  template <class F>
  void Click(F&& f);

  TPrintReport& report_;
  bool enabled_ = true;
  bool filling_ = false;
  QFrame* pnl1_;
  QFrame* pnl2_;
  QLabel* cxlblCaption_;
  QTabWidget* cxpgcntrl1_;
  QWidget* cxtbshtZBReport_;
  QWidget* cxtbshtTBReport_;
  QListWidget* CheckListBox1_;
  QListWidget* CheckListBox2_;
  QFrame* PrintColor_;
  QLabel* lbl1_;
  QPushButton* btnOutPDF_;
  QPushButton* btnPreView_;
  QPushButton* btnPrint_;
  QPushButton* btnCancel_;
  QMenu* RightMenu_;
  QAction* N1_;
  QAction* N2_;
  QAction* N3_;
};

}  // namespace morvex
