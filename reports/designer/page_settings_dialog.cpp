// The page settings dialog.
#include "reports/designer/page_settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/iui.h"
#include "reports/designer/commands.h"

namespace rpt::design {
namespace {

// The papers offered: the name in the file and the caption.
const std::pair<const char*, const char*> kPapers[] = {{"A3", "A3"},         {"A4", "A4"},
                                                       {"A5", "A5"},         {"B5", "B5"},
                                                       {"Letter", "Letter"}, {"Custom", "自定义"}};

// Edits paper, orientation and margins of one page. The constructor copies the page's values into
// the widgets, paperChosen keeps width and height in step with the chosen paper, and settings()
// reads the widgets back into a PageSpec. The document is left alone until accept passes that to
// SetPageSettings, which can refuse it with a message.
struct FieldSpec {
  const char* label;
  const char* name;
  double min, max;
};
// Row i describes fields_[i]. The values array in the constructor and the fixed indexes in
// settings() and paperChosen() rely on this order, so a change here has to be made there too.
const FieldSpec kFields[6] = {
    {"宽(mm)", "edtPaperWidth", 10, 2000},     {"高(mm)", "edtPaperHeight", 10, 2000},
    {"左边距(mm)", "edtMarginLeft", 0, 1000},  {"上边距(mm)", "edtMarginTop", 0, 1000},
    {"右边距(mm)", "edtMarginRight", 0, 1000}, {"下边距(mm)", "edtMarginBottom", 0, 1000}};

}  // namespace

PageSettingsDialog::PageSettingsDialog(QWidget* owner, Document& doc, int page)
    : QDialog(owner), doc_(doc), page_(page) {
  setObjectName("dlgPageSettings");
  setWindowTitle("页面设置");
  // at() throws for a page that does not exist; RunPageSettingsDialog tests the range before it
  // gets here.
  const PageSpec& spec = doc_.model().pages.at(static_cast<std::size_t>(page));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  paper_ = new QComboBox(this);
  paper_->setObjectName("cbPaper");
  // The name used in the file travels as item data, which lets the caption differ from it.
  for (const auto& [name, caption] : kPapers) paper_->addItem(caption, QString(name));
  // MatchFixedString ignores case here, so a page whose paper reads "a4" still finds A4.
  int paperIndex =
      paper_->findData(QString::fromStdString(spec.paper), Qt::UserRole, Qt::MatchFixedString);
  // A paper that is not in the list is shown as the last entry, so Custom must stay last in
  // kPapers.
  paper_->setCurrentIndex(paperIndex < 0 ? paper_->count() - 1 : paperIndex);
  form->addRow("纸张", paper_);
  orientation_ = new QComboBox(this);
  orientation_->setObjectName("cbOrientation");
  orientation_->addItems({"纵向", "横向"});
  orientation_->setCurrentIndex(spec.orientation == Orientation::kLandscape ? 1 : 0);
  form->addRow("方向", orientation_);
  const double values[6] = {spec.width,     spec.height,      spec.marginLeft,
                            spec.marginTop, spec.marginRight, spec.marginBottom};
  for (int i = 0; i < 6; ++i) {
    auto* f = new QDoubleSpinBox(this);
    f->setObjectName(kFields[i].name);
    // Decimals and range go before the value, because a spin box rounds and clamps what it is
    // given. Under its default maximum of 99.99 a width of 210 would turn into 99.99.
    f->setDecimals(2);
    f->setRange(kFields[i].min, kFields[i].max);
    f->setValue(values[i]);
    fields_[i] = f;
    form->addRow(kFields[i].label, f);
  }
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton("确定", QDialogButtonBox::AcceptRole)->setObjectName("btnOk");
  buttons->addButton("取消", QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &PageSettingsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &PageSettingsDialog::reject);
  connect(paper_, &QComboBox::currentIndexChanged, this, &PageSettingsDialog::paperChosen);
  // The index was set before the signal was connected, so the first pass is made by hand. It locks
  // or frees the size fields and, for a standard paper, puts the paper's size in place of the
  // page's stored numbers.
  paperChosen();
}

void PageSettingsDialog::paperChosen() {
  const std::string name = paper_->currentData().toString().toStdString();
  const bool custom = name == "Custom";
  double w = 0, h = 0;
  // For a custom paper the numbers already shown stay, so going from A4 to Custom starts from the
  // A4 size.
  if (!custom && PaperSize(name, w, h)) {
    fields_[0]->setValue(w);
    fields_[1]->setValue(h);
  }
  fields_[0]->setEnabled(custom);
  fields_[1]->setEnabled(custom);
}

PageSpec PageSettingsDialog::settings() const {
  PageSpec p;
  p.paper = paper_->currentData().toString().toStdString();
  // Orientation is kept beside width and height; choosing landscape does not swap the two numbers.
  p.orientation =
      orientation_->currentIndex() == 1 ? Orientation::kLandscape : Orientation::kPortrait;
  p.width = fields_[0]->value();
  p.height = fields_[1]->value();
  p.marginLeft = fields_[2]->value();
  p.marginTop = fields_[3]->value();
  p.marginRight = fields_[4]->value();
  p.marginBottom = fields_[5]->value();
  return p;
}

void PageSettingsDialog::accept() {
  const std::string refusal = SetPageSettings(doc_, page_, settings());
  if (!refusal.empty()) {
    morvex::CurrentUi().ShowMessage(morvex::MsgKind::kInfo, refusal, "提示");
    return;
  }
  QDialog::accept();
}

bool RunPageSettingsDialog(QWidget* owner, Document& doc, int page) {
  if (page < 0 || page >= static_cast<int>(doc.model().pages.size())) return false;
  // The undo index is compared because the dialog's own result would tell that it was confirmed,
  // not that a step was recorded.
  const int before = doc.undoStack().index();
  PageSettingsDialog dialog(owner, doc, page);
  dialog.exec();
  return doc.undoStack().index() != before;
}

}  // namespace rpt::design
