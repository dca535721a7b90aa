// The Qt implementation of the user-interaction interface: message boxes, the shared
// progress window and event pumping.
#pragma once

#include <QPointer>
#include <QWidget>

#include <string>

#include "app/ui/frm_progress.h"
#include "platform/ui/iui.h"
#include "platform/ui/progress_model.h"

namespace morvex {

class QtUi : public IUi {
 public:
  QtUi();
  ~QtUi() override;
  QtUi(const QtUi&) = delete;
  QtUi& operator=(const QtUi&) = delete;

  // The window that owns the message boxes and the progress window (the main window);
  // none: they are top-level windows of their own. The owner may be destroyed while
  // set; it is then forgotten.
  void SetOwner(QWidget* owner) { owner_ = owner; }
  QWidget* Owner() const { return owner_; }

  // A modal QMessageBox that stays on top: the caption as its title, the information
  // icon for kInfo and the question icon otherwise, the buttons "确定", "取消", "是(&Y)",
  // "否(&N)" as the kind needs, the first button the default. Escape and the close
  // button answer Cancel where the box has one and OK on the information box; a
  // Yes/No box is answered by its buttons only. Returns kIdOk, kIdCancel, kIdYes or
  // kIdNo.
  int ShowMessage(MsgKind kind, const std::string& text, const std::string& caption) override;

  void ShowProgress(const std::string& title, int maximum, bool animate) override;
  void SetProgressText(const std::string& text) override;
  void StepProgress(int delta) override;
  void CloseProgress() override;

  // QCoreApplication::processEvents, without user input in CurrentEventMode()
  // kExcludeUserInput.
  void ProcessEvents() override;

  // The open progress window, none when closed; for tests.
  TfrmProgress* ProgressWindow() const { return progress_; }
  const ProgressModel& Progress() const { return model_; }

 private:
  QPointer<QWidget> owner_;
  ProgressModel model_;
  QPointer<TfrmProgress> progress_;
};

}  // namespace morvex
