// Print jobs for the virtual PDF printer, written into its spool folder.
#include "reports/engine/spool_printer.h"

#include <unistd.h>

#include <QFile>

#include "platform/error.h"
#include "reports/engine/errors.h"
#include "shared/pelorin_pdf_operate.h"
#include "shared/print_spool.h"

namespace rpt {

// Turns a print job into a published PDF in three steps: it creates a part file in the spool
// folder, renders the pages into it and publishes it only once it is closed, with spool errors
// rethrown as ReportError.
std::string SpoolPrinter::printerName() const { return PELORIN_PDF_PRINTER_NAME; }

void SpoolPrinter::printJob(const PageSource& pages) {
  std::string part;
  try {
    part = morvex::spool::CreateJobPart(folder_);
  } catch (const morvex::Error& e) {
    throw ReportError(msg::WriteFailed(folder_, e.what()));
  }
  {
    QFile file(QString::fromStdString(part));
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    try {
      if (!ok) throw ReportError(msg::WriteFailed(part, file.errorString().toStdString()));
      WritePdf(pages, file);
      if (!file.flush()) throw ReportError(msg::WriteFailed(part, file.errorString().toStdString()));
    } catch (...) {
      // Reached on a failed open, render or flush: the unfinished part file is deleted and the
      // same exception goes on.
      file.close();
      ::unlink(part.c_str());
      throw;
    }
  }
  try {
    lastJob_ = morvex::spool::PublishJob(part);
  } catch (const morvex::Error& e) {
    throw ReportError(msg::WriteFailed(part, e.what()));
  }
}

}  // namespace rpt
