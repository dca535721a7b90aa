// The Windows filter form of the file dialogs.
#include "platform/ui/file_filter.h"

namespace morvex {
namespace {

// Breaks a dialog filter into its choices by splitting at '|', taking the parts two by two, and
// splitting each pattern part again at ';'. The pieces are views into the caller's text until they
// are copied into the entries.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Empty parts are kept, since dropping one would shift every later description and pattern out
  // of step.
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

std::vector<FileFilterEntry> ParseFileFilter(std::string_view filter) {
  std::vector<FileFilterEntry> entries;
  if (filter.empty()) return entries;
  const std::vector<std::string_view> parts = Split(filter, '|');
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    FileFilterEntry entry{std::string(parts[i]), {}};
    const std::string_view patterns = i + 1 < parts.size() ? parts[i + 1] : parts[i];
    for (std::string_view pattern : Split(patterns, ';')) {
      pattern = Trimmed(pattern);
      if (!pattern.empty()) entry.patterns.emplace_back(pattern);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string BareSuffix(std::string_view suffix) {
  // The star must go first: only then does the point of "*.SL" stand at the front for the next
  // test.
  if (suffix.substr(0, 1) == "*") suffix.remove_prefix(1);
  if (suffix.substr(0, 1) == ".") suffix.remove_prefix(1);
  return std::string(suffix);
}

}  // namespace morvex
