// Reading outside PDF files with qpdf, with warnings sent to the log.
#include "pdfops/document.h"

#include <cmath>

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "pdfops/file_source.h"
#include "pdfops/log.h"
#include "pdfops/messages.h"
#include "platform/error.h"

namespace morvex::pdfops {

PdfDocument::PdfDocument() : qpdf_(std::make_unique<QPDF>()) {
  // Stops qpdf from printing warnings to stderr; it still collects them for FlushWarnings.
  qpdf_->setSuppressWarnings(true);
}

PdfDocument::~PdfDocument() {
  // An exception leaving a destructor would end the process, so a failure to log is dropped.
  try {
    FlushWarnings();
  } catch (...) {
  }
}

void PdfDocument::CheckOpened(const std::exception& e) {
  // Only a password error is replaced by the clearer message. For any other exception this
  // returns, and the caller's `throw;` passes the original on.
  if (auto* exc = dynamic_cast<const QPDFExc*>(&e); exc && exc->getErrorCode() == qpdf_e_password)
    throw Error(msg::ProtectedFile(path_));
}

std::unique_ptr<PdfDocument> PdfDocument::Open(const std::string& path, bool closedSource) {
  std::unique_ptr<PdfDocument> doc(new PdfDocument());
  doc->path_ = path;
  try {
    auto source = std::make_shared<FileSource>(path, closedSource);
    source->KeepOpen(true);
    doc->qpdf_->processInputSource(source);
    source->KeepOpen(false);
  } catch (const std::exception& e) {
    // Logs the warnings before the error leaves, as CheckOpened may throw.
    doc->FlushWarnings();
    doc->CheckOpened(e);
    throw;
  }
  return doc;
}

std::unique_ptr<PdfDocument> PdfDocument::OpenMemory(const std::string& name, std::string bytes) {
  std::unique_ptr<PdfDocument> doc(new PdfDocument());
  doc->path_ = name;
  // qpdf reads from this buffer without copying it, so the bytes must be in the member before
  // parsing starts.
  doc->memory_ = std::move(bytes);
  try {
    doc->qpdf_->processMemoryFile(name.c_str(), doc->memory_.data(), doc->memory_.size());
  } catch (const std::exception& e) {
    doc->FlushWarnings();
    doc->CheckOpened(e);
    throw;
  }
  return doc;
}

std::unique_ptr<PdfDocument> PdfDocument::Empty() {
  std::unique_ptr<PdfDocument> doc(new PdfDocument());
  doc->qpdf_->emptyPDF();
  return doc;
}

std::vector<QPDFPageObjectHelper> PdfDocument::Pages() {
  return QPDFPageDocumentHelper(*qpdf_).getAllPages();
}

int PdfDocument::PageCount() { return static_cast<int>(qpdf_->getAllPages().size()); }

void PdfDocument::FlushWarnings() {
  // getWarnings also empties qpdf's list, so the later flush in the destructor does not log the
  // same warnings twice.
  for (const QPDFExc& w : qpdf_->getWarnings()) Log(std::string("PDF warning: ") + w.what());
}

PageBox MediaBoxOf(QPDFPageObjectHelper& page) {
  PageBox box;
  QPDFObjectHandle media = page.getMediaBox();
  if (media.isRectangle()) {
    QPDFObjectHandle::Rectangle r = media.getArrayAsRectangle();
    // The corners may come in either order: [612 792 0 0] gives 0 to 612 across and 0 to 792 up.
    box.llx = std::min(r.llx, r.urx);
    box.urx = std::max(r.llx, r.urx);
    box.lly = std::min(r.lly, r.ury);
    box.ury = std::max(r.lly, r.ury);
  }
  return box;
}

bool IsDrawable(const PageBox& box) {
  // The finite test rejects NaN and infinity before widths are computed. Coordinates may reach 1e7
  // either way, but a box from 0 to 2e6 still fails the side limit below.
  auto ok = [](double v) { return std::isfinite(v) && std::fabs(v) <= 1e7; };
  if (!ok(box.llx) || !ok(box.lly) || !ok(box.urx) || !ok(box.ury)) return false;
  return box.Width() >= 1 && box.Height() >= 1 && box.Width() <= 1e6 && box.Height() <= 1e6;
}

}  // namespace morvex::pdfops
