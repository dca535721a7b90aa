// The check result window "frmCheckResult": the thin Qt view of a CheckResultController,
// and the program's one such window (ShowCheckResult, CheckResultWindow()).
#pragma once

#include <QWidget>

#include <memory>

#include "app/core/check_result_controller.h"

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeView;

namespace morvex {

class CheckListItemModel;
class FindingsItemModel;
class ProjectSubWindow;

// A top-level window (stays on top, freed when closed) of 943 × 616, font "宋体" 12
// pixels. `pnltop` holds `img1`, `imgLeft`, `lblResult` / `lblCheckTips` / `Pgsbar`,
// `btn` and `imgRight`; `cxPageControl1` the pages `cxtb_Check` (the tree `IndexCheckList`)
// and `cxtb_Info` (`pnltop2` with `cbb` and `lbl1`, the tree `CheckList`, `pnl1` with
// `btn1`, `BtnUpDate` and `BtnCancel`); `Action1` is the repair.
class TfrmCheckResult : public QWidget, public ICheckResultView {
  Q_OBJECT
 public:
  // The window of `controller` (which it owns), with `parent` (the main window) as its
  // owner; captioned by the controller's state.
  explicit TfrmCheckResult(std::unique_ptr<CheckResultController> controller,
                           QWidget* parent = nullptr);
  ~TfrmCheckResult() override;

  CheckResultController& Controller() const { return *controller_; }

  // ---- ICheckResultView ---------------------------------------------------------------
  void StateChanged(bool checkRowsChanged, bool findingsChanged) override;
  void CloseWindow() override;

  QTreeView& CheckTree() const { return *IndexCheckList_; }
  QTreeView& FindingsTree() const { return *CheckList_; }
  QAction& RepairAction() const { return *Action1_; }

  static constexpr int kWidth = 943;
  static constexpr int kHeight = 616;

 protected:
  // Refused while the controller cannot close.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildTop();
  void BuildPages();
  // Shows a grade picture "工程资源/" + `name` of the program folder in `label` when that
  // folder and file exist; otherwise the label keeps its picture.
  static void ShowGradePicture(QLabel& label, const std::string& name);

  std::unique_ptr<CheckResultController> controller_;
  QWidget* pnltop_ = nullptr;
  QLabel* img1_ = nullptr;
  QLabel* imgLeft_ = nullptr;
  QLabel* imgRight_ = nullptr;
  QLabel* lblResult_ = nullptr;
  QLabel* lblCheckTips_ = nullptr;
  QProgressBar* Pgsbar_ = nullptr;
  QPushButton* btn_ = nullptr;
  QTabWidget* cxPageControl1_ = nullptr;
  QWidget* cxtb_Check_ = nullptr;
  QWidget* cxtb_Info_ = nullptr;
  QTreeView* IndexCheckList_ = nullptr;
  QTreeView* CheckList_ = nullptr;
  QComboBox* cbb_ = nullptr;
  QPushButton* btn1_ = nullptr;
  QPushButton* BtnUpDate_ = nullptr;
  QPushButton* BtnCancel_ = nullptr;
  QAction* Action1_ = nullptr;
  CheckListItemModel* checkModel_ = nullptr;
  FindingsItemModel* findingsModel_ = nullptr;
  std::string leftShown_, rightShown_;  // the grade pictures last asked for
  bool filling_ = false;                // the view itself sets `cbb`
};

// Opens the check result window of `kind` (0 calculation check, 1 conformity check) for
// the project window `window` (its ProjectController as the window's project window and
// its database; none when null): reuses the window of the same kind (reset), or replaces
// the window of the other kind, then shows and raises it. The window is parented to the
// project window's main window and closes when the project window is destroyed. Does
// nothing while g_Busy is set or a check runs; after an open failure (its message shown)
// no window is made or changed.
void ShowCheckResult(ProjectSubWindow* window, int kind);

// The program's one check result window, or nullptr.
TfrmCheckResult* CheckResultWindow();

}  // namespace morvex
