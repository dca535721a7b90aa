// The program's form of the report designer's person interface.
#include "app/ui/qt_designer_ui.h"

#include <filesystem>

#include <QApplication>
#include <QPointer>

#include "app/core/path_guard.h"
#include "platform/ui/iui.h"
#include "reports/designer/designer_window.h"

namespace morvex {

// Runs the designer as a modal child of the active window and asks where a template is to be
// saved. The window flags are passed to setParent again because setParent alone would drop the
// dialog's window type.
void QtDesignerUi::runModal(rpt::DesignerWindow& window) {
  QPointer<QWidget> owner = QApplication::activeWindow();
  if (owner == &window) owner = nullptr;
  const Qt::WindowFlags flags = window.windowFlags();
  if (owner) window.setParent(owner, flags);
  window.exec();
  // Unparented, so that a later end of the owner does not delete a window the caller holds.
  if (owner) window.setParent(nullptr, flags);
}

std::optional<std::string> QtDesignerUi::askTemplateFile(const std::string& current) {
  const std::filesystem::path p(current);
  FileRequest request;
  request.title = "报表模板另存为";
  request.filter = "报表模板(*.fr3)|*.fr3";
  request.initialFolder = p.parent_path().string();
  request.defaultSuffix = "fr3";
  request.proposedName = p.filename().string();
  return GuardedSaveFile(CurrentUi(), request);
}

}  // namespace morvex
