// The page settings dialog "dlgPageSettings": paper (A3, A4, A5, B5, Letter, 自定义 with
// width and height), orientation and the four margins of one page.
#pragma once

#include <QDialog>

#include "reports/engine/template_model.h"

class QComboBox;
class QDoubleSpinBox;

namespace rpt::design {

class Document;

class PageSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  PageSettingsDialog(QWidget* owner, Document& doc, int page);

  // The settings as entered (the page's bands are not part of them).
  PageSpec settings() const;
  QComboBox* paper() const { return paper_; }
  QComboBox* orientation() const { return orientation_; }
  // Width, height, left, top, right, bottom.
  QDoubleSpinBox* field(int i) const { return fields_[i]; }
  // "确定": sets the settings as one undo step; a refusal is shown and the dialog
  // stays open.
  void accept() override;

 private:
  void paperChosen();

  Document& doc_;
  int page_;
  QComboBox* paper_ = nullptr;
  QComboBox* orientation_ = nullptr;
  QDoubleSpinBox* fields_[6] = {};
};

// Shows the dialog modally over `owner` for `page` and, on "确定", sets the settings as
// one undo step. A refusal ("页边距超出了纸张！", a custom size out of range) is shown
// and the dialog stays open. True when the page changed.
bool RunPageSettingsDialog(QWidget* owner, Document& doc, int page);

}  // namespace rpt::design
