// What the program's logic needs of a person: message boxes, progress and letting
// pending events run. The program installs a Qt implementation; tests a scripted one.
#pragma once

#include <string>

namespace morvex {

// Button codes returned by the message boxes (the Windows IDOK ... IDNO values).
enum MsgResult : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// The kinds of message box.
enum class MsgKind { kInfo, kOkCancel, kYesNoCancel, kYesNo };

// How a pump of pending events treats user input.
enum class EventMode {
  kAll,               // every pending event runs
  kExcludeUserInput,  // clicks and keys wait; paint, timers and the like run
};

class IUi {
 public:
  virtual ~IUi() = default;

  // Shows a modal, topmost message box of `kind` with `text` and `caption` and
  // returns the button pressed (kIdOk for an information box).
  virtual int ShowMessage(MsgKind kind, const std::string& text, const std::string& caption) = 0;

  // The shared progress window: created or reused by ShowProgress, updated by the
  // other calls, freed by CloseProgress. Calls other than ShowProgress do nothing
  // while the window is closed. SetProgressText, StepProgress and CloseProgress
  // let pending events run.
  virtual void ShowProgress(const std::string& title, int maximum, bool animate) = 0;
  virtual void SetProgressText(const std::string& text) = 0;
  virtual void StepProgress(int delta) = 0;
  virtual void CloseProgress() = 0;

  // Lets pending window events run (clicks, timers, paint), in CurrentEventMode().
  // The pumps inside SetProgressText, StepProgress and CloseProgress use that mode too.
  virtual void ProcessEvents() = 0;
};

// The mode of every event pump: kExcludeUserInput while an ExcludeUserInputScope
// lives, kAll otherwise.
EventMode CurrentEventMode();

// Makes every event pump exclude user input from construction to destruction (a check
// run or repair, during which no command may start). Scopes nest.
class ExcludeUserInputScope {
 public:
  ExcludeUserInputScope();
  ~ExcludeUserInputScope();
  ExcludeUserInputScope(const ExcludeUserInputScope&) = delete;
  ExcludeUserInputScope& operator=(const ExcludeUserInputScope&) = delete;
};

// Installs the interface the free functions of the program use (none: uninstall).
// The caller keeps ownership and keeps it alive while installed.
void InstallUi(IUi* ui);

// The installed interface. Throws std::logic_error when none is installed: every
// program and test installs one before any logic runs.
IUi& CurrentUi();

}  // namespace morvex
