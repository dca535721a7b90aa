// The report settings dialog "dlgReportSettings": title, print dialog, default font
// and size, and the declared variables.
#pragma once

class QWidget;

namespace rpt::design {

class Document;

// Shows the dialog modally over `owner` and, on "确定", sets the settings as one undo
// step (a new default font also goes to every text at the old one). A refusal
// ("变量名不能为空！", "变量[<name>]已存在！", a size out of range) is shown and the
// dialog stays open. True when the report changed.
bool RunReportSettingsDialog(QWidget* owner, Document& doc);

}  // namespace rpt::design
