// Grid templates: a grid's rows saved to a file and loaded back into a grid of the same
// name, as the template folder "模板数据" ships them for new projects and the template
// buttons export and import them (with their dialogs and messages).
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
// kGridTemplateMaxRows rows or more than kGridTemplateMaxBytes bytes. A file whose first
// line does not start with the tag and a TAB is no template, whatever else it holds. A
// malformed file changes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/grid/grid_model.h"
#include "platform/ui/iui.h"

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

// Where a malformed template went wrong, for the message that names it.
struct GridTemplateProblem {
  // The line (from 1) of a format error: 1 for a bad escape in the grid's name, 2 for the
  // column line's errors, the row's line for kTooManyCells, kBadEscape and kInvalidGbk,
  // the first line beyond the limit for kTooManyRows; 0 for the other statuses.
  int line = 0;
  // kNewerVersion: the version the file names; kOtherGrid: the grid it names.
  std::string named;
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
// is malformed the grid is left unchanged and the reason returned, with where it lies in
// `problem` when given.
GridTemplateStatus ReadGridTemplate(std::string_view bytes, GridModel& grid,
                                    GridTemplateProblem* problem = nullptr);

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

// The template export button of `grid` ("导出取费表" and the like), all messages with the
// caption "提示":
// 1. a grid without rows: nothing happens;
// 2. `folder` is made when missing, and a save dialog asks for the file (that initial
//    folder, filter "*." + extension + "|*." + extension, default suffix `extension`);
//    Cancel ends here;
// 3. over an existing file the Yes/No question "文件已存在，要覆盖吗？" with No the default;
//    No ends here, writing and showing nothing;
// 4. the file is written all or nothing (ExportGridTemplate above) and "导出模板成功！"
//    shown; a failed write shows "导出模板失败：" + the writer's message and leaves any
//    old file as it was.
// Returns whether the file was written.
bool ExportGridTemplate(const GridModel& grid, const std::string& folder,
                        std::string_view extension, IUi& ui = CurrentUi());

// The template import button of `grid` ("导入取费表" and the like) when `extension` is not
// empty, all messages with the caption "提示": `folderOrFile` is the folder, made when
// missing; an open dialog titled "请选择要打开的模板..." (that initial folder, the filter
// of the export, existing files only) asks for the file; Cancel does nothing. A chosen file
// that is gone shows "模板导入失败". Otherwise the whole file is read and checked before
// the grid's rows are replaced (ReadGridTemplate: the grid changes, the table only at the
// next store) and "模板导入成功" shown. A file that cannot be read, is too large or is
// malformed shows "模板导入失败：" + the reason and changes nothing:
//   "无法读取文件[{path}]：{system reason}", "文件[{path}]过大（超过16MB）",
//   "文件[{path}]不是本软件的模板文件", "文件[{path}]的模板格式版本[{n}]高于本软件支持的版本",
//   "文件[{path}]是表格[{grid}]的模板，不能导入表格[{target}]",
//   "文件[{path}]第{line}行格式错误：" + 列数多于标题行 | 转义字符无效 | 含有无效的GBK字符 |
//   列名为空或重复 | 列数超过100 | 行数超过100000.
// With an empty `extension` (a new project's template) `folderOrFile` is the file: a
// missing one is skipped silently, a malformed or unreadable one shows
// MalformedTemplateMessage and leaves the grid as it was.
// Returns whether the grid took the file's rows.
bool ImportGridTemplate(GridModel& grid, const std::string& folderOrFile,
                        std::string_view extension, IUi& ui = CurrentUi());

}  // namespace morvex
