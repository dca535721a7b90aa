// The stand-ins of the later commands.
#include "app/core/pending_commands.h"

#include <utility>

namespace morvex {

// Answers a command that is not available yet with a message naming its item by caption.
std::string PendingCommandText(std::string_view caption) {
  return "【" + std::string(caption) + "】功能尚未完成，将随后续版本提供。";
}

PendingCommands::PendingCommands(IUi& ui, std::function<std::string(std::string_view item)> caption)
    : ui_(ui), caption_(std::move(caption)) {}

void PendingCommands::Tell(std::string_view item) {
  // The caption is fetched at each call, so a changed one shows up here.
  ui_.ShowMessage(MsgKind::kInfo, PendingCommandText(caption_(item)), "提示");
}

void PendingCommands::ShowReportList(IChildD&, TMXDataBase&, int) { Tell("TspReport"); }

}  // namespace morvex
