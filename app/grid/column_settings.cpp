// The column settings of one grid.
#include "app/grid/column_settings.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/grid/field_keys.h"
#include "app/grid/grid_designs.h"
#include "app/grid/grid_model.h"
#include "platform/ini/ini_file.h"
#include "platform/text/number_format.h"

namespace morvex {
namespace {

// The position of a text is the number kept in the ini file, so "2-浮点型" is stored as 2. Reordering
// the entries of this or the two alignment lists would change the meaning of files already saved.
constexpr std::array<std::string_view, 4> kTypes = {"0-字符型", "1-整型", "2-浮点型", "3-自动增长"};
constexpr std::array<std::string_view, 3> kHorizontal = {"左对齐", "右对齐", "居中"};
constexpr std::array<std::string_view, 3> kVertical = {"上对齐", "下对齐", "居中"};

using K = SettingsCellKind;
// Cells are addressed by the editor's indexes, such as kCaption and kWidth, so the order here has
// to agree with them.
constexpr std::array<SettingsColumn, 11> kColumns = {{
    {"CxTLCTAtrr", "", "", K::kLabel, true},
    {"CxTLCTTip", "", "列标题", K::kText},
    {"CxTLCTZbVisible", "", "招标显示", K::kCheck},
    {"CxTLCTZbLock", "", "招标锁定", K::kCheck},
    {"CxTLCTTbVisvible", "", "投标显示", K::kCheck},
    {"CxTLCTTbLock", "", "投标锁定", K::kCheck},
    {"CxTLCTType", "", "类型", K::kChoice},
    {"CxTLCTWidth", "", "宽度", K::kNumber},
    {"CxTLCTSp", "", "水平对齐", K::kChoice},
    {"CxTLCTCz", "", "垂直对齐", K::kChoice},
    {"CxTLCTField", "", "对应字段\n", K::kChoice},
}};

// The check columns and their key suffixes, in the order they are written.
constexpr std::array<std::pair<int, std::string_view>, 4> kChecks = {{
    {ColumnSettingsEditor::kZbVisible, "_ZBVisibled"},
    {ColumnSettingsEditor::kZbLock, "_ZBLock"},
    {ColumnSettingsEditor::kTbVisible, "_TBVisibled"},
    {ColumnSettingsEditor::kTbLock, "_TBLock"},
}};

// Builds a column's key in the grid's section: column name "X" and suffix "_Width" give "X_Width".
std::string Key(const std::string& prefix, std::string_view suffix) {
  return prefix + std::string(suffix);
}

}  // namespace

ColumnSource ColumnSourceOf(const GridModel& grid, int rowHeight) {
  ColumnSource source;
  source.grid = grid.Name();
  source.rowHeight = rowHeight;
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    const GridColumn& column = grid.Column(i);
    source.columns.push_back({column.name, column.caption, column.width});
  }
  return source;
}

std::span<const std::string_view> ColumnTypeChoices() { return kTypes; }
std::span<const std::string_view> HorizontalAlignmentChoices() { return kHorizontal; }
std::span<const std::string_view> VerticalAlignmentChoices() { return kVertical; }

// Reverses ChoiceText. A listed text gives its position, other text its value as an integer, and
// anything else -1. Among the horizontal choices "居中" gives 2, "7" gives 7 and "abc" gives -1.
std::int32_t ChoiceNumber(std::span<const std::string_view> choices, std::string_view text) {
  const auto it = std::find(choices.begin(), choices.end(), text);
  if (it != choices.end()) return static_cast<std::int32_t>(it - choices.begin());
  std::int32_t number = 0;
  return TryStrToInt(text, number) ? number : -1;
}

std::string ChoiceText(std::span<const std::string_view> choices, std::int32_t number) {
  // A number outside the list is shown as digits, so it survives loading and saving: 7 becomes
  // "7", which ChoiceNumber turns back into 7.
  if (number >= 0 && number < static_cast<std::int32_t>(choices.size()))
    return std::string(choices[number]);
  return std::to_string(number);
}

std::span<const SettingsColumn> ColumnSettingsEditor::Columns() { return kColumns; }

ColumnSettingsEditor::ColumnSettingsEditor(ColumnSource source, const IniFile& ini)
    : source_(std::move(source)), rows_(kColumns) {
  // Uses source_, since the parameter has been moved from. A grid without a data view gets no
  // field choices.
  if (const DataView* view = FindDataView(source_.grid))
    for (const FieldKey& key : KeyList(view->keys)) fields_.emplace_back(key.key);
  const std::string& section = source_.grid;
  for (const ColumnSource::Column& column : source_.columns) {
    // Adds one top-level row per column in source order. Other methods use the row number as an
    // index into source_.columns, so no other rows may be added and none skipped.
    const int row = rows_.AddRow(-1);
    rows_.SetText(row, kName, column.name);
    rows_.SetText(row, kCaption, column.caption);
    for (const auto& [cell, suffix] : kChecks)
      rows_.SetChecked(row, cell, ini.ReadBool(section, Key(column.name, suffix), false));
    // A missing key reads as 0, which shows as "0-字符型"; a missing alignment likewise shows the
    // first entry of its list.
    rows_.SetText(row, kType, ChoiceText(kTypes, ini.ReadInteger(section, Key(column.name, "_Type"), 0)));
    // Width, like the caption, comes from the source and not from the ini file, so the editor
    // starts from what the caller's grid has.
    rows_.SetText(row, kWidth, std::to_string(column.width));
    rows_.SetText(row, kAlignment,
                  ChoiceText(kHorizontal, ini.ReadInteger(section, Key(column.name, "_Alignment"), 0)));
    rows_.SetText(row, kVerticalAlignment,
                  ChoiceText(kVertical, ini.ReadInteger(section, Key(column.name, "_Alignment_Vert"), 0)));
    rows_.SetText(row, kField, ini.ReadString(section, Key(column.name, "_FlagSave"), ""));
  }
  DefaultRows = ini.ReadInteger(section, "DefaultRows", 0);
  DetailDefaultRows = ini.ReadInteger(section, "DetailDefaultRows", 0);
  // Without a stored height, the row height handed over in the source applies.
  RowHeight = ini.ReadInteger(section, "DefaultRowHeight", source_.rowHeight);
}

// For each caption the program looks up in this grid, compares which columns had it with which
// have it now, and names the renamed columns behind any difference. If column 0 goes from "A" to
// "B" and column 1 from "B" to "A", a looked-up "A" moves from {0} to {1}, and both are named.
std::string ColumnSettingsEditor::Warning() const {
  std::vector<int> changed;  // source positions of the columns to name, in row order
  for (const LookedUpCaption& looked : LookedUpCaptions()) {
    if (looked.grid != source_.grid) continue;
    std::vector<int> before;
    std::vector<int> after;
    for (const int row : rows_.Children(-1)) {
      if (source_.columns[row].caption == looked.caption) before.push_back(row);
      if (rows_.Text(row, kCaption) == looked.caption) after.push_back(row);
    }
    // Children gives the rows in their present order. Sorting makes the comparison independent of
    // it, so merely moving columns raises no warning.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (before == after) continue;
    for (const int row : rows_.Children(-1)) {
      // Covers both directions: a column that lost the looked-up caption and one that gained it.
      // Columns whose caption is unchanged are left out.
      const bool carried = source_.columns[row].caption == looked.caption ||
                           rows_.Text(row, kCaption) == looked.caption;
      if (carried && source_.columns[row].caption != rows_.Text(row, kCaption)) changed.push_back(row);
    }
  }
  std::string text;
  // Goes through the rows rather than `changed`, because a column renamed from one looked-up
  // caption to another is in there twice. This way it is listed once, in the order shown.
  for (const int row : rows_.Children(-1)) {
    if (std::find(changed.begin(), changed.end(), row) == changed.end()) continue;
    text += "\n[" + source_.columns[row].name + "] " + source_.columns[row].caption + " → " +
            rows_.Text(row, kCaption);
  }
  return SaveAnywayWarning("以下列标题是程序查找列所用的标题，修改后有关功能将找不到该列：", text);
}

void ColumnSettingsEditor::Save(const std::string& path) const {
  RewriteIniFile(path, [this](IniFile& ini) {
    const std::string& section = source_.grid;
    int order = 0;
    // Visits the rows in their present order, while each row's name keeps its keys tied to the
    // same column wherever it was moved.
    for (const int row : rows_.Children(-1)) {
      const std::string& prefix = rows_.Text(row, kName);
      ini.WriteString(section, Key(prefix, "_Caption"), rows_.Text(row, kCaption));
      for (const auto& [cell, suffix] : kChecks)
        ini.WriteBool(section, Key(prefix, suffix), rows_.Checked(row, cell));
      // The choice cells hold text, so type and alignments are turned back into the numbers the
      // constructor reads.
      ini.WriteInteger(section, Key(prefix, "_Type"), ChoiceNumber(kTypes, rows_.Text(row, kType)));
      std::int32_t width = 0;
      TryStrToInt(rows_.Text(row, kWidth), width);
      ini.WriteInteger(section, Key(prefix, "_Width"), width);
      ini.WriteInteger(section, Key(prefix, "_Alignment"),
                       ChoiceNumber(kHorizontal, rows_.Text(row, kAlignment)));
      ini.WriteInteger(section, Key(prefix, "_Alignment_Vert"),
                       ChoiceNumber(kVertical, rows_.Text(row, kVerticalAlignment)));
      // Numbers the columns from 0 in the order shown. If the third column was moved to the front,
      // it gets 0 and the former first two get 1 and 2.
      ini.WriteInteger(section, Key(prefix, "_Order"), order++);
      ini.WriteString(section, Key(prefix, "_FlagSave"), rows_.Text(row, kField));
    }
    // These three belong to the whole grid, so their keys carry no column name.
    ini.WriteInteger(section, "DefaultRows", DefaultRows);
    ini.WriteInteger(section, "DetailDefaultRows", DetailDefaultRows);
    ini.WriteInteger(section, "DefaultRowHeight", RowHeight);
  });
}

}  // namespace morvex
