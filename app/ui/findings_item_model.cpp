// The findings list's item model.
#include "app/ui/findings_item_model.h"

#include <QSize>

#include <utility>

#include "app/ui/check_colors.h"

namespace morvex {
namespace {

// Shows a tree of group and finding nodes without copying it. Each index carries a pointer to its
// parent node, null at the top level, and its row picks the child. Going upwards needs the
// parent's own position, which Reset records for the groups in a map. The map and the indexes hold
// node addresses, so the tree must stay unmoved and unchanged in shape until the next Reset.
constexpr CheckTreeColumn kColumns[] = {
    {"TableId", "TableId"}, {"XMMC", "项目名称"},   {"CheckName", "类型"},
    {"RowId", "行号"},      {"Code", "编码"},       {"Name", "名称"},
    {"Value", "填报值"},    {"CalValue", "计算值"}, {"MustRepear", "是否修正"},
    {"shuju", "检查项"},    {"module", "模块"},
};
static_assert(std::size(kColumns) == FindingsItemModel::kCount);

// The text of a finding row in `column`.
const std::string* FindingText(const TFindingRow& row, int column) {
  switch (column) {
    case FindingsItemModel::kTableId: return &row.UIDText;
    case FindingsItemModel::kCheckName: return &row.CheckType;
    case FindingsItemModel::kRowId: return &row.RowId;
    case FindingsItemModel::kCode: return &row.Code;
    case FindingsItemModel::kName: return &row.Name;
    case FindingsItemModel::kValue: return &row.Value;
    case FindingsItemModel::kCalValue: return &row.CalValue;
    case FindingsItemModel::kMustRepear: return &row.MustRepear;
    case FindingsItemModel::kModule: return &row.Module;
    // The project-name and shuju columns have no text here; data handles them itself.
    default: return nullptr;
  }
}

}  // namespace

const char* FindingsItemModel::ColumnName(int column) { return kColumns[column].name; }

FindingsItemModel::FindingsItemModel(QIcon groupPicture, QObject* parent)
    : CheckTreeModel(kColumns, parent), groupPicture_(std::move(groupPicture)) {}

void FindingsItemModel::Reset(const std::vector<TFindingNode>* tree) {
  beginResetModel();
  tree_ = tree;
  // Must come before indexing: emplace keeps an existing entry, so a new node at a reused address
  // would inherit the old place.
  groups_.clear();
  if (tree_ != nullptr) IndexGroups(*tree_, nullptr);
  endResetModel();
}

void FindingsItemModel::IndexGroups(const std::vector<TFindingNode>& nodes,
                                    const TFindingNode* parent) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const TFindingNode& node = nodes[i];
    // Findings get no entry, since parent() looks up only nodes that hold rows; this keeps the map
    // small when findings are many.
    if (node.IsFinding) continue;
    groups_.emplace(&node, Place{parent, static_cast<int>(i)});
    IndexGroups(node.Children, &node);
  }
}

const std::vector<TFindingNode>& FindingsItemModel::ChildrenOf(const TFindingNode* node) const {
  // Static because a reference is returned; it stands in for the top level while no tree is set.
  static const std::vector<TFindingNode> kNone;
  if (node != nullptr) return node->Children;
  return tree_ != nullptr ? *tree_ : kNone;
}

const TFindingNode* FindingsItemModel::Node(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  const auto* parent = static_cast<const TFindingNode*>(index.internalPointer());
  // The pointer names the parent, not the node itself, so the row is needed to reach the node.
  return &ChildrenOf(parent)[index.row()];
}

QModelIndex FindingsItemModel::index(int row, int column, const QModelIndex& parent) const {
  if (column < 0 || column >= kCount || row < 0) return {};
  const TFindingNode* node = parent.isValid() ? Node(parent) : nullptr;
  if (row >= static_cast<int>(ChildrenOf(node).size())) return {};
  // The cast only satisfies createIndex; nothing is written through the pointer.
  return createIndex(row, column, const_cast<TFindingNode*>(node));
}

QModelIndex FindingsItemModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const auto* parent = static_cast<const TFindingNode*>(child.internalPointer());
  if (parent == nullptr) return {};
  // Take a finding at row 2 of group G, itself row 1 at the top level. The finding's index points
  // to G, whose place is {null, 1}, so the result is row 1 with a null pointer. at() throws if the
  // parent was never indexed.
  const Place& place = groups_.at(parent);
  return createIndex(place.row, 0, const_cast<TFindingNode*>(place.parent));
}

int FindingsItemModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(ChildrenOf(nullptr).size());
  // By Qt's convention only column 0 carries children; other cells of a group report none.
  if (parent.column() != 0) return 0;
  return static_cast<int>(Node(parent)->Children.size());
}

QVariant FindingsItemModel::data(const QModelIndex& index, int role) const {
  const TFindingNode* node = Node(index);
  if (node == nullptr) return {};
  switch (role) {
    case Qt::DisplayRole:
      // Answered first because it applies to both kinds of node.
      if (index.column() == kShuju) return node->IsFinding ? QStringLiteral("1") : QStringLiteral("0");
      if (!node->IsFinding)
        return index.column() == kXMMC ? QString::fromStdString(node->Title) : QString();
      if (const std::string* text = FindingText(node->Row, index.column()))
        return QString::fromStdString(*text);
      return QString();
    case Qt::ForegroundRole:
      return node->IsFinding ? QVariant(checkcolors::kRed) : QVariant();
    case Qt::BackgroundRole:
      return node->IsFinding ? QVariant() : QVariant(checkcolors::kStyle1);
    case Qt::DecorationRole:
      // Depends on having children, not on being a group, so an empty group shows no picture.
      return index.column() == kXMMC && !node->Children.empty() ? QVariant(groupPicture_)
                                                                 : QVariant();
    case Qt::SizeHintRole:
      return QSize(0, kRowHeight);
    default:
      return {};
  }
}

Qt::ItemFlags FindingsItemModel::flags(const QModelIndex& index) const {
  const TFindingNode* node = Node(index);
  // Groups and invalid indexes keep the shared flags.
  if (node == nullptr || !node->IsFinding) return CheckTreeModel::flags(index);
  return CheckTreeModel::flags(index) | Qt::ItemNeverHasChildren;
}

}  // namespace morvex
