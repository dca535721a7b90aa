// Test fixtures of the PDF library.
#include "fixtures.h"

#include <cstdlib>
#include <functional>
#include <random>
#include <stdexcept>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdfops/api.h"
#include "platform/text/number_format.h"
#include "tests/support/files.h"
#include "tests/support/shell_command.h"

namespace morvex::pdfops::test {
namespace {

using testsupport::CommandResult;
using testsupport::ReadBytes;
using testsupport::RunShell;
using testsupport::ShellOutput;
using testsupport::ShellQuote;
using testsupport::StandardError;
using testsupport::WriteBytes;

// Builds test PDFs with qpdf, damages some of them and runs command-line PDF tools on files. The
// fixtures with text pages build them in memory first, then change the catalog, pages or outline
// tree, and at last write the file. Outlines must come after the pages, because their destinations
// look up existing page objects. The files with wrong offsets or a missing half are made from a
// finished file that is read back and overwritten. The page count and version readers report
// failure through a special return value, not an exception.
std::string Num(double v) { return FormatGeneral(v); }

// A document with one Helvetica text page per text.
void BuildTextPages(QPDF& pdf, const std::vector<std::string>& texts, double w, double h) {
  // This creates the catalog and page tree that the objects and pages below are added to.
  pdf.emptyPDF();
  // One indirect font object serves all pages, so each page's resources refer to it and hold no
  // copy.
  QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
  QPDFPageDocumentHelper pages(pdf);
  for (const std::string& text : texts) {
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    QPDFObjectHandle box = QPDFObjectHandle::newArray();
    // The order is left, bottom, right, top. Values keep at most two decimals and lose trailing
    // zeros, so 595.0 is written as 595.
    for (double v : {0.0, 0.0, w, h}) box.appendItem(QPDFObjectHandle::newReal(v, 2, true));
    page.replaceKey("/MediaBox", box);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/F1", font);
    resources.replaceKey("/Font", fonts);
    page.replaceKey("/Resources", resources);
    // The baseline lies 100 points below the top edge: a height of 842 gives 742. The text goes
    // into a PDF string literal unescaped, so callers must pass none with a backslash or an
    // unpaired parenthesis.
    std::string content = "BT /F1 24 Tf 72 " + Num(static_cast<int>(h) - 100) +
                          " Td (" + text + ") Tj ET\n";
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    // False appends the page at the end, which keeps pages in the order of the texts.
    pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
  }
}

void Write(QPDF& pdf, const std::string& path, const std::function<void(QPDFWriter&)>& setup = {}) {
  QPDFWriter writer(pdf, path.c_str());
  // Settings must reach the writer before write(). The default is an empty function, and calling
  // that would throw.
  if (setup) setup(writer);
  writer.write();
}

// Adds `nodes` under `parent`; returns the number of items added.
int AddOutlineNodes(QPDF& pdf, QPDFObjectHandle parent, const std::vector<OutlineNode>& nodes) {
  const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
  QPDFObjectHandle prev;
  int total = 0;
  for (const OutlineNode& node : nodes) {
    QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(node.title));
    item.replaceKey("/Parent", parent);
    QPDFObjectHandle dest = QPDFObjectHandle::newArray();
    // Page numbers start at 1, and at() throws for one outside the document, 0 included, since -1
    // becomes a huge index.
    dest.appendItem(pages.at(node.page - 1));
    dest.appendItem(QPDFObjectHandle::newName("/Fit"));
    item.replaceKey("/Dest", dest);
    // An uninitialized handle marks the first sibling, which becomes /First and gets no /Prev.
    // Later ones are linked to their neighbour in both directions.
    if (prev.isInitialized()) {
      prev.replaceKey("/Next", item);
      item.replaceKey("/Prev", prev);
    } else {
      parent.replaceKey("/First", item);
    }
    // Overwritten on each turn, so it ends at the last sibling. An empty list leaves the parent
    // with neither /First nor /Last.
    parent.replaceKey("/Last", item);
    prev = item;
    int kids = AddOutlineNodes(pdf, item, node.kids);
    // A positive /Count shows the item open and counts all descendants. An item with two kids, one
    // of which has a kid of its own, gets 3; a leaf gets no /Count.
    if (kids > 0) item.replaceKey("/Count", QPDFObjectHandle::newInteger(kids));
    total += 1 + kids;
  }
  return total;
}

// The root is indirect because the top items point back to it through /Parent while it points down
// to them. Setting /Count is left to the caller.
QPDFObjectHandle NewOutlineRoot(QPDF& pdf) {
  QPDFObjectHandle root = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
  pdf.getRoot().replaceKey("/Outlines", root);
  return root;
}

}  // namespace

void WriteTextPdf(const std::string& path, const std::vector<std::string>& pageTexts, double width,
                  double height) {
  QPDF pdf;
  BuildTextPages(pdf, pageTexts, width, height);
  Write(pdf, path);
}

void WriteVersionedPdf(const std::string& path, const std::vector<std::string>& pageTexts,
                       const std::string& version, const std::string& catalogVersion) {
  QPDF pdf;
  BuildTextPages(pdf, pageTexts, 595, 842);
  if (!catalogVersion.empty())
    pdf.getRoot().replaceKey("/Version", QPDFObjectHandle::newName("/" + catalogVersion));
  // Forcing puts exactly this version in the header, even where the content would call for a later
  // one.
  Write(pdf, path, [&](QPDFWriter& w) { w.forcePDFVersion(version); });
}

void WriteUnderdeclaredTransparentPdf(const std::string& path,
                                      const std::vector<std::string>& pageTexts) {
  QPDF pdf;
  BuildTextPages(pdf, pageTexts, 595, 842);
  // A copied handle still refers to the same page object, so the changes land in the document.
  for (QPDFObjectHandle page : pdf.getAllPages()) {
    page.replaceKey("/Group", QPDFObjectHandle::parse("<< /S /Transparency /CS /DeviceRGB >>"));
    page.getKey("/Resources")
        .replaceKey("/ExtGState", QPDFObjectHandle::parse("<< /GS1 << /ca 0.5 >> >>"));
    // True puts this stream before the existing content. The alpha must be set before the text is
    // drawn, or it would have no effect on it.
    page.addPageContents(QPDFObjectHandle::newStream(&pdf, "/GS1 gs\n"), true);
  }
  Write(pdf, path, [](QPDFWriter& w) { w.forcePDFVersion("1.3"); });
}

void WriteOutlinedPdf(const std::string& path, const std::vector<std::string>& pageTexts,
                      const std::vector<OutlineNode>& outlines) {
  QPDF pdf;
  BuildTextPages(pdf, pageTexts, 595, 842);
  QPDFObjectHandle root = NewOutlineRoot(pdf);
  // AddOutlineNodes runs first and returns the number of items at all levels, which is right for a
  // tree whose items are all open.
  root.replaceKey("/Count", QPDFObjectHandle::newInteger(AddOutlineNodes(pdf, root, outlines)));
  Write(pdf, path);
}

void WriteEncryptedPdf(const std::string& path, const std::vector<std::string>& pageTexts,
                       const std::string& userPassword, const std::string& ownerPassword) {
  QPDF pdf;
  BuildTextPages(pdf, pageTexts, 595, 842);
  Write(pdf, path, [&](QPDFWriter& w) {
    // The flags allow accessibility and text extraction but refuse assembling, annotating, form
    // filling, other changes and printing. The last one encrypts the metadata too.
    w.setR6EncryptionParameters(userPassword.c_str(), ownerPassword.c_str(), true, true, false,
                                false, false, false, qpdf_r3p_none, true);
  });
}

void WriteBadXrefPdf(const std::string& path, const std::vector<std::string>& pageTexts) {
  QPDF pdf;
  BuildTextPages(pdf, pageTexts, 595, 842);
  Write(pdf, path, [](QPDFWriter& w) {
    // Object streams need a cross-reference stream, which has no plain text table to change.
    w.setObjectStreamMode(qpdf_o_disable);
    w.setCompressStreams(false);
  });
  std::string bytes = ReadBytes(path);
  // The leading line break keeps the search from stopping at "startxref", which follows the table.
  // That pointer stays right, so a reader finds the table and then fails on its entries.
  std::size_t xref = bytes.rfind("\nxref\n");
  if (xref == std::string::npos) throw std::runtime_error("no xref table");
  // Entries look like "0000000015 00000 n"; move every offset by 7 bytes.
  std::size_t pos = xref;
  // The search starts at the table, so page content is not touched. The free entry ends in "f" and
  // does not match.
  while ((pos = bytes.find(" 00000 n", pos)) != std::string::npos) {
    std::size_t start = pos - 10;
    std::int32_t offset = 0;
    if (!TryStrToInt(bytes.substr(start, 10), offset)) throw std::runtime_error("bad xref entry");
    std::string text = Num(offset + 7);
    // Padding keeps the entry's width and the file's length: "0000000015" becomes 22 and is
    // written as "0000000022".
    text.insert(0, 10 - text.size(), '0');
    bytes.replace(start, 10, text);
    // The replacement has the same length, so pos still stands at the matched text, and 8 steps
    // over it.
    pos += 8;
  }
  WriteBytes(path, bytes);
}

void WriteTruncatedPdf(const std::string& path) {
  WriteTextPdf(path, {"T1", "T2", "T3"});
  std::string bytes = ReadBytes(path);
  // The cross-reference table and trailer stand at the end of the file, so the half that is kept
  // has neither.
  WriteBytes(path, bytes.substr(0, bytes.size() / 2));
}

void WriteRandomBytes(const std::string& path, std::size_t count, unsigned seed) {
  std::mt19937 gen(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
  WriteBytes(path, bytes);
}

void WriteLoopingOutlinePdf(const std::string& path) {
  QPDF pdf;
  BuildTextPages(pdf, {"L1", "L2", "L3"}, 595, 842);
  QPDFObjectHandle root = NewOutlineRoot(pdf);
  AddOutlineNodes(pdf, root, {{"L1", 1, {}}, {"L2", 2, {}}, {"L3", 3, {}}});
  QPDFObjectHandle first = root.getKey("/First");
  QPDFObjectHandle last = root.getKey("/Last");
  // The chain now runs L1, L2, L3, L1, so a reader that stops just at a missing /Next would go
  // round for ever. /Last still names L3 and /Count still says 3.
  last.replaceKey("/Next", first);
  root.replaceKey("/Count", QPDFObjectHandle::newInteger(3));
  Write(pdf, path);
}

void WriteDeepOutlinePdf(const std::string& path, int depth) {
  QPDF pdf;
  BuildTextPages(pdf, {"D1"}, 595, 842);
  QPDFObjectHandle parent = NewOutlineRoot(pdf);
  QPDFObjectHandle page = pdf.getAllPages().front();
  // The loop goes down one level per turn, so depth costs no stack here, unlike the recursion in
  // AddOutlineNodes. A depth of 3 gives D0 over D1 over D2, all leading to the one page.
  for (int i = 0; i < depth; ++i) {
    QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    item.replaceKey("/Title", QPDFObjectHandle::newString("D" + Num(i)));
    item.replaceKey("/Parent", parent);
    QPDFObjectHandle dest = QPDFObjectHandle::newArray();
    dest.appendItem(page);
    dest.appendItem(QPDFObjectHandle::newName("/Fit"));
    item.replaceKey("/Dest", dest);
    parent.replaceKey("/First", item);
    parent.replaceKey("/Last", item);
    parent = item;
  }
  Write(pdf, path);
}

bool QpdfCheck(const std::string& pdf) {
  // qpdf also exits with a nonzero code for mere warnings, so a file it had to repair fails this
  // check.
  return RunShell("qpdf --check " + ShellQuote(pdf), StandardError::kDropped).exitCode == 0;
}

int PdfinfoPages(const std::string& pdf) {
  const CommandResult r = RunShell("pdfinfo " + ShellQuote(pdf), StandardError::kDropped);
  // -1 cannot be taken for a real page count.
  if (r.exitCode != 0) return -1;
  std::size_t at = r.output.find("Pages:");
  if (at == std::string::npos) return -1;
  // 6 is the length of "Pages:". atoi skips the blanks after it and stops at the line's end.
  return std::atoi(r.output.c_str() + at + 6);
}

std::string PdfinfoVersion(const std::string& pdf) {
  const CommandResult r = RunShell("pdfinfo " + ShellQuote(pdf), StandardError::kDropped);
  std::size_t at = r.output.find("PDF version:");
  if (r.exitCode != 0 || at == std::string::npos) return "";
  // 12 is the length of "PDF version:". From "PDF version:    1.4" the blanks are skipped and
  // "1.4" remains.
  at = r.output.find_first_not_of(' ', at + 12);
  return r.output.substr(at, r.output.find('\n', at) - at);
}

std::string PageText(const std::string& pdf, int page, bool raw) {
  std::string p = Num(page);
  const std::string out = ShellOutput(std::string("pdftotext ") + (raw ? "-raw " : "") + "-f " + p +
                                      " -l " + p + " " + ShellQuote(pdf) + " -");
  std::string text;
  // pdftotext ends a page with a form feed, so that goes too. Callers must search for text without
  // blanks: "Page 1" comes back as "Page1". Bytes of multi-byte UTF-8 characters do not match
  // these four.
  for (char c : out)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\f') text += c;
  return text;
}

std::string WriteMissingFontAlias(const std::string& folder) {
  // The name is simply appended, so the folder must end with a slash.
  std::string path = folder + "missing-fonts.conf";
  WriteBytes(path,
             "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
             "<fontconfig>\n"
             "  <alias binding=\"same\"><family>宋体</family>"
             "<prefer><family>No Such Font Installed</family></prefer></alias>\n"
             "</fontconfig>\n");
  return path;
}

void WriteBlankPdf(const std::string& path, int pages, double width, double height) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFPageDocumentHelper helper(pdf);
  for (int i = 0; i < pages; ++i) {
    // Parsing inside the loop gives each page its own dictionary.
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /Resources << >> >>");
    QPDFObjectHandle box = QPDFObjectHandle::newArray();
    for (double v : {0.0, 0.0, width, height}) box.appendItem(QPDFObjectHandle::newReal(v, 2, true));
    page.replaceKey("/MediaBox", box);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, ""));
    helper.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
  }
  Write(pdf, path);
}

// The message is returned by value, so a later call does not change one already fetched.
std::string LastError() { return api::PelorinLastError(); }

}  // namespace morvex::pdfops::test
