// The modal preview window of a prepared report: the page view with zoom and page
// navigation (PreviewPane), print and PDF export.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QDialog>

#include "reports/engine/output.h"
#include "reports/engine/report.h"

namespace rpt {

class PreviewPane;
class PreviewWindow;

// What the preview needs of a person: running the modal window and choosing the file
// of a PDF export. The program installs its Qt form (app/ui, whose file question goes
// through the program's guarded save dialog); tests drive the window.
class IPreviewUi {
 public:
  virtual ~IPreviewUi() = default;
  // Runs the window modally until it closes.
  virtual void runModal(PreviewWindow& window) = 0;
  // Asks for the PDF file to write; nothing when the person cancels.
  virtual std::optional<std::string> askPdfFileName(const std::string& suggested) = 0;
};

void InstallPreviewUi(IPreviewUi* ui);
IPreviewUi& CurrentPreviewUi();

// The Qt form of the print dialog (QPrintDialog).
class QtPrintUi : public IPrintUi {
 public:
  bool execPrintDialog(QPrinter& printer) override;
};

class PreviewWindow : public QDialog {
 public:
  // Shows the prepared pages of `report`, which must outlive the window.
  explicit PreviewWindow(const Report& report, QWidget* parent = nullptr);
  ~PreviewWindow() override;

  int pageCount() const;
  int currentPage() const;  // from 0
  void first();
  void previous();
  void next();
  void last();
  void goTo(int page);
  // Zoom factor: 1 is real size on the screen.
  double zoom() const;
  void setZoom(double zoom);
  void zoomIn();
  void zoomOut();
  // Prints the pages, asking for the printer when the report's print dialog is on.
  // Errors are shown in a message box. True when printed.
  bool print();
  // Asks for a file and writes the pages to it as PDF. True when written.
  bool exportPdf();
  // The text of the page indicator ("2 / 5").
  QString pageText() const;
  // The current page as the view paints it.
  QImage renderCurrentPage() const;

 private:
  const Report& report_;
  PreviewPane* pane_ = nullptr;
};

// Runs the modal preview of `report` (prepared when it is not) through the
// installed IPreviewUi.
void ShowPreview(Report& report);

}  // namespace rpt
