// The page settings dialog "dlgPageSettings": paper (A3, A4, A5, B5, Letter, 自定义 with
// width and height), orientation and the four margins of one page.
#pragma once

class QWidget;

namespace rpt::design {

class Document;

// Shows the dialog modally over `owner` for `page` and, on "确定", sets the settings as
// one undo step. A refusal ("页边距超出了纸张！", a custom size out of range) is shown
// and the dialog stays open. True when the page changed.
bool RunPageSettingsDialog(QWidget* owner, Document& doc, int page);

}  // namespace rpt::design
