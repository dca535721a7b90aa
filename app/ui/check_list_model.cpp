// The check list's item model.
#include "app/ui/check_list_model.h"

#include <QFont>
#include <QSize>

#include <utility>

#include "app/ui/check_colors.h"

namespace morvex {
namespace {

// Presents a two-level tree without building nodes: one fixed root row and, below it, one row per
// element of a vector the model only points to. An index's internal id tells the two levels apart,
// and its row number then picks the element. Reset swaps the vector, and data works out text,
// colour, underline and picture afresh on each call by comparing the Result text with three fixed
// phrases.
constexpr CheckTreeColumn kColumns[] = {
    {"TL_CheckType", "类型"}, {"TL_index", ""},        {"TL_Expression", "表达式"},
    {"TL_Name", "名称"},      {"TL_Description", "描述"}, {"TL_MustRepear", "修正"},
    {"TL_JG", "结果"},
};
// Checks the count only: the entries are looked up by Column value, so their order must follow the
// enum by hand.
static_assert(std::size(kColumns) == CheckListItemModel::kCount);

constexpr quintptr kRootId = 0;   // the root row's internal id
constexpr quintptr kCheckId = 1;  // a check row's: its parent is the root

const char* kPending = "待检";
const char* kClean = "未发现错误(异常)";
const char* kHasFindings = "点击查看错误(异常)";

}  // namespace

const char* CheckListItemModel::ColumnName(int column) { return kColumns[column].name; }

CheckListItemModel::CheckListItemModel(std::vector<QIcon> pictures, QObject* parent)
    : CheckTreeModel(kColumns, parent), pictures_(std::move(pictures)) {}

void CheckListItemModel::Reset(const std::vector<CheckRowState>* rows) {
  // Views drop their old indexes here, before row numbers start to mean elements of the new
  // vector. Nothing in this class emits dataChanged, so altered rows reach a view through another
  // Reset.
  beginResetModel();
  rows_ = rows;
  endResetModel();
}

QModelIndex CheckListItemModel::index(int row, int column, const QModelIndex& parent) const {
  if (column < 0 || column >= kCount || row < 0) return {};
  if (!parent.isValid()) return row == 0 ? createIndex(0, column, kRootId) : QModelIndex();
  // A check row as parent is refused, which keeps the tree two levels deep.
  if (parent.internalId() != kRootId || rows_ == nullptr ||
      row >= static_cast<int>(rows_->size()))
    return {};
  return createIndex(row, column, kCheckId);
}

QModelIndex CheckListItemModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == kRootId) return {};
  return createIndex(0, 0, kRootId);
}

int CheckListItemModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return 1;
  if (parent.column() != 0) return 0;
  return parent.internalId() == kRootId && rows_ != nullptr ? static_cast<int>(rows_->size()) : 0;
}

QVariant CheckListItemModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const bool root = index.internalId() == kRootId;
  // The row was checked against the vector when index() made it, not again here, so the vector
  // must not shrink without a Reset.
  const CheckRowState* row = root ? nullptr : &(*rows_)[index.row()];
  switch (role) {
    case Qt::DisplayRole: {
      if (root) return index.column() == kIndex ? QStringLiteral("工程项目") : QString();
      const std::string* text = nullptr;
      switch (index.column()) {
        case kCheckType: text = &row->CheckType; break;
        case kExpression: text = &row->Expression; break;
        case kName: text = &row->Name; break;
        case kDescription: text = &row->Description; break;
        case kMustRepear: text = &row->MustRepear; break;
        case kResult: text = &row->Result; break;
        default: return QString();
      }
      return QString::fromStdString(*text);
    }
    case Qt::ForegroundRole:
      if (root) return {};
      // Tested before any column, so a pending check is grey across its whole row; the later tests
      // colour the result cell alone.
      if (row->Result == kPending) return checkcolors::kGrey;
      if (index.column() == kResult && row->Result == kClean) return checkcolors::kGreen;
      if (index.column() == kResult && row->Result == kHasFindings) return checkcolors::kRed;
      return {};
    case Qt::FontRole:
      if (!root && index.column() == kResult && row->Result == kHasFindings) {
        QFont font;
        font.setUnderline(true);
        return font;
      }
      return {};
    case Qt::BackgroundRole:
      return checkcolors::kStyle1;
    case Qt::DecorationRole: {
      if (index.column() != kIndex) return {};
      std::size_t picture = 3;
      // Any other Result text, an empty one included, falls through to 3, the root's picture.
      if (!root) picture = row->Result == kPending ? 2 : row->Result == kClean ? 0 : row->Result == kHasFindings ? 1 : 3;
      return picture < pictures_.size() ? QVariant(pictures_[picture]) : QVariant();
    }
    case Qt::SizeHintRole:
      return QSize(0, kRowHeight);
    default:
      return {};
  }
}

}  // namespace morvex
