// The item model of the findings list `CheckList`: the findings tree of the result
// window's state, group rows and finding rows, in the columns of the list.
#pragma once

#include <QIcon>

#include <unordered_map>
#include <vector>

#include "app/ui/check_tree_model.h"
#include "checks/findings_model.h"

namespace morvex {

class FindingsItemModel : public CheckTreeModel {
  Q_OBJECT
 public:
  // The columns in display order; TableId, CheckName, MustRepear, shuju and module are
  // hidden by the view.
  enum Column {
    kTableId, kXMMC, kCheckName, kRowId, kCode, kName, kValue, kCalValue, kMustRepear,
    kShuju, kModule, kCount
  };
  static const char* ColumnName(int column);

  // `groupPicture` is the node picture of rows with child rows.
  explicit FindingsItemModel(QIcon groupPicture, QObject* parent = nullptr);

  // Shows `tree` (a reset), which must live until the next call; nullptr shows nothing.
  void Reset(const std::vector<TFindingNode>* tree);
  // The node of `index`; nullptr for an invalid index.
  const TFindingNode* Node(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  // In constant time: an index's internal pointer is its parent node.
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  // DisplayRole the texts; ForegroundRole red on finding rows; BackgroundRole the style
  // colour on group rows; DecorationRole the group picture in XMMC on rows with child
  // rows; SizeHintRole 20 high.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Finding rows also say that they never have child rows: expandAll() then neither asks
  // for their children nor keeps a persistent index per finding row to mark it expanded.
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  // The children of `node` (the top level for nullptr).
  const std::vector<TFindingNode>& ChildrenOf(const TFindingNode* node) const;
  // Records the parent and row of every group node below `parent`.
  void IndexGroups(const std::vector<TFindingNode>& nodes, const TFindingNode* parent);

  struct Place {
    const TFindingNode* parent;
    int row;
  };
  const std::vector<TFindingNode>* tree_ = nullptr;
  std::unordered_map<const TFindingNode*, Place> groups_;
  QIcon groupPicture_;
};

}  // namespace morvex
