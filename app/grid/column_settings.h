// The column settings of one grid without the dialog: the rows the column settings dialog
// "网格列设置" shows for the grid's columns, their order, the grid's row counts and height,
// the warning about looked-up captions and the one rewrite of "GridColumns.ini".
//
// The section is the grid's name. For a column named P the keys are P + "_Caption",
// "_ZBVisibled", "_ZBLock", "_TBVisibled", "_TBLock" (truth values, default false),
// "_Type" (0 "0-字符型", 1 "1-整型", 2 "2-浮点型", 3 "3-自动增长"), "_Width", "_Alignment"
// (0 "左对齐", 1 "右对齐", 2 "居中"), "_Alignment_Vert" (0 "上对齐", 1 "下对齐", 2 "居中"),
// "_Order" and "_FlagSave"; for the grid "DefaultRows", "DetailDefaultRows" and
// "DefaultRowHeight".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/grid/settings_rows.h"

namespace morvex {

class GridModel;
class IniFile;

// What the dialog shows of the grid itself: its name and its columns as they are on
// screen, in order.
struct ColumnSource {
  struct Column {
    std::string name;     // component name, the key prefix
    std::string caption;  // the caption shown now
    int width = 0;        // the width on screen, in pixels
  };
  std::string grid;
  std::vector<Column> columns;
  int rowHeight = 0;  // the grid's row height on screen
};

// The source of a grid model's columns with the row height of its view.
ColumnSource ColumnSourceOf(const GridModel& grid, int rowHeight);

// The value lists of the three choice columns, each entry at its position from 0.
std::span<const std::string_view> ColumnTypeChoices();
std::span<const std::string_view> HorizontalAlignmentChoices();
std::span<const std::string_view> VerticalAlignmentChoices();

// A choice cell's text as the number written for it: the position of an entry of
// `choices`, else the text's own value when it is a decimal 32-bit integer ("7", "-1"),
// else -1.
std::int32_t ChoiceNumber(std::span<const std::string_view> choices, std::string_view text);
// The text shown for a stored number: the entry at that position, or the number's
// decimal text when it is outside the list.
std::string ChoiceText(std::span<const std::string_view> choices, std::int32_t number);

class ColumnSettingsEditor {
 public:
  // The columns of the dialog, in order: CxTLCTAtrr (hidden name), CxTLCTTip, the four
  // check columns, CxTLCTType, CxTLCTWidth, CxTLCTSp, CxTLCTCz, CxTLCTField.
  enum Column {
    kName,
    kCaption,
    kZbVisible,
    kZbLock,
    kTbVisible,
    kTbLock,
    kType,
    kWidth,
    kAlignment,
    kVerticalAlignment,
    kField,
  };
  static std::span<const SettingsColumn> Columns();

  // One row per column of `source`, in order, read from `ini` (the section of the grid's
  // name), and the three grid numbers ("DefaultRowHeight" defaulting to the source's row
  // height).
  ColumnSettingsEditor(ColumnSource source, const IniFile& ini);

  const std::string& Grid() const { return source_.grid; }
  SettingsRows& Rows() { return rows_; }
  const SettingsRows& Rows() const { return rows_; }
  // The field keys the "对应字段" list offers: the key list of the grid's data view (its
  // name compared exactly), empty for any other grid.
  const std::vector<std::string>& FieldChoices() const { return fields_; }

  std::int32_t DefaultRows = 0;        // SEDefaultRow, "DefaultRows"
  std::int32_t DetailDefaultRows = 0;  // SEDetailDefaultRows, "DetailDefaultRows"
  std::int32_t RowHeight = 0;          // SERowHeight, "DefaultRowHeight"

  // The question asked before saving when a caption that code finds columns by
  // (LookedUpCaptions) would be carried by another set of this grid's columns; empty when
  // none would.
  std::string Warning() const;
  // Writes every row in its current order (its "_Order" the row's place), then the three
  // grid numbers, into the file at `path` in one rewrite. Throws morvex::Error when the
  // file cannot be written; it is then unchanged.
  void Save(const std::string& path) const;

 private:
  ColumnSource source_;
  SettingsRows rows_;
  std::vector<std::string> fields_;
};

}  // namespace morvex
