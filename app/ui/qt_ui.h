// The Qt implementation of the user-interaction interface: message boxes, the file,
// folder, text and colour dialogs, the desktop's opening of addresses and files, the
// busy cursor, the shared progress window and event pumping.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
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

  // The window that owns the message boxes, the dialogs and the progress window (the
  // main window); none: they are top-level windows of their own. The owner may be
  // destroyed while set; it is then forgotten.
  void SetOwner(QWidget* owner) { owner_ = owner; }
  QWidget* Owner() const { return owner_; }

  // A modal QMessageBox that stays on top: the caption as its title, the information
  // icon for kInfo and the question icon otherwise, the buttons "确定", "取消", "是(&Y)",
  // "否(&N)" as the kind needs, the first button the default. Escape and the close
  // button answer Cancel where the box has one and OK on the information box; a
  // Yes/No box is answered by its buttons only. A warning box has the warning icon and
  // "确定"; the Yes/No box whose default is No has the information icon. Returns kIdOk,
  // kIdCancel, kIdYes or kIdNo.
  int ShowMessage(MsgKind kind, const std::string& text, const std::string& caption) override;

  // Qt's own file dialog (never the desktop's, so that every dialog looks and behaves
  // alike and its texts are Chinese): each filter pair shows as its description
  // followed by " (" and its wildcards, blank-separated, and ")". An open dialog of a
  // request with mustExist accepts existing files only. The save dialog asks no
  // question of its own about replacing a file (QFileDialog::DontConfirmOverwrite).
  std::optional<std::string> OpenFile(const FileRequest& request) override;
  std::optional<std::string> SaveFile(const FileRequest& request) override;
  // Qt's own file dialog choosing folders only.
  std::optional<std::string> ChooseFolder(const FolderRequest& request) override;
  // A QInputDialog with the buttons "确定" and "取消".
  std::optional<std::string> PromptText(const TextPrompt& prompt) override;
  // The password prompt TfrmInput (ShowPasswordPrompt), centred on the screen.
  std::optional<std::string> PromptPassword(const TextPrompt& prompt) override;
  // Qt's own QColorDialog, captioned "颜色", with the buttons "确定" and "取消".
  std::optional<std::uint32_t> ChooseColor(std::uint32_t initialColor) override;
  // QDesktopServices::openUrl with the address read as the person would type it
  // (QUrl::fromUserInput), or with the file's local URL.
  bool OpenUrl(const std::string& url) override;
  bool OpenLocalFile(const std::string& path) override;
  // QApplication's override cursor: the wait cursor, pushed and popped.
  void BeginBusyCursor() override;
  void EndBusyCursor() override;

  // The progress window stays above the active modal window when one is open (so that
  // its "取消" takes clicks under a modal dialog), else above the owner.
  void ShowProgress(const std::string& title, int maximum, bool animate) override;
  void SetProgressText(const std::string& text) override;
  void StepProgress(int delta) override;
  void CloseProgress() override;
  void EnableProgressCancel() override;
  bool ProgressCancelRequested() override;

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
