// Grid templates: the writer, and the reader that checks a whole file before it
// changes the grid.
#include "app/grid/grid_template.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "app/core/path_guard.h"
#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/guid.h"
#include "platform/ui/iui.h"
#include "platform/text/gbk.h"

namespace morvex {
namespace {

// Turns a grid into escaped, tab-separated GBK text and back, and runs the export and import
// dialogs around that. The writer builds one string and converts it to GBK at the very end. The
// reader decodes, splits into lines and fields, checks the header, maps file columns to grid
// columns by name and gathers every row in memory. Only then does it clear and fill the grid, so a
// refusal at any earlier step leaves the grid as it was. The status and the problem record carry
// the reason out to the message text.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr std::string_view kRowKeyCaption = "UID";

// Works byte by byte because in UTF-8 the bytes of a multi-byte character are all 0x80 or above,
// so none can be mistaken for a backslash or a control character.
void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

// The text of an escaped name or cell; nothing for a bad backslash sequence.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // Steps onto the character after the backslash. A backslash that ends the text has none, so
    // "a\" is refused here before text[i] could read past the end.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

// The lines of the text: split at LF, a CR before it dropped; nothing after a last LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // The views point into `text`, so its owner has to outlive them. "a\r\nb" gives "a" and "b";
  // "a\r\n\r\n" gives "a" and an empty line, which the reader later counts as a row.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(start, end - start);
    // The CR goes only together with an LF: a last line that ends in a bare CR keeps it as text.
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return lines;
}

// Gives at least one field: an empty line is one empty field, and "a\t" is "a" and an empty one.
// Splitting comes before Unescape, so a TAB inside a cell, written as "\t", does not divide it.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos
                                                                      : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// Checks the first line against the grid.
GridTemplateStatus CheckHeader(std::string_view line, const GridModel& grid,
                               GridTemplateProblem& problem) {
  const std::vector<std::string_view> fields = SplitTabs(line);
  if (fields.size() != 3 || fields[0] != kGridTemplateTag) return GridTemplateStatus::kNotATemplate;
  const std::string_view version = fields[1];
  // Nine digits at most keep the value at or below 999999999, which fits a 32-bit int, so the sum
  // below cannot overflow.
  if (version.empty() || version.size() > 9) return GridTemplateStatus::kNotATemplate;
  int value = 0;
  for (char c : version) {
    if (c < '0' || c > '9') return GridTemplateStatus::kNotATemplate;
    value = value * 10 + (c - '0');
  }
  // Tested before the name is unescaped, so a newer version is reported as such even if its name
  // holds a sequence this reader does not know. "12" adds up to 1, then 12, and is newer than 1;
  // "0" falls through to the next test.
  if (value > kGridTemplateVersion) {
    problem.named = version;
    return GridTemplateStatus::kNewerVersion;
  }
  if (value != kGridTemplateVersion) return GridTemplateStatus::kNotATemplate;
  const std::optional<std::string> name = Unescape(fields[2]);
  if (!name) {
    problem.line = 1;
    return GridTemplateStatus::kBadEscape;
  }
  if (*name != grid.Name()) {
    problem.named = *name;
    return GridTemplateStatus::kOtherGrid;
  }
  // Here kLoaded means only that the header passed; the caller goes on with the column line.
  return GridTemplateStatus::kLoaded;
}

// The first column whose designed caption is "UID", -1 when none is.
int RowKeyColumn(const GridModel& grid) {
  for (int c = 0; c < grid.ColumnCount(); ++c)
    if (grid.Column(c).designedCaption == kRowKeyCaption) return c;
  // The reader takes -1 as "no key column" and then leaves all keys alone.
  return -1;
}

// The bytes of a template file, nothing when it cannot be read or holds more than a
// template may; `missing` tells a file that is not there.
std::optional<std::string> ReadCapped(const std::string& path, bool& missing) {
  int openError = 0;
  // One byte more than the limit tells a file that is too long.
  std::optional<std::string> bytes = ReadFilePrefix(path, kGridTemplateMaxBytes + 1, &openError);
  // ENOENT is a path that does not exist, ENOTDIR one whose folder part is not a folder. Any other
  // failure leaves `missing` false, and so does a file that is too long, so the caller counts both
  // as malformed.
  missing = openError == ENOENT || openError == ENOTDIR;
  if (bytes && bytes->size() > kGridTemplateMaxBytes) return std::nullopt;
  return bytes;
}

// The reason a malformed file is refused, after "模板导入失败：".
std::string ProblemText(const std::string& path, GridTemplateStatus status,
                        const GridTemplateProblem& problem, const GridModel& grid) {
  const std::string file = "文件[" + path + "]";
  const auto formatError = [&](const char* detail) {
    return file + "第" + std::to_string(problem.line) + "行格式错误：" + detail;
  };
  // The limits stand in these texts as plain digits, so a change to the kGridTemplateMax constants
  // has to be repeated here and in the export's error text.
  switch (status) {
    case GridTemplateStatus::kTooLarge: return file + "过大（超过16MB）";
    case GridTemplateStatus::kNotATemplate: return file + "不是本软件的模板文件";
    case GridTemplateStatus::kNewerVersion:
      return file + "的模板格式版本[" + problem.named + "]高于本软件支持的版本";
    case GridTemplateStatus::kOtherGrid:
      return file + "是表格[" + problem.named + "]的模板，不能导入表格[" + grid.Name() + "]";
    case GridTemplateStatus::kTooManyCells: return formatError("列数多于标题行");
    case GridTemplateStatus::kBadEscape: return formatError("转义字符无效");
    case GridTemplateStatus::kInvalidGbk: return formatError("含有无效的GBK字符");
    case GridTemplateStatus::kEmptyColumnName:
    case GridTemplateStatus::kRepeatedColumn: return formatError("列名为空或重复");
    case GridTemplateStatus::kTooManyColumns: return formatError("列数超过100");
    case GridTemplateStatus::kTooManyRows: return formatError("行数超过100000");
    case GridTemplateStatus::kLoaded: break;
  }
  return file;
}

// The filter of the template dialogs.
std::string TemplateFilter(std::string_view extension) {
  // "abc" gives "*.abc|*.abc".
  const std::string pattern = "*." + std::string(extension);
  return pattern + "|" + pattern;
}

void MakeFolder(const std::string& folder) {
  // With an error_code the call reports a failure there instead of throwing, and a folder that
  // already exists is no error.
  std::error_code ignored;  // a folder that cannot be made fails at the dialog or the write
  std::filesystem::create_directories(folder, ignored);
}

}  // namespace

std::string WriteGridTemplate(const GridModel& grid) {
  std::string text(kGridTemplateTag);
  text += '\t';
  text += std::to_string(kGridTemplateVersion);
  text += '\t';
  AppendEscaped(text, grid.Name());
  text += "\r\n";
  // Writes `name`, not the caption, because the reader looks columns up with FindColumnByName. The
  // cells below follow the same column order.
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    if (c > 0) text += '\t';
    AppendEscaped(text, grid.Column(c).name);
  }
  text += "\r\n";
  for (int r = 0; r < grid.RowCount(); ++r) {
    for (int c = 0; c < grid.ColumnCount(); ++c) {
      // The TAB goes before each cell but the first. One after the last cell would read back as an
      // extra empty cell, and the row would be refused with kTooManyCells.
      if (c > 0) text += '\t';
      AppendEscaped(text, grid.CellText(r, c));
    }
    text += "\r\n";
  }
  // Converted only after escaping: the second byte of a GBK pair can be 0x5C, the backslash, so
  // escaping GBK bytes would break such characters.
  return ToGbk(text);
}

GridTemplateStatus ReadGridTemplate(std::string_view bytes, GridModel& grid,
                                    GridTemplateProblem* problemOut) {
  // Takes the details when the caller wants none, so the code below can write to `problem` without
  // testing a pointer.
  GridTemplateProblem unused;
  GridTemplateProblem& problem = problemOut != nullptr ? *problemOut : unused;
  problem = {};
  if (bytes.size() > kGridTemplateMaxBytes) return GridTemplateStatus::kTooLarge;
  // A file of another kind is no template, whatever bytes follow.
  if (!bytes.starts_with(kGridTemplateTag) || bytes.size() == kGridTemplateTag.size() ||
      bytes[kGridTemplateTag.size()] != '\t')
    return GridTemplateStatus::kNotATemplate;
  // Owns the characters that `lines`, `names` and `cells` point into, so it must stay unchanged
  // and alive until the rows are built.
  const std::string text = FromGbk(bytes);
  // GBK has no form of U+FFFD: where the decoder gave one, the bytes were not GBK. Line
  // feeds are never part of a GBK pair, so the decoded text has the file's lines.
  if (const std::size_t bad = text.find(kReplacementCharacter); bad != std::string::npos) {
    problem.line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + bad, '\n'));
    return GridTemplateStatus::kInvalidGbk;
  }
  const std::vector<std::string_view> lines = SplitLines(text);
  // The header and the column line are required, rows are not: a file with just these two lines
  // loads and leaves the grid without rows.
  if (lines.size() < 2) return GridTemplateStatus::kNotATemplate;
  if (const GridTemplateStatus s = CheckHeader(lines[0], grid, problem);
      s != GridTemplateStatus::kLoaded)
    return s;

  // The file's columns, each mapped to the grid column of its name (-1: ignored).
  const std::vector<std::string_view> names = SplitTabs(lines[1]);
  problem.line = 2;
  if (names.size() > static_cast<std::size_t>(kGridTemplateMaxColumns))
    return GridTemplateStatus::kTooManyColumns;
  // Runs parallel to `names`. With grid columns A, B and file columns B, X, A it becomes 1, -1, 0.
  std::vector<int> target;
  std::set<std::string> seen;
  for (std::string_view escaped : names) {
    const std::optional<std::string> name = Unescape(escaped);
    if (!name) return GridTemplateStatus::kBadEscape;
    if (name->empty()) return GridTemplateStatus::kEmptyColumnName;
    if (!seen.insert(*name).second) return GridTemplateStatus::kRepeatedColumn;
    target.push_back(grid.FindColumnByName(*name));
  }
  // Cannot wrap below zero, since fewer than two lines were refused above.
  const std::size_t rowCount = lines.size() - 2;
  if (rowCount > static_cast<std::size_t>(kGridTemplateMaxRows)) {
    problem.line = kGridTemplateMaxRows + 3;
    return GridTemplateStatus::kTooManyRows;
  }

  // Every cell the grid takes, by row, at the grid column's position.
  const int keyColumn = RowKeyColumn(grid);
  std::vector<std::vector<std::string>> rows(rowCount);
  std::set<Guid> keys;
  for (std::size_t r = 0; r < rowCount; ++r) {
    problem.line = static_cast<int>(r) + 3;
    const std::vector<std::string_view> cells = SplitTabs(lines[r + 2]);
    // Also keeps target[c] below in range. A row with fewer cells is fine.
    if (cells.size() > names.size()) return GridTemplateStatus::kTooManyCells;
    std::vector<std::string>& row = rows[r];
    // Sized to the grid, not the file, so columns the file lacks or a short row leaves out stay
    // empty.
    row.resize(static_cast<std::size_t>(grid.ColumnCount()));
    for (std::size_t c = 0; c < cells.size(); ++c) {
      std::optional<std::string> cell = Unescape(cells[c]);
      // Checked before the target is looked at, so a bad escape refuses the file even in a column
      // the grid ignores.
      if (!cell) return GridTemplateStatus::kBadEscape;
      if (target[c] >= 0) row[static_cast<std::size_t>(target[c])] = std::move(*cell);
    }
    if (keyColumn >= 0) {
      std::string& key = row[static_cast<std::size_t>(keyColumn)];
      Guid guid;
      // The insert runs only for a key that parsed. The first row with a key keeps its text as
      // written; a later row with the same key gets a new one, as does every row when the file has
      // no key column.
      if (!TryStringToGuid(key, guid) || !keys.insert(guid).second) {
        // Repeats until the key is new to the set, which holds the keys of all earlier rows, read
        // or made.
        do guid = NewGuid();
        while (!keys.insert(guid).second);
        key = GuidToString(guid);
      }
    }
  }

  // Nothing is refused from here on. The reset drops the last row's line number, which the loop
  // left behind.
  problem = {};
  // Opened before Clear so that clearing, inserting and filling all fall within the one update.
  GridUpdateScope update(grid);
  grid.Clear();
  grid.InsertRows(0, static_cast<int>(rowCount));
  for (std::size_t r = 0; r < rowCount; ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty())
        grid.SetCellText(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
  return GridTemplateStatus::kLoaded;
}

GridTemplateImport ImportGridTemplate(const std::string& path, GridModel& grid) {
  bool missing = false;
  const std::optional<std::string> bytes = ReadCapped(path, missing);
  if (!bytes) return missing ? GridTemplateImport::kMissing : GridTemplateImport::kMalformed;
  // Passes no problem record: this form tells only that the file was refused, not why.
  return ReadGridTemplate(*bytes, grid) == GridTemplateStatus::kLoaded
             ? GridTemplateImport::kLoaded
             : GridTemplateImport::kMalformed;
}

void ExportGridTemplate(const std::string& path, const GridModel& grid) {
  std::string bytes;
  // A grid with too many rows is not turned into text at all; the test is repeated below because
  // `bytes` is then empty and would pass the size check.
  if (grid.RowCount() <= kGridTemplateMaxRows) bytes = WriteGridTemplate(grid);
  if (grid.RowCount() > kGridTemplateMaxRows || bytes.size() > kGridTemplateMaxBytes)
    throw Error("表格[" + grid.Name() + "]超出模板文件的限制（100000行、16 MiB），未保存。");
  WriteFileAtomic(path, bytes);
}

std::string MalformedTemplateMessage(std::string_view path) {
  return "模板文件[" + std::string(path) + "]格式不正确，未载入。";
}

bool ExportGridTemplate(const GridModel& grid, const std::string& folder,
                        std::string_view extension, IUi& ui) {
  if (grid.RowCount() == 0) return false;
  MakeFolder(folder);
  const std::optional<std::string> path =
      GuardedSaveFile(ui, {.filter = TemplateFilter(extension),
                           .initialFolder = folder,
                           .defaultSuffix = std::string(extension)});
  if (!path) return false;
  // With an error_code, `exists` gives false when it cannot tell. The export then goes on without
  // the question, and a failing write shows its own message.
  std::error_code error;
  if (std::filesystem::exists(*path, error) &&
      ui.ShowMessage(MsgKind::kYesNoDefaultNo, "文件已存在，要覆盖吗？", "提示") != kIdYes)
    return false;
  try {
    // The argument order picks the overload that writes the file. Its refusal of an oversized grid
    // is a morvex::Error too, so it is shown the same way as a failed write.
    ExportGridTemplate(*path, grid);
  } catch (const Error& e) {
    ui.ShowMessage(MsgKind::kInfo, std::string("导出模板失败：") + e.what(), "提示");
    return false;
  }
  ui.ShowMessage(MsgKind::kInfo, "导出模板成功！", "提示");
  return true;
}

bool ImportGridTemplate(GridModel& grid, const std::string& folderOrFile,
                        std::string_view extension, IUi& ui) {
  // An empty extension means no dialog: the argument is the file itself, and success or a missing
  // file shows nothing.
  if (extension.empty()) {
    switch (ImportGridTemplate(folderOrFile, grid)) {
      case GridTemplateImport::kLoaded: return true;
      case GridTemplateImport::kMissing: return false;
      case GridTemplateImport::kMalformed:
        ui.ShowMessage(MsgKind::kInfo, MalformedTemplateMessage(folderOrFile), "提示");
        return false;
    }
    return false;
  }

  MakeFolder(folderOrFile);
  const std::optional<std::string> path =
      GuardedOpenFile(ui, {.title = "请选择要打开的模板...",
                           .filter = TemplateFilter(extension),
                           .initialFolder = folderOrFile,
                           .mustExist = true});
  if (!path) return false;
  // Returns false so that a caller can show the reason and leave in one statement.
  const auto fail = [&](const std::string& reason) {
    ui.ShowMessage(MsgKind::kInfo, "模板导入失败：" + reason, "提示");
    return false;
  };
  int openError = 0;
  // Unlike ReadCapped, this keeps the bytes of a file that is too long, so that ReadGridTemplate
  // answers kTooLarge and the message can say so.
  const std::optional<std::string> bytes =
      ReadFilePrefix(*path, kGridTemplateMaxBytes + 1, &openError);
  if (!bytes) {
    // The dialog asks for an existing file, so this is one that went away between the choice and
    // the read.
    if (openError == ENOENT || openError == ENOTDIR) {
      ui.ShowMessage(MsgKind::kInfo, "模板导入失败", "提示");
      return false;
    }
    return fail("无法读取文件[" + *path + "]：" + ReadFailureReason(*path, openError));
  }
  GridTemplateProblem problem;
  const GridTemplateStatus status = ReadGridTemplate(*bytes, grid, &problem);
  if (status != GridTemplateStatus::kLoaded) return fail(ProblemText(*path, status, problem, grid));
  ui.ShowMessage(MsgKind::kInfo, "模板导入成功", "提示");
  return true;
}

}  // namespace morvex
