// What the two tree models of the check result window share: a fixed table of columns
// (component name and caption), their header data, read-only selectable rows and the row
// height of both lists.
#pragma once

#include <QAbstractItemModel>

#include <span>

namespace morvex {

// One column of a check tree list.
struct CheckTreeColumn {
  const char* name;     // the component name, also header data in kColumnNameRole
  const char* caption;  // the header text
};

class CheckTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  // The height of every row (SizeHintRole).
  static constexpr int kRowHeight = 20;

  int columnCount(const QModelIndex& parent = {}) const override;
  // DisplayRole the caption and GridTableModel::kColumnNameRole the component name of a
  // horizontal section.
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // Valid rows are enabled and selectable, nothing is editable.
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 protected:
  // `columns` must outlive the model (a static table).
  CheckTreeModel(std::span<const CheckTreeColumn> columns, QObject* parent);

 private:
  std::span<const CheckTreeColumn> columns_;
};

}  // namespace morvex
