// The only way to an open-file or a save-file dialog: a chosen path longer than 255 GBK
// bytes is refused with a message, as if the person had cancelled.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/iui.h"

namespace morvex {

// The most bytes the GBK form of a chosen path may have.
inline constexpr std::size_t kMaxGuardedPathBytes = 255;

// True when the GBK form of `path` is longer than 255 bytes. A double-byte character
// counts 2; a character without a GBK form counts 1, as the "?" it becomes.
bool PathTooLong(std::string_view path);

// Shows `ui`'s open-file dialog for `request` and returns what it returns, except a
// path that is too long (PathTooLong): then "选择的文件路径过长，请将文件放置到较短目录"
// (caption "提示") is shown and nothing is returned, as for Cancel.
std::optional<std::string> GuardedOpenFile(IUi& ui, const FileRequest& request);

// The same for `ui`'s save-file dialog, with "文件保存的路径过长，请选择较短目录保存".
std::optional<std::string> GuardedSaveFile(IUi& ui, const FileRequest& request);

}  // namespace morvex
