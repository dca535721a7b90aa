// The rows of a settings dialog and the confirmation they share.
#include "app/grid/settings_rows.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/error.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/iui.h"

namespace morvex {

// The span does not own the columns, so the caller's array must outlive this object.
SettingsRows::SettingsRows(std::span<const SettingsColumn> columns) : columns_(columns) {}

// With duplicate names the first column wins. A result of -1 must be checked before use, since
// Cell throws std::out_of_range for it.
int SettingsRows::FindColumn(std::string_view name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].name == name) return static_cast<int>(i);
  return -1;
}

int SettingsRows::AddRow(int parent) {
  // Rows are never removed, so the next free index can serve as the row's number for good.
  const int row = RowCount();
  Row added;
  added.parent = parent;
  added.cells.resize(columns_.size());
  if (parent == -1) {
    top_.push_back(row);
  } else {
    // An unknown parent throws here, before rows_ has grown, so the tree stays unchanged.
    rows_.at(parent).children.push_back(row);
  }
  rows_.push_back(std::move(added));
  return row;
}

const std::vector<int>& SettingsRows::Children(int parent) const {
  return parent == -1 ? top_ : rows_.at(parent).children;
}

std::vector<int>& SettingsRows::SiblingsOf(int row) {
  const int parent = Parent(row);
  return parent == -1 ? top_ : rows_.at(parent).children;
}

int SettingsRows::Place(int row) const {
  const std::vector<int>& siblings = Children(Parent(row));
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), row) - siblings.begin());
}

std::vector<int> SettingsRows::DepthFirst() const {
  std::vector<int> order;
  order.reserve(rows_.size());
  // A stack filled in reverse, so the first sibling is popped first. With top rows 0 and 2, and
  // rows 1 and 3 under 0, it starts as {2, 0}; popping 0 adds 3 and 1, and the order becomes 0, 1,
  // 3, 2.
  std::vector<int> pending(top_.rbegin(), top_.rend());
  while (!pending.empty()) {
    const int row = pending.back();
    pending.pop_back();
    order.push_back(row);
    const std::vector<int>& children = rows_[row].children;
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return order;
}

bool SettingsRows::MoveUp(int row) {
  std::vector<int>& siblings = SiblingsOf(row);
  const int place = Place(row);
  if (place == 0) return false;
  // Only the two numbers in the sibling list trade places; rows_ is untouched, so each row keeps
  // its number and its children.
  std::swap(siblings[place], siblings[place - 1]);
  return true;
}

bool SettingsRows::MoveDown(int row) {
  std::vector<int>& siblings = SiblingsOf(row);
  const int place = Place(row);
  if (place + 1 >= static_cast<int>(siblings.size())) return false;
  std::swap(siblings[place], siblings[place + 1]);
  return true;
}

bool ConfirmSettings(IUi& ui, const std::string& warning, const std::function<void()>& save) {
  if (!warning.empty() && ui.ShowMessage(MsgKind::kOkCancel, warning, "提示") != kIdOk)
    return false;
  // Only morvex::Error becomes a message; other exceptions pass through to the caller.
  try {
    save();
  } catch (const Error& error) {
    ui.ShowMessage(MsgKind::kInfo, error.what(), "提示");
    return false;
  }
  return true;
}

std::string SaveAnywayWarning(std::string_view lead, const std::string& lines) {
  if (lines.empty()) return {};
  return std::string(lead) + lines + "\n是否仍然保存？";
}

void RewriteIniFile(const std::string& path, const std::function<void(IniFile&)>& write) {
  IniFile ini(path);
  ini.BeginUpdate();
  write(ini);
  ini.EndUpdate();
}

}  // namespace morvex
