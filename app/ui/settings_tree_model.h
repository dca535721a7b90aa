// The Qt item model of a settings dialog's rows: one small adapter of SettingsRows (no copy
// of its cells) for a QTreeView, with the item delegate that edits its cells.
//
//   - Text, label, choice and number cells answer Qt::DisplayRole and Qt::EditRole with
//     their text; check cells Qt::CheckStateRole (an empty cell unchecked, a grayed one
//     partially checked) and are checkable by the user, tri-state where the column is.
//   - Every horizontal header section answers Qt::DisplayRole with its caption and
//     Qt::UserRole with its column's component name; BandRole with its band's caption.
#pragma once

#include <QAbstractItemModel>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

#include "app/grid/settings_rows.h"

namespace morvex {

class SettingsTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  // The header role of a section's band caption.
  static constexpr int BandRole = Qt::UserRole + 1;

  // A model of `rows`, which must outlive it and change only through it while it lives.
  explicit SettingsTreeModel(SettingsRows& rows, QObject* parent = nullptr);

  SettingsRows& Rows() const { return rows_; }
  // The row number of an index; -1 for an invalid one.
  int RowOf(const QModelIndex& index) const;
  // The index of a row number in `column`.
  QModelIndex IndexOf(int row, int column = 0) const;
  // Moves the row of `index` one place up or down among its siblings; false when it cannot.
  bool MoveUp(const QModelIndex& index);
  bool MoveDown(const QModelIndex& index);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  SettingsRows& rows_;
};

// Edits the cells of a SettingsTreeModel: an editable combo box over the list `choices`
// gives for a choice column, a spin box from 0 to 32767 for a number column, a line edit
// for a text column.
class SettingsItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  SettingsItemDelegate(std::function<QStringList(int column)> choices, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 private:
  std::function<QStringList(int)> choices_;
};

}  // namespace morvex

class QTreeView;

namespace morvex {

// Sets `view` up over `model` for a settings dialog: the banded header, the delegate over
// `choices`, hidden columns hidden, not sortable, every row expanded and every column wide
// enough for its caption and contents.
void SetUpSettingsTree(QTreeView& view, SettingsTreeModel& model,
                       std::function<QStringList(int column)> choices);

// The width `view` needs to show every column, its frame included.
int SettingsTreeWidth(const QTreeView& view);

}  // namespace morvex
