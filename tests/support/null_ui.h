// A user-interaction interface that shows nothing and waits for nobody, for benchmarks
// and fuzz targets that run the program's logic with no person at hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/iui.h"

namespace morvex::testsupport {

// Every message box is answered as if the person had closed it: OK on an information
// or warning box, Cancel where the box has one, No on a Yes/No question. Every dialog
// is cancelled, the desktop opens nothing, and the busy cursor, the progress window and
// the event pumps do nothing.
class NullUi final : public IUi {
 public:
  int ShowMessage(MsgKind kind, const std::string& text, const std::string& caption) override;
  std::optional<std::string> OpenFile(const FileRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const FileRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const FolderRequest&) override { return std::nullopt; }
  std::optional<std::string> PromptText(const TextPrompt&) override { return std::nullopt; }
  std::optional<std::string> PromptPassword(const TextPrompt&) override { return std::nullopt; }
  std::optional<std::uint32_t> ChooseColor(std::uint32_t) override { return std::nullopt; }
  bool OpenUrl(const std::string&) override { return false; }
  bool OpenLocalFile(const std::string&) override { return false; }
  void BeginBusyCursor() override {}
  void EndBusyCursor() override {}
  void ShowProgress(const std::string& title, int maximum, bool animate) override {}
  void SetProgressText(const std::string& text) override {}
  void StepProgress(int delta) override {}
  void CloseProgress() override {}
  void EnableProgressCancel() override {}
  bool ProgressCancelRequested() override { return false; }
  void ProcessEvents() override {}
};

}  // namespace morvex::testsupport
