// The Qt table model of one project-window grid: shows a GridModel to a Qt view and
// lets a person edit it through the grid's binding.
#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include "app/grid/grid_model.h"

namespace morvex {

class TDataControl;

// A QAbstractTableModel over a GridModel and its binding. Every answer is read from the
// grid model's own cells when it is asked for (numbers are turned into text then), so
// the adapter holds no copy of any cell, and every change of the grid model reaches the
// views as Qt's notifications. It holds no rules: whether a cell may be edited and
// whether a typed text is taken is the binding's (CanEditCell, EditCell).
//
// What it answers:
//   - display and edit role: the cell's text (CellText), none for flag columns;
//   - check state: flag columns only, checked when the cell reads as true;
//   - alignment: the column's horizontal and vertical alignment;
//   - background: kEvenRowColor on the rows at even positions (0, 2, 4 ...), nothing
//     on the others;
//   - horizontal header: the column's caption, and its component name under
//     kColumnNameRole; vertical header: the row's number counted from 1;
//   - flags: enabled and selectable, plus editable (flag columns: user-checkable)
//     exactly when the binding's CanEditCell allows the cell.
// setData hands the text typed (a check box: "True" or "False") to EditCell, which may
// show a message and refuse it; the cell then stays as it was and setData is false.
//
// Notifications: the grid's rows inserted, removed and moved become Qt's begin/end
// pairs, changed cells dataChanged, a reset (update mode, filling) and changed columns a
// model reset, and a move of the focused row the signal focusedRowChanged.
class GridTableModel : public QAbstractTableModel, private GridModelListener {
  Q_OBJECT
 public:
  // The role under which the horizontal header gives a column's component name
  // ("CxTLCJzgc_UID").
  static constexpr int kColumnNameRole = Qt::UserRole;
  // The background of the rows at even positions.
  static QColor EvenRowColor() { return QColor(232, 255, 255); }

  // Shows `grid`, edited through `binding` (the binding of that grid). Both must
  // outlive the adapter.
  GridTableModel(GridModel& grid, TDataControl& binding, QObject* parent = nullptr);
  ~GridTableModel() override;

  GridModel& Grid() const { return grid_; }
  TDataControl& Binding() const { return binding_; }
  // True while the grid model is between the two notifications of a change of its rows
  // (an insertion, removal, move or reset): the grid's rows do not yet stand where the
  // views believe, so nothing may be asked of it by row.
  bool Changing() const { return changing_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // All roles of one cell at once, as the item delegates ask when they paint.
  void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  // The grid's focused row moved to `row` (-1: none), or another row took its index.
  void focusedRowChanged(int row);

 private:
  // True for an index of this adapter that stands for a cell of the grid.
  bool Holds(const QModelIndex& index) const;
  bool IsFlagColumn(int column) const;
  QString DisplayText(int row, int column) const;
  QVariant Value(int row, int column, const GridColumn& c, int role) const;

  void OnAboutToReset() override;
  void OnReset() override;
  void OnRowsAboutToBeInserted(int first, int last) override;
  void OnRowsInserted(int first, int last) override;
  void OnRowsAboutToBeRemoved(int first, int last) override;
  void OnRowsRemoved(int first, int last) override;
  void OnRowAboutToBeMoved(int from, int to) override;
  void OnRowMoved(int from, int to) override;
  void OnCellsChanged(int row, int firstColumn, int lastColumn) override;
  void OnColumnsChanged() override;
  void OnFocusChanged(int previous, int current) override;

  GridModel& grid_;
  TDataControl& binding_;
  bool changing_ = false;
};

}  // namespace morvex
