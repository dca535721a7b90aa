// Grid templates: the writer, and the reader that checks a whole file before it
// changes the grid.
#include "app/grid/grid_template.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <set>
#include <vector>

#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/guid.h"
#include "platform/text/gbk.h"

namespace morvex {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr std::string_view kRowKeyCaption = "UID";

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
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(start, end - start);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return lines;
}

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
GridTemplateStatus CheckHeader(std::string_view line, const GridModel& grid) {
  const std::vector<std::string_view> fields = SplitTabs(line);
  if (fields.size() != 3 || fields[0] != kGridTemplateTag) return GridTemplateStatus::kNotATemplate;
  const std::string_view version = fields[1];
  if (version.empty() || version.size() > 9) return GridTemplateStatus::kNotATemplate;
  int value = 0;
  for (char c : version) {
    if (c < '0' || c > '9') return GridTemplateStatus::kNotATemplate;
    value = value * 10 + (c - '0');
  }
  if (value > kGridTemplateVersion) return GridTemplateStatus::kNewerVersion;
  if (value != kGridTemplateVersion) return GridTemplateStatus::kNotATemplate;
  const std::optional<std::string> name = Unescape(fields[2]);
  if (!name) return GridTemplateStatus::kBadEscape;
  if (*name != grid.Name()) return GridTemplateStatus::kOtherGrid;
  return GridTemplateStatus::kLoaded;
}

// The first column whose designed caption is "UID", -1 when none is.
int RowKeyColumn(const GridModel& grid) {
  for (int c = 0; c < grid.ColumnCount(); ++c)
    if (grid.Column(c).designedCaption == kRowKeyCaption) return c;
  return -1;
}

// The bytes of a template file, nothing when it cannot be read or holds more than a
// template may; `missing` tells a file that is not there.
std::optional<std::string> ReadCapped(const std::string& path, bool& missing) {
  int openError = 0;
  // One byte more than the limit tells a file that is too long.
  std::optional<std::string> bytes = ReadFilePrefix(path, kGridTemplateMaxBytes + 1, &openError);
  missing = openError == ENOENT || openError == ENOTDIR;
  if (bytes && bytes->size() > kGridTemplateMaxBytes) return std::nullopt;
  return bytes;
}

}  // namespace

std::string WriteGridTemplate(const GridModel& grid) {
  std::string text(kGridTemplateTag);
  text += '\t';
  text += std::to_string(kGridTemplateVersion);
  text += '\t';
  AppendEscaped(text, grid.Name());
  text += "\r\n";
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    if (c > 0) text += '\t';
    AppendEscaped(text, grid.Column(c).name);
  }
  text += "\r\n";
  for (int r = 0; r < grid.RowCount(); ++r) {
    for (int c = 0; c < grid.ColumnCount(); ++c) {
      if (c > 0) text += '\t';
      AppendEscaped(text, grid.CellText(r, c));
    }
    text += "\r\n";
  }
  return ToGbk(text);
}

GridTemplateStatus ReadGridTemplate(std::string_view bytes, GridModel& grid) {
  if (bytes.size() > kGridTemplateMaxBytes) return GridTemplateStatus::kTooLarge;
  const std::string text = FromGbk(bytes);
  // GBK has no form of U+FFFD: where the decoder gave one, the bytes were not GBK.
  if (text.find(kReplacementCharacter) != std::string::npos) return GridTemplateStatus::kInvalidGbk;
  const std::vector<std::string_view> lines = SplitLines(text);
  if (lines.size() < 2) return GridTemplateStatus::kNotATemplate;
  if (const GridTemplateStatus s = CheckHeader(lines[0], grid); s != GridTemplateStatus::kLoaded)
    return s;

  // The file's columns, each mapped to the grid column of its name (-1: ignored).
  const std::vector<std::string_view> names = SplitTabs(lines[1]);
  if (names.size() > static_cast<std::size_t>(kGridTemplateMaxColumns))
    return GridTemplateStatus::kTooManyColumns;
  std::vector<int> target;
  std::set<std::string> seen;
  for (std::string_view escaped : names) {
    const std::optional<std::string> name = Unescape(escaped);
    if (!name) return GridTemplateStatus::kBadEscape;
    if (name->empty()) return GridTemplateStatus::kEmptyColumnName;
    if (!seen.insert(*name).second) return GridTemplateStatus::kRepeatedColumn;
    target.push_back(grid.FindColumnByName(*name));
  }
  const std::size_t rowCount = lines.size() - 2;
  if (rowCount > static_cast<std::size_t>(kGridTemplateMaxRows))
    return GridTemplateStatus::kTooManyRows;

  // Every cell the grid takes, by row, at the grid column's position.
  const int keyColumn = RowKeyColumn(grid);
  std::vector<std::vector<std::string>> rows(rowCount);
  std::set<Guid> keys;
  for (std::size_t r = 0; r < rowCount; ++r) {
    const std::vector<std::string_view> cells = SplitTabs(lines[r + 2]);
    if (cells.size() > names.size()) return GridTemplateStatus::kTooManyCells;
    std::vector<std::string>& row = rows[r];
    row.resize(static_cast<std::size_t>(grid.ColumnCount()));
    for (std::size_t c = 0; c < cells.size(); ++c) {
      std::optional<std::string> cell = Unescape(cells[c]);
      if (!cell) return GridTemplateStatus::kBadEscape;
      if (target[c] >= 0) row[static_cast<std::size_t>(target[c])] = std::move(*cell);
    }
    if (keyColumn >= 0) {
      std::string& key = row[static_cast<std::size_t>(keyColumn)];
      Guid guid;
      if (!TryStringToGuid(key, guid) || !keys.insert(guid).second) {
        do guid = NewGuid();
        while (!keys.insert(guid).second);
        key = GuidToString(guid);
      }
    }
  }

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
  return ReadGridTemplate(*bytes, grid) == GridTemplateStatus::kLoaded
             ? GridTemplateImport::kLoaded
             : GridTemplateImport::kMalformed;
}

void ExportGridTemplate(const std::string& path, const GridModel& grid) {
  std::string bytes;
  if (grid.RowCount() <= kGridTemplateMaxRows) bytes = WriteGridTemplate(grid);
  if (grid.RowCount() > kGridTemplateMaxRows || bytes.size() > kGridTemplateMaxBytes)
    throw Error("表格[" + grid.Name() + "]超出模板文件的限制（100000行、16 MiB），未保存。");
  WriteFileAtomic(path, bytes);
}

std::string MalformedTemplateMessage(std::string_view path) {
  return "模板文件[" + std::string(path) + "]格式不正确，未载入。";
}

}  // namespace morvex
