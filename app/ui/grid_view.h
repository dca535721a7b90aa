// The grid widget of the project window: a flat table view over one grid model.
#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include <memory>

namespace morvex {

class GridModel;
class GridTableModel;
class TDataControl;

// Shows one grid through a GridTableModel of its own and holds no rules of its own.
//
//   - The object name is the grid's name ("DataViewJZGC"); the row indicator (the
//     vertical header) numbers the rows from 1.
//   - One row is selected at a time, the current one; the view's current row and the
//     grid's focused row follow each other both ways.
//   - Every row is kRowHeight pixels high. Columns take their widths and visibility from
//     the grid's columns, again after every reset of the grid (filling it, applying the
//     column settings); a person may resize them, but neither move nor sort them. Texts
//     are not wrapped; check boxes stand in the middle of their cells.
//   - A double click, F2 or typing opens an editor on a cell the binding lets a person
//     edit (CanEditCell); Space toggles such a check box. The text is handed to the
//     binding (EditCell) when the editor is left; when the binding refuses it (after its
//     message) the editor stays open on its cell with the text typed.
class GridView : public QTableView {
  Q_OBJECT
 public:
  // The height of every row, in pixels.
  static constexpr int kRowHeight = 22;

  // A view of `grid`, edited through `binding` (the binding bound to that grid). Both
  // must outlive the view.
  GridView(GridModel& grid, TDataControl& binding, QWidget* parent = nullptr);
  ~GridView() override;

  GridModel& Grid() const;
  GridTableModel& TableModel() const { return *model_; }
  // The height of every row, in pixels (the reports' row height).
  int RowHeight() const { return kRowHeight; }

  // Commits an open editor's text through the binding and closes the editor. Returns
  // true when no editor was open or its text was taken; false, with the editor kept
  // open and focused, when the binding refused it. Toolbar buttons take no focus, so an
  // editor stays open when one is pressed: call this before anything reads the grid.
  bool commitPendingEdit();

 signals:
  // The view received the input focus.
  void entered();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

 protected slots:
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  // Widths and hidden columns from the grid's columns.
  void ApplyColumnSettings();
  // Makes `row` (-1: none) the view's current row, keeping the current column.
  void ShowFocusedRow(int row);
  void CurrentRowChanged(const QModelIndex& current);
  // Hands the editor's text to the binding (through the adapter); true when it was
  // taken. Nested requests to commit or close, as a message box may cause, do nothing.
  bool Commit(QWidget* editor);
  // After a refused commit: the editor's cell becomes current again and the editor
  // takes the focus back.
  void ResumeRefusedEdit();
  int FirstVisibleColumn() const;

  std::unique_ptr<GridTableModel> model_;
  QPersistentModelIndex editIndex_;  // the cell of the open editor
  QPointer<QWidget> refusedEditor_;  // an editor whose text was refused, until resumed
  bool committing_ = false;
  bool showingFocus_ = false;
};

}  // namespace morvex
