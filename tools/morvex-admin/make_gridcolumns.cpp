// make-gridcolumns: "GridColumns.ini" from the reviewed column table, checked against the designs.
#include "tools/morvex-admin/make_gridcolumns.h"

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "app/grid/field_keys.h"
#include "app/grid/grid_designs.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"
#include "platform/text/utf8.h"

namespace morvex::admin {

namespace {

// Turns the column table into ini text in two stages. TableReader parses and checks the lines into
// rows grouped by data view, and throws at the first fault with the path and line number; IniText
// then prints the groups in data-view order. A row refers to its designed column, key and side
// classes instead of copying them, and columns are compared by address, so DesignedColumns must
// yield the same objects on each call. The output is written last, so a refused table leaves the
// existing file as it was.
constexpr std::string_view kHeader =
    "grid\tcolumn\tcaption\tkey\ttype\twidth\talign\tvalign\ttender\tbid";
// Must agree with the names in kHeader and with the indexes 0 to 9 that ReadRow uses.
constexpr std::size_t kFieldCount = 10;

// How a side shows a column: "edit" (shown, not locked), "read" (shown, locked) or
// "hide" (not shown, locked).
struct SideClass {
  std::string_view name;
  bool visible, locked;
};
constexpr std::array<SideClass, 3> kSideClasses{{
    {"edit", true, false},
    {"read", true, true},
    {"hide", false, true},
}};

// One column line of the table.
struct Row {
  // Kept so that a later duplicate can name the line it clashes with.
  int line;
  const DesignedColumn* column;
  std::string caption;
  std::string_view key;
  int type, width, align, valign;
  const SideClass *tender, *bid;
};

// Serves one table: Read sets up the members, ReadRow depends on them, and the rows are moved out
// at the end.
class TableReader {
 public:
  explicit TableReader(std::string path) : path_(std::move(path)) {}

  // Being [[noreturn]], it lets the checks in ReadRow go on without an else branch: past a check,
  // the value is known to be good.
  [[noreturn]] void Refuse(int line, const std::string& reason) const {
    throw TableRefusal(path_ + ":" + std::to_string(line) + ": " + reason);
  }

  // The rows of each data view, in data-view order, each grid's in table order.
  std::vector<std::vector<Row>> Read(std::string_view text);

 private:
  Row ReadRow(int line, const std::vector<std::string_view>& fields);

  std::string path_;
  // Position in DataViews() by grid name; rows_ and lastLineOfView_ use the same positions.
  std::map<std::string_view, int> viewIndex_;
  std::vector<std::vector<Row>> rows_;
  // 0 stands for a view without any row, as line numbers start at 1.
  std::vector<int> lastLineOfView_;
};

// Keeps empty fields, so that the field count stays meaningful: "a", two TABs and "b" give three
// fields, the middle one empty. An empty line gives one empty field.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// A line of nothing but TABs counts as blank too, and is skipped rather than refused for its empty
// fields.
bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// A decimal number from `lo` to `hi` written with digits only.
std::optional<int> ReadNumber(std::string_view text, int lo, int hi) {
  // At most nine digits, so the largest value, 999999999, fits a 32-bit int and the loop cannot
  // overflow. Leading zeros pass: "007" reads as 7.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

// The character at `offset` of `utf8`, or its first byte in hexadecimal when invalid.
std::string CharacterAt(std::string_view utf8, std::size_t offset) {
  char32_t cp = 0;
  // The result is used as the character's length in bytes, with 0 for an invalid sequence.
  const std::size_t n = DecodeUtf8(utf8, offset, cp);
  if (n != 0) return std::string(utf8.substr(offset, n));
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(utf8[offset]));
  return hex;
}

std::string Quoted(std::string_view text) { return "“" + std::string(text) + "”"; }

std::vector<std::vector<Row>> TableReader::Read(std::string_view text) {
  const std::span<const DataView> views = DataViews();
  for (std::size_t v = 0; v < views.size(); ++v) viewIndex_[views[v].grid] = static_cast<int>(v);
  rows_.assign(views.size(), {});
  lastLineOfView_.assign(views.size(), 0);

  bool headerSeen = false;
  int line = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline ends at the end of the text; `start` then becomes size + 1,
    // which ends the loop.
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(start, end - start);
    start = end + 1;
    ++line;
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    // The blank test has to come first: on a blank line find_first_not_of returns npos, which is
    // no valid index. Skipped lines are still counted, so reported numbers match the file.
    if (IsBlankLine(content) || content[content.find_first_not_of(" \t")] == '#') continue;
    if (!headerSeen) {
      if (content != kHeader)
        Refuse(
            line,
            "表头应为“grid column caption key type width align valign tender bid”（以 TAB 分隔）");
      headerSeen = true;
      continue;
    }
    const std::vector<std::string_view> fields = SplitTabs(content);
    if (fields.size() != kFieldCount)
      Refuse(line, "应有 " + std::to_string(kFieldCount) + " 个以 TAB 分隔的字段，实有 " +
                       std::to_string(fields.size()) + " 个");
    Row row = ReadRow(line, fields);
    // The lookup cannot fail, because ReadRow has already refused unknown grid names.
    const std::size_t v = static_cast<std::size_t>(viewIndex_.at(fields[0]));
    rows_[v].push_back(std::move(row));
    lastLineOfView_[v] = line;
  }
  if (!headerSeen) Refuse(line == 0 ? 1 : line, "表中没有表头");

  // ReadRow refuses unknown and repeated columns; with this search for missing ones, each view
  // ends up with every designed column exactly once.
  for (std::size_t v = 0; v < views.size(); ++v) {
    for (const DesignedColumn& c : DesignedColumns(views[v].grid)) {
      bool present = false;
      for (const Row& r : rows_[v]) present = present || r.column == &c;
      if (!present)
        Refuse(lastLineOfView_[v] != 0 ? lastLineOfView_[v] : line,
               "表格 " + std::string(views[v].grid) + " 缺少列 " + c.name);
    }
  }
  // A member is not moved implicitly on return, so without std::move all rows would be copied.
  return std::move(rows_);
}

Row TableReader::ReadRow(int line, const std::vector<std::string_view>& f) {
  // The braces set the pointers to null, which the checks on `column`, `tender` and `bid` below
  // depend on.
  Row row{};
  row.line = line;
  const auto view = viewIndex_.find(f[0]);
  if (view == viewIndex_.end()) Refuse(line, "没有名为" + Quoted(f[0]) + "的表格");
  const DataView& dataView = DataViews()[static_cast<std::size_t>(view->second)];
  const std::vector<Row>& earlier = rows_[static_cast<std::size_t>(view->second)];

  for (const DesignedColumn& c : DesignedColumns(dataView.grid))
    if (c.name == f[1]) row.column = &c;
  if (row.column == nullptr)
    Refuse(line, "表格 " + std::string(dataView.grid) + " 没有列" + Quoted(f[1]));
  for (const Row& r : earlier)
    if (r.column == row.column)
      Refuse(line, "列 " + row.column->name + " 重复（第 " + std::to_string(r.line) + " 行已有）");

  std::size_t bad = 0;
  // On failure `bad` is the byte offset of the character that the message quotes.
  if (!HasGbkForm(f[2], &bad))
    Refuse(line,
           "标题" + Quoted(f[2]) + "中的字符" + Quoted(CharacterAt(f[2], bad)) + "没有 GBK 形式");
  row.caption = std::string(f[2]);

  // A flag of its own, because an empty row.key could not tell a missing key from an empty one in
  // the list.
  bool inList = false;
  for (const FieldKey& k : KeyList(dataView.keys)) {
    if (k.key == f[3]) {
      // Takes the list's own text rather than the field, which is only a view into the table's
      // bytes.
      row.key = k.key;
      inList = true;
    }
  }
  if (!inList)
    Refuse(line, "字段键" + Quoted(f[3]) + "不在表格 " + std::string(dataView.grid) + " 的键表中");
  for (const Row& r : earlier)
    if (r.key == row.key)
      Refuse(line, "字段键" + Quoted(f[3]) + "已用于第 " + std::to_string(r.line) + " 行的列 " +
                       r.column->name);

  struct NumberField {
    int* value;
    int lo, hi;
    const char* what;
  };
  // The order must follow the table's fields from index 4 on: i = 1 reads f[5], the width, and
  // accepts 1 to 1000.
  const NumberField numbers[] = {
      {&row.type, 0, 3, "类型"},
      {&row.width, 1, 1000, "宽度"},
      {&row.align, 0, 2, "水平对齐"},
      {&row.valign, 0, 2, "垂直对齐"},
  };
  for (std::size_t i = 0; i < std::size(numbers); ++i) {
    const NumberField& n = numbers[i];
    const std::optional<int> value = ReadNumber(f[4 + i], n.lo, n.hi);
    if (!value)
      Refuse(line, std::string(n.what) + Quoted(f[4 + i]) + "应为 " + std::to_string(n.lo) +
                       " 到 " + std::to_string(n.hi) + " 的整数");
    *n.value = *value;
  }

  // Field 8 holds the tender side's class and field 9 the bid side's.
  const SideClass** sides[] = {&row.tender, &row.bid};
  for (std::size_t i = 0; i < 2; ++i) {
    for (const SideClass& c : kSideClasses)
      if (c.name == f[8 + i]) *sides[i] = &c;
    if (*sides[i] == nullptr)
      Refuse(line, std::string(i == 0 ? "招标方" : "投标方") + "的类别" + Quoted(f[8 + i]) +
                       "应为 edit、read 或 hide");
  }
  return row;
}

// A value as the ini file must hold it to read back as `text`: readers drop outer
// blanks and one pair of matching outer quotes, so such a value is put in quotes.
std::string IniValue(std::string_view text) {
  const bool outerBlank = !text.empty() && (text.front() == ' ' || text.front() == '\t' ||
                                            text.back() == ' ' || text.back() == '\t');
  // The size test keeps a lone quote character from counting as a pair. A caption "abc" that
  // includes its quotes is written as ""abc"", and loses only the added pair when read.
  const bool outerQuotes = text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
                           text.back() == text.front();
  return outerBlank || outerQuotes ? "\"" + std::string(text) + "\"" : std::string(text);
}

std::string IniText(const std::vector<std::vector<Row>>& rows) {
  std::string out;
  const std::span<const DataView> views = DataViews();
  for (std::size_t v = 0; v < views.size(); ++v) {
    if (v > 0) out += "\r\n";
    out += "[" + std::string(views[v].grid) + "]\r\n";
    // Numbering starts again at 0 in each section and follows the table, so moving a line within
    // its grid changes the _Order values.
    int order = 0;
    for (const Row& r : rows[v]) {
      const std::string& name = r.column->name;
      auto put = [&](std::string_view suffix, const std::string& value) {
        out += name;
        out += suffix;
        out += "=" + value + "\r\n";
      };
      put("_Caption", IniValue(r.caption));
      put("_ZBVisibled", r.tender->visible ? "1" : "0");
      put("_ZBLock", r.tender->locked ? "1" : "0");
      put("_TBVisibled", r.bid->visible ? "1" : "0");
      put("_TBLock", r.bid->locked ? "1" : "0");
      put("_Type", std::to_string(r.type));
      put("_Width", std::to_string(r.width));
      put("_Alignment", std::to_string(r.align));
      put("_Alignment_Vert", std::to_string(r.valign));
      put("_Order", std::to_string(order++));
      put("_FlagSave", std::string(r.key));
    }
  }
  return out;
}

}  // namespace

void MakeGridColumns(const MakeGridColumnsOptions& options) {
  const std::optional<std::string> table = ReadFileBytes(options.table);
  if (!table) throw Error("无法读取文件: " + options.table);
  // `table` has to outlive this call, since the reader works on views into it.
  const std::vector<std::vector<Row>> rows = TableReader(options.table).Read(*table);
  // ReadRow has already refused captions without a GBK form, so they do not fail first at this
  // conversion.
  WriteFileAtomic(options.output, ToGbk(IniText(rows)));
}

}  // namespace morvex::admin
