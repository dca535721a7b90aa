// The Qt table model of one list of the evaluation-items dialog: shows an EvaluationList
// (evaluation_items.h) and lets a person tick its rows' flags.
#pragma once

#include <QAbstractTableModel>

#include "app/core/evaluation_items.h"

namespace morvex {

// A QAbstractTableModel over an EvaluationList, which it reads when asked (texts turn
// into QString only then) and whose flags it sets. What it answers:
//   - display role: the row's cell text; nothing for the flag column;
//   - check state: the flag column only, checked when the row's flag is set;
//   - horizontal header: the list's captions; vertical header: the row's number;
//   - flags: enabled and selectable, the flag column also user-checkable; nothing is
//     editable.
// setData with the check-state role on the flag column sets the row's flag.
class EvaluationTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `list` must outlive the model.
  explicit EvaluationTableModel(EvaluationList& list, QObject* parent = nullptr);

  const EvaluationList& List() const { return list_; }
  // Inverts the flag of `row` (a row of the list).
  void ToggleFlag(int row);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  EvaluationList& list_;
};

}  // namespace morvex
