// The open and save items of a notes page ("招标说明", "填表须知"): an RTF file chosen by
// the person read into the page's NotesDocument, and the page's content written to a file
// of their choice. The project's own files "ATemp.zb" and "ATemp.tb" are written only when
// the project is saved, never here.
#pragma once

#include <functional>

#include "platform/rtf/notes_document.h"
#include "platform/ui/iui.h"

namespace morvex {

// The "打开" item. Asks for an existing file (title "请选择要打开的文件...", filter
// "*.rtf|*.rtf") and replaces the page's content with it (NotesDocument::load: RTF, or
// plain GBK text). A file larger than kRtfMaxInput shows "打开文件失败：文件[" + path +
// "]过大（超过64MB）" and one that cannot be read "打开文件失败：无法读取文件[" + path +
// "]：" + the system's reason (caption "提示"); both leave the page as it was, and so do
// Cancel and a chosen file that is gone. Then, in every case, `focusEditor` (may be
// empty) gives the page's editor the input focus. Returns whether the content was
// replaced.
bool OpenNotesFile(NotesDocument& notes, const std::function<void()>& focusEditor,
                   IUi& ui = CurrentUi());

// The "保存" item. Asks for a file (title "请选择要保存的文件...", filter "*.rtf|*.rtf", no
// suffix added) and writes NotesDocument::save() to it all or nothing under the name as
// chosen: an unmodified page gives the bytes it was loaded from. A failed write shows
// "保存文件失败：" + the writer's message (caption "提示") and leaves the file as it was.
// The page's modified flag is not changed. Returns whether a file was written.
bool SaveNotesFile(const NotesDocument& notes, IUi& ui = CurrentUi());

}  // namespace morvex
