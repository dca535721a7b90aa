// Ini files with the Windows profile semantics the program relies on.
//
// Files are GBK on disk and UTF-8 in memory. Section and key names compare
// ASCII-case-insensitively; the first occurrence of a section or key wins. The
// requested key is not trimmed: a key in the file is the text before its first
// "=" without trailing blanks, so " IsDealDJZC" and "IsDealDJZC" are different
// keys. A value loses its outer blanks, then one pair of matching outer quotes.
// Lines starting with ";" are comments; a line without "=" is skipped. Lines end
// with LF; a CR before it is dropped. The reader takes any bytes of any length.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvex {

// One ini file held in memory as its lines, so that a change rewrites only the
// lines it touches and keeps every other line byte for byte.
class IniDocument {
 public:
  IniDocument() = default;
  // Parses the raw (GBK) bytes of a file.
  static IniDocument Parse(std::string_view bytes);
  // The raw bytes of the file: untouched lines as they were read, changed and
  // added lines ending with CR LF.
  std::string Bytes() const;

  // The value of `key` in `section` (UTF-8), nothing when either is missing.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // Sets `key` in `section`, adding the section at the end and the key at the
  // end of its section when missing. Throws morvex::Error when a name or the
  // value holds a line break, or when a name is empty.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every line of `key` in `section`; true when there was one.
  bool Remove(std::string_view section, std::string_view key);

  // True when a section of that name exists.
  bool HasSection(std::string_view section) const;
  // Section names in file order, each once (first spelling).
  std::vector<std::string> Sections() const;
  // Key names of `section` in file order, each once (first spelling).
  std::vector<std::string> Keys(std::string_view section) const;

 private:
  struct Line {
    std::string raw;         // bytes without the line end
    std::string lineEnd;     // "\n", "\r\n" or "" for a last line without one
    enum Kind { kOther, kSection, kEntry } kind = kOther;
    std::string name;        // section or key name, UTF-8
    std::string value;       // entry value, UTF-8, unquoted
  };
  // The first section of a name and the first line of each of its keys, so that
  // a look-up costs a hash even in a hostile file of many lines.
  struct SectionInfo {
    std::size_t header = 0;                // index of the header line
    std::size_t end = 0;                   // index of the next header line (or the end)
    std::vector<std::size_t> keyLines;     // the first line of each key, in file order
    std::unordered_map<std::string, std::size_t> keys;  // folded key name -> line
  };
  static Line ParseLine(std::string raw, std::string lineEnd);
  // Rebuilds sections_ and sectionIndex_ from lines_.
  void Reindex();
  // The first section named `section`, or nullptr.
  const SectionInfo* FindSection(std::string_view section) const;

  std::vector<Line> lines_;
  std::vector<SectionInfo> sections_;  // first occurrences, in file order
  std::unordered_map<std::string, std::size_t> sectionIndex_;  // folded name -> sections_
};

// An ini file on disk. The file is opened, read whole and closed when the object
// is made; reads come from that copy. Every write rewrites the file at once
// through WriteFileAtomic, unless writes are batched with BeginUpdate/EndUpdate.
// A missing or unreadable file reads as empty; the first write creates it (its
// folder must exist).
class IniFile {
 public:
  explicit IniFile(std::string path);

  const std::string& Path() const { return path_; }
  // True when the file could be read when the object was made; false when it was missing
  // (or unreadable) and every read gives its default. Later writes do not change it.
  bool Existed() const { return existed_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  // An integer value; a value that is not a decimal 32-bit integer gives the default.
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t defaultValue) const;
  // A flag stored as an integer: 0 is false, any other integer true; a value that
  // is not an integer (such as "True") gives the default.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;

  // Writes a value. Throws morvex::Error when the text holds a line break or the
  // file cannot be written; the file on disk is then unchanged.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  // Writes "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void DeleteKey(std::string_view section, std::string_view key);

  // Holds the following writes in memory until the matching EndUpdate, which
  // rewrites the file once. Calls nest.
  void BeginUpdate();
  void EndUpdate();

 private:
  void Flush();

  std::string path_;
  bool existed_ = false;
  IniDocument doc_;
  int updateDepth_ = 0;
  bool dirty_ = false;
};

}  // namespace morvex
