// Stand-ins for the parts of the main window's commands that later work carries out: each
// says that its command is not available yet, under the caption its item shows now.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/core/later_commands.h"
#include "platform/ui/iui.h"

namespace morvex {

// The message of a command that is not available yet: "【" + `caption` + "】功能尚未完成，
// 将随后续版本提供。".
std::string PendingCommandText(std::string_view caption);

// Every operation shows PendingCommandText of the caption of its item (caption "提示")
// and does nothing else.
class PendingCommands final : public IReportDialogs {
 public:
  // `caption` gives the current caption of a named menu entry ("TBXBS"); `ui` must
  // outlive the object.
  PendingCommands(IUi& ui, std::function<std::string(std::string_view item)> caption);

  void ShowReportList(IChildD& child, TMXDataBase& database, int generatedCount) override;

 private:
  // Shows the text of the entry named `item`.
  void Tell(std::string_view item);

  IUi& ui_;
  std::function<std::string(std::string_view)> caption_;
};

}  // namespace morvex
