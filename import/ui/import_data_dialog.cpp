// The import dialog's widgets, laid out as the form was, and their wiring to the logic.
#include "import/ui/import_data_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace morvex {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QLabel* Label(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QString::fromUtf8(name));
  return label;
}

}  // namespace

// Keeps the pointer without copying, so the preview must outlive its use here. The dialog passes
// the same address each time; the reset is what makes the view read the refilled rows and the new
// column count.
void SheetPreviewModel::Show(const SheetPreview* preview) {
  beginResetModel();
  preview_ = preview;
  endResetModel();
}

int SheetPreviewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || preview_ == nullptr ? 0 : preview_->RowCount();
}

int SheetPreviewModel::columnCount(const QModelIndex& parent) const {
  // One column more than the preview has, because model column 0 carries the row numbers. Model
  // columns 1 and up therefore equal the preview's own column numbers.
  return parent.isValid() || preview_ == nullptr ? 1 : preview_->ColumnCount() + 1;
}

QVariant SheetPreviewModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || preview_ == nullptr || !index.isValid()) return {};
  // Model row 0 is sheet row 1, so the number shown is the sheet's own row number.
  if (index.column() == 0) return index.row() + 1;
  const std::string_view text = preview_->Text(index.row(), index.column());
  // The length is passed because a string_view need not end in a NUL; an empty cell gives an empty
  // string.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant SheetPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  return Q(SheetPreview::Caption(section));
}

// The dialog works on the caller's logic object, which must outlive it. The widgets are built and
// wired first, then filled from the logic, so a workbook or mapping the logic already holds
// appears at once.
ImportData::ImportData(ImportDataLogic& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("ImportData"));
  setWindowTitle(QStringLiteral("导入Excel"));
  resize(900, 560);

  QLabel* lblPath = Label("lblPath", "文件路径：", this);
  edtPath_ = new QLineEdit(this);
  edtPath_->setObjectName(QStringLiteral("edtPath"));
  edtPath_->setReadOnly(true);
  btnOpen_ = new QPushButton(QStringLiteral("打开"), this);
  btnOpen_->setObjectName(QStringLiteral("btnOpen"));
  QLabel* lblSheet = Label("lblSheet", "工  作 表：", this);
  cbbsheet_ = new QComboBox(this);
  cbbsheet_->setObjectName(QStringLiteral("cbbsheet"));
  cbbsheet_->setEditable(false);
  // Accepts an empty text as well. Nine digits keep the largest entry, 999999999, within a 32-bit
  // integer.
  const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this);
  QLabel* lblStart = Label("lblStart", "起始行：", this);
  edtStart_ = new QLineEdit(Q(logic_.startText), this);
  edtStart_->setObjectName(QStringLiteral("edtStart"));
  edtStart_->setValidator(digits);
  QLabel* lblEnd = Label("lblEnd", "末尾行：", this);
  edtEnd_ = new QLineEdit(Q(logic_.endText), this);
  edtEnd_->setObjectName(QStringLiteral("edtEnd"));
  edtEnd_->setValidator(digits);

  QLabel* lblColumn = Label("lblColumn", "字段对应设置", this);
  CxColumn_ = new QTreeWidget(this);
  CxColumn_->setObjectName(QStringLiteral("CxColumn"));
  CxColumn_->setColumnCount(2);
  CxColumn_->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("对应列")});
  CxColumn_->setRootIsDecorated(false);
  CxColumn_->setEditTriggers(QAbstractItemView::NoEditTriggers);  // only "对应列", below
  for (const char* name : ImportDataLogic::kMappingNames) {
    auto* item = new QTreeWidgetItem(CxColumn_, {QString::fromUtf8(name), QString()});
    // The editable flag covers the whole row, names included. With the edit triggers off, an
    // editor opens only through the editItem call below, which is made for column 1 alone.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }

  CxSheet_ = new QTableView(this);
  CxSheet_->setObjectName(QStringLiteral("CxSheet"));
  CxSheet_->setSortingEnabled(false);
  CxSheet_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CxSheet_->verticalHeader()->hide();
  CxSheet_->setSelectionMode(QAbstractItemView::SingleSelection);
  previewModel_ = new SheetPreviewModel(this);
  CxSheet_->setModel(previewModel_);

  grpset_ = new QGroupBox(QStringLiteral("参数设置"), this);
  grpset_->setObjectName(QStringLiteral("grpset"));
  chkfb_ = new QCheckBox(QStringLiteral("分部"), grpset_);
  chkfb_->setObjectName(QStringLiteral("chkfb"));
  chkqd_ = new QCheckBox(QStringLiteral("清单"), grpset_);
  chkqd_->setObjectName(QStringLiteral("chkqd"));
  auto* groupLayout = new QHBoxLayout(grpset_);
  groupLayout->addWidget(chkfb_);
  groupLayout->addWidget(chkqd_);

  btnOk_ = new QPushButton(QStringLiteral("确定"), this);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  btnCancel_ = new QPushButton(QStringLiteral("取消"), this);
  btnCancel_->setObjectName(QStringLiteral("btnCancel"));

  auto* top = new QGridLayout;
  top->addWidget(lblPath, 0, 0);
  top->addWidget(edtPath_, 0, 1, 1, 3);
  top->addWidget(btnOpen_, 0, 4);
  top->addWidget(lblSheet, 1, 0);
  top->addWidget(cbbsheet_, 1, 1);
  top->addWidget(lblStart, 1, 2);
  top->addWidget(edtStart_, 1, 3);
  top->addWidget(lblEnd, 2, 2);
  top->addWidget(edtEnd_, 2, 3);

  auto* left = new QVBoxLayout;
  left->addWidget(lblColumn);
  left->addWidget(CxColumn_, 1);
  left->addWidget(grpset_);

  auto* middle = new QHBoxLayout;
  middle->addLayout(left, 1);
  middle->addWidget(CxSheet_, 3);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOk_);
  buttons->addWidget(btnCancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addLayout(buttons);

  connect(btnOpen_, &QPushButton::clicked, this, [this] { Open(); });
  connect(cbbsheet_, &QComboBox::currentIndexChanged, this, [this](int i) { SheetChosen(i); });
  connect(CxSheet_, &QTableView::clicked, this, [this](const QModelIndex& i) { PreviewClicked(i); });
  connect(CxColumn_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // The focused row is the tree's current item. A click in the preview leaves that item current,
    // so the logic still knows which mapping to fill.
    logic_.focusedMapping = item != nullptr ? CxColumn_->indexOfTopLevelItem(item) : -1;
  });
  connect(CxColumn_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    // ShowMapping's own setText emits this signal too; filling_ keeps those changes from being
    // taken for typed ones. Column 0 holds the fixed names.
    if (filling_ || column != 1) return;
    const int row = CxColumn_->indexOfTopLevelItem(item);
    if (row >= 0) logic_.mapping[static_cast<std::size_t>(row)] = item->text(1).toStdString();
  });
  connect(CxColumn_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
    if (column == 1) CxColumn_->editItem(item, 1);
  });
  connect(btnOk_, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

  ShowWorkbook();
  ShowMapping();
}

// Redraws path, sheet list and preview from the logic, whether the operation before it succeeded
// or was refused.
void ImportData::ShowWorkbook() {
  filling_ = true;
  edtPath_->setText(Q(logic_.Path()));
  {
    // Clearing, adding the first name and setting the index can each emit currentIndexChanged.
    // Unblocked, that would call SheetChosen, which reads a sheet and comes back here. The inner
    // braces end the block as soon as the list is complete.
    const QSignalBlocker block(cbbsheet_);
    cbbsheet_->clear();
    for (const std::string& name : logic_.Sheets()) cbbsheet_->addItem(Q(name));
    // An index of -1 leaves the box without a selection. After a refused sheet this also moves the
    // box back to the sheet still shown.
    cbbsheet_->setCurrentIndex(logic_.SheetIndex());
  }
  previewModel_->Show(&logic_.Preview());
  filling_ = false;
}

void ImportData::ShowMapping() {
  filling_ = true;
  for (int m = 0; m < ImportDataLogic::kMappings; ++m)
    CxColumn_->topLevelItem(m)->setText(1, Q(logic_.mapping[static_cast<std::size_t>(m)]));
  filling_ = false;
}

// Collects the inputs that no signal carries over. The mapping texts are absent because
// itemChanged has already stored them.
void ImportData::TakeInput() {
  logic_.startText = edtStart_->text().toStdString();
  logic_.endText = edtEnd_->text().toStdString();
  logic_.takeSections = chkfb_->isChecked();
  logic_.takeBills = chkqd_->isChecked();
}

void ImportData::Open() {
  logic_.Open();
  ShowWorkbook();
}

void ImportData::SheetChosen(int index) {
  // The result is not needed: the logic reports a refusal itself, and the redraw shows whichever
  // sheet is current afterwards.
  logic_.ChooseSheet(index);
  ShowWorkbook();
}

void ImportData::PreviewClicked(const QModelIndex& index) {
  if (!index.isValid()) return;
  // The model column is passed on unchanged because it matches the preview's numbering: a click in
  // column 3 puts "C" into the focused mapping row. A click on the row numbers arrives as 0, which
  // the logic ignores.
  logic_.PreviewClicked(index.column());
  ShowMapping();
}

// The inputs must be taken over first, since the logic checks its own fields and not the widgets.
// On a refusal the dialog stays open with everything typed still in place.
void ImportData::Confirm() {
  TakeInput();
  if (logic_.Confirm()) accept();
}

void InstallImportDataDialog() {
  // Each run builds a fresh dialog over the logic it is given and blocks in exec() until it
  // closes. Cancelling or closing the window yields false.
  SetImportDataRunner([](ImportDataLogic& logic) {
    ImportData dialog(logic);
    return dialog.exec() == QDialog::Accepted;
  });
}

}  // namespace morvex
