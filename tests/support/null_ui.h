// A user-interaction interface that shows nothing and waits for nobody, for benchmarks
// and fuzz targets that run the program's logic with no person at hand.
#pragma once

#include <string>

#include "platform/ui/iui.h"

namespace morvex::testsupport {

// Every message box is answered as if the person had closed it: OK on an information
// box, Cancel where the box has one, No on a Yes/No question. The progress window and
// event pumps do nothing.
class NullUi final : public IUi {
 public:
  int ShowMessage(MsgKind kind, const std::string& text, const std::string& caption) override;
  void ShowProgress(const std::string& title, int maximum, bool animate) override {}
  void SetProgressText(const std::string& text) override {}
  void StepProgress(int delta) override {}
  void CloseProgress() override {}
  void ProcessEvents() override {}
};

}  // namespace morvex::testsupport
