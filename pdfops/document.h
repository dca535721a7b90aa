// A PDF document read from an outside file, which is never trusted.
//
// qpdf repairs what it can (a broken cross-reference table, for example); its
// warnings go to the library's log, never to the host's stderr or to the caller.
// A file that needs a user password is refused with a message naming it protected.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace morvex::pdfops {

// The rectangle of a page box in points.
struct PageBox {
  double llx = 0, lly = 0, urx = 612, ury = 792;
  double Width() const { return urx - llx; }
  double Height() const { return ury - lly; }
};

class PdfDocument {
 public:
  // Reads `path`. With `closedSource` the file is opened only while qpdf reads it,
  // so that many documents can be kept at once. Throws on a file qpdf cannot read.
  static std::unique_ptr<PdfDocument> Open(const std::string& path, bool closedSource = false);

  // Reads a document held in memory; `name` appears in messages.
  static std::unique_ptr<PdfDocument> OpenMemory(const std::string& name, std::string bytes);

  // A new document without pages.
  static std::unique_ptr<PdfDocument> Empty();

  // Sends the warnings not yet logged to the log.
  ~PdfDocument();

  QPDF& Qpdf() { return *qpdf_; }
  const std::string& Path() const { return path_; }

  // The pages in order. The page tree is read (and repaired) on first use.
  std::vector<QPDFPageObjectHelper> Pages();
  int PageCount();

  // Sends qpdf's collected warnings to the log.
  void FlushWarnings();

  // Keeps `object` (another document whose objects were copied into this one, for
  // example) until this document is gone: qpdf copies foreign streams when writing.
  void KeepAlive(std::shared_ptr<void> object) { keep_.push_back(std::move(object)); }

 private:
  PdfDocument();
  void CheckOpened(const std::exception& e);

  std::vector<std::shared_ptr<void>> keep_;  // destroyed after qpdf_
  std::unique_ptr<QPDF> qpdf_;
  std::string path_;
  std::string memory_;  // the bytes of a document read from memory
};

// The MediaBox of a page (inherited ones included), normalised so that ll < ur.
// A missing or unreadable box gives US Letter, as readers do.
PageBox MediaBoxOf(QPDFPageObjectHelper& page);

// True when a page box can be drawn on: finite and between 1 and 1e6 points a side.
bool IsDrawable(const PageBox& box);

}  // namespace morvex::pdfops
