// ImportData "导入Excel": the thin Qt window over the spreadsheet import's logic.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>

#include "import/spreadsheet/import_data.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace morvex {

// The preview CxSheet's model: column 0 the row number, 1 to 34 the cells under "A" …
// "A8", as many columns as the preview shows.
class SheetPreviewModel final : public QAbstractTableModel {
 public:
  explicit SheetPreviewModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  // Shows `preview` (which must outlive the model or be replaced first).
  void Show(const SheetPreview* preview);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const SheetPreview* preview_ = nullptr;
};

class ImportData final : public QDialog {
 public:
  explicit ImportData(ImportDataLogic& logic, QWidget* parent = nullptr);

 private:
  void Open();
  void SheetChosen(int index);
  void PreviewClicked(const QModelIndex& index);
  void Confirm();
  // Shows the logic's path, sheets and preview.
  void ShowWorkbook();
  void ShowMapping();
  // Hands the person's input to the logic.
  void TakeInput();

  ImportDataLogic& logic_;
  QLineEdit* edtPath_;
  QPushButton* btnOpen_;
  QComboBox* cbbsheet_;
  QLineEdit* edtStart_;
  QLineEdit* edtEnd_;
  QTreeWidget* CxColumn_;
  QTableView* CxSheet_;
  SheetPreviewModel* previewModel_;
  QGroupBox* grpset_;
  QCheckBox* chkfb_;
  QCheckBox* chkqd_;
  QPushButton* btnOk_;
  QPushButton* btnCancel_;
  bool filling_ = false;
};

// Installs the runner that shows ImportData modally for every import.
void InstallImportDataDialog();

}  // namespace morvex
