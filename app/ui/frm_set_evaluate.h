// The evaluation-items dialog "frmSetEvaluate": the bill rows of the four bill-item tables
// and every main material of the open project, each with a check box, on five tabs; OK
// hands every row's choice to the project window.
#pragma once

#include <QDialog>

#include <array>

#include "app/core/evaluation_items.h"

class QPushButton;
class QTabWidget;
class QTableView;

namespace morvex {

class EvaluationTableModel;
class IChildD;
class TMXDataBase;

// Caption "设置评审项目", 836 × 508. `rzMainPage1` holds the tabs `rzjzgc` "建筑工程",
// `rzjdgc` "机电设备及安装工程", `rzjsgc` "金属结构设备及安装工程", `rzcsxm` "措施项目" and
// `rzzycl` "主要材料" (the first current), each with a flat table (`Cxjzgc`, `Cxjdgc`,
// `Cxjsgc`, `Cxcsxm`, `Cxzycl`) of its list: grid lines, no row header, no sorting,
// columns stretched to the width, the UID column hidden, the flag column a check box that
// a click on it or Space on the current row toggles. Below, the panel `pnl1` (49 high)
// with `btnOk` "确定" (the default button) and `btnCancel` "取消". OK hands the lists to
// the project window (HandOverEvaluation) and closes with the OK result; Cancel, Escape
// and the close button close without a call.
class TfrmSetEvaluate : public QDialog {
  Q_OBJECT
 public:
  // Fills the lists from `data` (BuildEvaluationLists); `child` is the project window the
  // choices go to. Both must outlive the dialog.
  TfrmSetEvaluate(TMXDataBase& data, IChildD& child, QWidget* parent = nullptr);
  ~TfrmSetEvaluate() override;

  const EvaluationLists& Lists() const { return lists_; }
  // The table of list `i` (0 JZGC to 4 ZYCL).
  QTableView* Table(int i) const { return tables_[static_cast<std::size_t>(i)]; }

  static constexpr int kWidth = 836;
  static constexpr int kHeight = 508;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // btnOkClick.
  void Ok();

  IChildD& child_;
  EvaluationLists lists_;
  QTabWidget* pages_;
  std::array<QTableView*, 5> tables_{};
  std::array<EvaluationTableModel*, 5> models_{};
  QPushButton* btnOk_;
  QPushButton* btnCancel_;
};

// Shows the dialog for `data` and `child` modally, a child of `parent` (the main window)
// centred on it, and frees it. True when it was closed with OK.
bool ShowSetEvaluate(TMXDataBase& data, IChildD& child, QWidget* parent);

}  // namespace morvex
