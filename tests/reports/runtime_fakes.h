// Test helper for the report runtime: a report host, a print dialog and a preview that
// record what they were asked, for tests that run reports without a person.
#pragma once

#include <optional>
#include <string>

#include <QPrinter>

#include "reports/engine/output.h"
#include "reports/preview/preview_window.h"
#include "reports/runtime/report_host.h"

namespace morvex::test {

// Records designer calls and quit requests.
class RecordingHost : public IReportHost {
 public:
  int designs = 0;
  int designedPages = 0;
  int quits = 0;
  void OpenDesigner(rpt::Report& r) override {
    ++designs;
    designedPages = static_cast<int>(r.prepared().pages.size());
  }
  void RequestQuit() override { ++quits; }
};

// A print dialog that prints to a PDF file.
class FilePrintUi : public rpt::IPrintUi {
 public:
  std::string file;
  int asked = 0;
  bool execPrintDialog(QPrinter& printer) override {
    ++asked;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    return true;
  }
};

// A preview that records how often it ran and the page count it showed.
class RecordingPreview : public rpt::IPreviewUi {
 public:
  int runs = 0;
  int pages = 0;
  void runModal(rpt::PreviewWindow& w) override {
    ++runs;
    pages = w.pageCount();
  }
  std::optional<std::string> askPdfFileName(const std::string&) override { return std::nullopt; }
};

}  // namespace morvex::test
