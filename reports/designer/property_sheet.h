// The property sheet of the selection, as the panel "tvProperties" shows it: the rows
// of each kind (text, picture, rich text, band) with their Chinese labels, the values
// all selected objects share, and an entry set on all of them as one undo step.
//
// Values are texts: numbers as typed or shown (21.3), checks "1" or "0", choices their
// caption, colours "#RRGGBB", a background "无" or a colour, a frame the framed sides
// among "左上右下" (in that order) or "无".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/designer/document.h"

namespace rpt::design {

enum class Editor {
  kText,            // a line of text (名称, 明细字段, 主字段)
  kNumber,          // a number in mm or pt
  kCheck,           // "1" or "0"
  kChoice,          // one of `choices`
  kEditableChoice,  // a text, `choices` suggested (显示格式, 数据集)
  kFont,            // a font family: the installed ones plus the current value
  kColor,           // "#RRGGBB"
  kBackground,      // "无" or "#RRGGBB"
  kFrame,           // the four sides
  kExpression,      // a text edited in place or through the expression dialog (内容, 过滤条件)
};

struct PropertyRow {
  std::string label;  // also the row's key for SetProperty
  Editor editor = Editor::kText;
  std::string value;  // "" where the selected objects differ
  bool mixed = false;
  std::vector<std::string> choices;
};

// The rows of the document's selection:
// - a text: 名称, 左, 上, 宽, 高, 字体, 字号, 粗体, 斜体, 下划线, 颜色, 背景色, 水平对齐,
//   垂直对齐, 自动换行, 按原文显示, 显示格式, 边框, 边框线宽, 内容;
// - a picture: 名称, 左, 上, 宽, 高, 边框, 边框线宽, 缩放;
// - a rich text: 名称, 左, 上, 宽, 高, 边框, 边框线宽, 跨页;
// - a band: 类型, 名称, 高度, and for data bands 数据集 (`dataSets` suggested) and
//   过滤条件, 自动伸展, 每页重复 (page and column headers), 明细字段 and 主字段 (detail).
// Several objects show the rows all their kinds have, in that order. Nothing selected
// shows no rows. `dataSets` are the names the design run binds.
std::vector<PropertyRow> SheetRows(const Document& doc,
                                   const std::vector<std::string>& dataSets = {});

// Sets row `label` of the document's selection to `value` on every selected object (or
// the band) as one undo step; an entry that changes nothing records nothing. Typed
// numbers keep two decimals. Returns the refusal, changing nothing:
// - a number outside its range (or no number): "<label>必须在<min>到<max>之间！" (左 and
//   上 −1000 to 1000, 宽, 高 and 高度 0 to 1000, 边框线宽 0 to 10, 字号 1 to 500);
// - a non-empty name used by another object (on any page) or band, or given to several
//   objects at once: "名称[<name>]已被使用！";
// - a detail band's 明细字段 or 主字段 left alone: "明细字段和主字段必须同时指定！".
// A value not of the row's form (an unknown choice, a colour not "#RRGGBB", an empty
// data set) changes nothing. A band that becomes a data band without a data set takes
// the first of `dataSets`; without any, the data kinds are not offered.
std::string SetProperty(Document& doc, const std::string& label, const std::string& value,
                        const std::vector<std::string>& dataSets = {});

// "#RRGGBB" of a 0xRRGGBB colour, and back (false for another form).
std::string ColorText(std::uint32_t rgb);
bool ParseColor(const std::string& text, std::uint32_t& rgb);

}  // namespace rpt::design
