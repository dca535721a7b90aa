// The grid widget of the project window.
#include "app/ui/grid_view.h"

#include <QHeaderView>
#include <QMetaProperty>
#include <QScopedValueRollback>

#include "app/grid/grid_model.h"
#include "app/ui/grid_item_delegate.h"
#include "app/ui/grid_table_model.h"

namespace morvex {

GridView::GridView(GridModel& grid, TDataControl& binding, QWidget* parent)
    : QTableView(parent),
      model_(std::make_unique<GridTableModel>(grid, binding)) {
  setObjectName(QString::fromStdString(grid.Name()));
  setItemDelegate(new GridItemDelegate(this));
  setModel(model_.get());
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setSortingEnabled(false);
  setWordWrap(false);
  setDragEnabled(false);

  QHeaderView* columns = horizontalHeader();
  columns->setSectionsMovable(false);
  columns->setSectionResizeMode(QHeaderView::Interactive);
  QHeaderView* rows = verticalHeader();
  rows->setSectionsMovable(false);
  rows->setMinimumSectionSize(kRowHeight);
  rows->setDefaultSectionSize(kRowHeight);
  rows->setSectionResizeMode(QHeaderView::Fixed);

  connect(model_.get(), &QAbstractItemModel::modelReset, this, &GridView::ApplyColumnSettings);
  connect(model_.get(), &GridTableModel::focusedRowChanged, this, &GridView::ShowFocusedRow);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) { CurrentRowChanged(current); });
  ApplyColumnSettings();
  ShowFocusedRow(grid.FocusedRow());
}

GridView::~GridView() {
  // The adapter goes before the view's base parts, which must not hear of it any more.
  setModel(nullptr);
}

GridModel& GridView::Grid() const { return model_->Grid(); }

void GridView::ApplyColumnSettings() {
  const GridModel& grid = Grid();
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    const GridColumn& column = grid.Column(c);
    if (column.width > 0 && columnWidth(c) != column.width) setColumnWidth(c, column.width);
    if (isColumnHidden(c) == column.visible) setColumnHidden(c, !column.visible);
  }
}

int GridView::FirstVisibleColumn() const {
  for (int c = 0; c < model_->columnCount(); ++c)
    if (!isColumnHidden(c)) return c;
  return 0;
}

void GridView::ShowFocusedRow(int row) {
  const QModelIndex current = currentIndex();
  if (row == (current.isValid() ? current.row() : -1)) return;
  const QScopedValueRollback guard(showingFocus_, true);
  if (row < 0) {
    selectionModel()->clear();
    return;
  }
  const int column = current.isValid() ? current.column() : FirstVisibleColumn();
  setCurrentIndex(model_->index(row, column));
}

void GridView::CurrentRowChanged(const QModelIndex& current) {
  // While the grid moves its rows Qt moves the current row on its own; the grid tells
  // where its focus went once it is done.
  if (showingFocus_ || model_->Changing()) return;
  // Qt makes a cell current without selecting it when the view first takes the focus.
  if (current.isValid() && !selectionModel()->isRowSelected(current.row(), QModelIndex()))
    selectionModel()->select(current, QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
  Grid().SetFocusedRow(current.isValid() ? current.row() : -1);
}

void GridView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  emit entered();
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (!QTableView::edit(index, trigger, event)) return false;
  if (indexWidget(index) != nullptr) editIndex_ = index;
  return true;
}

bool GridView::Commit(QWidget* editor) {
  if (!editIndex_.isValid() || indexWidget(editIndex_) != editor) {
    QTableView::commitData(editor);  // no editor of this view's making
    return true;
  }
  const QScopedValueRollback guard(committing_, true);
  const QVariant text = editor->metaObject()->userProperty().read(editor);
  return model_->setData(editIndex_, text, Qt::EditRole);
}

void GridView::commitData(QWidget* editor) {
  // A message shown while committing may move the focus and ask again; a refused text
  // is not handed over again before the person saw its editor back.
  if (committing_ || editor == refusedEditor_) return;
  if (!Commit(editor)) {
    refusedEditor_ = editor;
    QMetaObject::invokeMethod(this, &GridView::ResumeRefusedEdit, Qt::QueuedConnection);
  }
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (committing_ || editor == refusedEditor_) return;  // the editor stays open
  QTableView::closeEditor(editor, hint);
  editIndex_ = QPersistentModelIndex();
}

void GridView::ResumeRefusedEdit() {
  QWidget* editor = refusedEditor_;
  refusedEditor_ = nullptr;
  if (editor == nullptr || !editIndex_.isValid() || indexWidget(editIndex_) != editor) return;
  if (currentIndex() != editIndex_) setCurrentIndex(editIndex_);
  editor->setFocus();
}

bool GridView::commitPendingEdit() {
  QWidget* editor = editIndex_.isValid() ? indexWidget(editIndex_) : nullptr;
  if (editor == nullptr) return true;
  if (editor == refusedEditor_) return false;  // refused already, not yet back in front
  if (!Commit(editor)) {
    editor->setFocus();
    return false;
  }
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  editIndex_ = QPersistentModelIndex();
  return true;
}

}  // namespace morvex
