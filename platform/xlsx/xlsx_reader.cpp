// The .xlsx reader: parts found through relationships, cells decoded from the sheet XML.
#include "platform/xlsx/xlsx_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "platform/text/utf8.h"
#include "platform/zip/zip_reader.h"

namespace morvex {
namespace {

// Reads .xlsx workbooks, which are zip archives of XML parts tied together by relationship parts.
// Open indexes the entries, follows the root relationships to the workbook part, and from there
// notes the part names of the worksheets and the shared strings. ReadSheet parses one sheet at
// each call, has ReadCells decode it, then sorts the cells and drops repeats. Shared strings are
// loaded at the first cell that refers to them and kept for later sheets. XML parts are read
// through ParsePart, which holds them to a size limit, and a refusal travels up as false with the
// failure filled in.
constexpr unsigned kXmlOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_doctype;

// Makes the keys of parts_, so that part names match whatever their case. Bytes outside A to Z,
// UTF-8 sequences included, stay as they are.
std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The part of `name` after its last ':' (element and attribute names) or '/' (types).
std::string_view LastNamePart(std::string_view name, char separator) {
  const std::size_t at = name.rfind(separator);
  return at == std::string_view::npos ? name : name.substr(at + 1);
}

// Prefixes are dropped, so "x:row" and "row" are the same element whichever prefix the writing
// program chose. The namespace itself is not compared.
std::string_view LocalName(const pugi::xml_node& node) { return LastNamePart(node.name(), ':'); }

bool Is(const pugi::xml_node& node, std::string_view local) {
  return node.type() == pugi::node_element && LocalName(node) == local;
}

// Gives a null node when there is no match. pugixml lets a null node be searched again and read as
// empty text, which is why callers nest these calls without a test between them.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view local) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (Is(c, local)) return c;
  return {};
}

// Matches without the prefix as well, so "id" finds "r:id" but not "sheetId". A missing attribute
// reads as an empty value.
pugi::xml_attribute Attribute(const pugi::xml_node& node, std::string_view local) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
    if (LastNamePart(a.name(), ':') == local) return a;
  return {};
}

// The folder of a part name ("xl/" for "xl/workbook.xml", "" for a root part).
std::string FolderOf(std::string_view part) {
  const std::size_t at = part.rfind('/');
  return at == std::string_view::npos ? std::string() : std::string(part.substr(0, at + 1));
}

// The part name a relationship target names: absolute targets from the archive's root,
// relative ones from `folder`; "." and ".." resolved. Empty when it leaves the root.
std::string ResolveTarget(const std::string& folder, std::string_view target) {
  // From "xl/", the target "../docs/a.xml" becomes "docs/a.xml" and "/xl/b.xml" becomes
  // "xl/b.xml". The result has no leading slash, the form in which Open stores its keys.
  std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                 : folder + std::string(target);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string_view piece(joined.data() + start, end - start);
    if (piece == "..") {
      // A ".." with nothing left to remove would climb above the archive's root.
      if (parts.empty()) return {};
      parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.emplace_back(piece);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of an "_xHHHH_" escape at `pos` of `text`, or -1.
int EscapeAt(std::string_view text, std::size_t pos) {
  // An escape is exactly seven characters, and the length is tested before any of them is read.
  // "_x000D_" gives 13.
  if (pos + 7 > text.size() || text[pos] != '_' || text[pos + 1] != 'x' || text[pos + 6] != '_')
    return -1;
  int value = 0;
  for (std::size_t i = pos + 2; i < pos + 6; ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

// A cell reference "A1" … "XFD1048576".
bool ParseReference(std::string_view ref, std::uint32_t& row, std::uint32_t& column) {
  std::size_t i = 0;
  std::uint32_t col = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
    // The letters are digits from 1 to 26 with no zero. "XFD" runs through 24, 24 * 26 + 6 = 630
    // and 630 * 26 + 4 = 16384, the last column.
    col = col * 26 + static_cast<std::uint32_t>(ref[i] - 'A' + 1);
    // Testing after each letter also keeps the value small enough that a long run of letters
    // cannot overflow.
    if (col > kMaxSheetColumn) return false;
    ++i;
  }
  // Refuses a reference with no letters or no digits. Small letters and "$" end up here or in the
  // digit test, so "a1" and "$A$1" are refused too.
  if (i == 0 || i == ref.size()) return false;
  std::uint32_t r = 0;
  for (; i < ref.size(); ++i) {
    if (ref[i] < '0' || ref[i] > '9') return false;
    r = r * 10 + static_cast<std::uint32_t>(ref[i] - '0');
    if (r > kMaxSheetRow) return false;
  }
  if (r == 0) return false;
  // The outputs are written only once the whole reference has passed.
  row = r;
  column = col;
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                           text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                           text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

bool ParseNumber(std::string_view text, double& value) {
  text = TrimBlanks(text);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  // from_chars does not depend on the locale and takes no leading plus sign. It stops at the first
  // character it cannot use, so the end is compared to refuse "12abc", and it accepts "inf" and
  // "nan", which isfinite then refuses.
  const std::from_chars_result r = std::from_chars(text.data(), end, value);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

bool ParseRowNumber(std::string_view text, std::uint32_t& row) {
  text = TrimBlanks(text);
  std::uint32_t r = 0;
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    r = r * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked at each digit, so a long number is refused before it can overflow 32 bits.
    if (r > kMaxSheetRow) return false;
  }
  if (r == 0) return false;
  row = r;
  return true;
}

// The text of a shared string item or an inline string: its own "t" and the "t" of its
// rich runs, joined; phonetic runs left out; escapes decoded.
std::string RichText(const pugi::xml_node& item) {
  std::string raw;
  for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
    if (Is(c, "t")) {
      // A text of blanks alone survives parsing because kXmlOptions includes
      // parse_ws_pcdata_single.
      raw += c.child_value();
    } else if (Is(c, "r")) {
      for (pugi::xml_node t = c.first_child(); t; t = t.next_sibling())
        if (Is(t, "t")) raw += t.child_value();
    }
  }
  // Decoding follows the joining, so a surrogate pair whose halves lie in two runs still becomes
  // one character.
  return DecodeXlsxEscapes(raw);
}

// A link from one part to another inside the archive; ReadRelationships leaves out external ones.
// The workbook's sheet elements refer to it by id.
struct Relationship {
  std::string id;
  std::string type;    // the last part of the type's name ("worksheet")
  std::string target;  // the resolved part name
};

// Open has to succeed before the sheets are read. Sheet cells are not kept between calls, so
// reading a sheet twice parses it twice.
class XlsxWorkbook final : public Workbook {
 public:
  bool Open(std::unique_ptr<ByteSource> source, WorkbookFailure& failure);

  const std::vector<std::string>& SheetNames() const override { return names_; }
  bool ReadSheet(std::size_t index, std::vector<SheetCell>& cells,
                 WorkbookFailure& failure) override;

 private:
  // Reads and parses the part `name` (a resolved part name) whose entry may declare at
  // most `limit` bytes. `buffer` keeps the bytes parsed in place.
  bool ParsePart(const std::string& name, std::uint64_t limit, std::string& buffer,
                 pugi::xml_document& doc, WorkbookFailure& failure) const;
  bool ReadRelationships(const std::string& part, std::vector<Relationship>& out,
                         WorkbookFailure& failure) const;
  bool LoadSharedStrings(WorkbookFailure& failure);
  bool ReadCells(const pugi::xml_node& worksheet, std::vector<SheetCell>& cells,
                 WorkbookFailure& failure);

  // Owns the archive; parts_ points at its entries, so it must stay in place as long as parts_ is
  // used.
  std::unique_ptr<ZipReader> zip_;
  std::unordered_map<std::string, const ZipEntry*> parts_;  // by lower-case name
  // Runs parallel to sheetParts_: the same index gives a sheet's name and its part.
  std::vector<std::string> names_;
  std::vector<std::string> sheetParts_;
  // Empty when the workbook has no shared strings relationship, which matters only once a cell
  // refers to one.
  std::string sharedStringsPart_;
  // A flag of its own, because a table that was loaded may hold no strings.
  bool sharedLoaded_ = false;
  std::vector<std::string> shared_;
};

// Returns false so that a caller can record the refusal and leave in one statement.
bool Fail(WorkbookFailure& failure, WorkbookError error, std::string detail) {
  failure.error = error;
  failure.detail = std::move(detail);
  return false;
}

bool XlsxWorkbook::ParsePart(const std::string& name, std::uint64_t limit, std::string& buffer,
                             pugi::xml_document& doc, WorkbookFailure& failure) const {
  const auto it = parts_.find(LowerAscii(name));
  if (it == parts_.end()) return Fail(failure, WorkbookError::kDamaged, "缺少部件：" + name);
  const ZipEntry& entry = *it->second;
  // Reported as too large rather than damaged, and tested before the entry's size is used.
  if (entry.problem == ZipEntryError::kZip64)
    return Fail(failure, WorkbookError::kTooLarge, "部件使用ZIP64：" + name);
  // The declared size is compared before anything is unpacked, so an oversized part costs no
  // memory.
  if (entry.uncompressedSize > limit)
    return Fail(failure, WorkbookError::kTooLarge,
                "部件" + name + "声明" + std::to_string(entry.uncompressedSize) + "字节，上限" +
                    std::to_string(limit) + "字节");
  const ZipEntryError error = zip_->ReadEntry(entry, {}, buffer);
  if (error != ZipEntryError::kNone)
    return Fail(failure, WorkbookError::kDamaged,
                "部件" + name + "：" + DescribeZipEntryError(error));
  // The tree points into the buffer instead of copying it. The buffer must therefore stay
  // unchanged while the document is used; callers declare it first, so that it is destroyed last.
  const pugi::xml_parse_result parsed =
      doc.load_buffer_inplace(buffer.data(), buffer.size(), kXmlOptions, pugi::encoding_auto);
  if (!parsed)
    return Fail(failure, WorkbookError::kDamaged,
                "部件" + name + "的XML无法解析：" + parsed.description() + "，位置" +
                    std::to_string(parsed.offset));
  // The node shows up only because kXmlOptions asks for parse_doctype; without that flag pugixml
  // would skip the declaration silently and this test would find nothing.
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_doctype)
      return Fail(failure, WorkbookError::kDamaged, "部件" + name + "含有DOCTYPE");
  return true;
}

bool XlsxWorkbook::ReadRelationships(const std::string& part, std::vector<Relationship>& out,
                                     WorkbookFailure& failure) const {
  out.clear();
  const std::string folder = FolderOf(part);
  // "xl/workbook.xml" leads to "xl/_rels/workbook.xml.rels", and the empty name, standing for the
  // whole package, to "_rels/.rels".
  const std::string relsPart =
      folder + "_rels/" + std::string(LastNamePart(part, '/')) + ".rels";
  // Counts as success with an empty list; the caller decides whether a relationship it needs is
  // missing.
  if (parts_.find(LowerAscii(relsPart)) == parts_.end()) return true;  // no relationships
  std::string buffer;
  pugi::xml_document doc;
  if (!ParsePart(relsPart, kXlsxMaxOtherPartBytes, buffer, doc, failure)) return false;
  const pugi::xml_node root = doc.document_element();
  if (!Is(root, "Relationships"))
    return Fail(failure, WorkbookError::kDamaged, "部件" + relsPart + "不是关系表");
  for (pugi::xml_node r = root.first_child(); r; r = r.next_sibling()) {
    if (!Is(r, "Relationship")) continue;
    // An external target is an address outside the archive and must not be resolved as a part
    // name.
    if (std::string_view(Attribute(r, "TargetMode").value()) == "External") continue;
    Relationship rel;
    rel.id = Attribute(r, "Id").value();
    // Only the last word is kept, because the transitional and strict forms of the format use
    // different type addresses with the same ending.
    rel.type = LastNamePart(Attribute(r, "Type").value(), '/');
    rel.target = ResolveTarget(folder, Attribute(r, "Target").value());
    out.push_back(std::move(rel));
  }
  return true;
}

bool XlsxWorkbook::Open(std::unique_ptr<ByteSource> source, WorkbookFailure& failure) {
  std::string error;
  zip_ = ZipReader::Open(std::move(source), kStandardZipSignatures, &error);
  if (!zip_) return Fail(failure, WorkbookError::kDamaged, "压缩包无法读取：" + error);
  for (const ZipEntry& entry : zip_->Entries()) {
    // Leading slashes go, so that the keys have the form ResolveTarget returns.
    std::string_view name = entry.name;
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    parts_[LowerAscii(name)] = &entry;  // the last of equal names, as FindEntry
  }

  std::vector<Relationship> rels;
  if (!ReadRelationships("", rels, failure)) return false;
  std::string workbookPart;
  // The first relationship of this type decides; for the shared strings below it is the last.
  for (const Relationship& r : rels)
    if (r.type == "officeDocument") {
      workbookPart = r.target;
      break;
    }
  // Also reached when the target climbed out of the archive, since ResolveTarget then returns an
  // empty name.
  if (workbookPart.empty())
    return Fail(failure, WorkbookError::kDamaged, "_rels/.rels中没有工作簿");

  std::vector<Relationship> bookRels;
  if (!ReadRelationships(workbookPart, bookRels, failure)) return false;
  for (const Relationship& r : bookRels)
    if (r.type == "sharedStrings") sharedStringsPart_ = r.target;

  std::string buffer;
  pugi::xml_document doc;
  if (!ParsePart(workbookPart, kXlsxMaxOtherPartBytes, buffer, doc, failure)) return false;
  const pugi::xml_node root = doc.document_element();
  if (!Is(root, "workbook"))
    return Fail(failure, WorkbookError::kDamaged, "部件" + workbookPart + "不是工作簿");
  // Without a "sheets" or "sheet" element the loop does not run, and the empty name list is
  // refused below as kNoWorksheet.
  for (pugi::xml_node s = Child(Child(root, "sheets"), "sheet"); s; s = s.next_sibling()) {
    if (!Is(s, "sheet")) continue;
    const std::string_view id = Attribute(s, "id").value();
    const auto rel = std::find_if(bookRels.begin(), bookRels.end(),
                                  [&](const Relationship& r) { return r.id == id; });
    // Refuses the whole workbook, so that no sheet goes missing from the list unnoticed.
    if (rel == bookRels.end())
      return Fail(failure, WorkbookError::kDamaged,
                  "工作表" + std::string(Attribute(s, "name").value()) + "没有关系");
    if (rel->type != "worksheet") continue;  // chart sheets, dialog and macro sheets
    // Looked up now, so that a missing part shows at opening and not when the sheet is read.
    if (parts_.find(LowerAscii(rel->target)) == parts_.end())
      return Fail(failure, WorkbookError::kDamaged, "缺少部件：" + rel->target);
    // Name and part are added together, after the last test that could skip this sheet, which
    // keeps both lists in step.
    names_.push_back(DecodeXlsxEscapes(Attribute(s, "name").value()));
    sheetParts_.push_back(rel->target);
  }
  if (names_.empty()) return Fail(failure, WorkbookError::kNoWorksheet, "工作簿中没有工作表");
  return true;
}

bool XlsxWorkbook::LoadSharedStrings(WorkbookFailure& failure) {
  if (sharedLoaded_) return true;
  // Only a cell of type "s" leads here, so a workbook without the table reads normally until such
  // a cell turns up.
  if (sharedStringsPart_.empty())
    return Fail(failure, WorkbookError::kDamaged, "单元格引用共享字符串，但工作簿没有共享字符串表");
  std::string buffer;
  pugi::xml_document doc;
  if (!ParsePart(sharedStringsPart_, kXlsxMaxSharedStringsBytes, buffer, doc, failure))
    return false;
  const pugi::xml_node root = doc.document_element();
  if (!Is(root, "sst"))
    return Fail(failure, WorkbookError::kDamaged, "部件" + sharedStringsPart_ + "不是共享字符串表");
  // Filled apart from shared_, so a refusal halfway leaves no partial table and the next call
  // starts afresh.
  std::vector<std::string> strings;
  for (pugi::xml_node si = root.first_child(); si; si = si.next_sibling()) {
    if (!Is(si, "si")) continue;
    // Tested before adding, so a table of exactly the limit is still accepted.
    if (strings.size() == kXlsxMaxSharedStrings)
      return Fail(failure, WorkbookError::kTooLarge,
                  "共享字符串超过" + std::to_string(kXlsxMaxSharedStrings) + "项");
    // An item without text is added too, because cells refer to items by position and a gap would
    // shift the later ones.
    strings.push_back(RichText(si));
  }
  shared_ = std::move(strings);
  sharedLoaded_ = true;
  return true;
}

bool XlsxWorkbook::ReadCells(const pugi::xml_node& worksheet, std::vector<SheetCell>& cells,
                             WorkbookFailure& failure) {
  // Starts at 0 so that a first row without a number becomes row 1. After a row numbered 5, an
  // unnumbered one is row 6.
  std::uint32_t row = 0;
  for (pugi::xml_node r = Child(Child(worksheet, "sheetData"), "row"); r; r = r.next_sibling()) {
    if (!Is(r, "row")) continue;
    if (const pugi::xml_attribute a = Attribute(r, "r")) {
      if (!ParseRowNumber(a.value(), row))
        return Fail(failure, WorkbookError::kDamaged, "行号无效：" + std::string(a.value()));
    } else if (++row > kMaxSheetRow) {
      return Fail(failure, WorkbookError::kDamaged, "行号超出XFD1048576");
    }
    // Starts over for each row. A cell without a reference takes the column after the previous
    // cell: after "C4" comes column 4.
    std::uint32_t column = 0;
    for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
      if (!Is(c, "c")) continue;
      // The cell's own reference wins over the row element's number, but for this cell only. Cells
      // can thus arrive out of order, which ReadSheet puts right.
      std::uint32_t cellRow = row;
      if (const pugi::xml_attribute a = Attribute(c, "r")) {
        if (!ParseReference(a.value(), cellRow, column))
          return Fail(failure, WorkbookError::kDamaged, "单元格引用无效：" + std::string(a.value()));
      } else if (++column > kMaxSheetColumn) {
        return Fail(failure, WorkbookError::kDamaged, "列号超出XFD1048576");
      }
      // A missing type reads as empty and is treated as a number below.
      const std::string_view type = Attribute(c, "t").value();
      const pugi::xml_node v = Child(c, "v");
      SheetCell cell;
      cell.row = cellRow;
      cell.column = column;
      const std::string_view value = v.child_value();
      const std::string where = "单元格(" + std::to_string(cellRow) + "," + std::to_string(column) + ")";
      // Comes before the test for "v", because an inline string keeps its text in "is" and usually
      // has no "v".
      if (type == "inlineStr") {
        const pugi::xml_node is = Child(c, "is");
        if (!is) continue;
        cell.text = RichText(is);
      } else if (!v) {
        continue;  // no value, or a formula without a cached one
      } else if (type == "s") {
        if (!LoadSharedStrings(failure)) return false;
        std::uint32_t index = 0;
        const std::string_view t = TrimBlanks(value);
        // The target is unsigned, so a minus sign is refused. Anything left after the digits is
        // refused too, as is an index at or past the table's size.
        const std::from_chars_result p = std::from_chars(t.data(), t.data() + t.size(), index);
        if (t.empty() || p.ec != std::errc() || p.ptr != t.data() + t.size() ||
            index >= shared_.size())
          return Fail(failure, WorkbookError::kDamaged,
                      where + "的共享字符串序号无效：" + std::string(value));
        cell.text = shared_[index];
      } else if (type == "str") {
        cell.text = DecodeXlsxEscapes(value);
      } else if (type == "e") {
        // The error's text, such as "#DIV/0!", is passed on without decoding.
        cell.text = value;
      } else if (type == "b") {
        const std::string_view t = TrimBlanks(value);
        if (t == "1" || t == "true") cell.text = "True";
        else if (t == "0" || t == "false") cell.text = "False";
        else return Fail(failure, WorkbookError::kDamaged, where + "的逻辑值无效");
      } else if (type == "d") {
        // Blanks alone count as no value here and for numbers, whereas a text cell keeps them.
        if (TrimBlanks(value).empty()) continue;
        if (!DateTextToSerial(std::string(TrimBlanks(value)), cell.number))
          return Fail(failure, WorkbookError::kDamaged, where + "的日期无效：" + std::string(value));
        cell.isNumber = true;
      } else if (type == "n" || type.empty()) {
        if (TrimBlanks(value).empty()) continue;
        if (!ParseNumber(value, cell.number))
          return Fail(failure, WorkbookError::kDamaged, where + "的数值无效：" + std::string(value));
        cell.isNumber = true;
      } else {
        // An unknown type refuses the sheet; skipping the cell would lose a value without a sign.
        return Fail(failure, WorkbookError::kDamaged, where + "的类型未知：" + std::string(type));
      }
      // Drops empty texts, so that the result holds only cells with a value. A number 0 stays.
      if (!cell.isNumber && cell.text.empty()) continue;
      cells.push_back(std::move(cell));
    }
  }
  return true;
}

bool XlsxWorkbook::ReadSheet(std::size_t index, std::vector<SheetCell>& cells,
                             WorkbookFailure& failure) {
  cells.clear();
  if (index >= sheetParts_.size())
    return Fail(failure, WorkbookError::kDamaged, "没有第" + std::to_string(index + 1) + "个工作表");
  std::string buffer;
  pugi::xml_document doc;
  // The buffer and tree live only for this call; what goes back to the caller is copied into the
  // cells.
  bool ok = ParsePart(sheetParts_[index], kXlsxMaxSheetPartBytes, buffer, doc, failure);
  if (ok && !Is(doc.document_element(), "worksheet"))
    ok = Fail(failure, WorkbookError::kDamaged, "部件" + sheetParts_[index] + "不是工作表");
  if (ok) ok = ReadCells(doc.document_element(), cells, failure);
  // ReadCells may have added cells before it failed, so they are removed and their memory is
  // released.
  if (!ok) {
    cells.clear();
    cells.shrink_to_fit();
    return false;
  }
  const auto before = [](const SheetCell& a, const SheetCell& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  };
  // A sheet already in order skips the sort. The sort has to be stable: repeats of a cell stay in
  // document order, and the loop below relies on the last one coming last.
  if (!std::is_sorted(cells.begin(), cells.end(), before))
    std::stable_sort(cells.begin(), cells.end(), before);
  // A cell given twice keeps its last value.
  std::size_t out = 0;
  // Packs the kept cells to the front, with out as their count. For A1=1, A1=2, B1=3 the second
  // overwrites the first, B1 moves to index 1 and out ends at 2. The last branch avoids moving a
  // cell onto itself.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (out > 0 && cells[out - 1].row == cells[i].row && cells[out - 1].column == cells[i].column)
      cells[out - 1] = std::move(cells[i]);
    else if (out != i)
      cells[out++] = std::move(cells[i]);
    else
      ++out;
  }
  cells.resize(out);
  return true;
}

}  // namespace

std::string DecodeXlsxEscapes(std::string_view text) {
  // Without "_x" there can be no escape, so the text is returned as it stands.
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Anything that is not a full escape is copied byte by byte. An escaped underscore protects
    // what follows: "_x005F_x000D_" gives "_", then reading goes on at "x000D_", so the result is
    // the literal "_x000D_".
    const int unit = EscapeAt(text, i);
    if (unit < 0) {
      out += text[i++];
      continue;
    }
    i += 7;
    char32_t cp = static_cast<char32_t>(unit);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // Gives -1 when no escape follows directly, which fails the range test like any other unit
      // that is no low surrogate.
      const int low = EscapeAt(text, i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
             (static_cast<char32_t>(low) - 0xDC00);
        i += 7;
      } else {
        // Only the lone half is replaced; an escape after it has not been consumed and is decoded
        // on the next pass.
        cp = 0xFFFD;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      // A low surrogate with no high one before it has no character of its own.
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::unique_ptr<Workbook> OpenXlsxWorkbook(std::unique_ptr<ByteSource> source,
                                           WorkbookFailure& failure) {
  // Cleared first, so that a failure from an earlier call is not taken for this one's.
  failure = {};
  auto book = std::make_unique<XlsxWorkbook>();
  if (!book->Open(std::move(source), failure)) return nullptr;
  return book;
}

}  // namespace morvex
