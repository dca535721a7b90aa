// The program's form of the report preview's person interface.
#include "app/ui/qt_preview_ui.h"

#include <filesystem>

#include "app/core/path_guard.h"
#include "platform/ui/iui.h"

namespace morvex {

// Runs the preview modally and asks for the file of a PDF export through the guarded save dialog.
void QtPreviewUi::runModal(rpt::PreviewWindow& window) { window.exec(); }

std::optional<std::string> QtPreviewUi::askPdfFileName(const std::string& suggested) {
  const std::filesystem::path p(suggested);
  FileRequest request;
  request.title = "导出PDF";
  request.filter = "PDF文件(*.pdf)|*.pdf";
  // For "/a/b.pdf" the dialog opens in "/a" and proposes "b.pdf"; a bare name leaves the folder
  // empty.
  request.initialFolder = p.parent_path().string();
  request.defaultSuffix = "pdf";
  request.proposedName = p.filename().string();
  return GuardedSaveFile(CurrentUi(), request);
}

}  // namespace morvex
