// A scripted IUi that records calls and answers questions from a queue.
#include "tests/support/scripted_ui.h"

#include <stdexcept>

namespace morvex::testsupport {

ScriptedUi::ScriptedUi()
    : unanswered_([](const std::string& text) {
        throw std::logic_error("question without a scripted answer: " + text);
      }) {}

ScriptedUi::~ScriptedUi() = default;

void ScriptedUi::Answer(int button) { answers_.push_back(button); }

void ScriptedUi::OnProcessEvents(int n, std::function<void()> action) {
  actions_[processEventsCount_ + n].push_back(std::move(action));
}

void ScriptedUi::SetUnansweredHandler(std::function<void(const std::string&)> handler) {
  unanswered_ = std::move(handler);
}

std::vector<std::string> ScriptedUi::Messages() const {
  std::vector<std::string> texts;
  for (const Call& c : calls_)
    if (c.kind == Call::kMessage) texts.push_back(c.text);
  return texts;
}

int ScriptedUi::ShowMessage(MsgKind kind, const std::string& text, const std::string& caption) {
  calls_.push_back({Call::kMessage, kind, text, caption, 0});
  if (kind == MsgKind::kInfo) return kIdOk;
  if (answers_.empty()) {
    unanswered_(text);
    return kind == MsgKind::kYesNo ? kIdNo : kIdCancel;
  }
  int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void ScriptedUi::ShowProgress(const std::string& title, int maximum, bool animate) {
  calls_.push_back({Call::kShowProgress, MsgKind::kInfo, title, {}, maximum});
  progress_.Show(title, maximum, animate);
}

void ScriptedUi::SetProgressText(const std::string& text) {
  if (!progress_.IsOpen()) return;
  calls_.push_back({Call::kSetProgressText, MsgKind::kInfo, text, {}, 0});
  progress_.SetText(text);
  ProcessEvents();
}

void ScriptedUi::StepProgress(int delta) {
  if (!progress_.IsOpen()) return;
  calls_.push_back({Call::kStepProgress, MsgKind::kInfo, {}, {}, delta});
  progress_.Step(delta);
  ProcessEvents();
}

void ScriptedUi::CloseProgress() {
  if (!progress_.IsOpen()) return;
  calls_.push_back({Call::kCloseProgress, MsgKind::kInfo, {}, {}, 0});
  progress_.Close();
  ProcessEvents();
}

void ScriptedUi::ProcessEvents() {
  calls_.push_back({Call::kProcessEvents, MsgKind::kInfo, {}, {}, 0, CurrentEventMode()});
  ++processEventsCount_;
  auto it = actions_.find(processEventsCount_);
  if (it == actions_.end()) return;
  std::vector<std::function<void()>> due = std::move(it->second);
  actions_.erase(it);
  for (auto& action : due) action();
}

}  // namespace morvex::testsupport
