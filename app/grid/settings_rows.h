// The rows of a settings dialog without the dialog: a small tree of rows with one cell per
// column, which the tab, column and menu settings editors fill and edit and a Qt tree view
// shows through one adapter. It lives beside the grids because the column settings editor
// does; the shell's editors use it too.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvex {

class IniFile;
class IUi;

// How a column's cells are shown and edited.
enum class SettingsCellKind : std::uint8_t {
  kLabel,     // text, read-only
  kText,      // text, editable
  kCheck,     // a check box; an empty cell is drawn unchecked
  kTriState,  // a check box with a third, grayed state; an empty cell is drawn unchecked
  kChoice,    // an editable combo box over `choices`, which also takes typed text
  kNumber,    // a whole number from 0 to 32767 (a spin box)
};

// One column of a settings tree.
struct SettingsColumn {
  std::string_view name;     // the column's component name ("CxTLCtip")
  std::string_view band;     // the caption of the band above it; empty for none
  std::string_view caption;  // the header caption ("插页标题")
  SettingsCellKind kind = SettingsCellKind::kLabel;
  bool hidden = false;       // not shown (the column dialog's name column)
};

// The state of a check cell.
enum class Tick : std::uint8_t { kEmpty, kUnchecked, kChecked, kGrayed };

// A tree of rows over fixed columns. Rows are numbered from 0 in the order they were added;
// the number stays a row's for the tree's life, whatever moves. A row's place is its index
// among its parent's children (the top rows are the children of parent -1).
class SettingsRows {
 public:
  explicit SettingsRows(std::span<const SettingsColumn> columns);

  std::span<const SettingsColumn> Columns() const { return columns_; }
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  // The column of that component name, -1 for none.
  int FindColumn(std::string_view name) const;

  // Adds a row as the last child of `parent` (-1: a top row), every text empty and every
  // check empty; returns its number.
  int AddRow(int parent);
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The parent of `row`, -1 for a top row.
  int Parent(int row) const { return rows_.at(row).parent; }
  // The children of `parent` (-1: the top rows) in order.
  const std::vector<int>& Children(int parent) const;
  // The index of `row` among its parent's children.
  int Place(int row) const;
  // Every row in depth-first order: a row, then its children, then its next sibling.
  std::vector<int> DepthFirst() const;

  // The text of a cell (text, label and choice cells; for a number, its decimal text).
  const std::string& Text(int row, int column) const { return Cell(row, column).text; }
  void SetText(int row, int column, std::string text) { Cell(row, column).text = std::move(text); }
  Tick TickOf(int row, int column) const { return Cell(row, column).tick; }
  void SetTick(int row, int column, Tick tick) { Cell(row, column).tick = tick; }
  // A check cell as a truth value: only a ticked cell is true (an empty or grayed one is
  // false).
  bool Checked(int row, int column) const { return TickOf(row, column) == Tick::kChecked; }
  void SetChecked(int row, int column, bool on) {
    SetTick(row, column, on ? Tick::kChecked : Tick::kUnchecked);
  }

  // Moves `row` one place up or down among its siblings; false (nothing moved) when it is
  // the first (up) or the last (down) one.
  bool MoveUp(int row);
  bool MoveDown(int row);

 private:
  struct CellValue {
    std::string text;
    Tick tick = Tick::kEmpty;
  };
  struct Row {
    int parent = -1;
    std::vector<CellValue> cells;
    std::vector<int> children;
  };
  CellValue& Cell(int row, int column) { return rows_.at(row).cells.at(column); }
  const CellValue& Cell(int row, int column) const { return rows_.at(row).cells.at(column); }
  std::vector<int>& SiblingsOf(int row);

  std::span<const SettingsColumn> columns_;
  std::vector<Row> rows_;
  std::vector<int> top_;
};

// The confirmation of a settings dialog's "确定": when `warning` is not empty it is asked
// first (OK/Cancel, caption "提示") and Cancel gives false with nothing written; then `save`
// runs, and a morvex::Error it throws (a file that cannot be written) is shown with its
// message (caption "提示") and gives false. True when everything was written.
bool ConfirmSettings(IUi& ui, const std::string& warning, const std::function<void()>& save);

// The warning asked before a confirmation that changes captions someone relies on: empty
// when `lines` is, else `lead` + `lines` (each line starting with "\n") +
// "\n是否仍然保存？".
std::string SaveAnywayWarning(std::string_view lead, const std::string& lines);

// Writes the ini file `path` as one rewrite: `write` makes every change between
// IniFile::BeginUpdate and EndUpdate. A failed rewrite throws morvex::Error and leaves the
// file as it was.
void RewriteIniFile(const std::string& path, const std::function<void(IniFile&)>& write);

}  // namespace morvex
