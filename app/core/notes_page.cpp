// A notes page's open and save items.
#include "app/core/notes_page.h"

#include <cerrno>
#include <optional>
#include <string>

#include "app/core/path_guard.h"
#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/rtf/rtf.h"

namespace morvex {
namespace {

constexpr const char* kRtfFilter = "*.rtf|*.rtf";

// The new content of the page from the file at `path`, or nothing (the message shown).
std::optional<std::string> ReadNotesFile(const std::string& path, IUi& ui) {
  int openError = 0;
  // One byte more than the limit tells a file that is too long.
  std::optional<std::string> bytes = ReadFilePrefix(path, kRtfMaxInput + 1, &openError);
  if (!bytes) {
    if (openError == ENOENT) return std::nullopt;  // gone since the dialog
    ui.ShowMessage(MsgKind::kInfo,
                   "打开文件失败：无法读取文件[" + path + "]：" + ReadFailureReason(path, openError),
                   "提示");
    return std::nullopt;
  }
  if (bytes->size() > kRtfMaxInput) {
    ui.ShowMessage(MsgKind::kInfo, "打开文件失败：文件[" + path + "]过大（超过64MB）", "提示");
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

bool OpenNotesFile(NotesDocument& notes, const std::function<void()>& focusEditor, IUi& ui) {
  bool loaded = false;
  const std::optional<std::string> path =
      GuardedOpenFile(ui, {.title = "请选择要打开的文件...", .filter = kRtfFilter, .mustExist = true});
  if (path) {
    if (const std::optional<std::string> bytes = ReadNotesFile(*path, ui)) {
      notes.load(*bytes);
      loaded = true;
    }
  }
  if (focusEditor) focusEditor();
  return loaded;
}

bool SaveNotesFile(const NotesDocument& notes, IUi& ui) {
  const std::optional<std::string> path =
      GuardedSaveFile(ui, {.title = "请选择要保存的文件...", .filter = kRtfFilter});
  if (!path) return false;
  try {
    WriteFileAtomic(*path, notes.save());
  } catch (const Error& e) {
    ui.ShowMessage(MsgKind::kInfo, std::string("保存文件失败：") + e.what(), "提示");
    return false;
  }
  return true;
}

}  // namespace morvex
