// The ini layer: GBK profile files parsed into lines, read and rewritten in place.
#include "platform/ini/ini_file.h"

#include <algorithm>
#include <utility>

#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex {
namespace {

// Holds a GBK ini text as a list of lines and changes single entries while the other lines keep
// their bytes. IniDocument::Parse splits the bytes into lines that keep their raw text and line
// end beside the decoded name and value, and Reindex builds the lookup of sections and keys that
// reads go through. Set and Remove edit the line list and rebuild the index when line positions
// shift. IniFile loads one document from its path, answers typed reads with defaults, and writes
// the whole text back through WriteFileAtomic, at once or when the outermost update block ends.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view TrimTrailingBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The name as compared: ASCII letters in lower case, every other byte as it is.
std::string Folded(std::string_view name) {
  // Works on single bytes, so it is meant for decoded names, not raw GBK, where a second byte can
  // equal an ASCII letter.
  std::string f(name);
  for (char& c : f) c = AsciiLower(c);
  return f;
}

// Must agree with Folded: Remove picks lines with this after the index, keyed by folded names,
// said the key exists.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// The value of an entry: outer blanks removed, then one pair of matching outer quotes.
std::string Unquote(std::string_view v) {
  v = TrimBlanks(v);
  // The length check keeps a lone quote from counting as its own pair. Only one pair goes, and
  // blanks inside it stay: `" x "` gives ` x `, and `""x""` gives `"x"`.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v.remove_prefix(1);
    v.remove_suffix(1);
  }
  return std::string(v);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// The raw key bytes of an entry line: the text before its first "=" without
// trailing blanks ("=" and blanks never occur inside a GBK double-byte character).
std::string_view RawKey(std::string_view raw) {
  return TrimTrailingBlanks(raw.substr(0, raw.find('=')));
}

// Refuses names that ParseLine would read back as something else, and throws before Set has
// changed anything.
void CheckNames(std::string_view section, std::string_view key, std::string_view value) {
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
    throw Error("配置项 [" + std::string(section) + "] " + std::string(key) +
                " 的名称或值中含有换行符，无法写入。");
  // The min covers a key that is empty or all blanks, where find_first_not_of gives npos and
  // substr would throw; keyStart is then empty and the key is refused below.
  const std::string_view keyStart = key.substr(std::min(key.find_first_not_of(" \t"), key.size()));
  const bool badSection = section.empty() || section.find(']') != std::string_view::npos ||
                          TrimBlanks(section).size() != section.size();
  // Each test mirrors ParseLine: "=" would end the key early, a leading ";" makes the line no
  // entry, "[" after optional blanks starts a section header, and trailing blanks are trimmed away
  // on reading.
  const bool badKey = key.empty() || key.find('=') != std::string_view::npos || key.front() == ';' ||
                      keyStart.empty() || keyStart.front() == '[' || IsBlank(key.back());
  if (badSection || badKey)
    throw Error("配置项名称 [" + std::string(section) + "] " + std::string(key) + " 无效，无法写入。");
}

}  // namespace

IniDocument::Line IniDocument::ParseLine(std::string raw, std::string lineEnd) {
  Line line;
  line.raw = std::move(raw);
  line.lineEnd = std::move(lineEnd);
  const std::string_view r = line.raw;
  // Only a ";" in the very first column counts here; after leading blanks it is part of the text.
  // Lines returned early still keep their raw bytes, so Bytes() writes them back.
  if (r.empty() || r.front() == ';') return line;
  const std::size_t first = r.find_first_not_of(" \t");
  if (first != std::string_view::npos && r[first] == '[') {
    // "]" may be the second byte of a GBK character, so the name is found after decoding.
    const std::string text = FromGbk(r.substr(first + 1));
    const std::size_t close = text.find(']');
    line.kind = Line::kSection;
    // Without a "]" close is npos and the whole rest becomes the name. For "[ Main ] x" the name
    // is "Main", while raw keeps the full line.
    line.name = std::string(TrimBlanks(std::string_view(text).substr(0, close)));
    return line;
  }
  const std::size_t eq = r.find('=');
  if (eq == std::string_view::npos) return line;
  const std::string_view key = RawKey(r);
  if (key.empty()) return line;
  line.kind = Line::kEntry;
  line.name = FromGbk(key);
  line.value = Unquote(FromGbk(r.substr(eq + 1)));
  return line;
}

// "a\r\nb" gives the line "a" ending in "\r\n" and the line "b" with an empty end. Since raw plus
// lineEnd covers every input byte, Bytes() on an unchanged document returns the input exactly.
IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  std::size_t pos = 0;
  // A final line feed ends the loop, so it adds no empty line after it.
  while (pos < bytes.size()) {
    const std::size_t lf = bytes.find('\n', pos);
    std::string_view raw = bytes.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    std::string_view lineEnd;
    if (lf != std::string_view::npos) {
      lineEnd = "\n";
      if (!raw.empty() && raw.back() == '\r') {
        raw.remove_suffix(1);
        lineEnd = "\r\n";
      }
      pos = lf + 1;
    } else {
      pos = bytes.size();
    }
    doc.lines_.push_back(ParseLine(std::string(raw), std::string(lineEnd)));
  }
  doc.Reindex();
  return doc;
}

std::string IniDocument::Bytes() const {
  std::size_t size = 0;
  for (const Line& l : lines_) size += l.raw.size() + l.lineEnd.size();
  std::string out;
  out.reserve(size);
  for (const Line& l : lines_) {
    out += l.raw;
    out += l.lineEnd;
  }
  return out;
}

void IniDocument::Reindex() {
  sections_.clear();
  sectionIndex_.clear();
  SectionInfo* current = nullptr;  // the section the lines belong to, if it is a first occurrence
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (l.kind == Line::kSection) {
      // Done before emplace_back below, which may move the elements of sections_ and leave current
      // dangling.
      if (current) current->end = i;
      current = nullptr;
      if (sectionIndex_.emplace(Folded(l.name), sections_.size()).second) {
        sections_.emplace_back();
        current = &sections_.back();
        current->header = i;
      }
    } else if (l.kind == Line::kEntry && current) {
      if (current->keys.emplace(Folded(l.name), i).second) current->keyLines.push_back(i);
    }
  }
  if (current) current->end = lines_.size();
}

// The pointer leads into sections_ and is valid only until the next Reindex.
const IniDocument::SectionInfo* IniDocument::FindSection(std::string_view section) const {
  const auto it = sectionIndex_.find(Folded(section));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const {
  const SectionInfo* info = FindSection(section);
  if (!info) return std::nullopt;
  const auto it = info->keys.find(Folded(key));
  if (it == info->keys.end()) return std::nullopt;
  return lines_[it->second].value;
}

// Has three cases: a new section at the end of the file, an existing key replaced in place, and a
// new key inside an existing section.
void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  CheckNames(section, key, value);
  const std::string gbkValue = ToGbk(value);
  const SectionInfo* info = FindSection(section);
  if (!info) {
    // Without this a last line lacking a line end would run together with the new header.
    if (!lines_.empty() && lines_.back().lineEnd.empty()) lines_.back().lineEnd = "\r\n";
    std::string header(1, '[');
    header.append(section).push_back(']');
    lines_.push_back(ParseLine(ToGbk(header), "\r\n"));
    lines_.push_back(ParseLine(ToGbk(key) + "=" + gbkValue, "\r\n"));
    Reindex();
    return;
  }
  if (const auto it = info->keys.find(Folded(key)); it != info->keys.end()) {
    // The key keeps its spelling and its bytes in the file.
    Line& l = lines_[it->second];
    // The spelling and leading blanks stay, but blanks before "=" go: "Name = 1" set to 2 becomes
    // "Name=2".
    const std::string raw(RawKey(l.raw));
    l = ParseLine(raw + "=" + gbkValue, "\r\n");
    return;  // the line stays an entry of the same name: the index holds
  }
  // A new key goes after the last entry of the section, or right after its header.
  std::size_t insertAt = info->header + 1;
  // Scans back over trailing blank lines and comments, so they stay below the new key. With the
  // header at 0, entries at 1 and 2, an empty line at 3 and end 4, insertAt becomes 3.
  for (std::size_t i = info->end; i > info->header + 1; --i) {
    if (lines_[i - 1].kind == Line::kEntry) {
      insertAt = i;
      break;
    }
  }
  Line& before = lines_[insertAt - 1];
  // The line before may be the last of the file and have no line end, which would join it to the
  // new entry.
  if (before.lineEnd.empty()) before.lineEnd = "\r\n";
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                ParseLine(ToGbk(key) + "=" + gbkValue, "\r\n"));
  Reindex();
}

// Drops every entry of that name in the section's first occurrence; if only the first went,
// Reindex would bring a later duplicate to light. Returns false, with nothing changed, when the
// section or key is not found.
bool IniDocument::Remove(std::string_view section, std::string_view key) {
  const SectionInfo* info = FindSection(section);
  if (!info || info->keys.count(Folded(key)) == 0) return false;
  const std::size_t begin = info->header + 1, end = info->end;
  std::size_t out = begin;
  for (std::size_t i = begin; i < end; ++i) {
    const bool drop = lines_[i].kind == Line::kEntry && SameName(lines_[i].name, key);
    if (!drop) {
      // Kept lines slide down over dropped ones in their order; the test avoids moving a line onto
      // itself.
      if (out != i) lines_[out] = std::move(lines_[i]);
      ++out;
    }
  }
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(out),
               lines_.begin() + static_cast<std::ptrdiff_t>(end));
  Reindex();
  return true;
}

bool IniDocument::HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

std::vector<std::string> IniDocument::Sections() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  // Takes the names from the header lines, so they come in file order with the spelling of the
  // first occurrence.
  for (const SectionInfo& s : sections_) names.push_back(lines_[s.header].name);
  return names;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
  std::vector<std::string> names;
  if (const SectionInfo* info = FindSection(section)) {
    names.reserve(info->keyLines.size());
    // keyLines holds each key once in file order. An unknown section gives an empty list.
    for (std::size_t i : info->keyLines) names.push_back(lines_[i].name);
  }
  return names;
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  // A file that is missing or cannot be read leaves the document empty and existed_ untouched,
  // without an error.
  if (auto bytes = ReadFileBytes(path_)) {
    existed_ = true;
    doc_ = IniDocument::Parse(*bytes);
  }
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  auto v = doc_.Value(section, key);
  // An entry that exists with an empty value gives the empty text, not the default.
  return v ? std::move(*v) : std::string(defaultValue);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const {
  const auto v = doc_.Value(section, key);
  std::int32_t n;
  // n is read only after TryStrToInt succeeded; a missing key or text it refuses gives the
  // default.
  return v && TryStrToInt(*v, n) ? n : defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  const auto v = doc_.Value(section, key);
  std::int32_t n;
  // Any number other than 0 counts as true, so "-1" is true.
  return v && TryStrToInt(*v, n) ? n != 0 : defaultValue;
}

bool IniFile::SectionExists(std::string_view section) const { return doc_.HasSection(section); }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return doc_.Value(section, key).has_value();
}

std::vector<std::string> IniFile::ReadSections() const { return doc_.Sections(); }

std::vector<std::string> IniFile::ReadSection(std::string_view section) const { return doc_.Keys(section); }

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // Inside an update block the change stays in memory and the file is written once, by the last
  // EndUpdate.
  if (updateDepth_ > 0) {
    doc_.Set(section, key, value);
    dirty_ = true;
    return;
  }
  // Kept so that a failed write can be undone in memory too; otherwise later reads would show a
  // value the file does not hold.
  IniDocument before = doc_;
  doc_.Set(section, key, value);
  try {
    Flush();
  } catch (...) {
    doc_ = std::move(before);
    throw;
  }
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  // A double holds every 32-bit integer exactly, so the conversion loses nothing.
  WriteString(section, key, FormatGeneral(static_cast<double>(value)));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  IniDocument before = doc_;
  // When nothing was removed the file is not rewritten and dirty_ stays as it was.
  if (!doc_.Remove(section, key)) return;
  if (updateDepth_ > 0) {
    dirty_ = true;
    return;
  }
  try {
    Flush();
  } catch (...) {
    doc_ = std::move(before);
    throw;
  }
}

void IniFile::BeginUpdate() { ++updateDepth_; }

void IniFile::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, so the depth cannot drop below zero.
  if (updateDepth_ == 0) return;
  // Blocks nest: only the outermost end writes, and only if something changed.
  if (--updateDepth_ == 0 && dirty_) Flush();
}

void IniFile::Flush() {
  WriteFileAtomic(path_, doc_.Bytes());
  // Reached only when the write succeeded; if WriteFileAtomic throws, dirty_ keeps its value.
  dirty_ = false;
}

}  // namespace morvex
