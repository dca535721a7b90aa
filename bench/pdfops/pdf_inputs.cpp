// Generates the benchmark inputs of the PDF library.
#include "pdf_inputs.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "platform/text/number_format.h"

namespace morvex::pdfops::bench {
namespace {

// Builds the document in memory and writes it in one go at the end. The label lands unescaped
// inside a PDF string, so it must not hold backslashes or unbalanced parentheses.
void WriteTextPages(const std::string& path, const std::string& label, int pages) {
  QPDF pdf;
  pdf.emptyPDF();
  // Made indirect so that each page refers to this one object instead of carrying its own copy.
  QPDFObjectHandle resources = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>"));
  QPDFPageDocumentHelper helper(pdf);
  for (int p = 1; p <= pages; ++p) {
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>");
    page.replaceKey("/Resources", resources);
    std::string content;
    // Baselines run from 780 down in steps of 18, so the last line is at 780 - 39 * 18 = 78, still
    // on the page.
    for (int line = 0; line < 40; ++line)
      content += "BT /F1 11 Tf 60 " + FormatGeneral(780.0 - line * 18) + " Td (" + label +
                 " page " + FormatGeneral(double(p)) + " line " + FormatGeneral(double(line)) +
                 ": the quick brown fox jumps over the lazy dog) Tj ET\n";
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    // False appends the page after the existing ones, which keeps the pages in number order.
    helper.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
  }
  QPDFWriter writer(pdf, path.c_str());
  writer.write();
}

}  // namespace

std::vector<std::string> WriteSmallPdfs(const std::string& folder, int count, int pages) {
  std::vector<std::string> paths;
  for (int i = 1; i <= count; ++i) {
    // The folder needs a trailing separator. Files are numbered from 1, and the returned paths
    // keep that order.
    std::string path = folder + "f" + FormatGeneral(double(i)) + ".pdf";
    WriteTextPages(path, "file " + FormatGeneral(double(i)), pages);
    paths.push_back(path);
  }
  return paths;
}

void WriteLargePdf(const std::string& path, int pages) { WriteTextPages(path, "large", pages); }

}  // namespace morvex::pdfops::bench
