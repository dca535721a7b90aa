// The item model of the check list `IndexCheckList`: the root "工程项目" and under it one
// row per check of the result window's state, in the columns of the list.
#pragma once

#include <QIcon>

#include <vector>

#include "app/core/check_result_controller.h"
#include "app/ui/check_tree_model.h"

namespace morvex {

class CheckListItemModel : public CheckTreeModel {
  Q_OBJECT
 public:
  // The columns in display order; TL_CheckType and TL_Expression are hidden by the view,
  // TL_MustRepear for the conformity check.
  enum Column { kCheckType, kIndex, kExpression, kName, kDescription, kMustRepear, kResult, kCount };
  // The component name of each column (also given as header data in kColumnNameRole).
  static const char* ColumnName(int column);

  // `pictures` are the four node pictures (0 clean, 1 with findings, 2 "待检", 3 root).
  CheckListItemModel(std::vector<QIcon> pictures, QObject* parent = nullptr);

  // Takes the rows again (a reset) from `rows`, which must live until the next call.
  void Reset(const std::vector<CheckRowState>* rows);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  // DisplayRole the texts; ForegroundRole grey on a whole row while "待检", green or red
  // in TL_JG after a run; FontRole underlined for "点击查看错误(异常)"; BackgroundRole the
  // style colour; DecorationRole the node picture in TL_index; SizeHintRole 20 high.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  const std::vector<CheckRowState>* rows_ = nullptr;
  std::vector<QIcon> pictures_;
};

}  // namespace morvex
