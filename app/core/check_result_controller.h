// The check result window without its widgets: the rule items of the kind's rule file as
// check rows, the run of the check from the window, its progress, the grade and summary,
// the findings grouped by table and filtered by check type, the locate of a finding's row,
// the check report's preview and the repair. The view renders CheckResultState and
// forwards each handler to one operation.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checks/findings_model.h"
#include "checks/u_CheckRW.h"
#include "data/check_progress.h"

namespace morvex {

class ICalculatorManager;
class ICheckManager;
class IChildD;
class IUi;
class TMXDataBase;

// One row of the check list under the root "工程项目": the texts of its columns.
struct CheckRowState {
  std::string CheckType;    // `TL_CheckType`, hidden
  std::string Expression;   // `TL_Expression`, hidden
  std::string Name;         // `TL_Name`
  std::string Description;  // `TL_Description`
  std::string MustRepear;   // `TL_MustRepear`: "修正" or "不修正"
  std::string Result;       // `TL_JG`: "待检", "点击查看错误(异常)" or "未发现错误(异常)"
};

// The pages of `cxPageControl1`.
enum class CheckPage { kCheck, kInfo };  // `cxtb_Check`, `cxtb_Info`

// Everything the window shows.
struct CheckResultState {
  std::string Caption = "检查";
  bool MustRepearShown = false;  // the column `TL_MustRepear`
  // `btn`
  std::string ButtonText = "检查";
  bool ButtonEnabled = true;
  // `cxPageControl1`
  bool PagesEnabled = true;
  CheckPage Page = CheckPage::kCheck;
  // `lblResult` and `lblCheckTips`
  std::string ResultText;
  TGradeColor ResultColor = TGradeColor::kBlack;
  std::string TipsText;
  TGradeColor TipsColor = TGradeColor::kBlack;
  // `imgLeft` and `imgRight`: file names in the folder "工程资源/" of the program folder.
  std::string LeftPicture;
  std::string RightPicture;
  // `Pgsbar`: the range is (0, max(1, BarMax)).
  int BarPosition = 0;
  int BarMax = 100;
  // The check rows (the root "工程项目" is always shown above them).
  std::vector<CheckRowState> CheckRows;
  // `cbb`: "" first, then each rule item's Name; the chosen index.
  std::vector<std::string> FilterEntries;
  int Filter = 0;
  bool FilterEnabled = false;
  // `CheckList`: the findings tree of BuildFindingsTree.
  std::vector<TFindingNode> Findings;
  // True once a run has ended (its result texts then hold).
  bool RunEnded = false;
  // `Action1` (and the button `BtnUpDate`, which follows it).
  bool RepairEnabled = false;
  bool RepairVisible = false;
};

// What the controller tells its view.
class ICheckResultView {
 public:
  // The state changed; the check rows or the findings tree changed when their flags
  // say so (the view resets those trees only then).
  virtual void StateChanged(bool checkRowsChanged, bool findingsChanged) = 0;
  // The window is to close (its project window went).
  virtual void CloseWindow() = 0;

 protected:
  ~ICheckResultView() = default;
};

class CheckResultController {
 public:
  using ReportRoutine = std::function<void(IChildD* child, TMXDataBase* data)>;
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // What the controller is made with; null members take the program's globals
  // (CheckManager, CalculatorManager, CurrentUi()), a steady clock and no report.
  struct Setup {
    ICheckManager* manager = nullptr;
    ICalculatorManager* calculators = nullptr;
    IUi* ui = nullptr;
    ReportRoutine report;
    Clock clock;
  };

  // The least time between two updates of the view by OnCheckProgress.
  static constexpr std::chrono::milliseconds kProgressInterval{40};

  CheckResultController();
  explicit CheckResultController(Setup setup);
  ~CheckResultController();
  CheckResultController(const CheckResultController&) = delete;
  CheckResultController& operator=(const CheckResultController&) = delete;

  // The view; nullptr detaches. It must outlive the controller or be detached first.
  void AttachView(ICheckResultView* view) { view_ = view; }

  const CheckResultState& State() const { return state_; }
  int Kind() const { return kind_; }
  int ProblemCount() const { return problemCount_; }
  IChildD* Child() const { return child_; }
  TMXDataBase* ProjectData() const { return projectData_; }
  const TCheckRW* Config() const { return config_.get(); }

  // Opens the window for `kind` (0 the calculation check, 1 the conformity check) over
  // the project window `child` and its database `data` (either may be null): inside the
  // shared progress window "初始化相应配置...", the manager's findings and the calculation
  // variables are cleared, the rule folder is chosen as a run chooses it and the rule file
  // read. A missing folder, a missing file or a file that cannot be read shows its message
  // (caption "提示") and gives false with nothing changed. Otherwise the state is that of a
  // new window for `kind`, also when one was shown before (position and size are the
  // view's), and the result is true.
  bool Open(int kind, IChildD* child, TMXDataBase* data);
  // `btn`: runs the check of Kind() with g_Busy set and user input excluded. A run that
  // ends true is graded; a false one or one that raised shows "检查未完成" (the error's own
  // message shown first, unless it is a refused grid input whose message the grids
  // showed, and logged "检查出错：" + message). Refused with
  // "检查正在进行，请等待当前检查结束。" while a check or repair is under way.
  void RunCheck();
  // The progress callback of runs and repairs: keeps the values at every call, updates the
  // view and the shared progress window on a run's first call and then at most every
  // kProgressInterval.
  void OnCheckProgress(int position, int max, const std::string& msg);
  // `cbb`: shows the findings of filter entry `index` (0: all).
  void ChooseFilter(int index);
  // A double-click on check row `row` in `column` ("TL_JG" acts, on a row with findings).
  void ActivateCheckRow(int row, const std::string& column);
  // A double-click on a node of the findings tree: locates a finding's row.
  void ActivateFinding(const TFindingNode& node);
  // `btn1`: the check report, through the report routine.
  void Preview();
  // `Action1`: stores the grids, then repairs the project from the last run's copy. An
  // error is logged "修正出错：" + message and shown as a run's is.
  void Repair();
  // Whether the window may close now (not while g_Busy).
  bool CanClose() const;
  // The project window went: Child and ProjectData are dropped and the view is closed.
  void ProjectClosed();

 private:
  // True, after the refusal's message, while a check or repair is under way.
  bool Refused();
  // OnCheckProgress as the engine's callback.
  TCheckProgressEvent ProgressEvent();
  // Shows `state_` to the view.
  void Changed(bool checkRows, bool findings);
  // Makes the findings tree of the chosen filter: from the manager's findings when
  // `fromResults` or when they changed since the trees at hand were made, else from the
  // unfiltered tree at hand (shown or held in unfiltered_), which is kept while a filter
  // shows part of it. A tree no longer needed waits in retired_ until the view has taken
  // the new one.
  void FillFindings(bool fromResults);
  // The filter of the chosen entry.
  TFindingsFilter ChosenFilter() const;
  // Frees the retired trees on a thread of its own (a tree of many findings takes a while
  // to free), after the ones freed before are gone.
  void ReleaseRetired();
  void Retire(std::vector<TFindingNode>&& tree);
  void UpdateRepair();
  // The steps after a run: the window restored, then the grade or the unfinished state.
  void EndRun(bool checked);
  // An error a run or repair raised, and whether its message was shown already.
  struct RaisedError {
    std::string message;
    bool shown = false;
  };
  // Logs `logPrefix` + the message and shows the message unless it was shown already.
  void TellError(const std::string& logPrefix, const RaisedError& error);

  ICheckManager& manager_;
  ICalculatorManager& calculators_;
  IUi& ui_;
  ReportRoutine report_;
  Clock clock_;
  ICheckResultView* view_ = nullptr;

  int kind_ = -1;
  int problemCount_ = 0;
  TMXDataBase* projectData_ = nullptr;
  std::unique_ptr<TCheckRW> config_;
  IChildD* child_ = nullptr;
  // The rule item of each check row, and of each filter entry (nullptr for the empty one).
  std::vector<const TCheckConfigItem*> rowItems_;
  std::vector<const TCheckConfigItem*> filterItems_;

  CheckResultState state_;
  // The unfiltered tree while state_.Findings shows the part of it a filter keeps;
  // whether state_.Findings is the unfiltered tree; the findings' revision both were made
  // from.
  std::vector<TFindingNode> unfiltered_;
  bool shownUnfiltered_ = false;
  std::optional<std::uint64_t> treesRevision_;
  std::vector<std::vector<TFindingNode>> retired_;
  std::future<void> freeing_;  // its destructor waits for the last free
  bool progressStarted_ = false;  // the current run or repair updated the view once
  std::chrono::steady_clock::time_point lastProgress_{};
};

}  // namespace morvex
