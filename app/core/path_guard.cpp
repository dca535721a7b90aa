// The file dialogs' path guard.
#include "app/core/path_guard.h"

#include "platform/text/gbk.h"

namespace morvex {
namespace {

// `chosen` unless it is too long; then `message` is shown and nothing returned.
std::optional<std::string> Guard(IUi& ui, std::optional<std::string> chosen, const char* message) {
  if (chosen && PathTooLong(*chosen)) {
    ui.ShowMessage(MsgKind::kInfo, message, "提示");
    return std::nullopt;
  }
  return chosen;
}

}  // namespace

bool PathTooLong(std::string_view path) { return GbkLength(path) > kMaxGuardedPathBytes; }

std::optional<std::string> GuardedOpenFile(IUi& ui, const FileRequest& request) {
  return Guard(ui, ui.OpenFile(request), "选择的文件路径过长，请将文件放置到较短目录");
}

std::optional<std::string> GuardedSaveFile(IUi& ui, const FileRequest& request) {
  return Guard(ui, ui.SaveFile(request), "文件保存的路径过长，请选择较短目录保存");
}

}  // namespace morvex
