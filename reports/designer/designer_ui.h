// What the report designer needs of a person besides message boxes: running its window
// modally and choosing the file of a "另存为". The program installs its Qt form
// (app/ui); tests install a scripted one that drives the window.
#pragma once

#include <optional>
#include <string>

namespace rpt {

struct DesignRequest;
class DesignerWindow;

class IDesignerUi {
 public:
  virtual ~IDesignerUi() = default;
  // Runs the window modally until it closes (QDialog::exec, parented to the active
  // window).
  virtual void runModal(DesignerWindow& window) = 0;
  // Asks for the file a "另存为" writes, starting from the template file `current`: the
  // save dialog titled "报表模板另存为" with the filter "报表模板(*.fr3)|*.fr3", the
  // template's folder, the suffix "fr3" and the current name. Nothing when the person
  // cancels.
  virtual std::optional<std::string> askTemplateFile(const std::string& current) = 0;
};

// Installs the interface (none: uninstall). The caller keeps ownership.
void InstallDesignerUi(IDesignerUi* ui);
// The installed interface. Throws std::logic_error when none is installed.
IDesignerUi& CurrentDesignerUi();

// Opens the designer on a design request and returns when it closes: builds the
// document of the request's template and the window, shows a loadError once (caption
// "提示", with "\n设计器以空白报表打开，保存之前原文件不会改动。"), and runs the window
// through CurrentDesignerUi(). Opening writes nothing.
void RunDesigner(DesignRequest& request);

}  // namespace rpt
