// Output of reports: PDF files and printers, from the pages a preparation keeps or from
// pages laid out while they are painted (StreamedPages).
#pragma once

#include <string>

#include "reports/engine/page_source.h"

class QIODevice;
class QPagedPaintDevice;
class QPrinter;

namespace rpt {

// The program's name, written as creator and author of every PDF.
inline constexpr const char* kPdfCreator = "morvex";

// Paints every page on an open paged device (a QPdfWriter or a QPrinter), giving
// each page its own paper size, without margins. Painting begins with the first page:
// when the pages fail before it (or there are none) the device is left untouched.
void PaintPages(QPagedPaintDevice& device, const PageSource& pages);

// Writes the pages as PDF bytes to an open device (see ExportPdf).
void WritePdf(const PageSource& pages, QIODevice& out);

// Writes the pages as a PDF file: fonts embedded, no outline, no
// encryption, the report's title as Title and the program's name as Creator and
// Author. No dialog and no progress. The file appears only when it is complete (a
// temporary file in the same folder is renamed over it); on failure an existing file
// is unchanged. Throws ReportError naming the file.
void ExportPdf(const PageSource& pages, const std::string& path);

// What printing asks of a person: the print dialog. Installed by the program (a Qt
// dialog) or by tests (scripted).
class IPrintUi {
 public:
  virtual ~IPrintUi() = default;
  // Shows the print dialog for `printer`, which it may change (printer name, copies,
  // output file). Returns false when the person cancels.
  virtual bool execPrintDialog(QPrinter& printer) = 0;
};

// Installs the print-dialog interface (none: uninstall). The caller keeps ownership.
void InstallPrintUi(IPrintUi* ui);
// The installed interface. Throws std::logic_error when none is installed.
IPrintUi& CurrentPrintUi();

// Where print jobs for the virtual PDF printer go: its printer name and a writer
// that publishes one complete job. Installed by the report runtime.
class IVirtualPrinter {
 public:
  virtual ~IVirtualPrinter() = default;
  virtual std::string printerName() const = 0;
  // Writes the pages as one print job; returns when the job is published.
  virtual void printJob(const PageSource& pages) = 0;
};
void InstallVirtualPrinter(IVirtualPrinter* printer);
IVirtualPrinter* CurrentVirtualPrinter();

struct PrintOptions {
  std::string printerName;  // empty: the default printer
  bool showDialog = false;
  int copies = 1;
};

// Prints the pages. With `showDialog` the installed IPrintUi is asked first
// (false when cancelled: nothing printed). The printer is the one the dialog chose,
// else `printerName`, else the system's default; the virtual printer's name sends
// the job to it. `printer`, when given, is used as it is (tests give a PDF-format
// printer). With no printer installed the message "没有安装打印机！" is shown, nothing is
// printed and the result is false. No progress window. Throws ReportError when the
// named printer does not exist.
bool Print(const PageSource& pages, const PrintOptions& options, QPrinter* printer = nullptr);

}  // namespace rpt
