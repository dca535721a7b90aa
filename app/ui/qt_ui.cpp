// The Qt implementation of the user-interaction interface.
#include "app/ui/qt_ui.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

#include "app/ui/frm_progress.h"

namespace morvex {
namespace {

// A message box that can refuse Escape and its close button, so that a Yes/No
// question is answered by its buttons only.
class MessageBox : public QMessageBox {
 public:
  MessageBox(QWidget* parent, bool buttonsOnly) : QMessageBox(parent), buttonsOnly_(buttonsOnly) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (buttonsOnly_ && event->key() == Qt::Key_Escape) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (buttonsOnly_) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }

 private:
  bool buttonsOnly_;
};

struct ButtonSpec {
  QMessageBox::StandardButton standard;
  const char* text;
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

BoxSpec SpecOf(MsgKind kind) {
  switch (kind) {
    case MsgKind::kInfo: return {QMessageBox::Information, {kOk}, kIdOk};
    case MsgKind::kOkCancel: return {QMessageBox::Question, {kOk, kCancel}, kIdCancel};
    case MsgKind::kYesNoCancel: return {QMessageBox::Question, {kYes, kNo, kCancel}, kIdCancel};
    case MsgKind::kYesNo: return {QMessageBox::Question, {kYes, kNo}, 0};
  }
  return {QMessageBox::Information, {kOk}, kIdOk};
}

}  // namespace

QtUi::QtUi() = default;

QtUi::~QtUi() { delete progress_.data(); }

int QtUi::ShowMessage(MsgKind kind, const std::string& text, const std::string& caption) {
  const BoxSpec spec = SpecOf(kind);
  MessageBox box(owner_.data(), spec.escapeResult == 0);
  box.setWindowTitle(QString::fromStdString(caption));
  box.setText(QString::fromStdString(text));
  box.setTextFormat(Qt::PlainText);
  box.setIcon(spec.icon);
  // Like the Windows box of the application: every other window waits for the answer.
  box.setWindowModality(Qt::ApplicationModal);
  // After the modality, which resets this hint.
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);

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

void QtUi::ShowProgress(const std::string& title, int maximum, bool animate) {
  model_.Show(title, maximum, animate);
  if (!progress_) {
    progress_ = new TfrmProgress(model_, owner_.data());
    progress_->CentreOnOwner();
  } else {
    progress_->raise();
  }
  progress_->Refresh();
  progress_->UpdateTimer();
  progress_->show();
}

void QtUi::SetProgressText(const std::string& text) {
  if (!model_.IsOpen() || !progress_) return;
  model_.SetText(text);
  progress_->Refresh();
  progress_->repaint();
  ProcessEvents();
}

void QtUi::StepProgress(int delta) {
  if (!model_.IsOpen() || !progress_) return;
  model_.Step(delta);
  progress_->Refresh();
  progress_->repaint();
  ProcessEvents();
}

void QtUi::CloseProgress() {
  if (!model_.IsOpen()) return;
  model_.Close();
  if (!progress_) return;
  progress_->UpdateTimer();
  progress_->hide();
  ProcessEvents();
  // An event handler run above may have shown the window again: keep it then.
  if (!model_.IsOpen()) delete progress_.data();
}

void QtUi::ProcessEvents() {
  // While a check run or repair is under way clicks and keys wait, so that no command
  // starts in the middle of it; paint and timers still run.
  QCoreApplication::processEvents(CurrentEventMode() == EventMode::kExcludeUserInput
                                      ? QEventLoop::ExcludeUserInputEvents
                                      : QEventLoop::AllEvents);
}

}  // namespace morvex
