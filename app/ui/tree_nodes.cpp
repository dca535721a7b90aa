// Finding the n-th node of a tree held in a Qt item model.
#include "app/ui/tree_nodes.h"

#include <QAbstractItemModel>

#include <vector>

namespace morvex {

QModelIndex GetNodeByIndex(const QAbstractItemModel& model, int n) {
  if (n < 1) return {};
  // Walk without recursion: each level keeps its parent and the next row to visit.
  struct Level {
    QModelIndex parent;
    int row;
  };
  std::vector<Level> stack{{QModelIndex(), 0}};
  int count = 0;
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.row >= model.rowCount(level.parent)) {
      stack.pop_back();
      continue;
    }
    QModelIndex node = model.index(level.row, 0, level.parent);
    ++level.row;
    if (++count == n) return node;
    stack.push_back({node, 0});
  }
  return {};
}

}  // namespace morvex
