// The report settings dialog.
#include "reports/designer/report_settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/ui/iui.h"

namespace rpt::design {
namespace {

// The position in this array is also the index in the print dialog combo: the constructor adds the
// captions in this order, and settings() reads the mode back by index. Entries can be added or
// moved here without touching either place.
const std::pair<PrintDialogMode, const char*> kModes[] = {{PrintDialogMode::kAuto, "自动"},
                                                          {PrintDialogMode::kYes, "显示"},
                                                          {PrintDialogMode::kNo, "不显示"}};

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Fills the widgets from a snapshot of the document's settings. Edits stay in the widgets until
// accept(), so cancelling has nothing to undo. The widgets and layouts belong to the dialog
// through Qt's parent ownership.
ReportSettingsDialog::ReportSettingsDialog(QWidget* owner, Document& doc)
    : QDialog(owner), doc_(doc) {
  setObjectName("dlgReportSettings");
  setWindowTitle("报表设置");
  resize(460, 420);
  const ReportSettings s = SettingsOf(doc_.model());
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  title_ = new QLineEdit(Q(s.title), this);
  title_->setObjectName("edtTitle");
  form->addRow("标题", title_);
  printDialog_ = new QComboBox(this);
  printDialog_->setObjectName("cbPrintDialog");
  for (const auto& [mode, caption] : kModes) {
    printDialog_->addItem(caption);
    // The item just added is the last one, hence count() - 1. If no mode matches, the combo stays
    // on its first entry.
    if (mode == s.printDialog) printDialog_->setCurrentIndex(printDialog_->count() - 1);
  }
  form->addRow("打印对话框", printDialog_);
  fontFamily_ = new QComboBox(this);
  fontFamily_->setObjectName("cbFontName");
  fontFamily_->setEditable(true);
  QStringList families = QFontDatabase::families();
  // The report's font may not be installed on this machine. It is put at the front of the list so
  // that it can still be picked again after another font was tried.
  if (!families.contains(Q(s.fontFamily))) families.prepend(Q(s.fontFamily));
  fontFamily_->addItems(families);
  fontFamily_->setCurrentText(Q(s.fontFamily));
  form->addRow("默认字体", fontFamily_);
  fontSize_ = new QDoubleSpinBox(this);
  fontSize_->setObjectName("edtFontSize");
  fontSize_->setDecimals(2);
  // The range must be set before the value, because a spin box clamps to its current range. With
  // Qt's default maximum of 99.99, a size of 120 would turn into 99.99.
  fontSize_->setRange(1, 500);
  fontSize_->setValue(s.fontSize);
  form->addRow("默认字号", fontSize_);
  layout->addLayout(form);

  variables_ = new QTableWidget(0, 2, this);
  variables_->setObjectName("tblVariables");
  variables_->setHorizontalHeaderLabels({"变量名", "默认值"});
  variables_->horizontalHeader()->setStretchLastSection(true);
  for (const VariableDecl& v : s.variables) {
    // The old row count is the index of the row about to be inserted. The row has to exist before
    // setItem can place cells in it.
    const int row = variables_->rowCount();
    variables_->insertRow(row);
    variables_->setItem(row, 0, new QTableWidgetItem(Q(v.name)));
    variables_->setItem(row, 1, new QTableWidgetItem(Q(v.value)));
  }
  layout->addWidget(variables_, 1);
  auto* rowButtons = new QHBoxLayout;
  auto* add = new QPushButton("添加", this);
  add->setObjectName("btnAddVariable");
  auto* remove = new QPushButton("删除", this);
  remove->setObjectName("btnRemoveVariable");
  rowButtons->addWidget(add);
  rowButtons->addWidget(remove);
  rowButtons->addStretch();
  layout->addLayout(rowButtons);
  connect(add, &QPushButton::clicked, this, &ReportSettingsDialog::addVariable);
  connect(remove, &QPushButton::clicked, this, &ReportSettingsDialog::removeVariable);

  auto* buttons = new QDialogButtonBox(this);
  // The roles connect these buttons to the box's accepted and rejected signals, so 确定 arrives at
  // the overridden accept() and not directly at QDialog's.
  buttons->addButton("确定", QDialogButtonBox::AcceptRole)->setObjectName("btnOk");
  buttons->addButton("取消", QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &ReportSettingsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &ReportSettingsDialog::reject);
}

// Appends at the end and makes the new name cell current, so the row is ready for typing and a
// following removeVariable() would act on it.
void ReportSettingsDialog::addVariable() {
  const int row = variables_->rowCount();
  variables_->insertRow(row);
  variables_->setItem(row, 0, new QTableWidgetItem);
  variables_->setItem(row, 1, new QTableWidgetItem);
  variables_->setCurrentCell(row, 0);
}

void ReportSettingsDialog::removeVariable() {
  // currentRow() is -1 when no cell is current, and then nothing is removed.
  if (variables_->currentRow() >= 0) variables_->removeRow(variables_->currentRow());
}

// Reads the widgets without judging them: empty names, duplicates and an empty font are returned
// as entered. Checks and the font fallback belong to accept().
ReportSettings ReportSettingsDialog::settings() const {
  ReportSettings s;
  s.title = title_->text().toStdString();
  // A combo without a selection reports index -1; the max turns that into the first mode instead
  // of reading before the array.
  s.printDialog = kModes[std::max(0, printDialog_->currentIndex())].first;
  s.fontFamily = fontFamily_->currentText().toStdString();
  s.fontSize = fontSize_->value();
  for (int row = 0; row < variables_->rowCount(); ++row) {
    auto text = [&](int column) {
      const QTableWidgetItem* item = variables_->item(row, column);
      // A table cell without an item yields a null pointer, which is read as an empty text.
      return item ? item->text().toStdString() : std::string();
    };
    s.variables.push_back({text(0), text(1)});
  }
  return s;
}

void ReportSettingsDialog::accept() {
  ReportSettings s = settings();
  // A cleared font box means that the current default is kept, so an empty family is not passed
  // on.
  if (s.fontFamily.empty()) s.fontFamily = doc_.model().defaultFont.family;
  const std::string refusal = SetReportSettings(doc_, s);
  if (!refusal.empty()) {
    morvex::CurrentUi().ShowMessage(morvex::MsgKind::kInfo, refusal, "提示");
    // Returning without calling the base accept() is what keeps the dialog open, with the entries
    // still in place for correction.
    return;
  }
  QDialog::accept();
}

// The result comes from the undo stack and not from exec(): closing with 确定 does not count as a
// change by itself, a moved index does. The position must therefore be taken before the dialog
// runs.
bool RunReportSettingsDialog(QWidget* owner, Document& doc) {
  const int before = doc.undoStack().index();
  ReportSettingsDialog dialog(owner, doc);
  dialog.exec();
  return doc.undoStack().index() != before;
}

}  // namespace rpt::design
