// What the program's logic needs of a person: message boxes, progress and letting
// pending events run. The program installs a Qt implementation; tests a scripted one.
#pragma once

#include <string>

namespace morvex {

// Button codes returned by the message boxes (the Windows IDOK ... IDNO values).
enum MsgResult : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// The kinds of message box.
enum class MsgKind { kInfo, kOkCancel, kYesNoCancel, kYesNo };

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

  // Lets pending window events run (clicks, timers, paint).
  virtual void ProcessEvents() = 0;
};

// Installs the interface the free functions of the program use (none: uninstall).
// The caller keeps ownership and keeps it alive while installed.
void InstallUi(IUi* ui);

// The installed interface. Throws std::logic_error when none is installed: every
// program and test installs one before any logic runs.
IUi& CurrentUi();

}  // namespace morvex
