// The screenshot entry of the report list dialog, over the program folder's templates.
#include "tools/screenshots/print_all_windows.h"

#include <memory>
#include <utility>

#include <QTabWidget>

#include "app/ui/frm_print_all.h"
#include "app/ui/qt_ui.h"
#include "data/ut_Global.h"
#include "reports/print_all/print_all.h"

namespace morvex::screenshots {

void MakePrintAllWindows(const ShotContext& context, ShotSet& shots) {
  QtUi& ui = shots.Keep(std::make_unique<QtUi>());
  g_SetInfo->MakSide = context.tenderSide ? 1 : 0;

  // On the bid side the project's bid file is generated and the shipped "Config.ini" sets
  // "IsOutPDF", so "导出PDF" shows.
  std::unique_ptr<TPrjAttri> attributes = std::move(g_PrjAttri);
  const bool isOutPdf = g_IsOutPDF;
  g_PrjAttri = std::make_unique<TPrjAttri>();
  g_PrjAttri->StatusText = context.tenderSide ? "[招标文件]工程A" : "{0A1B2C3D-0000-4000-8000-000000000001}";
  g_IsOutPDF = true;
  auto& report = shots.Keep(std::make_unique<TPrintReport>(nullptr, nullptr, 0, ui));
  g_IsOutPDF = isOutPdf;
  g_PrjAttri = std::move(attributes);

  auto& dialog = shots.Add("dialog-print-all", std::make_unique<TfrmPrintAll>(report));
  dialog.FormShow();
  if (!context.tenderSide) return;
  // The tender side shows both pages; the dialog opens on "投标报表".
  auto* pages = dialog.findChild<QTabWidget*>(QStringLiteral("cxpgcntrl1"));
  shots.AddPicture("dialog-print-all-tender-page", dialog, [pages] { pages->setCurrentIndex(0); });
}

}  // namespace morvex::screenshots
