// The report runs of the report folders by a listed name.
#include "reports/print_all/report_runs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "data/ut_Global.h"
#include "platform/ini/ini_file.h"
#include "reports/runtime/ut_reportfactory.h"

namespace morvex {
namespace {

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

void RunFolderReport(const std::string& folder, IChildD* child, TMXDataBase* data,
                     const std::string& name, int mode, int index) {
  const std::string key =
      IniFile(ReportFileOf(folder, name, "rpm")).ReadString("DataSet", "Token", "");
  if (key.empty()) return;
  RunReport(child, data, mode, index, ReportFileOf(folder, name, "fr3"), key);
}

}  // namespace

std::string ReportFileOf(const std::string& folder, const std::string& name,
                         const std::string& extension) {
  const std::string exact = folder + name + "." + extension;
  std::error_code error;
  if (std::filesystem::exists(exact, error)) return exact;
  std::vector<std::string> matches;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() == name.size() + 1 + extension.size() && entry.starts_with(name) &&
        entry[name.size()] == '.' &&
        EqualsAsciiNoCase(std::string_view(entry).substr(name.size() + 1), extension))
      matches.push_back(entry);
  }
  if (matches.empty()) return exact;
  return folder + *std::min_element(matches.begin(), matches.end());
}

void RunTenderReport(IChildD* child, TMXDataBase* data, const std::string& name, int mode,
                     int index) {
  RunFolderReport(g_AppPath + "招标报表/", child, data, name, mode, index);
}

void RunBidReport(IChildD* child, TMXDataBase* data, const std::string& name, int mode, int index) {
  g_PdfPrinting = true;
  RunFolderReport(g_AppPath + "投标报表/", child, data, name, mode, index);
}

}  // namespace morvex
