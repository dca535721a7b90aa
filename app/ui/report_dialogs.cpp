// The main window's report list.
#include "app/ui/report_dialogs.h"

#include "app/ui/frm_print_all.h"
#include "reports/print_all/disc_locator.h"
#include "reports/print_all/print_all.h"

namespace morvex {

void ReportDialogs::ShowReportList(IChildD& child, TMXDataBase& database, int generatedCount) {
  LinuxDiscLocator disc;
  TPrintReport report(&child, &database, generatedCount, ui_, &disc);
  TfrmPrintAll dialog(report, &mainWindow_);
  dialog.exec();
}

}  // namespace morvex
