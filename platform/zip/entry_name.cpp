// Entry name normalisation for safe extraction.
#include "platform/zip/entry_name.h"

#include <algorithm>

namespace morvex {

namespace {

// Turns entry names into lists of relative path components, or refuses them. Both public functions
// first change backslashes to slashes, so the checks see one separator. NormaliseEntryName walks
// the name part by part and refuses the whole name at the first bad part; FlattenEntryName looks
// at the raw last part, then relies on that same walk before it gives back the final component.
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A component that no destination may take: one holding a control byte (NUL included)
// or one that starts like a drive prefix ("C:", "C:x").
bool IsRefusedComponent(std::string_view part) {
  for (unsigned char c : part)
    if (c < 0x20 || c == 0x7F) return true;
  return part.size() >= 2 && IsAsciiLetter(part[0]) && part[1] == ':';
}

std::string Slashed(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

}  // namespace

std::string EntryPath::Joined() const {
  std::string out;
  for (const std::string& c : components) {
    if (!out.empty()) out += '/';
    out += c;
  }
  return out;
}

std::optional<EntryPath> NormaliseEntryName(std::string_view name) {
  const std::string s = Slashed(name);
  if (!s.empty() && s.front() == '/') return std::nullopt;

  EntryPath path;
  std::string_view rest(s);
  std::string_view last;
  // For "a//b/." the parts are "a", "", "b" and "."; only "a" and "b" are kept, and the last part
  // "." makes the path a folder.
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    last = part;
    if (part == ".." || IsRefusedComponent(part)) return std::nullopt;
    if (!part.empty() && part != ".") path.components.emplace_back(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  if (path.components.empty()) return std::nullopt;
  path.isFolder = last.empty() || last == ".";
  return path;
}

std::optional<std::string> FlattenEntryName(std::string_view name) {
  const std::string s = Slashed(name);
  const std::size_t slash = s.rfind('/');
  const std::string last = slash == std::string::npos ? s : s.substr(slash + 1);
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  // The parts ahead of the last one are checked too, so "../a.txt" is refused although only
  // "a.txt" would be used.
  std::optional<EntryPath> path = NormaliseEntryName(name);
  if (!path || path->isFolder) return std::nullopt;
  return path->components.back();
}

}  // namespace morvex
