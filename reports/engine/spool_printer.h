// The virtual PDF printer on the program's side: a print job becomes a PDF file
// published into the spool folder of the PDF library's printer.
#pragma once

#include <string>

#include "reports/engine/output.h"

namespace rpt {

class SpoolPrinter : public IVirtualPrinter {
 public:
  // `spoolFolder` is the printer's folder (shared/print_spool.h: SpoolFolder).
  explicit SpoolPrinter(std::string spoolFolder) : folder_(std::move(spoolFolder)) {}

  // "Pelorin PDF Printer", the name the library's PDFPrintName gives.
  std::string printerName() const override;
  // Renders the pages with QPdfWriter (fonts embedded) into a part file of the spool
  // and publishes it as "job-<pid>-<seq>.pdf" before returning. On failure no part
  // file is left and ReportError is thrown.
  void printJob(const PageSource& pages) override;

  const std::string& folder() const { return folder_; }
  // The path of the last published job.
  const std::string& lastJob() const { return lastJob_; }

 private:
  std::string folder_;
  std::string lastJob_;
};

}  // namespace rpt
