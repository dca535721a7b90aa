// Test helper: a designer interface that runs a script on the window instead of a
// modal loop, and answers the "另存为" file question from a queue.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "reports/designer/designer_ui.h"
#include "reports/designer/designer_window.h"
#include "reports/designer/document.h"
#include "reports/preview/preview_pane.h"

namespace rpt::test {

class ScriptedDesignerUi : public IDesignerUi {
 public:
  ScriptedDesignerUi() { InstallDesignerUi(this); }
  ~ScriptedDesignerUi() override { InstallDesignerUi(nullptr); }
  ScriptedDesignerUi(const ScriptedDesignerUi&) = delete;
  ScriptedDesignerUi& operator=(const ScriptedDesignerUi&) = delete;

  // How often the window ran, and what runs on it while it is open.
  int runs = 0;
  std::function<void(DesignerWindow&)> script;
  // The answers of askTemplateFile in order (nothing: cancel), and what it was asked.
  std::deque<std::optional<std::string>> files;
  std::vector<std::string> asked;

  void runModal(DesignerWindow& window) override {
    ++runs;
    if (script) script(window);
  }
  std::optional<std::string> askTemplateFile(const std::string& current) override {
    asked.push_back(current);
    if (files.empty()) return std::nullopt;
    std::optional<std::string> answer = files.front();
    files.pop_front();
    return answer;
  }
};

}  // namespace rpt::test
