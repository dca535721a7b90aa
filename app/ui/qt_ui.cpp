// The Qt implementation of the user-interaction interface.
#include "app/ui/qt_ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <vector>

#include "app/ui/frm_input.h"
#include "app/ui/frm_progress.h"
#include "platform/ui/file_filter.h"

namespace morvex {
namespace {

// A message box that can refuse Escape and its close button, so that a Yes/No
// question is answered by its buttons only.
class MessageBox : public QMessageBox {
 public:
  MessageBox(QWidget* parent, bool buttonsOnly) : QMessageBox(parent), buttonsOnly_(buttonsOnly) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The key is accepted here so that it neither reaches QMessageBox nor travels on to a parent
    // widget.
    if (buttonsOnly_ && event->key() == Qt::Key_Escape) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // Ignoring the event keeps the box open; exec goes on until a button is clicked.
    if (buttonsOnly_) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }

 private:
  // Set by ShowMessage when the box's escapeResult is 0.
  bool buttonsOnly_;
};

struct ButtonSpec {
  QMessageBox::StandardButton standard;
  const char* text;
  // What ShowMessage returns when this button is clicked.
  int result;
};

constexpr ButtonSpec kOk{QMessageBox::Ok, "确定", kIdOk};
constexpr ButtonSpec kCancel{QMessageBox::Cancel, "取消", kIdCancel};
constexpr ButtonSpec kYes{QMessageBox::Yes, "是(&Y)", kIdYes};
constexpr ButtonSpec kNo{QMessageBox::No, "否(&N)", kIdNo};

// How each kind of box looks and answers.
struct BoxSpec {
  QMessageBox::Icon icon;
  std::vector<ButtonSpec> buttons;  // in order; the first is the default
  int escapeResult;                 // the answer of Escape and the close button; 0: none
};

// Where escapeResult is not 0 it equals the result of one of the listed buttons, which ShowMessage
// then makes the escape button; 0 makes the box refuse Escape and closing. The order of the
// buttons matters: kYesNoDefaultNo differs from kYesNo by listing No first, which makes No the
// default.
BoxSpec SpecOf(MsgKind kind) {
  switch (kind) {
    case MsgKind::kInfo: return {QMessageBox::Information, {kOk}, kIdOk};
    case MsgKind::kOkCancel: return {QMessageBox::Question, {kOk, kCancel}, kIdCancel};
    case MsgKind::kYesNoCancel: return {QMessageBox::Question, {kYes, kNo, kCancel}, kIdCancel};
    case MsgKind::kYesNo: return {QMessageBox::Question, {kYes, kNo}, 0};
    case MsgKind::kWarning: return {QMessageBox::Warning, {kOk}, kIdOk};
    case MsgKind::kYesNoDefaultNo: return {QMessageBox::Information, {kNo, kYes}, 0};
  }
  // Reached only by a value outside the listed kinds, which gets a plain information box.
  return {QMessageBox::Information, {kOk}, kIdOk};
}

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// The texts of Qt's file dialog, which are English of their own.
struct FileDialogTexts {
  const char* title;  // when the request gives none
  const char* lookIn;
  const char* fileName;
  const char* fileType;
  const char* accept;
};

// clang-format off
constexpr FileDialogTexts kOpenTexts{
    "打开", "查找范围(&I):", "文件名(&N):", "文件类型(&T):", "打开(&O)"};
constexpr FileDialogTexts kSaveTexts{
    "另存为", "保存在(&I):", "文件名(&N):", "保存类型(&T):", "保存(&S)"};
constexpr FileDialogTexts kFolderTexts{
    "浏览文件夹", "查找范围(&I):", "文件夹(&F):", "", "确定"};
// clang-format on

// A file dialog with Qt's own widgets, its texts, its caption and its first folder.
void SetUpFileDialog(QFileDialog& dialog, const FileDialogTexts& texts, const std::string& title,
                     const std::string& folder) {
  // Set before the texts and the folder: Qt wants options set ahead of other properties, and a
  // native dialog need not honour these labels.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setWindowTitle(title.empty() ? QString::fromUtf8(texts.title) : Q(title));
  dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8(texts.lookIn));
  dialog.setLabelText(QFileDialog::FileName, QString::fromUtf8(texts.fileName));
  dialog.setLabelText(QFileDialog::FileType, QString::fromUtf8(texts.fileType));
  dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8(texts.accept));
  dialog.setLabelText(QFileDialog::Reject, QString::fromUtf8("取消"));
  // An empty or vanished folder is passed over, so the dialog starts where Qt would start it.
  if (!folder.empty() && QDir(Q(folder)).exists()) dialog.setDirectory(Q(folder));
}

// The filter of a request as Qt's dialog takes it: "description (*.a *.b)" per pair.
QStringList NameFilters(const std::string& filter) {
  QStringList filters;
  // An entry "图片" with the patterns *.png and *.jpg becomes "图片 (*.png *.jpg)"; Qt reads the
  // wildcards from the brackets.
  for (const FileFilterEntry& entry : ParseFileFilter(filter)) {
    QStringList patterns;
    for (const std::string& p : entry.patterns) patterns << Q(p);
    filters << Q(entry.description) + " (" + patterns.join(' ') + ")";
  }
  return filters;
}

std::optional<std::string> RunFileDialog(QWidget* owner, const FileRequest& request, bool save) {
  QFileDialog dialog(owner);
  SetUpFileDialog(dialog, save ? kSaveTexts : kOpenTexts, request.title, request.initialFolder);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // mustExist counts only when opening; a save dialog has to accept the name of a file that does
  // not exist yet.
  dialog.setFileMode(!save && request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The callers ask their own question before they replace a file.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, save);
  const QStringList filters = NameFilters(request.filter);
  // Without filters the dialog keeps Qt's default.
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  // Qt appends this suffix to a typed name that has none: with "pdf", "a" comes back as "a.pdf".
  dialog.setDefaultSuffix(Q(BareSuffix(request.defaultSuffix)));
  // Comes after the folder is set, because a bare name is taken relative to the dialog's current
  // directory.
  if (!request.proposedName.empty()) dialog.selectFile(Q(request.proposedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

// An accepted empty text comes back as an empty string; nullopt means that the prompt was
// cancelled, so callers can tell the two apart.
std::optional<std::string> RunTextPrompt(QWidget* owner, const TextPrompt& prompt) {
  QInputDialog dialog(owner);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(Q(prompt.title));
  dialog.setLabelText(Q(prompt.label));
  dialog.setTextValue(Q(prompt.initialText));
  dialog.setOkButtonText(QString::fromUtf8("确定"));
  dialog.setCancelButtonText(QString::fromUtf8("取消"));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

}  // namespace

QtUi::QtUi() = default;

// The body runs before the members are destroyed, so the window goes while the model it was made
// with still lives. If its parent has already destroyed it, the QPointer is null and the delete
// does nothing.
QtUi::~QtUi() { delete progress_.data(); }

int QtUi::ShowMessage(MsgKind kind, const std::string& text, const std::string& caption) {
  const BoxSpec spec = SpecOf(kind);
  MessageBox box(owner_.data(), spec.escapeResult == 0);
  box.setWindowTitle(QString::fromStdString(caption));
  box.setText(QString::fromStdString(text));
  // Keeps Qt from reading a text that contains markup, such as a name in angle brackets, as rich
  // text.
  box.setTextFormat(Qt::PlainText);
  box.setIcon(spec.icon);
  // Like the Windows box of the application: every other window waits for the answer.
  box.setWindowModality(Qt::ApplicationModal);
  // After the modality, which resets this hint.
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);

  // Pairs each button made with its result, in the order of the spec, so that the clicked pointer
  // can be turned back into an answer after exec.
  std::vector<std::pair<QAbstractButton*, int>> answers;
  for (const ButtonSpec& b : spec.buttons) {
    QPushButton* button = box.addButton(b.standard);
    button->setText(QString::fromUtf8(b.text));
    answers.emplace_back(button, b.result);
    if (b.result == spec.escapeResult) box.setEscapeButton(button);
  }
  box.setDefaultButton(static_cast<QPushButton*>(answers.front().first));

  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (const auto& [button, result] : answers)
    if (button == clicked) return result;
  // Closed another way (the application quitting): the escape answer, else the first.
  return spec.escapeResult != 0 ? spec.escapeResult : answers.front().second;
}

std::optional<std::string> QtUi::OpenFile(const FileRequest& request) {
  return RunFileDialog(owner_.data(), request, false);
}

std::optional<std::string> QtUi::SaveFile(const FileRequest& request) {
  return RunFileDialog(owner_.data(), request, true);
}

std::optional<std::string> QtUi::ChooseFolder(const FolderRequest& request) {
  QFileDialog dialog(owner_.data());
  SetUpFileDialog(dialog, kFolderTexts, request.title, request.initialFolder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  std::string folder = dialog.selectedFiles().first().toStdString();
  // The result ends in exactly the slash a file name can be appended to: "/data" becomes "/data/",
  // while the root "/" stays as it is.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::optional<std::string> QtUi::PromptText(const TextPrompt& prompt) {
  return RunTextPrompt(owner_.data(), prompt);
}

std::optional<std::string> QtUi::PromptPassword(const TextPrompt& prompt) {
  return ShowPasswordPrompt(prompt, owner_.data());
}

std::optional<std::uint32_t> QtUi::ChooseColor(std::uint32_t initialColor) {
  // The colour number holds red in its lowest byte, then green, then blue: 0x336699 is red 0x99,
  // green 0x66 and blue 0x33. Higher bits are ignored here and are zero in the result.
  const QColor initial(initialColor & 0xFF, (initialColor >> 8) & 0xFF,
                       (initialColor >> 16) & 0xFF);
  QColorDialog dialog(initial, owner_.data());
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setWindowTitle(QString::fromUtf8("颜色"));
  // QColorDialog has no setter for its button texts, so they are changed through the button box
  // inside it; if none is found, the dialog keeps Qt's texts.
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
      ok->setText(QString::fromUtf8("确定"));
    if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
      cancel->setText(QString::fromUtf8("取消"));
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QColor chosen = dialog.currentColor();
  return static_cast<std::uint32_t>(chosen.red()) |
         static_cast<std::uint32_t>(chosen.green()) << 8 |
         static_cast<std::uint32_t>(chosen.blue()) << 16;
}

bool QtUi::OpenUrl(const std::string& url) {
  return QDesktopServices::openUrl(QUrl::fromUserInput(Q(url)));
}

bool QtUi::OpenLocalFile(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)));
}

// Override cursors form a stack, so each call needs its own EndBusyCursor; with nested pairs the
// wait cursor stays until the outermost one ends.
void QtUi::BeginBusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void QtUi::EndBusyCursor() { QApplication::restoreOverrideCursor(); }

// A second call while the window exists reuses it with the new title and maximum. The model is set
// first because the window is made and refreshed from it.
void QtUi::ShowProgress(const std::string& title, int maximum, bool animate) {
  model_.Show(title, maximum, animate);
  if (!progress_) {
    // The parent is chosen only when the window is made; a reused window keeps the parent and the
    // position it has.
    QWidget* modal = QApplication::activeModalWidget();
    progress_ = new TfrmProgress(model_, modal ? modal : owner_.data());
    progress_->CentreOnOwner();
  } else {
    progress_->raise();
  }
  progress_->Refresh();
  progress_->UpdateTimer();
  progress_->show();
}

void QtUi::SetProgressText(const std::string& text) {
  // Both are checked because the window can be destroyed with its parent while the model is still
  // open.
  if (!model_.IsOpen() || !progress_) return;
  model_.SetText(text);
  progress_->Refresh();
  // Paints at once rather than at the next turn of the event loop, which a long task may not reach
  // for a while.
  progress_->repaint();
  ProcessEvents();
}

// Adds delta to the model's progress, then shows it in the same order as SetProgressText: refresh,
// paint, then pending events.
void QtUi::StepProgress(int delta) {
  if (!model_.IsOpen() || !progress_) return;
  model_.Step(delta);
  progress_->Refresh();
  progress_->repaint();
  ProcessEvents();
}

void QtUi::CloseProgress() {
  if (!model_.IsOpen()) return;
  // Closed before any event runs, so that a handler calling SetProgressText, StepProgress or
  // CloseProgress during ProcessEvents returns at once, and so that an open model afterwards means
  // a new ShowProgress.
  model_.Close();
  if (!progress_) return;
  progress_->UpdateTimer();
  progress_->hide();
  ProcessEvents();
  // An event handler run above may have shown the window again: keep it then.
  if (!model_.IsOpen()) delete progress_.data();
}

// Works on the model even when the window is gone; the window, if there is one, is only redrawn to
// match.
void QtUi::EnableProgressCancel() {
  if (!model_.IsOpen()) return;
  model_.EnableCancel();
  if (progress_) progress_->Refresh();
}

bool QtUi::ProgressCancelRequested() { return model_.CancelRequested(); }

// Handlers run inside this call and may show, close or destroy the progress window, so callers
// must check progress_ and model_ again afterwards.
void QtUi::ProcessEvents() {
  // While a check run or repair is under way clicks and keys wait, so that no command
  // starts in the middle of it; paint and timers still run.
  QCoreApplication::processEvents(CurrentEventMode() == EventMode::kExcludeUserInput
                                      ? QEventLoop::ExcludeUserInputEvents
                                      : QEventLoop::AllEvents);
}

}  // namespace morvex
