// A scripted IUi for tests: it records every call and answers from a queue.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/iui.h"
#include "platform/ui/progress_model.h"

namespace morvex::testsupport {

class ScriptedUi : public IUi {
 public:
  // One recorded call.
  struct Call {
    enum Kind { kMessage, kShowProgress, kSetProgressText, kStepProgress, kCloseProgress,
                kProcessEvents } kind;
    MsgKind msgKind = MsgKind::kInfo;  // for kMessage
    std::string text;                  // message text, title or progress text
    std::string caption;               // message caption
    int number = 0;                    // maximum or delta
    EventMode eventMode = EventMode::kAll;  // for kProcessEvents: the mode of the pump
  };

  ScriptedUi();
  ~ScriptedUi() override;

  // Queues the answer of the next question (kIdOk, kIdCancel, kIdYes or kIdNo).
  // A question asked with no answer queued fails the running test with its text.
  void Answer(int button);
  // Runs `action` at the n-th ProcessEvents call from now on (n from 1).
  void OnProcessEvents(int n, std::function<void()> action);
  // Replaces what happens to a question with no answer queued (default: throw
  // std::logic_error with the question's text). Tests install a handler that
  // fails the running test.
  void SetUnansweredHandler(std::function<void(const std::string& text)> handler);
  // Drives one tick of the progress timer.
  void TickProgress() { progress_.Tick(); }

  const std::vector<Call>& Calls() const { return calls_; }
  // The texts of the message boxes shown, in order.
  std::vector<std::string> Messages() const;
  void ClearCalls() { calls_.clear(); }
  const ProgressModel& Progress() const { return progress_; }
  int PendingAnswers() const { return static_cast<int>(answers_.size()); }

  int ShowMessage(MsgKind kind, const std::string& text, const std::string& caption) override;
  void ShowProgress(const std::string& title, int maximum, bool animate) override;
  void SetProgressText(const std::string& text) override;
  void StepProgress(int delta) override;
  void CloseProgress() override;
  void ProcessEvents() override;

 private:
  std::vector<Call> calls_;
  std::deque<int> answers_;
  std::map<int, std::vector<std::function<void()>>> actions_;  // by ProcessEvents count
  int processEventsCount_ = 0;
  std::function<void(const std::string&)> unanswered_;
  ProgressModel progress_;
};

}  // namespace morvex::testsupport
