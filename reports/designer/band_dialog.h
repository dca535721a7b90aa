// The band dialog "dlgBand": adds a band of a kind valid at the selection, with its
// name, height and, for data bands, data set and key and master fields.
#pragma once

#include <QDialog>

#include "reports/designer/band_form.h"

class QComboBox;
class QLineEdit;

namespace rpt::design {

class BandDialog : public QDialog {
  Q_OBJECT
 public:
  // For a band added to `page` of `doc`; the data sets offered are those `report` binds.
  BandDialog(QWidget* owner, Document& doc, int page, const Report& report);

  // The entries as a form.
  BandForm form() const;
  QComboBox* kind() const { return kind_; }
  QLineEdit* name() const { return name_; }
  QLineEdit* height() const { return height_; }
  QComboBox* dataset() const { return dataset_; }
  QLineEdit* keyField() const { return keyField_; }
  QLineEdit* masterField() const { return masterField_; }
  // "确定": adds the band as one undo step; a refusal is shown and the dialog stays open.
  void accept() override;

 private:
  void kindChosen();
  void datasetChosen();

  Document& doc_;
  int page_;
  const Report& report_;
  std::vector<BandKind> kinds_;
  QComboBox* kind_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* height_ = nullptr;
  QComboBox* dataset_ = nullptr;
  QLineEdit* keyField_ = nullptr;
  QLineEdit* masterField_ = nullptr;
};

// Shows the dialog modally over `owner` and, on "确定", adds the band to `page` as
// AddBand places it (one undo step, the new band selected). The data sets offered are
// those `report` binds. A refusal ("名称[<name>]已被使用！", a height out of range) is
// shown and the dialog stays open. True when a band was added.
bool RunBandDialog(QWidget* owner, Document& doc, int page, const Report& report);

}  // namespace rpt::design
