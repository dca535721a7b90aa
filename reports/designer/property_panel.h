// The property panel "tvProperties": the rows of the property sheet for the selection,
// each with its editor, following the document's events. An entry goes to the sheet;
// a refusal is shown (caption "提示") and the row shows the old value again.
#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "reports/designer/property_sheet.h"

class QTreeWidget;

namespace rpt {
class Report;
}

namespace rpt::design {

class PropertyPanel : public QWidget {
  Q_OBJECT
 public:
  PropertyPanel(Document& doc, QWidget* parent);

  // The design run's report (alive while the designer is open): its data sets fill
  // the 数据集 combo, and the "…" of 内容 and 过滤条件 opens the expression dialog over
  // it. Until set, the combo is empty and "…" is disabled.
  void setReport(const Report* report);

  // Shows the rows of the current selection anew. The document's events ask for it
  // on the next turn of the event loop, so that no editor is destroyed inside its own
  // signal.
  void refresh();

  // The editor of row `label` (for tests): a QLineEdit, QCheckBox, QComboBox or a
  // widget holding them; null when the row is not shown.
  QWidget* editor(const std::string& label) const;

  // Sets row `label` to `value` as an editor does: the sheet's entry, and a refusal
  // shown.
  void commit(const std::string& label, const std::string& value);

 private:
  void scheduleRefresh();
  QWidget* makeEditor(const PropertyRow& row);
  void setValue(QWidget* editor, const PropertyRow& row);
  void openExpression(const std::string& label);
  std::vector<std::string> dataSetNames() const;

  Document& doc_;
  const Report* report_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  std::vector<PropertyRow> rows_;
  std::vector<QWidget*> editors_;
  bool pending_ = false;
};

}  // namespace rpt::design
