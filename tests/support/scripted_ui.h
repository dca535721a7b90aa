// A scripted IUi for tests: it records every call with the fields of its request and
// answers questions and dialogs from a queue.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/iui.h"
#include "platform/ui/progress_model.h"

namespace morvex::testsupport {

class ScriptedUi : public IUi {
 public:
  // One recorded call.
  struct Call {
    enum Kind {
      kMessage,
      kShowProgress,
      kSetProgressText,
      kStepProgress,
      kCloseProgress,
      kEnableProgressCancel,
      kProgressCancelRequested,
      kProcessEvents,
      kOpenFile,
      kSaveFile,
      kChooseFolder,
      kPromptText,
      kPromptPassword,
      kChooseColor,
      kOpenUrl,
      kOpenLocalFile,
      kBeginBusyCursor,
      kEndBusyCursor,
    } kind;
    MsgKind msgKind = MsgKind::kInfo;  // for kMessage
    std::string text;     // message text, progress title or text, address or path opened
    std::string caption;  // message caption
    int number = 0;       // maximum or delta; for kProgressCancelRequested the answer (0 or 1)
    EventMode eventMode = EventMode::kAll;  // for kProcessEvents: the mode of the pump
    FileRequest file;                       // for kOpenFile and kSaveFile
    FolderRequest folder;                   // for kChooseFolder
    TextPrompt prompt;                      // for kPromptText and kPromptPassword
    std::uint32_t color = 0;                // for kChooseColor: the initial colour
  };

  ScriptedUi();
  ~ScriptedUi() override;

  // Queues the answer of the next message-box question (kIdOk, kIdCancel, kIdYes or
  // kIdNo). Information and warning boxes take no answer. A question asked with no
  // answer queued, or with an answer of another sort first in the queue, goes to the
  // unanswered handler (see SetUnansweredHandler).
  void Answer(int button);
  // Queues what the next file, folder, text or password request chooses: a path (a
  // folder path as given, so end it with "/") or the text typed.
  void AnswerText(std::string text);
  // Queues the colour (0x00BBGGRR) the next ChooseColor chooses.
  void AnswerColor(std::uint32_t color);
  // Queues a cancel of the next file, folder, text, password or colour request.
  void AnswerCancel();
  // Runs `action` at the n-th ProcessEvents call from now on (n from 1).
  void OnProcessEvents(int n, std::function<void()> action);
  // Replaces what happens to a question or request with no fitting answer queued
  // (default: throw std::logic_error naming it). Tests install a handler that fails the
  // running test. The question then answers No or Cancel, the request nothing.
  void SetUnansweredHandler(std::function<void(const std::string& text)> handler);
  // Presses the progress window's "取消" at the n-th SetProgressText or StepProgress
  // from now on (the two counted together, n from 1), before that call's events run.
  // A press while the button is not offered does nothing, as on the screen.
  void PressProgressCancelAt(int n);
  // Presses "取消" at the first later SetProgressText with exactly `text`.
  void PressProgressCancelAtText(std::string text);
  // Drives one tick of the progress timer.
  void TickProgress() { progress_.Tick(); }

  const std::vector<Call>& Calls() const { return calls_; }
  // The recorded calls of `kind`, in order.
  std::vector<Call> CallsOf(Call::Kind kind) const;
  // The texts of the message boxes shown, in order.
  std::vector<std::string> Messages() const;
  void ClearCalls() { calls_.clear(); }
  const ProgressModel& Progress() const { return progress_; }
  int PendingAnswers() const { return static_cast<int>(answers_.size()); }
  // How many BeginBusyCursor calls wait for their EndBusyCursor.
  int BusyCursorDepth() const { return busyDepth_; }

  int ShowMessage(MsgKind kind, const std::string& text, const std::string& caption) override;
  std::optional<std::string> OpenFile(const FileRequest& request) override;
  std::optional<std::string> SaveFile(const FileRequest& request) override;
  std::optional<std::string> ChooseFolder(const FolderRequest& request) override;
  std::optional<std::string> PromptText(const TextPrompt& prompt) override;
  std::optional<std::string> PromptPassword(const TextPrompt& prompt) override;
  std::optional<std::uint32_t> ChooseColor(std::uint32_t initialColor) override;
  // Both record the call and report that the desktop took the request.
  bool OpenUrl(const std::string& url) override;
  bool OpenLocalFile(const std::string& path) override;
  void BeginBusyCursor() override;
  void EndBusyCursor() override;
  void ShowProgress(const std::string& title, int maximum, bool animate) override;
  void SetProgressText(const std::string& text) override;
  void StepProgress(int delta) override;
  void CloseProgress() override;
  void EnableProgressCancel() override;
  bool ProgressCancelRequested() override;
  void ProcessEvents() override;

 private:
  struct Cancel {};
  using QueuedAnswer = std::variant<int, std::string, std::uint32_t, Cancel>;

  // Takes the next queued answer when it is a T or a cancel: the T, or nothing for the
  // cancel. Anything else (nothing queued, or an answer of another sort first) goes to
  // the unanswered handler with `what`, and the request gets nothing.
  template <class T>
  std::optional<T> TakeChoice(const std::string& what);
  std::optional<std::string> TextRequest(Call call, const std::string& what);
  // Counts a progress update and presses "取消" when the script says so.
  void PressCancelIfDue(const std::string* text);

  std::vector<Call> calls_;
  std::deque<QueuedAnswer> answers_;
  std::map<int, std::vector<std::function<void()>>> actions_;  // by ProcessEvents count
  int processEventsCount_ = 0;
  int progressUpdates_ = 0;               // SetProgressText and StepProgress calls
  std::vector<int> cancelAtUpdates_;      // by that count
  std::vector<std::string> cancelAtTexts_;
  int busyDepth_ = 0;
  std::function<void(const std::string&)> unanswered_;
  ProgressModel progress_;
};

}  // namespace morvex::testsupport
