// The column settings dialog.
#include "app/ui/frm_set_columns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <span>
#include <string_view>
#include <utility>

#include "app/grid/column_settings.h"
#include "app/ui/settings_tree_model.h"
#include "app/ui/window_placement.h"

namespace morvex {
namespace {

// Converts UTF-8 entries to Qt strings in the same order. The length is passed along because a
// string_view need not end in a null character.
QStringList ToList(std::span<const std::string_view> entries) {
  QStringList list;
  for (std::string_view entry : entries)
    list << QString::fromUtf8(entry.data(), static_cast<int>(entry.size()));
  return list;
}

// A spin box over the whole 32-bit range named `name`, after its label `caption`.
QSpinBox* AddSpin(QWidget* parent, QHBoxLayout& row, const char* name, const QString& caption,
                  int value) {
  auto* label = new QLabel(caption, parent);
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  // The range has to come before the value: a new spin box allows 0 to 99 and would cut a value of
  // 150 down to 99.
  spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  spin->setValue(value);
  label->setBuddy(spin);
  row.addWidget(label);
  row.addWidget(spin);
  return spin;
}

}  // namespace

TfrmSetColumns::TfrmSetColumns(ColumnSettingsEditor& editor, std::string path, IUi& ui,
                               QWidget* parent)
    : QDialog(parent), editor_(editor), path_(std::move(path)), ui_(ui) {
  setObjectName(QStringLiteral("frmSetColumns"));
  setWindowTitle(QStringLiteral("网格列设置"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  // The dialog is the model's parent and frees it; setting a model on a view does not pass
  // ownership.
  model_ = new SettingsTreeModel(editor_.Rows(), this);
  tree_ = new QTreeView(this);
  tree_->setObjectName(QStringLiteral("DataViewClinet"));
  tree_->setRootIsDecorated(false);
  QStringList fields;
  // The field keys are converted once and captured by value below, so the callback does not depend
  // on this local list after the constructor ends.
  for (const std::string& key : editor_.FieldChoices()) fields << QString::fromStdString(key);
  // The callback gives the choices a column offers. The type and alignment lists are built anew at
  // each call, the fields come from the captured copy, and other columns get an empty list.
  SetUpSettingsTree(*tree_, *model_, [fields](int column) {
    switch (column) {
      case ColumnSettingsEditor::kType: return ToList(ColumnTypeChoices());
      case ColumnSettingsEditor::kAlignment: return ToList(HorizontalAlignmentChoices());
      case ColumnSettingsEditor::kVerticalAlignment: return ToList(VerticalAlignmentChoices());
      case ColumnSettingsEditor::kField: return fields;
      default: return QStringList();
    }
  });

  // Created without a parent; addLayout further down hands it to the dialog's layout. Its widgets
  // belong to the dialog from the start.
  auto* numbers = new QHBoxLayout;
  defaultRows_ = AddSpin(this, *numbers, "SEDefaultRow", QStringLiteral("默认显示行数:"),
                         editor_.DefaultRows);
  detailRows_ = AddSpin(this, *numbers, "SEDetailDefaultRows", QStringLiteral("人材机默认显示行数:"),
                        editor_.DetailDefaultRows);
  rowHeight_ = AddSpin(this, *numbers, "SERowHeight", QStringLiteral("行高:"), editor_.RowHeight);
  numbers->addStretch();

  auto* btnBtnPrior = new QPushButton(QStringLiteral("向上"), this);
  btnBtnPrior->setObjectName(QStringLiteral("btnBtnPrior"));
  auto* btnBtnNext = new QPushButton(QStringLiteral("向下"), this);
  btnBtnNext->setObjectName(QStringLiteral("btnBtnNext"));
  auto* btnBtnOK = new QPushButton(QStringLiteral("确定"), this);
  btnBtnOK->setObjectName(QStringLiteral("btnBtnOK"));
  auto* btnBtnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnBtnCancel->setObjectName(QStringLiteral("btnBtnCancel"));
  // Both move buttons share MoveCurrent, with true for up and false for down.
  connect(btnBtnPrior, &QPushButton::clicked, this, [this] { MoveCurrent(true); });
  connect(btnBtnNext, &QPushButton::clicked, this, [this] { MoveCurrent(false); });
  connect(btnBtnOK, &QPushButton::clicked, this, &TfrmSetColumns::Confirm);
  connect(btnBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  numbers->addWidget(btnBtnPrior);
  numbers->addWidget(btnBtnNext);
  numbers->addWidget(btnBtnOK);
  numbers->addWidget(btnBtnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tree_);
  layout->addLayout(numbers);
  // The width is measured last, when the tree is set up and the row holds all its widgets. The
  // wider of the two wins and the left margin is counted for both sides: a tree of 700, a row of
  // 820 and a margin of 11 give 842.
  resize(std::max(SettingsTreeWidth(*tree_), numbers->sizeHint().width()) +
             2 * layout->contentsMargins().left(),
         560);
}

// Moves the row of the current cell one place and keeps that cell current, so repeated clicks
// carry the same row further. Does nothing when no cell is current.
void TfrmSetColumns::MoveCurrent(bool up) {
  const QModelIndex current = tree_->currentIndex();
  if (!current.isValid()) return;
  // Read before the move, because the old index may no longer point at this row afterwards;
  // IndexOf then finds the cell again from the number and the column.
  const int row = model_->RowOf(current);
  // A refused move returns false and leaves the current cell alone.
  if (up ? model_->MoveUp(current) : model_->MoveDown(current))
    tree_->setCurrentIndex(model_->IndexOf(row, current.column()));
}

void TfrmSetColumns::Confirm() {
  // Takes in text that is still being typed, so that value() below returns what the user sees in
  // the box.
  defaultRows_->interpretText();
  detailRows_->interpretText();
  rowHeight_->interpretText();
  editor_.DefaultRows = defaultRows_->value();
  editor_.DetailDefaultRows = detailRows_->value();
  editor_.RowHeight = rowHeight_->value();
  // The numbers must be in the editor before this call, since both the warning and the save work
  // on the editor. When it returns false the dialog stays open and the editor keeps the numbers;
  // another OK overwrites them.
  if (ConfirmSettings(ui_, editor_.Warning(), [this] { editor_.Save(path_); })) accept();
}

bool RunSetColumns(QWidget* owner, ColumnSettingsEditor& editor, const std::string& path, IUi& ui) {
  TfrmSetColumns dialog(editor, path, ui, owner);
  CentreWindow(dialog, nullptr);
  // Cancel, Escape and the close button all end as rejected, so only a successful Confirm gives
  // true.
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace morvex
