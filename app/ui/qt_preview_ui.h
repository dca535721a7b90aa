// The program's form of the report preview's person interface: the modal window, and
// the file of a PDF export chosen through the program's guarded save dialog
// (GuardedSaveFile).
#pragma once

#include "reports/preview/preview_window.h"

namespace morvex {

class QtPreviewUi : public rpt::IPreviewUi {
 public:
  // QDialog::exec.
  void runModal(rpt::PreviewWindow& window) override;
  // GuardedSaveFile: the save dialog titled "导出PDF" with the filter "PDF文件(*.pdf)|*.pdf", opening in
  // the folder of `suggested` and proposing its name, the suffix "pdf" added.
  std::optional<std::string> askPdfFileName(const std::string& suggested) override;
};

}  // namespace morvex
