// The table model of an evaluation list.
#include "app/ui/evaluation_table_model.h"

namespace morvex {

// Edits an evaluation list in place through a reference, so ticks land directly in the caller's
// rows. Both ways of changing a flag end in setData, which tells the views. Rows added or removed
// from outside are not announced here.
EvaluationTableModel::EvaluationTableModel(EvaluationList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {}

int EvaluationTableModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so any valid parent gets zero.
  return parent.isValid() ? 0 : static_cast<int>(list_.rows.size());
}

int EvaluationTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(list_.captions.size());
}

QVariant EvaluationTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const EvaluationRow& row = list_.rows[static_cast<std::size_t>(index.row())];
  // Decided before the cells are read, so a cell text stored at the flag column is never shown.
  if (index.column() == list_.flagColumn) {
    if (role == Qt::CheckStateRole) return static_cast<int>(row.flag ? Qt::Checked : Qt::Unchecked);
    return {};
  }
  // The cell is read without a bounds check: each row needs a cell for every caption column shown
  // as text.
  if (role == Qt::DisplayRole)
    return QString::fromStdString(row.cells[static_cast<std::size_t>(index.column())]);
  return {};
}

QVariant EvaluationTableModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
  if (role != Qt::DisplayRole || section < 0) return {};
  // Sections count from 0 and people from 1, so section 0 reads 1.
  if (orientation == Qt::Vertical) return section + 1;
  if (section >= columnCount()) return {};
  return QString::fromStdString(list_.captions[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags EvaluationTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == list_.flagColumn) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

bool EvaluationTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= rowCount() || index.column() != list_.flagColumn ||
      role != Qt::CheckStateRole)
    return false;
  bool& flag = list_.rows[static_cast<std::size_t>(index.row())].flag;
  // Only the value 2 (Checked) sets the flag; 0 and the partial state 1 both clear it.
  const bool checked = static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked;
  // Setting the same state again still succeeds but sends no signal, sparing the views a repaint.
  if (flag != checked) {
    flag = checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
  }
  return true;
}

void EvaluationTableModel::ToggleFlag(int row) {
  // at() throws for a row outside the list, before anything is changed.
  const bool flag = list_.rows.at(static_cast<std::size_t>(row)).flag;
  setData(index(row, list_.flagColumn), static_cast<int>(flag ? Qt::Unchecked : Qt::Checked),
          Qt::CheckStateRole);
}

}  // namespace morvex
