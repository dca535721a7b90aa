// The report settings dialog "dlgReportSettings": title, print dialog, default font
// and size, and the declared variables.
#pragma once

#include <QDialog>

#include "reports/designer/commands.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QTableWidget;

namespace rpt::design {

class ReportSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  ReportSettingsDialog(QWidget* owner, Document& doc);

  // The settings as entered; variables in the table's order (name, value).
  ReportSettings settings() const;
  QLineEdit* title() const { return title_; }
  QComboBox* printDialog() const { return printDialog_; }
  QComboBox* fontFamily() const { return fontFamily_; }
  QDoubleSpinBox* fontSize() const { return fontSize_; }
  QTableWidget* variables() const { return variables_; }
  // "添加" and "删除" of the variables table: a new empty row, and the current row gone.
  void addVariable();
  void removeVariable();
  // "确定": sets the settings as one undo step; a refusal is shown and the dialog
  // stays open.
  void accept() override;

 private:
  Document& doc_;
  QLineEdit* title_ = nullptr;
  QComboBox* printDialog_ = nullptr;
  QComboBox* fontFamily_ = nullptr;
  QDoubleSpinBox* fontSize_ = nullptr;
  QTableWidget* variables_ = nullptr;
};

// Shows the dialog modally over `owner` and, on "确定", sets the settings as one undo
// step (a new default font also goes to every text at the old one). A refusal
// ("变量名不能为空！", "变量[<name>]已存在！", a size out of range) is shown and the
// dialog stays open. True when the report changed.
bool RunReportSettingsDialog(QWidget* owner, Document& doc);

}  // namespace rpt::design
