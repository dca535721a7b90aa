// What the burn dialog's window draws, and the two things the controller asks of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvex {

// Everything the burn dialog shows, kept by BurnController.
struct BurnDialogState {
  std::vector<std::string> recorders;  // `cbb`'s items
  int recorderIndex = -1;              // `cbb`'s chosen item, -1 none
  std::vector<std::string> log;        // `mmoDetali`'s lines, only ever appended to
  std::int64_t barPosition = 0;        // `pbProgress`
  std::int64_t barMaximum = 100;
  bool burnEnabled = false;            // `btnKL`
  bool addEnabled = true;              // `btnAdd`
  bool cancelEnabled = true;           // `btnCan`
  std::string cancelCaption = "退出";  // `btnCan`: "退出", "完成！" or "关闭"
  bool timerRunning = false;           // `tmr`
};

class IBurnView {
 public:
  // The state changed: draw it again.
  virtual void Refresh() = 0;
  // Starts or stops the 1000 ms timer `tmr`, whose ticks call BurnController::OnTimer
  // on the user-interface thread.
  virtual void SetTimerRunning(bool running) = 0;

 protected:
  ~IBurnView() = default;
};

}  // namespace morvex
