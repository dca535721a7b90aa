// The document operations on top of qpdf.
#include "pdfops/operations.h"

#include <algorithm>
#include <memory>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QUtil.hh>

#include "pdfops/document.h"
#include "pdfops/file_ops.h"
#include "pdfops/messages.h"
#include "pdfops/page_content.h"
#include "pdfops/pdf_version.h"
#include "pdfops/pdf_writer.h"
#include "platform/error.h"
#include "platform/text/number_format.h"

namespace morvex::pdfops {
namespace {

// The first number written in `ranges` that lies outside 1..pageCount, or 0.
long long FirstNumberOutside(const std::string& ranges, int pageCount) {
  // Every run of digits is tested on its own and other characters are skipped, so a "-" is read as
  // a separator and not as a sign. With five pages, "2-9,0" passes 2 and returns 9.
  std::size_t i = 0;
  while (i < ranges.size()) {
    if (ranges[i] < '0' || ranges[i] > '9') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < ranges.size() && ranges[j] >= '0' && ranges[j] <= '9') ++j;
    std::int32_t value = 0;
    bool fits = TryStrToInt(std::string_view(ranges).substr(i, j - i), value);
    // A run that does not convert to a 32-bit integer is reported as one page past the end, which
    // the caller then names in its message.
    if (!fits) return static_cast<long long>(pageCount) + 1;
    // Page 0 is outside too, but 0 already means "none found", so it comes back as -1 and
    // ParsePageRanges turns it into 0 again for the message.
    if (value < 1 || value > pageCount) return value == 0 ? -1 : value;
    i = j;
  }
  return 0;
}

// Page numbers are 1-based. MovePage runs this on both arguments before it uses either as an
// index.
void CheckPage(int page, int pageCount) {
  if (page < 1 || page > pageCount) throw Error(msg::PageOutOfRange(page, pageCount));
}

}  // namespace

std::vector<int> ParsePageRanges(const std::string& ranges, int pageCount) {
  std::vector<int> pages;
  try {
    pages = QUtil::parse_numrange(ranges.c_str(), pageCount);
  } catch (const std::exception&) {
    // The text is scanned again only after qpdf has rejected it, to tell a page outside the
    // document from a syntax error. The latter is rethrown unchanged.
    long long outside = FirstNumberOutside(ranges, pageCount);
    if (outside != 0) throw Error(msg::PageOutOfRange(outside < 0 ? 0 : outside, pageCount));
    throw;
  }
  // Ranges may overlap or run backwards: "3,1-3" parses to 3,1,2,3 and ends as 1,2,3. SplitFile
  // walks the result with a single cursor and needs it ascending and without duplicates.
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  return pages;
}

bool MergeFiles(const std::vector<std::string>& files, const std::string& out) {
  bool outIsInput = std::any_of(files.begin(), files.end(),
                                [&](const std::string& f) { return SameFile(f, out); });
  // This comes before the inputs are counted, so a call that then returns false has still removed
  // an old output that is not among the inputs.
  if (!outIsInput) RemoveOutputFile(out);

  // Paths are not deduplicated: a file listed twice counts as two inputs and its pages are added
  // twice.
  std::vector<std::string> existing;
  for (const std::string& f : files)
    if (FileExists(f)) existing.push_back(f);

  // With fewer than two inputs nothing is merged, also when the output is an input.
  if (existing.size() < 2) return false;
  {
    // Each input's objects are freed once its pages are copied: the copied pages read their
    // stream data (still encoded) from the input's file only as the merged file is written,
    // so only the files stay referenced until then, never every input's objects. Past
    // kOpenFilesLimit inputs those files are opened only while qpdf reads them.
    const bool closed = existing.size() > kOpenFilesLimit;
    auto result = PdfDocument::Empty();
    QPDFPageDocumentHelper pages(result->Qpdf());
    // The result starts as an empty document and does not take over its inputs' versions, so the
    // highest one declared is collected here and handed to WritePdf.
    PDFVersion highest(1, 3);
    for (const std::string& f : existing) {
      auto input = PdfDocument::Open(f, closed);
      highest.updateIfGreater(DeclaredVersion(input->Qpdf()));
      for (QPDFPageObjectHelper& page : input->Pages()) pages.addPage(page, false);
    }
    WritePdf(result->Qpdf(), out, WriteTarget::kNewFile, highest);
  }
  return FileExists(out);
}

bool SplitFile(const std::string& pdf, const std::string& ranges, const std::string& out) {
  // This is decided before anything is removed, because when both paths name one file that file is
  // still to be read.
  const bool inPlace = SameFile(pdf, out);
  if (!inPlace) RemoveOutputFile(out);
  auto doc = PdfDocument::Open(pdf);
  // The handles are taken before any removal, so index i stays the original page number minus 1
  // while the document shrinks.
  std::vector<QPDFPageObjectHelper> all = doc->Pages();
  std::vector<int> keep = ParsePageRanges(ranges, static_cast<int>(all.size()));
  QPDFPageDocumentHelper pages(doc->Qpdf());
  std::size_t k = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // `k` points to the next page to keep. With four pages and keep = 1,3, page 1 matches and
    // moves k on, page 2 is removed, page 3 matches, and page 4 is removed because k has reached
    // the end.
    if (k < keep.size() && keep[k] == static_cast<int>(i) + 1) {
      ++k;
      continue;
    }
    pages.removePage(all[i]);
  }
  WritePdf(doc->Qpdf(), out, inPlace ? WriteTarget::kReplace : WriteTarget::kNewFile);
  return FileExists(out);
}

int PageCountOf(const std::string& pdf) {
  if (!FileExists(pdf)) return 0;
  return PdfDocument::Open(pdf)->PageCount();
}

bool MovePage(const std::string& pdf, int source, int destination) {
  auto doc = PdfDocument::Open(pdf);
  std::vector<QPDFPageObjectHelper> all = doc->Pages();
  const int count = static_cast<int>(all.size());
  CheckPage(source, count);
  CheckPage(destination, count);
  QPDFPageDocumentHelper pages(doc->Qpdf());
  QPDFPageObjectHelper moved = all[source - 1];
  pages.removePage(moved);
  // `all` is kept in step with the document, so `destination` indexes the list without the moved
  // page. Moving page 1 of 4 to 3 leaves 2,3,4 and inserts before 4, giving 2,3,1,4. Destination 4
  // is past the three that remain, so the page is appended.
  all.erase(all.begin() + (source - 1));
  if (destination <= static_cast<int>(all.size()))
    pages.addPageAt(moved, true, all[destination - 1]);
  else
    pages.addPage(moved, false);
  WritePdf(doc->Qpdf(), pdf, WriteTarget::kReplace);
  return true;
}

bool SaveFileAs(const std::string& source, const std::string& dest) {
  auto doc = PdfDocument::Open(source);
  // The document is written anew through qpdf, not copied byte for byte. Saving a file onto itself
  // has to select the replacing mode.
  WritePdf(doc->Qpdf(), dest, SameFile(source, dest) ? WriteTarget::kReplace : WriteTarget::kNewFile);
  return FileExists(dest);
}

bool AddPageNumbers(const std::string& pdf, bool includeFirstPage) {
  if (!FileExists(pdf)) return false;
  auto doc = PdfDocument::Open(pdf);
  QPDF& q = doc->Qpdf();
  std::vector<QPDFPageObjectHelper> all = doc->Pages();
  // A single page that is to stay unnumbered needs no font or stamper, but the file is still
  // rewritten below.
  if (all.size() > 1 || includeFirstPage) {
    PageStamper stamper(q);
    // One indirect font object serves all pages, which lets AddResource reuse a name that already
    // refers to it.
    QPDFObjectHandle font = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    for (std::size_t i = 0; i < all.size(); ++i) {
      const int p = static_cast<int>(i) + 1;
      if (!includeFirstPage && p == 1) continue;
      PageBox box = MediaBoxOf(all[i]);
      // Throwing here leaves the file as it was, since nothing is written until all pages are
      // stamped.
      if (!IsDrawable(box)) throw Error(msg::BadPageSize(p));
      std::string name = stamper.AddResource(all[i], "/Font", "/F", font);
      std::string number = msg::Int(includeFirstPage ? p : p - 1);
      // Positions count from the media box's own corner, which need not be 0,0. A box from 0,0 to
      // 612,792 gives "306 15 Td", and the text starts at that point.
      stamper.Append(all[i], "q BT " + name + " 8 Tf " + PdfNumber(box.llx + box.Width() / 2) +
                                 " " + PdfNumber(box.lly + 15) + " Td (" + number +
                                 ") Tj ET Q\n");
    }
  }
  WritePdf(q, pdf, WriteTarget::kReplace);
  return FileExists(pdf);
}

}  // namespace morvex::pdfops
