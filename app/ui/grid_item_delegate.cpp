// The item delegate of the project-window grids.
#include "app/ui/grid_item_delegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace morvex {
namespace {

// Paints and toggles check boxes that stand in the middle of a cell. Painting and mouse handling
// both take the box from CheckRect, so the spot that reacts is the spot drawn. A toggle only asks
// the model through setData; the delegate keeps no state of its own.
bool HasCheckState(const QModelIndex& index) { return index.data(Qt::CheckStateRole).isValid(); }

// An option may come without a widget; the application's style then stands in.
QStyle* StyleOf(const QStyleOptionViewItem& option) {
  return option.widget ? option.widget->style() : QApplication::style();
}

}  // namespace

QRect GridItemDelegate::CheckRect(const QStyleOptionViewItem& option) {
  QStyle* style = StyleOf(option);
  const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget),
                   style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
  // A box of 13 by 13 in a cell of 100 by 22 at the origin lands at x 50 - 6 = 44 and y 11 - 6 =
  // 5.
  return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
}

void GridItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  // Fills the copy with the model's text, check state and features, which the test below relies
  // on.
  initStyleOption(&opt, index);
  QStyle* style = StyleOf(option);
  if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator)) {
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, option.widget);
    return;
  }
  const Qt::CheckState state = opt.checkState;
  // The cell without its check box (background, selection, focus), then the box.
  opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
  opt.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, option.widget);
  QStyleOptionViewItem box = opt;
  box.rect = CheckRect(opt);
  // The focus frame was drawn with the cell already and must not appear again around the box.
  box.state &= ~QStyle::State_HasFocus;
  box.state |= state == Qt::Checked          ? QStyle::State_On
               : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                               : QStyle::State_Off;
  style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, option.widget);
}

bool GridItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (!HasCheckState(index)) return QStyledItemDelegate::editorEvent(event, model, option, index);
  const Qt::ItemFlags flags = model->flags(index);
  // A box that may not be changed leaves the event unhandled.
  if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled)) return false;
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton ||
          !CheckRect(option).contains(mouse->position().toPoint()))
        return false;
      // Reported as handled without a toggle, because toggling hangs on the button's release.
      if (event->type() == QEvent::MouseButtonDblClick) return true;
      break;
    }
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
      break;
    }
    default: return false;
  }
  // Only Checked turns into Unchecked; a partially checked cell becomes Checked.
  const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

}  // namespace morvex
