// The program's form of the report designer's person interface: the modal window over
// the active window, and the file of a "另存为" chosen through the program's guarded
// save dialog.
#pragma once

#include "reports/designer/designer_ui.h"

namespace morvex {

class QtDesignerUi : public rpt::IDesignerUi {
 public:
  // QDialog::exec, the window parented to the application's active window (a top-level
  // window, never an MDI child) while it runs.
  void runModal(rpt::DesignerWindow& window) override;
  // GuardedSaveFile: the save dialog titled "报表模板另存为" with the filter "报表模板(*.fr3)|*.fr3",
  // opening in the template's folder and proposing its name, the suffix "fr3" added.
  std::optional<std::string> askTemplateFile(const std::string& current) override;
};

}  // namespace morvex
