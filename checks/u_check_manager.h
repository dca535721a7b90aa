// The check manager: runs a check of the open project on a copy of its data, keeps the
// findings and repairs the project from the copy.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "checks/background_close.h"
#include "checks/u_Calculator.h"
#include "checks/u_CheckBase.h"
#include "checks/u_CheckRW.h"
#include "checks/u_Check_Intf.h"

namespace morvex {

class IUi;

class TCheckManger final : public TVNInterfacedObject<TCheckManger, ICheckManager> {
 public:
  // The manager runs the checks of `factory` and the modules of `calculators`; both
  // outlive it.
  TCheckManger(TCheckFactory& factory, ICalculatorManager& calculators, bool freeOnRelease = false);
  ~TCheckManger();

  TCheckResults& GetResults() override { return results_; }
  TMXDataBase* GetData() override { return checkData_.get(); }
  // The run, step by step:
  //  1. "检查初始化..." (0, 5) to (0, 0) around choosing the rule folder (g_CheckDir,
  //     kinds 0 and 1), having `child` store and save the project, copying "ATemp.dat"
  //     to "ATemp1.dat" (through a temporary file) and loading the copy;
  //  2. the rule folder and file must exist and be readable, else a message and false;
  //  3. the findings of the last run are cleared, (0, N) with N the rule elements;
  //  4. pass 1 runs the checks whose type lacks "EXPRESSION", then the calculation
  //     modules, then pass 2 the others, each followed by (i + 1, N, Name);
  //  5. the copy is saved, when a check corrected a value in it.
  // A previous copy that the last run saved is set aside for this run's save to write
  // over (TSpareCopy) and removed afterwards if unused; the previous copy's rows in
  // memory are read into again (TMXDataBase::ReloadAll) rather than freed and made anew.
  // Errors of checks and modules pass to the caller unchanged. A run issued while a
  // run or repair is under way returns false at once. Every event pump of the run
  // excludes user input; the shared progress window is closed on every path.
  bool RunChecks(int kind, TMXDataBase* projectData, const TCheckProgressEvent& progress,
                 IChildD* child) override;
  bool ReviseFindings(TMXDataBase* dest, IChildD* child, const TCheckProgressEvent& progress) override;
  void AddResult(const std::string& key, TCheckResult* finding) override;
  std::int32_t RemoveResult(TCheckResult* finding) override;
  std::int32_t ReservedCheckMethod() override { return 0; }
  bool IsRunning() const override { return running_; }

 private:
  // Creates the check of every rule item in turn and runs those of one pass.
  void RunPass(const TCheckRW& rules, bool expressionPass, IChildD* child);
  // Hands over the check copy, emptying the variables that point into it; the manager
  // holds no copy afterwards.
  std::unique_ptr<TMXDataBase> TakeCheckCopy();
  void Report(int position, int max, const std::string& text) const;
  // One step of preparing a run: lets pending events run, advances the shared progress
  // window by one and reports "检查初始化..." with `stepsLeft` steps to come.
  void StartStep(int stepsLeft) const;

  TCheckFactory& factory_;
  ICalculatorManager& calculators_;
  TCheckResults results_;
  TCheckProgressEvent progress_;
  std::unique_ptr<TMXDataBase> checkData_;
  bool running_ = false;
  TBackgroundClose closer_;  // drops the pages of unused spare copies
};

// Chooses the rule folder g_CheckDir of a check of `kind`: g_AppPath + "Rule/" (kind 0)
// or "RuleSpecial/" (kind 1), then "招标/" on the tender side or "投标/" on the bid side.
// Another kind leaves it unchanged.
void ChooseCheckDir(int kind);

// Reads the rules of the rule folder g_CheckDir (see ChooseCheckDir), as a run and the
// result window both do. Each failure shows one message through `ui` (caption "提示")
// and gives nullptr:
//   - "缺失[" + g_CheckDir + "]文件夹" when the folder does not exist;
//   - g_CheckConfigFile is set to g_CheckDir + "CheckConfig.XML", and
//     "缺失[" + g_CheckConfigFile + "]文件" when that file does not exist;
//   - "读取[" + g_CheckConfigFile + "]文件失败" when LoadCheckConfig cannot read it.
// `folderFound` runs once the folder is found, before the file is looked for, and
// `fileFound` once the file is found, before it is read; either may be empty.
std::unique_ptr<TCheckRW> LoadCheckRules(IUi& ui, const std::function<void()>& folderFound = {},
                                         const std::function<void()>& fileFound = {});

// The working folder of the open project, g_AppPath + "我的工程/Temp/".
std::string CheckWorkFolder();

}  // namespace morvex
