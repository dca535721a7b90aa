// The report names of a report folder.
#include "app/core/report_menu.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex {

int ReportNumber(std::string_view name) {
  const std::string gbk = ToGbk(name);
  std::int32_t number = -1;
  // The length test comes first because substr(4, 2) throws when the name has fewer than four
  // bytes.
  if (gbk.size() <= 4 || !TryStrToInt(std::string_view(gbk).substr(4, 2), number)) return -1;
  return number;
}

std::vector<std::string> ReportMenuNames(const std::string& folder) {
  std::vector<std::string> entries;
  std::error_code error;
  // A failure to open or advance ends the loop without throwing, and names gathered before it are
  // kept.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    const std::size_t dot = name.rfind('.');
    // The dot plus three characters makes exactly four, which the later cut of four characters
    // relies on.
    if (dot == std::string::npos || name.size() - dot != 4) continue;
    std::string extension = name.substr(dot);
    for (char& c : extension)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (extension == ".fr3") entries.push_back(std::move(name));
  }
  // Directory order is unspecified, so this sort fixes the order of names whose numbers are equal.
  std::sort(entries.begin(), entries.end());
  struct Named {
    std::string name;
    int number;
  };
  std::vector<Named> named;
  named.reserve(entries.size());
  for (std::string& entry : entries) {
    entry.resize(entry.size() - 4);
    const int number = ReportNumber(entry);
    named.push_back({std::move(entry), number});
  }
  // Names without a number carry -1 and come first: "C_zz" (-1), then "A_xx01" (1), then "表2-10"
  // (10).
  std::stable_sort(named.begin(), named.end(),
                   [](const Named& a, const Named& b) { return a.number < b.number; });
  std::vector<std::string> names;
  names.reserve(named.size());
  for (Named& n : named) names.push_back(std::move(n.name));
  return names;
}

}  // namespace morvex
