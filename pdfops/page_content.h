// Adding drawings on top of existing pages: wrapped content and page resources.
#pragma once

#include <map>
#include <string>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace morvex::pdfops {

// Adds content to pages of one document. The old content of a page is wrapped in
// "q ... Q", so whatever graphics state it leaves behind does not move the new
// drawing; the new content follows it. Small streams that repeat are shared.
class PageStamper {
 public:
  // Pushes inherited page attributes (a /Resources shared from /Pages, for example)
  // down to the pages first, so that each page's resources can be extended.
  explicit PageStamper(QPDF& pdf);

  // Wraps the old content of `page` and appends `content`.
  void Append(QPDFPageObjectHelper& page, const std::string& content);

  // Puts `object` into the page's resource category (such as "/XObject") and returns
  // its name, reusing a name that already refers to the same indirect object.
  std::string AddResource(QPDFPageObjectHelper& page, const std::string& category,
                          const std::string& prefix, QPDFObjectHandle object);

 private:
  QPDFObjectHandle SharedStream(const std::string& data);

  QPDF& pdf_;
  std::map<std::string, QPDFObjectHandle> streams_;
};

// Coordinates in content streams: decimal text with "." and no exponent issues.
std::string PdfNumber(double value);

}  // namespace morvex::pdfops
