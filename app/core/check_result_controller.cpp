// The check result window's state and operations.
#include "app/core/check_result_controller.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <system_error>
#include <utility>

#include "app/core/project_controller.h"
#include "checks/check_text.h"
#include "checks/u_Calculator.h"
#include "checks/u_Check_Intf.h"
#include "checks/u_check_manager.h"
#include "data/ut_Global.h"
#include "platform/ui/iui.h"

namespace morvex {
namespace {

// Runs the check manager on behalf of the result window and keeps all that the window shows. Open
// loads the rules and builds a fresh state, RunCheck fills it through OnCheckProgress and EndRun,
// and Repair has the manager revise the findings, after which the user is asked to check again.
// RunCheck and Repair refuse to start while g_Busy is set or the manager is running. Changes reach
// the view through Changed; trees the view may still be showing wait in retired_ until it has been
// told.
constexpr const char* kCaption = "提示";
constexpr const char* kPending = "待检";
constexpr const char* kHasFindings = "点击查看错误(异常)";
// The pictures of grade 0, shown before a run and after one that did not finish.
constexpr const char* kGradeZeroLeft = "chk_11.png";
constexpr const char* kGradeZeroRight = "chk_32.png";

// Sets g_Busy for the life of the object.
class BusyFlag {
 public:
  BusyFlag() { g_Busy = true; }
  // Sets false instead of restoring an earlier value, so these objects must not be nested.
  // RunCheck and Repair both ask Refused first.
  ~BusyFlag() { g_Busy = false; }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
};

// Runs `action` when the scope ends unless it was dismissed.
template <class Action>
class AtExit {
 public:
  explicit AtExit(Action action) : action_(std::move(action)) {}
  // Runs while leaving the scope, also during an exception. The action must not throw, since an
  // exception out of a destructor ends the program.
  ~AtExit() {
    if (armed_) action_();
  }
  void Dismiss() { armed_ = false; }
  AtExit(const AtExit&) = delete;
  AtExit& operator=(const AtExit&) = delete;

 private:
  Action action_;
  bool armed_ = true;
};

// Writes `text` to the log; a log that cannot be written is skipped.
void LogQuietly(const std::string& text) {
  try {
    WriteLog(text);
  } catch (const std::exception&) {
  }
}

}  // namespace

// Each part missing from the setup falls back to the program's own. CheckManager and
// CalculatorManager are dereferenced here, so they must exist by then, and whichever objects are
// used must outlive the controller.
CheckResultController::CheckResultController(Setup setup)
    : manager_(setup.manager != nullptr ? *setup.manager : *CheckManager),
      calculators_(setup.calculators != nullptr ? *setup.calculators : *CalculatorManager),
      ui_(setup.ui != nullptr ? *setup.ui : CurrentUi()),
      report_(std::move(setup.report)),
      clock_(setup.clock ? std::move(setup.clock)
                         : Clock([] { return std::chrono::steady_clock::now(); })) {}

CheckResultController::CheckResultController() : CheckResultController(Setup{}) {}

CheckResultController::~CheckResultController() = default;

// The order matters: the repair button is brought up to date before the view draws, and old trees
// are freed only after the view has been given the new state.
void CheckResultController::Changed(bool checkRows, bool findings) {
  UpdateRepair();
  if (view_ != nullptr) view_->StateChanged(checkRows, findings);
  ReleaseRetired();
}

// Moving the vector leaves its nodes where they are, so a view that still points at them keeps
// working until ReleaseRetired.
void CheckResultController::Retire(std::vector<TFindingNode>&& tree) {
  if (!tree.empty()) retired_.push_back(std::move(tree));
  tree.clear();
}

void CheckResultController::ReleaseRetired() {
  if (retired_.empty()) return;
  // At most one freeing thread runs at a time; a second batch waits for the first.
  if (freeing_.valid()) freeing_.wait();
  try {
    // Large trees are destroyed on another thread, which spares the window the delay. The trees
    // are moved into the lambda, so the thread shares nothing with the controller.
    freeing_ =
        std::async(std::launch::async, [trees = std::move(retired_)]() mutable { trees.clear(); });
  } catch (const std::system_error&) {
    // No thread to be had: freed here.
  }
  // The standard does not promise that a moved-from vector is empty, so it is emptied here.
  retired_.clear();
}

void CheckResultController::UpdateRepair() {
  state_.RepairEnabled = kind_ == 0 && manager_.GetResults().Count() > 0;
}

bool CheckResultController::Open(int kind, IChildD* child, TMXDataBase* data) {
  ui_.ShowProgress("初始化相应配置...", 100, true);
  const AtExit closer([this] { ui_.CloseProgress(); });
  const auto step = [this] {
    ui_.StepProgress(1);
    ui_.ProcessEvents();
  };
  step();
  manager_.GetResults().Clear();
  calculators_.GetVariables().Clear();
  step();
  ChooseCheckDir(kind);
  std::unique_ptr<TCheckRW> config = LoadCheckRules(ui_, step);
  // The window's members change only below this point, so rules that fail to load leave its rows
  // and tree as they were.
  if (config == nullptr) return false;
  step();

  // The state of a new window of `kind`.
  config_ = std::move(config);
  kind_ = kind;
  child_ = child;
  projectData_ = data;
  problemCount_ = 0;
  // Hands off trees retired earlier. The two retired next have to wait for the Changed call at the
  // end, after which the view no longer needs them.
  ReleaseRetired();
  Retire(std::move(state_.Findings));  // the view shows it until it is told
  Retire(std::move(unfiltered_));
  shownUnfiltered_ = false;
  treesRevision_.reset();
  state_ = CheckResultState{};
  state_.Caption = kind == 0 ? "计算性检查" : "规范性检查";
  state_.MustRepearShown = kind == 0;
  state_.TipsText = "还未做工程检查，请点击“检查”按钮";
  state_.LeftPicture = kGradeZeroLeft;
  state_.RightPicture = kGradeZeroRight;
  rowItems_.clear();
  // Entry 0 of both filter lists stands for "no filter". The lists grow in step, so the rule in
  // row 0 is filter entry 1; null items are skipped for all of them alike.
  filterItems_.assign(1, nullptr);
  state_.FilterEntries.assign(1, "");
  for (int i = 0; i < config_->Count(); ++i) {
    const TCheckConfigItem* item = config_->Items(i);
    if (item == nullptr) continue;
    rowItems_.push_back(item);
    filterItems_.push_back(item);
    state_.FilterEntries.push_back(item->Name);
    state_.CheckRows.push_back({item->CheckType, item->Expression, item->Name, item->Description,
                                item->MustRepear ? "修正" : "不修正", kPending});
  }
  FillFindings(true);
  Changed(true, true);
  return true;
}

bool CheckResultController::Refused() {
  if (!g_Busy && !manager_.IsRunning()) return false;
  ui_.ShowMessage(MsgKind::kInfo, "检查正在进行，请等待当前检查结束。", kCaption);
  return true;
}

TCheckProgressEvent CheckResultController::ProgressEvent() {
  return [this](int position, int max, const std::string& msg) {
    OnCheckProgress(position, max, msg);
  };
}

void CheckResultController::RunCheck() {
  if (kind_ < 0 || Refused()) return;
  const ExcludeUserInputScope noUserInput;
  std::optional<RaisedError> error;
  // Stays false when RunChecks throws or itself returns false; EndRun then shows the run as
  // unfinished.
  bool checked = false;
  {
    // Declared before `restore`, so it is destroyed after it: g_Busy still holds while EndRun
    // rebuilds the state, and is clear again when Changed draws the result.
    const BusyFlag busy;
    progressStarted_ = false;
    state_.ButtonEnabled = false;
    state_.Page = CheckPage::kCheck;
    state_.PagesEnabled = false;
    // Shows the disabled buttons and pages before the run takes over the thread.
    Changed(false, false);
    // Steps 4 to 6 of the run, on every path.
    AtExit restore([this, &checked] {
      ui_.CloseProgress();
      state_.ButtonEnabled = true;
      state_.PagesEnabled = true;
      state_.Page = CheckPage::kCheck;
      state_.ButtonText = "重新检查";
      EndRun(checked);
      state_.FilterEnabled = true;
    });
    ui_.ShowProgress("检查开始...", 100, true);
    try {
      checked = manager_.RunChecks(kind_, projectData_, ProgressEvent(), child_);
    } catch (const EGridInputRefused& e) {
      // The user has already seen this message, so TellError logs it without showing it again.
      error = {e.what(), /*shown=*/true};
    } catch (const std::exception& e) {
      error = {e.what(), /*shown=*/false};
    }
  }
  Changed(true, true);
  // Told last, so that the message appears over a window already in its final state.
  if (error) TellError("检查出错：", *error);
}

void CheckResultController::TellError(const std::string& logPrefix, const RaisedError& error) {
  LogQuietly(logPrefix + error.message);
  if (!error.shown) ui_.ShowMessage(MsgKind::kInfo, error.message, kCaption);
}

void CheckResultController::EndRun(bool checked) {
  const TCheckResults& results = manager_.GetResults();
  // Rebuilds the tree even for an unfinished run, so the findings collected up to that point can
  // be read.
  FillFindings(true);
  const TCheckSummary summary = SummarizeChecks(config_.get(), results);
  problemCount_ = summary.ProblemCount;
  if (checked) {
    state_.ResultText = summary.ResultText;
    state_.ResultColor = summary.Color;
    state_.TipsText = summary.TipsText;
    state_.TipsColor = TGradeColor::kGreen;
    state_.LeftPicture = summary.LeftPicture;
    state_.RightPicture = summary.RightPicture;
    // Fills the bar. The lower bound of 1 covers a run whose reported maximum was 0.
    state_.BarPosition = std::max(1, state_.BarMax);
  } else {
    state_.ResultText = "检查未完成";
    state_.ResultColor = TGradeColor::kRed;
    state_.TipsText = "检查未能完成，请按提示处理后重新检查。";
    state_.TipsColor = TGradeColor::kRed;
    state_.LeftPicture = kGradeZeroLeft;
    state_.RightPicture = kGradeZeroRight;
  }
  // rowItems_ and CheckRows were filled together in Open, so one index serves both.
  for (std::size_t i = 0; i < rowItems_.size(); ++i) {
    std::string text = CheckRowResultText(*rowItems_[i], results, /*ran=*/true);
    // An unfinished run did not check the types without findings.
    if (!checked && text != kHasFindings) text = kPending;
    state_.CheckRows[i].Result = std::move(text);
  }
  state_.RunEnded = true;
}

void CheckResultController::OnCheckProgress(int position, int max, const std::string& msg) {
  state_.BarPosition = position;
  state_.BarMax = max;
  state_.ResultText = msg;
  const auto now = clock_();
  // Only the drawing is limited, not the state: an event that comes too soon is still stored, so
  // the next one drawn or the end of the run starts from current values. The first event of a run
  // passes at once.
  if (progressStarted_ && now - lastProgress_ < kProgressInterval) return;
  progressStarted_ = true;
  lastProgress_ = now;
  Changed(false, false);
  ui_.SetProgressText(msg);
  ui_.StepProgress(1);
}

TFindingsFilter CheckResultController::ChosenFilter() const {
  TFindingsFilter filter;
  // Index 0 gives an inactive filter, which lets all findings through.
  if (state_.Filter > 0 && state_.Filter < static_cast<int>(filterItems_.size())) {
    filter.active = true;
    filter.item = filterItems_[state_.Filter];
  }
  return filter;
}

void CheckResultController::FillFindings(bool fromResults) {
  const TCheckResults& results = manager_.GetResults();
  const TFindingsFilter filter = ChosenFilter();
  // Trees are reusable only while the results have the revision they were built from. After a run
  // the full tree is built once; choosing a rule parks it in unfiltered_ and shows a filtered tree
  // made from it, and going back to entry 0 moves it back without building it again.
  const bool current = !fromResults && treesRevision_ == results.Revision();
  // The view shows `shown` until it is told: moved, never freed here.
  std::vector<TFindingNode> shown = std::move(state_.Findings);
  state_.Findings.clear();
  if (current && shownUnfiltered_) {
    if (filter.active) {
      unfiltered_ = std::move(shown);
      state_.Findings = FilterFindingsTree(unfiltered_, filter);
      shownUnfiltered_ = false;
    } else {
      state_.Findings = std::move(shown);
    }
  } else if (current && !unfiltered_.empty()) {
    // Only the filtered tree is given up here; the full one in unfiltered_ serves as the source
    // for the next filter.
    Retire(std::move(shown));
    if (filter.active) {
      state_.Findings = FilterFindingsTree(unfiltered_, filter);
    } else {
      state_.Findings = std::move(unfiltered_);
      unfiltered_.clear();
      shownUnfiltered_ = true;
    }
  } else {
    Retire(std::move(shown));
    Retire(std::move(unfiltered_));
    state_.Findings = BuildFindingsTree(results, filter);
    // A tree built under a filter is not the full one, so later calls cannot derive other filters
    // from it and build from the results again.
    shownUnfiltered_ = !filter.active;
  }
  treesRevision_ = results.Revision();
}

void CheckResultController::ChooseFilter(int index) {
  if (index < 0 || index >= static_cast<int>(state_.FilterEntries.size())) return;
  state_.Filter = index;
  // False lets FillFindings reuse the full tree, since choosing a filter does not change the
  // results.
  FillFindings(false);
  Changed(false, true);
}

void CheckResultController::ActivateCheckRow(int row, const std::string& column) {
  if (column != "TL_JG" || row < 0 || row >= static_cast<int>(state_.CheckRows.size())) return;
  const CheckRowState& check = state_.CheckRows[row];
  // Rows still pending or without findings have nothing to open, so the page does not change.
  if (check.Result != kHasFindings) return;
  state_.Page = CheckPage::kInfo;
  const auto& entries = state_.FilterEntries;
  // Goes by name, not by row number; of several rules with the same name the first one is chosen.
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const std::string& entry) {
    return SameTextIgnoringCase(entry, check.Name);
  });
  if (found == entries.end()) {
    // The page has changed already, so the view must be told even though the filter stays as it
    // was.
    Changed(false, false);
    return;
  }
  ChooseFilter(static_cast<int>(found - entries.begin()));
}

void CheckResultController::ActivateFinding(const TFindingNode& node) {
  // After ProjectClosed there is no window in which to locate a row.
  if (child_ == nullptr) return;
  const auto locate = LocateData(node);
  if (locate) child_->LocateRow(locate->first, locate->second);
}

void CheckResultController::Preview() {
  if (report_) report_(child_, projectData_);
}

void CheckResultController::Repair() {
  if (Refused()) return;
  // Worked out afresh, because the results may have changed since the window was last drawn.
  UpdateRepair();
  if (!state_.RepairEnabled) return;
  const ExcludeUserInputScope noUserInput;
  std::optional<RaisedError> error;
  bool repaired = false;
  {
    const BusyFlag busy;
    progressStarted_ = false;
    bool shown = false;
    const AtExit closer([this, &shown] {
      // StoreGridsToProject can throw before this method has opened its progress window; the flag
      // keeps the scope end from closing one it did not open.
      if (shown) ui_.CloseProgress();
    });
    try {
      // Comes before the revision; when it throws, the findings are not touched.
      if (child_ != nullptr) child_->StoreGridsToProject(ProgressEvent());
      ui_.ShowProgress("修正开始...", 100, true);
      shown = true;
      repaired = manager_.ReviseFindings(projectData_, child_, ProgressEvent());
    } catch (const EGridInputRefused& e) {
      error = {e.what(), /*shown=*/true};
    } catch (const std::exception& e) {
      error = {e.what(), /*shown=*/false};
    }
  }
  // Sent after the busy scope has ended, so a view that asks CanClose gets the current answer.
  Changed(false, false);
  if (error) {
    TellError("修正出错：", *error);
    return;
  }
  ui_.ShowMessage(MsgKind::kInfo, repaired ? "修正完成，请重新检查!" : "修正出错!", kCaption);
}

bool CheckResultController::CanClose() const { return !g_Busy; }

void CheckResultController::ProjectClosed() {
  // Both pointers are dropped before the window is told to close, so a handler called during the
  // closing cannot reach the closed project.
  child_ = nullptr;
  projectData_ = nullptr;
  if (view_ != nullptr) view_->CloseWindow();
}

}  // namespace morvex
