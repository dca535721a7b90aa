// The Qt table model of one project-window grid.
#include "app/ui/grid_table_model.h"

#include <string>

#include "app/grid/data_control.h"
#include "platform/text/gbk.h"

namespace morvex {
namespace {

// Translates between a grid model and Qt's table interface in both directions. Cell reads pass
// Holds first and then fetch from the grid; edits go to the binding, and the views learn of a
// change through the listener methods at the end. Those methods come in pairs around a change of
// rows: the first raises changing_, the second lowers it, and while it is up flags offers no
// editing and setData refuses. The grid must therefore complete each pair it starts.
Qt::Alignment AlignmentOf(const GridColumn& c) {
  Qt::Alignment a;
  switch (c.alignment) {
    case 1: a = Qt::AlignRight; break;
    case 2: a = Qt::AlignHCenter; break;
    default: a = Qt::AlignLeft; break;
  }
  switch (c.verticalAlignment) {
    case 0: a |= Qt::AlignTop; break;
    case 1: a |= Qt::AlignBottom; break;
    default: a |= Qt::AlignVCenter; break;
  }
  return a;
}

}  // namespace

GridTableModel::GridTableModel(GridModel& grid, TDataControl& binding, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), binding_(binding) {
  grid_.AddListener(this);
}

// Unregisters so that the grid does not call a destroyed listener; the grid must still exist here.
GridTableModel::~GridTableModel() { grid_.RemoveListener(this); }

int GridTableModel::rowCount(const QModelIndex& parent) const {
  // A table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : grid_.RowCount();
}

int GridTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColumnCount();
}

// Guards the grid against indexes of another model and against ones beyond its present size, such
// as row 5 kept after the grid shrank to 5 rows.
bool GridTableModel::Holds(const QModelIndex& index) const {
  return index.isValid() && index.model() == this && index.row() < grid_.RowCount() &&
         index.column() < grid_.ColumnCount();
}

bool GridTableModel::IsFlagColumn(int column) const {
  return grid_.Column(column).kind == ColumnKind::kFlag;
}

// Picks the conversion by how the cell stores its content: UTF-8 bytes are taken directly with
// their explicit length, record text is converted from GBK, and the remaining kinds are formatted
// by the grid's CellText.
QString GridTableModel::DisplayText(int row, int column) const {
  const CellView cell = grid_.Cell(row, column);
  switch (cell.content) {
    case CellContent::kEmpty: return {};
    case CellContent::kText:
      return QString::fromUtf8(cell.bytes.data(), static_cast<qsizetype>(cell.bytes.size()));
    case CellContent::kRecordText: return QString::fromStdString(FromGbk(cell.bytes));
    default: return QString::fromStdString(grid_.CellText(row, column));
  }
}

// The caller passes the column in, which lets multiData look it up once for all roles. Row and
// column must have passed Holds.
QVariant GridTableModel::Value(int row, int column, const GridColumn& c, int role) const {
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      if (c.kind == ColumnKind::kFlag) return {};
      return DisplayText(row, column);
    case Qt::CheckStateRole:
      if (c.kind != ColumnKind::kFlag) return {};
      return grid_.CellFlag(row, column) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(c));
    case Qt::BackgroundRole:
      if (row % 2 == 0) return EvenRowColor();
      return {};
    default: return {};
  }
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
  if (!Holds(index)) return {};
  return Value(index.row(), index.column(), grid_.Column(index.column()), role);
}

void GridTableModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
  if (!Holds(index)) {
    // Each entry is cleared, so no value from an earlier use of the span is taken for this cell's.
    for (QModelRoleData& d : roleDataSpan) d.clearData();
    return;
  }
  const GridColumn& c = grid_.Column(index.column());
  for (QModelRoleData& d : roleDataSpan) d.setData(Value(index.row(), index.column(), c, d.role()));
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DisplayRole && section >= 0 && section < grid_.RowCount())
      return QString::number(section + 1);
    return {};
  }
  // Checked before either role, since both read the column at this section.
  if (section < 0 || section >= grid_.ColumnCount()) return {};
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(grid_.Column(section).caption);
    case kColumnNameRole: return QString::fromStdString(grid_.Column(section).name);
    default: return {};
  }
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const {
  if (!Holds(index)) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // changing_ is tested first, so the binding is not asked about a row whose position is in flux.
  if (!changing_ && binding_.CanEditCell(index.row(), index.column()))
    f |= IsFlagColumn(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
  return f;
}

bool GridTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (changing_ || !Holds(index)) return false;
  // The column kind and the role must match: a flag column takes only the check state, the others
  // only the edit role. A partially checked value counts as "False".
  const bool flag = IsFlagColumn(index.column());
  std::string text;
  if (flag && role == Qt::CheckStateRole)
    text = value.toInt() == Qt::Checked ? "True" : "False";
  else if (!flag && role == Qt::EditRole)
    text = value.toString().toStdString();
  else
    return false;
  // The grid tells the views of the change, when there is one.
  return binding_.EditCell(index.row(), index.column(), text);
}

// ---- the grid's notifications ---------------------------------------------------------

void GridTableModel::OnAboutToReset() {
  changing_ = true;
  beginResetModel();
}

void GridTableModel::OnReset() {
  // Lowered before Qt is told, because views react inside endResetModel and may ask for flags or
  // set the current row at once. The other closing methods keep the same order.
  changing_ = false;
  endResetModel();
}

void GridTableModel::OnRowsAboutToBeInserted(int first, int last) {
  changing_ = true;
  // Both ends are inclusive: first 3 and last 5 announce three rows.
  beginInsertRows(QModelIndex(), first, last);
}

void GridTableModel::OnRowsInserted(int first, int last) {
  changing_ = false;
  endInsertRows();
}

void GridTableModel::OnRowsAboutToBeRemoved(int first, int last) {
  changing_ = true;
  beginRemoveRows(QModelIndex(), first, last);
}

void GridTableModel::OnRowsRemoved(int first, int last) {
  changing_ = false;
  endRemoveRows();
}

// `to` is the row's index after the move. Moving 2 to 5 passes 6 to Qt, moving 5 to 2 passes 2.
// The two must differ, as Qt refuses a move onto the same place.
void GridTableModel::OnRowAboutToBeMoved(int from, int to) {
  changing_ = true;
  // Qt names the row in front of which the moved row lands, counted before the move.
  beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
}

void GridTableModel::OnRowMoved(int from, int to) {
  changing_ = false;
  endMoveRows();
}

void GridTableModel::OnCellsChanged(int row, int firstColumn, int lastColumn) {
  emit dataChanged(index(row, firstColumn), index(row, lastColumn));
}

void GridTableModel::OnColumnsChanged() {
  // The columns changed already; nothing asked the adapter in between.
  beginResetModel();
  // Column widths and visibility are applied again by GridView during this call, before the
  // focused row is announced.
  endResetModel();
  // A reset leaves the views without a current row: give them the focused one again.
  if (grid_.FocusedRow() >= 0) emit focusedRowChanged(grid_.FocusedRow());
}

void GridTableModel::OnFocusChanged(int previous, int current) { emit focusedRowChanged(current); }

}  // namespace morvex
