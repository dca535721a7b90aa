// Test helper: a ScriptedUi installed for the length of a test, failing the test
// on any question that has no scripted answer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/iui.h"
#include "tests/support/scripted_ui.h"

namespace morvex::testsupport {

// Makes `ui` fail the running test, naming the question, whenever it is asked a
// question with no answer queued.
inline void FailOnUnansweredQuestion(ScriptedUi& ui) {
  ui.SetUnansweredHandler([](const std::string& text) {
    ADD_FAILURE() << "question without a scripted answer: " << text;
  });
}

// A ScriptedUi that fails the test on unanswered questions and is installed as the
// program's IUi from construction to destruction.
class InstalledScriptedUi {
 public:
  InstalledScriptedUi() {
    FailOnUnansweredQuestion(ui_);
    InstallUi(&ui_);
  }
  ~InstalledScriptedUi() { InstallUi(nullptr); }
  InstalledScriptedUi(const InstalledScriptedUi&) = delete;
  InstalledScriptedUi& operator=(const InstalledScriptedUi&) = delete;

  ScriptedUi& ui() { return ui_; }
  ScriptedUi* operator->() { return &ui_; }

 private:
  ScriptedUi ui_;
};

// A test fixture with an installed ScriptedUi named `ui`.
class ScriptedUiTest : public ::testing::Test {
 protected:
  InstalledScriptedUi installed_;
  ScriptedUi& ui = installed_.ui();
};

}  // namespace morvex::testsupport
