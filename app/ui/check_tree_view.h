// The tree list of the check result window: a QTreeView that draws the lines joining its
// rows in money green.
#pragma once

#include <QTreeView>

namespace morvex {

class CheckTreeView : public QTreeView {
  Q_OBJECT
 public:
  using QTreeView::QTreeView;

 protected:
  // The style's branch indicators, then dotted lines in money green from each row to its
  // parent's line and down to its next sibling.
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
};

}  // namespace morvex
