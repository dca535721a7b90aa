// Copy and paste of report objects: the clipboard holds a fragment, a whole template
// of one A4 page with one reportTitle band holding the copied objects at their
// band-relative positions, under MIME type "application/x-morvex-report-objects", and
// the texts' contents as plain text. Pasting reads the fragment with the template
// reader, the same that reads every template file.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reports/designer/design_geometry.h"
#include "reports/designer/document.h"

class QMimeData;

namespace rpt::design {

inline constexpr char kFragmentMimeType[] = "application/x-morvex-report-objects";

// The fragment of `objects` of `model`, as template bytes.
std::string MakeFragment(const TemplateModel& model, const std::vector<ObjectPath>& objects);
// The clipboard content of a copy: the fragment and the texts' contents, one a line.
std::unique_ptr<QMimeData> CopyObjects(const TemplateModel& model, const std::vector<ObjectPath>& objects);
// Whether the clipboard holds a fragment ("粘贴" is enabled).
bool CanPaste(const QMimeData* data);

// Pastes a fragment into the band of the selection, or the selected band, as one undo
// step, selecting what was pasted. Pasted back into the band it came from while the
// originals are in place, the objects are offset one grid step right and down; a name
// already used is emptied. Refusals: no band "请先选择一个带区！", a fragment that does
// not read "剪贴板中没有可以粘贴的报表对象！".
std::string PasteFragment(Document& doc, std::string_view fragment, const Grid& grid);
std::string Paste(Document& doc, const QMimeData* data, const Grid& grid);

// Cut: the caller copies the selection, then this removes it as one step.
std::string CutSelection(Document& doc);

}  // namespace rpt::design
