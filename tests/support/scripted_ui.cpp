// A scripted IUi that records calls and answers questions and dialogs from a queue.
#include "tests/support/scripted_ui.h"

#include <stdexcept>

namespace morvex::testsupport {
namespace {

// Plays the user for code that talks to an IUi: calls are logged in calls_, and questions and
// dialogs draw their replies from the single queue answers_. Message boxes and dialogs share that
// queue, so replies must be queued in the order the code will ask. A reply that doesn't fit the
// request stays at the front, and the unanswered handler is told instead. Updates of an open
// progress window first apply a scripted cancel press and then pump ProcessEvents, which runs the
// actions scheduled for that pump.
bool NeedsAnswer(MsgKind kind) { return kind != MsgKind::kInfo && kind != MsgKind::kWarning; }

// The answer of a question nobody answered: the one that does the least.
int SafeAnswer(MsgKind kind) {
  switch (kind) {
    case MsgKind::kInfo:
    case MsgKind::kWarning: return kIdOk;
    case MsgKind::kYesNo:
    case MsgKind::kYesNoDefaultNo: return kIdNo;
    case MsgKind::kOkCancel:
    case MsgKind::kYesNoCancel: return kIdCancel;
  }
  return kIdCancel;
}

}  // namespace

// The default handler throws, so without a replacement an unanswered request doesn't return at
// all. The call is already in calls_ by then, and the fallback answer is reached only with a
// handler that returns.
ScriptedUi::ScriptedUi()
    : unanswered_([](const std::string& text) {
        throw std::logic_error("question without a scripted answer: " + text);
      }) {}

ScriptedUi::~ScriptedUi() = default;

// Naming the variant alternative keeps a button apart from a colour, since both are integers and
// TakeChoice and ShowMessage tell them apart by stored type alone.
void ScriptedUi::Answer(int button) { answers_.emplace_back(std::in_place_type<int>, button); }

void ScriptedUi::AnswerText(std::string text) {
  answers_.emplace_back(std::in_place_type<std::string>, std::move(text));
}

void ScriptedUi::AnswerColor(std::uint32_t color) {
  answers_.emplace_back(std::in_place_type<std::uint32_t>, color);
}

void ScriptedUi::AnswerCancel() { answers_.emplace_back(std::in_place_type<Cancel>); }

void ScriptedUi::OnProcessEvents(int n, std::function<void()> action) {
  // The key is an absolute pump count: after 4 pumps, n = 2 is stored under 6. Actions with the
  // same key run in the order they were added. With n below 1 the key is already past and the
  // action doesn't run.
  actions_[processEventsCount_ + n].push_back(std::move(action));
}

void ScriptedUi::SetUnansweredHandler(std::function<void(const std::string&)> handler) {
  unanswered_ = std::move(handler);
}

std::vector<ScriptedUi::Call> ScriptedUi::CallsOf(Call::Kind kind) const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (c.kind == kind) out.push_back(c);
  return out;
}

std::vector<std::string> ScriptedUi::Messages() const {
  std::vector<std::string> texts;
  for (const Call& c : calls_)
    if (c.kind == Call::kMessage) texts.push_back(c.text);
  return texts;
}

int ScriptedUi::ShowMessage(MsgKind kind, const std::string& text, const std::string& caption) {
  calls_.push_back({Call::kMessage, kind, text, caption, 0});
  if (!NeedsAnswer(kind)) return kIdOk;
  // A queued Cancel doesn't fit a message box either. To answer a question with Cancel, queue
  // kIdCancel through Answer.
  if (answers_.empty() || !std::holds_alternative<int>(answers_.front())) {
    unanswered_(text);
    return SafeAnswer(kind);
  }
  const int answer = std::get<int>(answers_.front());
  answers_.pop_front();
  return answer;
}

template <class T>
std::optional<T> ScriptedUi::TakeChoice(const std::string& what) {
  // Cancel is tested before T because it fits a request of either type. It is consumed here,
  // unlike a misfit, which stays queued for a later request.
  if (!answers_.empty() && std::holds_alternative<Cancel>(answers_.front())) {
    answers_.pop_front();
    return std::nullopt;
  }
  if (answers_.empty() || !std::holds_alternative<T>(answers_.front())) {
    unanswered_(what);
    return std::nullopt;
  }
  T answer = std::get<T>(std::move(answers_.front()));
  answers_.pop_front();
  return answer;
}

std::optional<std::string> ScriptedUi::TextRequest(Call call, const std::string& what) {
  // Recording comes before the answer is taken, so the request can still be inspected when the
  // handler throws.
  calls_.push_back(std::move(call));
  return TakeChoice<std::string>(what);
}

std::optional<std::string> ScriptedUi::OpenFile(const FileRequest& request) {
  Call call{Call::kOpenFile};
  call.file = request;
  return TextRequest(std::move(call), "open-file dialog " + request.title);
}

std::optional<std::string> ScriptedUi::SaveFile(const FileRequest& request) {
  Call call{Call::kSaveFile};
  call.file = request;
  return TextRequest(std::move(call), "save-file dialog " + request.title);
}

std::optional<std::string> ScriptedUi::ChooseFolder(const FolderRequest& request) {
  Call call{Call::kChooseFolder};
  call.folder = request;
  return TextRequest(std::move(call), "folder dialog " + request.title);
}

std::optional<std::string> ScriptedUi::PromptText(const TextPrompt& prompt) {
  Call call{Call::kPromptText};
  call.prompt = prompt;
  return TextRequest(std::move(call), "text prompt " + prompt.label);
}

std::optional<std::string> ScriptedUi::PromptPassword(const TextPrompt& prompt) {
  Call call{Call::kPromptPassword};
  call.prompt = prompt;
  return TextRequest(std::move(call), "password prompt " + prompt.label);
}

std::optional<std::uint32_t> ScriptedUi::ChooseColor(std::uint32_t initialColor) {
  Call call{Call::kChooseColor};
  call.color = initialColor;
  calls_.push_back(std::move(call));
  return TakeChoice<std::uint32_t>("colour dialog");
}

bool ScriptedUi::OpenUrl(const std::string& url) {
  calls_.push_back({Call::kOpenUrl, MsgKind::kInfo, url});
  return true;
}

bool ScriptedUi::OpenLocalFile(const std::string& path) {
  calls_.push_back({Call::kOpenLocalFile, MsgKind::kInfo, path});
  return true;
}

void ScriptedUi::BeginBusyCursor() {
  calls_.push_back({Call::kBeginBusyCursor});
  ++busyDepth_;
}

void ScriptedUi::EndBusyCursor() {
  calls_.push_back({Call::kEndBusyCursor});
  // The depth has no lower bound, so an end without a begin shows up as a negative number.
  --busyDepth_;
}

void ScriptedUi::ShowProgress(const std::string& title, int maximum, bool animate) {
  calls_.push_back({Call::kShowProgress, MsgKind::kInfo, title, {}, maximum});
  progress_.Show(title, maximum, animate);
}

void ScriptedUi::SetProgressText(const std::string& text) {
  // With no window open the update is not recorded, not counted towards a scripted cancel, and
  // pumps no events.
  if (!progress_.IsOpen()) return;
  calls_.push_back({Call::kSetProgressText, MsgKind::kInfo, text, {}, 0});
  progress_.SetText(text);
  // The press comes before the pump, so an action run by this same update already sees the cancel
  // request.
  PressCancelIfDue(&text);
  ProcessEvents();
}

void ScriptedUi::StepProgress(int delta) {
  if (!progress_.IsOpen()) return;
  calls_.push_back({Call::kStepProgress, MsgKind::kInfo, {}, {}, delta});
  progress_.Step(delta);
  PressCancelIfDue(nullptr);
  ProcessEvents();
}

void ScriptedUi::CloseProgress() {
  if (!progress_.IsOpen()) return;
  calls_.push_back({Call::kCloseProgress, MsgKind::kInfo, {}, {}, 0});
  // The window is closed before the pump, so actions run by it find no open progress window.
  progress_.Close();
  ProcessEvents();
}

void ScriptedUi::EnableProgressCancel() {
  if (!progress_.IsOpen()) return;
  calls_.push_back({Call::kEnableProgressCancel});
  progress_.EnableCancel();
}

bool ScriptedUi::ProgressCancelRequested() {
  const bool requested = progress_.CancelRequested();
  // Unlike the other progress calls this one is recorded even with no window open, so a log can
  // hold queries made after CloseProgress.
  calls_.push_back({Call::kProgressCancelRequested, MsgKind::kInfo, {}, {}, requested ? 1 : 0});
  return requested;
}

void ScriptedUi::PressProgressCancelAt(int n) { cancelAtUpdates_.push_back(progressUpdates_ + n); }

void ScriptedUi::PressProgressCancelAtText(std::string text) {
  cancelAtTexts_.push_back(std::move(text));
}

void ScriptedUi::PressCancelIfDue(const std::string* text) {
  ++progressUpdates_;
  // Erasing spends the entry whether or not the button is offered; a press that came too early is
  // not retried later.
  bool due = std::erase(cancelAtUpdates_, progressUpdates_) > 0;
  // The erase stands left of the || so that it runs even when the count already made the press
  // due. Otherwise the text would stay queued and press again at a later update.
  if (text) due = std::erase(cancelAtTexts_, *text) > 0 || due;
  if (due) progress_.RequestCancel();
}

void ScriptedUi::ProcessEvents() {
  calls_.push_back({Call::kProcessEvents, MsgKind::kInfo, {}, {}, 0, CurrentEventMode()});
  // Counting before the lookup makes n = 1 mean the very next call.
  ++processEventsCount_;
  auto it = actions_.find(processEventsCount_);
  if (it == actions_.end()) return;
  // The due actions leave the map before any of them runs, so an action may schedule others or
  // pump again without disturbing the list being walked or running itself twice.
  std::vector<std::function<void()>> due = std::move(it->second);
  actions_.erase(it);
  for (auto& action : due) action();
}

}  // namespace morvex::testsupport
