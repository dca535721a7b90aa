// The modal preview window.
#include "reports/preview/preview_window.h"

#include <stdexcept>

#include <QApplication>
#include <QPrintDialog>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/ui/iui.h"
#include "reports/engine/errors.h"
#include "reports/engine/output.h"
#include "reports/preview/preview_pane.h"

namespace rpt {
namespace {
// Puts a PreviewPane into a dialog that can also print the pages or write them to a PDF.
// ShowPreview prepares the report, builds the window and gives it to the installed interface,
// which runs it and later supplies the PDF file name, so InstallPreviewUi has to be called first.
// Navigation and zoom go straight to the pane; printing and export read the report's prepared
// pages and turn a standard exception into a message and a false result.
IPreviewUi* g_previewUi = nullptr;
}  // namespace

// The pointer is kept, not owned, so the interface must live as long as it is installed. Passing
// null removes it, after which CurrentPreviewUi throws.
void InstallPreviewUi(IPreviewUi* ui) { g_previewUi = ui; }
IPreviewUi& CurrentPreviewUi() {
  if (g_previewUi == nullptr) throw std::logic_error("no preview interface is installed");
  return *g_previewUi;
}

bool QtPrintUi::execPrintDialog(QPrinter& printer) {
  QPrintDialog dialog(&printer);
  // The dialog works on the caller's printer, so the accepted choices are in it on return.
  return dialog.exec() == QDialog::Accepted;
}

PreviewWindow::PreviewWindow(const Report& report, QWidget* parent) : QDialog(parent), report_(report) {
  setWindowTitle(QString::fromUtf8("报表预览") +
                 (report.prepared().title.empty() ? QString() : " - " + QString::fromStdString(report.prepared().title)));
  auto* layout = new QVBoxLayout(this);
  pane_ = new PreviewPane(this);
  pane_->setReport(&report);
  // The window's items around the pane's: print and export first, close last.
  QToolBar* bar = pane_->toolBar();
  // Taken before the window adds anything, as the mark to insert in front of. The bar then reads:
  // print, PDF, separator, the pane's items, separator, close.
  QAction* firstOfPane = bar->actions().value(0);
  auto* print = new QAction(QString::fromUtf8("打印"), bar);
  connect(print, &QAction::triggered, this, [this] { this->print(); });
  auto* pdf = new QAction(QString::fromUtf8("导出PDF"), bar);
  connect(pdf, &QAction::triggered, this, [this] { exportPdf(); });
  bar->insertActions(firstOfPane, {print, pdf});
  bar->insertSeparator(firstOfPane);
  bar->addSeparator();
  bar->addAction(QString::fromUtf8("关闭"), this, [this] { accept(); });
  layout->addWidget(pane_);
  resize(900, 700);
}

PreviewWindow::~PreviewWindow() = default;

int PreviewWindow::pageCount() const { return pane_->pageCount(); }
int PreviewWindow::currentPage() const { return pane_->currentPage(); }
void PreviewWindow::goTo(int page) { pane_->goTo(page); }
void PreviewWindow::first() { pane_->first(); }
void PreviewWindow::previous() { pane_->previous(); }
void PreviewWindow::next() { pane_->next(); }
void PreviewWindow::last() { pane_->last(); }
double PreviewWindow::zoom() const { return pane_->zoom(); }
void PreviewWindow::setZoom(double zoom) { pane_->setZoom(zoom); }
void PreviewWindow::zoomIn() { pane_->zoomIn(); }
void PreviewWindow::zoomOut() { pane_->zoomOut(); }
QString PreviewWindow::pageText() const { return pane_->pageText(); }
QImage PreviewWindow::renderCurrentPage() const { return pane_->renderCurrentPage(); }

bool PreviewWindow::print() {
  try {
    PrintOptions o;
    o.showDialog = report_.printDialog();
    return Print(report_.prepared(), o);
  } catch (const std::exception& e) {
    morvex::CurrentUi().ShowMessage(morvex::MsgKind::kInfo, e.what(), "提示");
    return false;
  }
}

bool PreviewWindow::exportPdf() {
  std::string suggested = report_.fileName();
  std::size_t dot = suggested.rfind('.');
  // Cuts the extension only when no slash follows the last dot: "a/plan.x" becomes "a/plan", while
  // "v1.2/plan" stays whole, because its dot belongs to the folder.
  if (dot != std::string::npos && suggested.find('/', dot) == std::string::npos) suggested.resize(dot);
  std::optional<std::string> file = CurrentPreviewUi().askPdfFileName(suggested + ".pdf");
  // Cancelling is not an error, so no message is shown.
  if (!file) return false;
  try {
    ExportPdf(report_.prepared(), *file);
    return true;
  } catch (const std::exception& e) {
    morvex::CurrentUi().ShowMessage(morvex::MsgKind::kInfo, e.what(), "提示");
    return false;
  }
}

void ShowPreview(Report& report) {
  // Must precede the window, whose constructor reads the title and the pages from the prepared
  // report.
  report.prepare();
  // Parented to the active window, so that the modal preview shows above a window that
  // stays on top (the check result window) instead of under it.
  PreviewWindow window(report, QApplication::activeWindow());
  // The window lives on the stack and is destroyed after this call, so runModal may return only
  // once it has closed.
  CurrentPreviewUi().runModal(window);
}

}  // namespace rpt
