// The choice of file types of a file dialog, read from the Windows filter form that
// the program's callers give ("水利文件（*.SL）|*.SL"), apart from any toolkit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvex {

// One choice of a file dialog's list of types.
struct FileFilterEntry {
  std::string description;            // the text of the choice as the filter gives it
  std::vector<std::string> patterns;  // its wildcards in order ("*.xlsx", "*.xls")

  bool operator==(const FileFilterEntry&) const = default;
};

// The choices of `filter`: "description|pattern" pairs joined by '|', each pattern one
// or more wildcards joined by ';'. Blanks around a wildcard are dropped, and so are
// empty wildcards. A last description without its pattern stands for itself as the
// pattern ("*.SL" alone is the choice "*.SL" of the files "*.SL"). An empty filter
// gives no choices.
std::vector<FileFilterEntry> ParseFileFilter(std::string_view filter);

// A default suffix without the leading "*." or "." a caller may have written
// ("*.SL", ".SL" and "SL" all give "SL").
std::string BareSuffix(std::string_view suffix);

}  // namespace morvex
