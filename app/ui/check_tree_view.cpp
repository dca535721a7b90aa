// The tree lines of the check result window's lists.
#include "app/ui/check_tree_view.h"

#include <QPainter>

#include "app/ui/check_colors.h"

namespace morvex {
namespace {

bool HasNextSibling(const QModelIndex& index) {
  return index.sibling(index.row() + 1, index.column()).isValid();
}

}  // namespace

void CheckTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  QTreeView::drawBranches(painter, rect, index);
  const int indent = indentation();
  if (indent <= 0) return;
  int level = 0;
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) ++level;
  if (!rootIsDecorated()) --level;
  if (level < 0) return;
  painter->save();
  painter->setPen(QPen(checkcolors::kMoneyGreen, 1, Qt::DotLine));
  const int top = rect.top(), bottom = rect.bottom(), middle = rect.center().y();
  const auto column = [&](int depth) { return rect.right() + 1 - (level - depth + 1) * indent + indent / 2; };
  // The row's own joint: up to its parent's line, across to the row, down to a next sibling.
  const int x = column(level);
  painter->drawLine(x, top, x, HasNextSibling(index) ? bottom : middle);
  painter->drawLine(x, middle, x + indent / 2, middle);
  // The lines of the ancestors that have rows below this one.
  QModelIndex ancestor = index.parent();
  for (int depth = level - 1; depth >= 0 && ancestor.isValid(); --depth, ancestor = ancestor.parent())
    if (HasNextSibling(ancestor)) painter->drawLine(column(depth), top, column(depth), bottom);
  painter->restore();
}

}  // namespace morvex
