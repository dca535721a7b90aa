// Finding the n-th node of a tree held in a Qt item model.
#pragma once

#include <QModelIndex>

class QAbstractItemModel;

namespace morvex {

// The n-th node (n from 1) of `model` in pre-order: a node, then its children in
// order, then its next sibling; collapsed nodes count like any other. Returns the
// node's index in column 0, or an invalid index when n is below 1 or above the
// number of nodes.
QModelIndex GetNodeByIndex(const QAbstractItemModel& model, int n);

}  // namespace morvex
