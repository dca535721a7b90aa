// The disc-burning dialog's logic: the checks that decide whether burning is allowed, the
// recorder choice, adding the package to the burn folder, the write with its progress,
// cancel and the end of the write. The window (`frmCD`, app/ui/burn_dialog.h) is a thin
// view; tests drive the handlers as the buttons would.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/core/burn_view.h"
#include "platform/disc/disc_burner.h"
#include "platform/ui/iui.h"

namespace morvex {

class IChildD;
class TMXDataBase;

class BurnController {
 public:
  // The dialog for the open project `data` (not owned) and its window `child`, writing
  // through `burner`; messages go through `ui`.
  BurnController(TMXDataBase* data, IChildD* child, std::unique_ptr<disc::IDiscBurner> burner,
                 IUi& ui = CurrentUi());
  ~BurnController();
  BurnController(const BurnController&) = delete;
  BurnController& operator=(const BurnController&) = delete;

  // The view drawing the state (nullptr: none).
  void SetView(IBurnView* view) { view_ = view; }
  const BurnDialogState& State() const { return state_; }

  // Before the dialog is shown: reaches the recorders; when that fails, shows
  // "刻录机初始化失败！" and the recorder list stays empty.
  void InitializeDevices();

  // The handlers. FormShow runs once after the window is shown (from a zero-delay
  // timer): it fills the recorder list, selects the first recorder and runs the checks.
  void FormShow();
  void RecorderChanged(int index);  // `cbb`
  void BurnClicked();               // `btnKL` "刻录"
  void AddClicked();                // `btnAdd` "添加文件"
  void OnTimer();                   // `tmr`, while a write runs
  // `btnCan`: true when the dialog closes now. During a write it asks whether to cancel
  // the write instead; while the checks run nothing happens.
  bool CancelClicked();
  // The window frame's close: true when the dialog may close (never while the checks
  // run; during a write it asks as CancelClicked does and stays open).
  bool CloseRequested();

  // True once the dialog closed through `btnCan` after a finished write ("完成！").
  bool ClosedWithOk() const { return closedWithOk_; }
  // True while a write runs.
  bool Writing() const { return writing_; }
  // True while the checks of FormShow run.
  bool ChecksRunning() const { return checksRunning_; }

  // The burn folder: g_ProjectDir + "CDFiles/".
  static std::string BurnFolder();

 private:
  bool RunPreBurnChecks();
  // One check run of `kind`; false when it failed or raised (the error to "Log.txt").
  bool RunOneCheck(int kind);
  int GetDiscState();
  bool BurnFiles();
  void ApplyBurnSettings();
  void WriteDone(bool wroteWell);
  bool AskCancelWrite();
  void SelectRecorder(int index);
  void EmptyBurnFolder();

  void Log(const std::string& line);
  void Post(const std::string& text) { Log("刻录进度>>>" + text); }
  void LogBurnerMessages();
  void SetBar(std::int64_t position, std::int64_t maximum);
  void SetTimer(bool on);
  void Refresh();
  void Warn(const std::string& text);

  TMXDataBase* data_;
  IChildD* child_;
  std::unique_ptr<disc::IDiscBurner> burner_;
  IUi& ui_;
  IBurnView* view_ = nullptr;
  BurnDialogState state_;
  bool writing_ = false;
  bool cancelRequested_ = false;
  bool closingTrackSeen_ = false;
  bool checksRunning_ = false;
  bool closedWithOk_ = false;
};

// Makes the burner of each dialog (none installed: LibburnDiscBurner with no
// pseudo-drives).
using DiscBurnerFactory = std::function<std::unique_ptr<disc::IDiscBurner>()>;
// Shows the dialog for `controller` modally and returns when it has closed. The program
// installs the Qt window; tests a runner that calls the handlers as the buttons would.
using BurnDialogRunner = std::function<void(BurnController& controller)>;

// Installs the factory and the runner that ShowBurnCD uses (empty: uninstall).
void InstallDiscBurnerFactory(DiscBurnerFactory factory);
void InstallBurnDialogRunner(BurnDialogRunner runner);

// The burn dialog for the open project `data` and its window `child`: makes the
// controller over a burner from the installed factory, reaches the recorders, hands it to
// the installed runner and returns true when the dialog closed with OK (after a finished
// write). Throws std::logic_error when no runner is installed.
bool ShowBurnCD(TMXDataBase* data, IChildD* child);

}  // namespace morvex
