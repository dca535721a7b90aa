// The report runs of the report folders by a listed name.
#include "reports/print_all/report_runs.h"

#include "data/ut_Global.h"
#include "platform/ini/ini_file.h"
#include "reports/runtime/ut_reportfactory.h"

namespace morvex {
namespace {

// Looks up the key in a report's "rpm" side file and hands it with the "fr3" template to
// RunReport; the two public functions supply the folder.
void RunFolderReport(const std::string& folder, IChildD* child, TMXDataBase* data,
                     const std::string& name, int mode, int index) {
  const std::string key =
      IniFile(ReportFileOf(folder, name, "rpm")).ReadString("DataSet", "Token", "");
  // Returns without an error, so a caller that needs to know must check for output itself, as the
  // PDF export does.
  if (key.empty()) return;
  RunReport(child, data, mode, index, ReportFileOf(folder, name, "fr3"), key);
}

}  // namespace

void RunTenderReport(IChildD* child, TMXDataBase* data, const std::string& name, int mode,
                     int index) {
  RunFolderReport(g_AppPath + "招标报表/", child, data, name, mode, index);
}

void RunBidReport(IChildD* child, TMXDataBase* data, const std::string& name, int mode, int index) {
  // Set before the key is read, so also when nothing runs.
  g_PdfPrinting = true;
  RunFolderReport(g_AppPath + "投标报表/", child, data, name, mode, index);
}

}  // namespace morvex
