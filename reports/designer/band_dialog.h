// The band dialog "dlgBand": adds a band of a kind valid at the selection, with its
// name, height and, for data bands, data set and key and master fields.
#pragma once

class QWidget;

namespace rpt {
class Report;
}

namespace rpt::design {

class Document;

// Shows the dialog modally over `owner` and, on "确定", adds the band to `page` as
// AddBand places it (one undo step, the new band selected). The data sets offered are
// those `report` binds. A refusal ("名称[<name>]已被使用！", a height out of range) is
// shown and the dialog stays open. True when a band was added.
bool RunBandDialog(QWidget* owner, Document& doc, int page, const Report& report);

}  // namespace rpt::design
