// The item delegate of the project-window grids: check boxes centred in their cells.
#pragma once

#include <QStyledItemDelegate>

namespace morvex {

class GridItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // A cell with a check state shows only its check box, centred; every other cell is
  // painted as QStyledItemDelegate paints it.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  // A user-checkable cell toggles on a left click released inside its centred check box
  // and on Space or Select; a double click inside the box does nothing more.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 private:
  // The check box's rectangle, centred in the cell of `option`.
  static QRect CheckRect(const QStyleOptionViewItem& option);
};

}  // namespace morvex
