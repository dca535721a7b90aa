// The band dialog.
#include "reports/designer/band_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/iui.h"
#include "reports/designer/outline_model.h"
#include "reports/engine/report.h"

namespace rpt::design {

// Lets the user describe a new band and adds it to the document. The constructor lists the kinds
// that can be added, and kindChosen fills the inputs with that kind's defaults and enables those
// it uses; datasetChosen then refreshes the key fields when another data set is picked. On
// confirmation, accept gathers the inputs through form and passes them to AddFromForm. Whether a
// band was really added is read from the undo stack's index, here and in RunBandDialog.
BandDialog::BandDialog(QWidget* owner, Document& doc, int page, const Report& report)
    : QDialog(owner),
      doc_(doc),
      page_(page),
      report_(report),
      kinds_(AddableKinds(doc, page, report)) {
  setObjectName("dlgBand");
  setWindowTitle("添加带区");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  kind_ = new QComboBox(this);
  kind_->setObjectName("cbBandKind");
  for (BandKind k : kinds_) kind_->addItem(BandCaption(k));
  form->addRow("类型", kind_);
  name_ = new QLineEdit(this);
  name_->setObjectName("edtBandName");
  form->addRow("名称", name_);
  height_ = new QLineEdit(this);
  height_->setObjectName("edtBandHeight");
  form->addRow("高度", height_);
  dataset_ = new QComboBox(this);
  dataset_->setObjectName("cbDataSet");
  for (const auto& [name, set] : report_.dataSets())
    dataset_->addItem(QString::fromStdString(name));
  form->addRow("数据集", dataset_);
  keyField_ = new QLineEdit(this);
  keyField_->setObjectName("edtKeyField");
  form->addRow("明细字段", keyField_);
  masterField_ = new QLineEdit(this);
  masterField_->setObjectName("edtMasterField");
  form->addRow("主字段", masterField_);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("确定", QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOk");
  ok->setEnabled(!kinds_.empty());
  buttons->addButton("取消", QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &BandDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &BandDialog::reject);
  connect(kind_, &QComboBox::currentIndexChanged, this, &BandDialog::kindChosen);
  connect(dataset_, &QComboBox::currentIndexChanged, this, &BandDialog::datasetChosen);
  // The combo boxes were filled before their signals were connected, so the first kind's defaults
  // have to be loaded by hand.
  kindChosen();
}

void BandDialog::kindChosen() {
  const int i = kind_->currentIndex();
  // No row is current when no kind can be added.
  if (i < 0) return;
  const BandForm defaults = DefaultForm(doc_, kinds_[static_cast<std::size_t>(i)], report_);
  const bool data =
      defaults.kind == BandKind::kMasterData || defaults.kind == BandKind::kDetailData;
  const bool detail = defaults.kind == BandKind::kDetailData;
  height_->setText(QString::fromStdString(defaults.height));
  {
    // Without the blocker, datasetChosen would run here while the inputs are still enabled for the
    // previous kind. The key fields are set from the defaults below instead.
    const QSignalBlocker block(dataset_);
    dataset_->setCurrentIndex(data ? dataset_->findText(QString::fromStdString(defaults.dataset))
                                   : -1);
  }
  dataset_->setEnabled(data);
  keyField_->setEnabled(detail);
  masterField_->setEnabled(detail);
  keyField_->setText(QString::fromStdString(defaults.keyField));
  masterField_->setText(QString::fromStdString(defaults.masterField));
}

void BandDialog::datasetChosen() {
  // Recomputes the key fields for the data set now chosen, replacing what the user typed there;
  // name and height stay.
  BandForm f = form();
  DefaultFields(doc_, report_, f);
  keyField_->setText(QString::fromStdString(f.keyField));
  masterField_->setText(QString::fromStdString(f.masterField));
}

BandForm BandDialog::form() const {
  BandForm f;
  const int i = kind_->currentIndex();
  if (i >= 0) f.kind = kinds_[static_cast<std::size_t>(i)];
  f.name = name_->text().trimmed().toStdString();
  f.height = height_->text().toStdString();
  // A disabled input does not apply to the chosen kind, so its text is left out of the form.
  if (dataset_->isEnabled()) f.dataset = dataset_->currentText().toStdString();
  if (keyField_->isEnabled()) {
    f.keyField = keyField_->text().trimmed().toStdString();
    f.masterField = masterField_->text().trimmed().toStdString();
  }
  return f;
}

void BandDialog::accept() {
  if (kind_->currentIndex() < 0) return;
  const int before = doc_.undoStack().index();
  const std::string refusal = AddFromForm(doc_, page_, report_, form());
  if (!refusal.empty()) {
    morvex::CurrentUi().ShowMessage(morvex::MsgKind::kInfo, refusal, "提示");
    return;
  }
  // An empty refusal does not prove success: AddFromForm also returns it when the kind can no
  // longer be added or the data set is missing. Then the index is unchanged and the dialog stays
  // open.
  if (doc_.undoStack().index() != before) QDialog::accept();
}

bool RunBandDialog(QWidget* owner, Document& doc, int page, const Report& report) {
  if (page < 0 || page >= static_cast<int>(doc.model().pages.size())) return false;
  const int before = doc.undoStack().index();
  BandDialog dialog(owner, doc, page, report);
  dialog.exec();
  // Compares undo positions instead of using the result of exec, so the answer reflects a change
  // to the document.
  return doc.undoStack().index() != before;
}

}  // namespace rpt::design
