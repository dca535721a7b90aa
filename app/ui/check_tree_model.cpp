// The shared part of the check result window's tree models.
#include "app/ui/check_tree_model.h"

#include "app/ui/grid_table_model.h"

namespace morvex {

// Answers the column questions for derived tree models from one caption and name table, held as a
// span and not copied. The derived class supplies the rows and cell data.
CheckTreeModel::CheckTreeModel(std::span<const CheckTreeColumn> columns, QObject* parent)
    : QAbstractItemModel(parent), columns_(columns) {}

int CheckTreeModel::columnCount(const QModelIndex&) const {
  return static_cast<int>(columns_.size());
}

QVariant CheckTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Sections index the table unchecked below, so out-of-range ones must stop here.
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(columns_[section].caption);
  if (role == GridTableModel::kColumnNameRole) return QString::fromUtf8(columns_[section].name);
  return {};
}

Qt::ItemFlags CheckTreeModel::flags(const QModelIndex& index) const {
  // An invalid index stands for the invisible root, which gets no flags.
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace morvex
