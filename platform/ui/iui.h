// What the program's logic and windows need of a person: message boxes, file, folder,
// text and colour choices, the desktop's opening of addresses and files, the busy
// cursor, progress and letting pending events run. The program installs a Qt
// implementation; tests a scripted one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace morvex {

// Button codes returned by the message boxes (the Windows IDOK ... IDNO values).
enum MsgResult : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// The kinds of message box.
enum class MsgKind {
  kInfo,            // information icon, OK
  kOkCancel,        // question icon, OK and Cancel, OK the default
  kYesNoCancel,     // question icon, Yes, No and Cancel, Yes the default
  kYesNo,           // question icon, Yes and No, Yes the default
  kWarning,         // warning icon, OK
  kYesNoDefaultNo,  // information icon, Yes and No, No the default (a question such as
                    // "文件已存在，要覆盖吗？", where pressing Enter must not destroy anything)
};

// How a pump of pending events treats user input.
enum class EventMode {
  kAll,               // every pending event runs
  kExcludeUserInput,  // clicks and keys wait; paint, timers and the like run
};

// A request for an open-file or a save-file dialog.
struct FileRequest {
  // The dialog's caption; empty: the usual one ("打开" or "另存为").
  std::string title;
  // The choice of file types in the Windows form: "description|pattern" pairs joined by
  // '|', as in "水利文件（*.SL）|*.SL" or "Excel(*.xls)|*.xls|Excel(*.xlsx)|*.xlsx"; a
  // pattern holds one or more wildcards joined by ';' ("*.xlsx;*.xls"). The first pair
  // is chosen when the dialog opens. Empty: every file is shown.
  std::string filter;
  // The folder the dialog opens in; empty or missing: the current folder.
  std::string initialFolder;
  // The suffix added to a chosen name that has none, with or without its leading "."
  // (".SL" and "SL" alike; a leading "*." is ignored too). Empty: none is added.
  std::string defaultSuffix;
  // The file name the dialog proposes, bare or with its folder.
  std::string proposedName;
  // Open-file dialogs only: only an existing file can be chosen.
  bool mustExist = false;

  bool operator==(const FileRequest&) const = default;
};

// A request for a folder dialog.
struct FolderRequest {
  // The dialog's caption; empty: the usual one ("浏览文件夹").
  std::string title;
  // The folder the dialog opens in; empty or missing: the current folder.
  std::string initialFolder;

  bool operator==(const FolderRequest&) const = default;
};

// A request for a one-line text: a small modal window with a label, an edit box and
// the buttons "确定" and "取消".
struct TextPrompt {
  std::string title;        // the window's caption
  std::string label;        // the text above the edit box
  std::string initialText;  // what the edit box holds when the window opens

  bool operator==(const TextPrompt&) const = default;
};

class IUi {
 public:
  virtual ~IUi() = default;

  // Shows a modal, topmost message box of `kind` with `text` and `caption` and
  // returns the button pressed (kIdOk for an information or a warning box).
  virtual int ShowMessage(MsgKind kind, const std::string& text, const std::string& caption) = 0;

  // Shows a modal open-file dialog for `request` and returns the absolute path of the
  // file chosen, or nothing when the person cancels. The default suffix is already
  // added to the path.
  virtual std::optional<std::string> OpenFile(const FileRequest& request) = 0;

  // Shows a modal save-file dialog for `request` and returns the absolute path of the
  // file chosen, or nothing when the person cancels. The default suffix is already
  // added to the path. The dialog itself never asks whether an existing file may be
  // replaced: callers that must ask, ask their own question.
  virtual std::optional<std::string> SaveFile(const FileRequest& request) = 0;

  // Shows a modal folder dialog for `request` and returns the absolute path of the
  // folder chosen, ending with "/", or nothing when the person cancels.
  virtual std::optional<std::string> ChooseFolder(const FolderRequest& request) = 0;

  // Asks for a line of text with `prompt` and returns what the person typed when they
  // confirm (an empty text too), or nothing when they cancel or close the window.
  virtual std::optional<std::string> PromptText(const TextPrompt& prompt) = 0;

  // The same as PromptText for a password: the edit box shows "*" for every character
  // typed.
  virtual std::optional<std::string> PromptPassword(const TextPrompt& prompt) = 0;

  // Shows a modal colour dialog that starts at `initialColor` and returns the colour
  // chosen, or nothing when the person cancels. Colours are 0x00BBGGRR, the layout of
  // the program's colour values (g_WaterColor, for one).
  virtual std::optional<std::uint32_t> ChooseColor(std::uint32_t initialColor) = 0;

  // Asks the desktop to open the web address `url` ("https://...", or a bare
  // "www.example.com", taken as http) in the person's browser. Returns whether the
  // desktop took the request; what the browser then does is not known.
  virtual bool OpenUrl(const std::string& url) = 0;

  // Asks the desktop to open the local file or folder at the absolute `path` with the
  // program the person's desktop associates with it. Returns whether the desktop took
  // the request.
  virtual bool OpenLocalFile(const std::string& path) = 0;

  // Shows the busy cursor over the whole program until the matching EndBusyCursor.
  // Calls nest: the cursor returns to normal with the last EndBusyCursor. Use the
  // BusyCursor guard rather than these two.
  virtual void BeginBusyCursor() = 0;
  virtual void EndBusyCursor() = 0;

  // The shared progress window: created or reused by ShowProgress, updated by the
  // other calls, freed by CloseProgress. Calls other than ShowProgress do nothing
  // while the window is closed. SetProgressText, StepProgress and CloseProgress
  // let pending events run.
  virtual void ShowProgress(const std::string& title, int maximum, bool animate) = 0;
  virtual void SetProgressText(const std::string& text) = 0;
  virtual void StepProgress(int delta) = 0;
  virtual void CloseProgress() = 0;
  // Offers a "取消" button on the open progress window (objectName btnProgressCancel)
  // until CloseProgress, which removes it and forgets a press; does nothing while the
  // window is closed. Without this call the window has no button.
  virtual void EnableProgressCancel() = 0;
  // Whether the person pressed the progress window's "取消" since EnableProgressCancel.
  // Presses arrive while events run (in SetProgressText, StepProgress or
  // ProcessEvents); the caller decides where it stops.
  virtual bool ProgressCancelRequested() = 0;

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

// Shows the busy cursor of `ui` (the installed interface unless given) from
// construction to destruction, also when an error leaves the scope. Guards nest.
class BusyCursor {
 public:
  explicit BusyCursor(IUi& ui = CurrentUi());
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  IUi& ui_;
};

}  // namespace morvex
