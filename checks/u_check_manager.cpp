// The check run of the check manager.
#include "checks/u_check_manager.h"

#include "checks/check_copy.h"
#include "checks/check_text.h"
#include "data/uMXData.h"
#include "data/u_Progress.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/ui/iui.h"

namespace morvex {

namespace {

// Runs the checks on a copy of the work file: it picks the rule folder, copies and loads the file,
// reads the rules and applies them in two passes. Plain checks run first, then the calculation
// variables are filled, and the expression checks that read them come last. ChooseCheckDir has to
// run before LoadCheckRules, which takes the folder from the global it sets. The loaded copy and
// the findings stay in the manager after a run, and the next run may reuse the copy's object.
constexpr const char* kCaption = "提示";
constexpr const char* kInitText = "检查初始化...";

void LetEventsRun() { CurrentUi().ProcessEvents(); }

// Sets `flag` for the life of the object.
class RunningFlag {
 public:
  // The destructor sets the flag to false whatever it was before, so an object may only be made
  // while the flag is false; RunChecks tests that first.
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }

 private:
  bool& flag_;
};

// Closes the shared progress window when the run ends, on every path.
struct ProgressCloser {
  ~ProgressCloser() {
    // An exception leaving a destructor would end the program, so it is held here.
    try {
      CloseProgress();
    } catch (const std::exception&) {
      // Nothing to close without a user interface.
    }
  }
};

// Looks for the word anywhere in the type, so "Expression12" and " expression" both belong to the
// expression pass.
bool IsExpressionType(const std::string& checkType) {
  return UpperCaseAscii(TrimControl(checkType)).find("EXPRESSION") != std::string::npos;
}

}  // namespace

void ChooseCheckDir(int kind) {
  // Another kind leaves the folder chosen last in place.
  if (kind != 0 && kind != 1) return;
  const bool tenderSide = g_SetInfo != nullptr && g_SetInfo->MakSide != 0;
  // Kind 1 with MakSide 0 gives "RuleSpecial/投标/" below the program folder. The closing slash
  // matters, because the file name is appended directly.
  g_CheckDir = g_AppPath + (kind == 0 ? "Rule/" : "RuleSpecial/") + (tenderSide ? "招标/" : "投标/");
}

std::unique_ptr<TCheckRW> LoadCheckRules(IUi& ui, const std::function<void()>& folderFound,
                                         const std::function<void()>& fileFound) {
  if (!IsDirectory(g_CheckDir)) {
    ui.ShowMessage(MsgKind::kInfo, "缺失[" + g_CheckDir + "]文件夹", kCaption);
    return nullptr;
  }
  if (folderFound) folderFound();
  g_CheckConfigFile = g_CheckDir + "CheckConfig.XML";
  if (!IsRegularFile(g_CheckConfigFile)) {
    ui.ShowMessage(MsgKind::kInfo, "缺失[" + g_CheckConfigFile + "]文件", kCaption);
    return nullptr;
  }
  // Called before the file is read, so the caller's action has taken place even when reading then
  // fails.
  if (fileFound) fileFound();
  std::unique_ptr<TCheckRW> rules = TCheckRW::LoadCheckConfig(g_CheckConfigFile);
  if (rules == nullptr)
    ui.ShowMessage(MsgKind::kInfo, "读取[" + g_CheckConfigFile + "]文件失败", kCaption);
  return rules;
}

std::string CheckWorkFolder() { return g_AppPath + "我的工程/Temp/"; }

TCheckManger::TCheckManger(TCheckFactory& factory, ICalculatorManager& calculators,
                           bool freeOnRelease)
    : RefCounted(0, freeOnRelease), factory_(factory), calculators_(calculators) {}

TCheckManger::~TCheckManger() {
  results_.Clear();
  TakeCheckCopy();  // and frees it
}

void TCheckManger::AddResult(const std::string& key, TCheckResult* finding) {
  results_.Add(key, finding);
}

std::int32_t TCheckManger::RemoveResult(TCheckResult* finding) {
  results_.Remove(finding);
  return 0;
}

void TCheckManger::Report(int position, int max, const std::string& text) const {
  if (progress_) progress_(position, max, text);
}

void TCheckManger::StartStep(int stepsLeft) const {
  LetEventsRun();
  StepProgress(1);
  Report(0, stepsLeft, kInitText);
}

std::unique_ptr<TMXDataBase> TCheckManger::TakeCheckCopy() {
  // The variables point into the copy's rows: they go with it.
  calculators_.GetVariables().Clear();
  return std::move(checkData_);
}

bool TCheckManger::RunChecks(int kind, TMXDataBase* /*projectData*/,
                             const TCheckProgressEvent& progress, IChildD* child) {
  // LetEventsRun handles user interface events during a run, so a second call can arrive before
  // the first returns; it leaves here without touching the progress callback or the copy.
  if (running_) return false;
  const RunningFlag running(running_);
  const ExcludeUserInputScope noUserInput;
  const ProgressCloser closer;
  std::unique_ptr<TCheckRW> rules;  // freed before the progress window closes

  LetEventsRun();
  progress_ = progress;
  Report(0, 5, kInitText);
  ChooseCheckDir(kind);
  StartStep(4);
  if (child != nullptr) child->StoreGridsToProject(progress_);
  // The previous copy's items take the new copy's rows (see below); it goes if the run
  // ends before that.
  std::unique_ptr<TMXDataBase> previous = TakeCheckCopy();

  const std::string source = CheckWorkFolder() + "ATemp.dat";
  const std::string copy = CheckWorkFolder() + "ATemp1.dat";
  StartStep(3);
  TSpareCopy spare(copy, closer_);
  if (!CopyToCheckFile(source, copy)) {
    spare.PutBack();
    ShowInfoMsg("复制[" + source + "]文件失败", kCaption);
    return false;
  }
  StartStep(2);
  // The old object is reused only when it was opened on the same path; otherwise a new one is
  // made.
  const bool reload = previous != nullptr && previous->FileIO().FileName() == copy;
  checkData_ = reload ? std::move(previous) : std::make_unique<TMXDataBase>(copy);
  // Frees an old copy that was not reused before the new one loads; after the move above it does
  // nothing.
  previous.reset();
  StartStep(1);
  if (reload)
    checkData_->ReloadAll(progress_);
  else
    checkData_->LoadAll(progress_);
  StartStep(0);

  rules = LoadCheckRules(CurrentUi(), {}, [this] {
    // The old findings go only once the rule file is known to exist; a run that fails earlier
    // leaves them in the list.
    LetEventsRun();
    results_.Clear();
  });
  if (rules == nullptr) return false;
  Report(0, rules->Count(), kInitText);
  // Taken before the first pass, since a check in either pass may correct the copy.
  const std::uint64_t editsBefore = CheckCopyEditCount();
  RunPass(*rules, /*expressionPass=*/false, child);
  LetEventsRun();
  // Placed between the passes so that the variables are calculated from the copy as the plain
  // checks left it, and are ready for the expressions.
  calculators_.CalculateAll(child, checkData_.get(), progress_);
  RunPass(*rules, /*expressionPass=*/true, child);
  // A copy that no check corrected still holds the project's bytes: saving it would
  // write the same tables again.
  if (CheckCopyEditCount() != editsBefore)
    checkData_->SaveAll(progress_, /*syncToDisk=*/false, spare.Path());
  return true;
}

void TCheckManger::RunPass(const TCheckRW& rules, bool expressionPass, IChildD* child) {
  // Counts rule elements, which can exceed the items after merging: five elements with two merged
  // leave four items, and index 4 gives the null skipped below.
  const int count = rules.Count();
  for (int i = 0; i < count; ++i) {
    const TCheckConfigItem* item = rules.Items(i);
    if (item == nullptr) continue;
    const std::unique_ptr<TCheckBase> check = factory_.CreateCheck(item->CheckType, *item, child);
    // Both passes walk the whole list and create each check, but run only those of their own kind.
    if (IsExpressionType(item->CheckType) != expressionPass) continue;
    check->DoCheck(*checkData_, progress_);
    LetEventsRun();
    // The position is the rule's place in the list, not the number of checks run, so it starts
    // over in the second pass and can skip numbers.
    Report(i + 1, count, item->Name);
  }
}

}  // namespace morvex
