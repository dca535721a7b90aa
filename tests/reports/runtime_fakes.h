// Test helper for the report runtime: a report host, a print dialog and a preview that
// record what they were asked, for tests that run reports without a person.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QPrinter>
#include <QWidget>

#include "reports/designer/design_request.h"
#include "reports/engine/output.h"
#include "reports/engine/report.h"
#include "reports/preview/preview_window.h"
#include "reports/runtime/report_host.h"

namespace morvex::test {

// Records designer calls and quit requests.
class RecordingHost : public IReportHost {
 public:
  // What one designer call was given (the report dies with its run).
  struct Design {
    std::string templateFile, loadError, prepareError;
    bool fileExisted = false;
    bool prepared = false;
    int pages = 0;
    std::string fileName;           // the report's
    rpt::TemplateModel loaded, model;  // its loadedTemplate() and model()
    // The bound data sets in order, with their field names.
    std::vector<std::pair<std::string, std::vector<std::string>>> dataSets;
  };
  int designs = 0;
  int designedPages = 0;
  int quits = 0;
  std::vector<Design> requests;
  // Runs inside each call, while the request lives.
  std::function<void(rpt::DesignRequest&)> onDesign;

  void OpenDesigner(rpt::DesignRequest& r) override {
    ++designs;
    designedPages = static_cast<int>(r.report.prepared().pages.size());
    Design d;
    d.templateFile = r.templateFile;
    d.loadError = r.loadError;
    d.prepareError = r.prepareError;
    d.fileExisted = r.fileExisted;
    d.prepared = r.report.isPrepared();
    d.pages = designedPages;
    d.fileName = r.report.fileName();
    d.loaded = r.report.loadedTemplate();
    d.model = r.report.model();
    for (const auto& [name, set] : r.report.dataSets()) {
      std::vector<std::string> fields;
      for (const rpt::FieldDef& f : set->fields()) fields.push_back(f.name);
      d.dataSets.emplace_back(name, std::move(fields));
    }
    requests.push_back(std::move(d));
    if (onDesign) onDesign(r);
  }
  void RequestQuit() override { ++quits; }
};

// A print dialog that prints to a PDF file.
class FilePrintUi : public rpt::IPrintUi {
 public:
  std::string file;
  int asked = 0;
  bool cancel = false;  // the person cancels the dialog
  bool execPrintDialog(QPrinter& printer) override {
    ++asked;
    if (cancel) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    return true;
  }
};

// A preview that records how often it ran, the page count it showed and the parent of its
// window (the last run's).
class RecordingPreview : public rpt::IPreviewUi {
 public:
  int runs = 0;
  int pages = 0;
  QWidget* parent = nullptr;
  void runModal(rpt::PreviewWindow& w) override {
    ++runs;
    pages = w.pageCount();
    parent = w.parentWidget();
  }
  std::optional<std::string> askPdfFileName(const std::string&) override { return std::nullopt; }
};

}  // namespace morvex::test
