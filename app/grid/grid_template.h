// Grid templates: a grid's rows saved to a file and loaded back into a grid of the same
// name, as the template folder "模板数据" ships them for new projects and the template
// buttons export and import them.
//
// The format is the program's own. A template is GBK text without a byte-order mark,
// lines ending with CR LF (a bare LF is read too):
//
//   line 1      "MorvexGridTemplate" TAB "1" (the format version) TAB the grid's name
//   line 2      the component names of all the grid's columns, hidden ones included, in
//               the grid's column order, separated by TAB, each once
//   each other  one row: its cells' texts in the order of line 2, separated by TAB;
//               cells missing at the end of a line are empty
//
// In names and cells a backslash, a TAB, a line feed and a carriage return are written
// as "\\", "\t", "\n" and "\r"; any other backslash sequence is a format error. A file is
// malformed when its first line is another, names a newer version or another grid, when
// a column name is empty or repeated, a row has more cells than there are columns, a
// byte is not valid GBK, or it has more than kGridTemplateMaxColumns columns, more than
// kGridTemplateMaxRows rows or more than kGridTemplateMaxBytes bytes. A malformed file
// changes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/grid/grid_model.h"

namespace morvex {

inline constexpr std::string_view kGridTemplateTag = "MorvexGridTemplate";
inline constexpr int kGridTemplateVersion = 1;
inline constexpr int kGridTemplateMaxColumns = 100;
inline constexpr int kGridTemplateMaxRows = 100000;
inline constexpr std::size_t kGridTemplateMaxBytes = std::size_t{16} << 20;

// What reading a template gave: kLoaded, or why the file is malformed.
enum class GridTemplateStatus {
  kLoaded,
  kNotATemplate,     // the first line is another, or there is no column line
  kNewerVersion,     // the first line names a version above kGridTemplateVersion
  kOtherGrid,        // the first line names another grid
  kEmptyColumnName,  // a column name is empty
  kRepeatedColumn,   // a column name comes twice
  kTooManyColumns,   // more than kGridTemplateMaxColumns columns
  kTooManyCells,     // a row with more cells than columns
  kBadEscape,        // a backslash sequence other than \\ \t \n \r
  kInvalidGbk,       // a byte sequence that is not GBK
  kTooManyRows,      // more than kGridTemplateMaxRows rows
  kTooLarge,         // more than kGridTemplateMaxBytes bytes
};

// The template of `grid`: every column in the grid's order, every row, each cell as the
// grid shows it (GridModel::CellText); a character without a GBK form is written as "?".
std::string WriteGridTemplate(const GridModel& grid);

// Replaces the rows of `grid` with those of the template `bytes`, in one update (the
// listeners hear one reset). A file column that names a grid column sets that column's
// cells (as text, as a person would type them), other file columns are ignored, and grid
// columns the file does not name stay empty. The grid's row-key column (designed caption
// "UID") gets a new key in every row whose cell is not a braced GUID text or repeats the
// key of an earlier row, so that every row ends up with a key of its own. When the file
// is malformed the grid is left unchanged and the reason returned.
GridTemplateStatus ReadGridTemplate(std::string_view bytes, GridModel& grid);

// How importing a template file went.
enum class GridTemplateImport {
  kLoaded,     // the grid holds the file's rows
  kMissing,    // there is no file at the path: skipped, the grid unchanged
  kMalformed,  // the file is malformed or cannot be read: the grid unchanged
};

// ReadGridTemplate of the file at `path`. A file larger than kGridTemplateMaxBytes is
// refused without being read.
GridTemplateImport ImportGridTemplate(const std::string& path, GridModel& grid);

// Writes WriteGridTemplate of `grid` to `path` all or nothing (WriteFileAtomic). A grid
// whose template would be malformed for its size (more than kGridTemplateMaxRows rows or
// kGridTemplateMaxBytes bytes) is refused with morvex::Error "表格[" + name + "]超出模板
// 文件的限制（100000行、16 MiB），未保存。" and nothing is written, so that no export
// gives a file that no import takes. Throws morvex::Error when the file cannot be written.
void ExportGridTemplate(const std::string& path, const GridModel& grid);

// The message for a malformed template file met while a new project is made (caption
// "提示"): "模板文件[" + path + "]格式不正确，未载入。"
std::string MalformedTemplateMessage(std::string_view path);

}  // namespace morvex
