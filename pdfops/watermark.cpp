// The five text watermark variants: one overlay per page size, stamped as a form.
#include "pdfops/watermark.h"

#include <algorithm>
#include <map>
#include <memory>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFTokenizer.hh>

#include "pdfops/document.h"
#include "pdfops/file_ops.h"
#include "pdfops/fonts.h"
#include "pdfops/line_builder.h"
#include "pdfops/log.h"
#include "pdfops/messages.h"
#include "pdfops/overlay.h"
#include "pdfops/page_content.h"
#include "pdfops/pdf_writer.h"
#include "pdfops/utf.h"
#include "platform/error.h"

namespace morvex::pdfops {
namespace {

// Stamps a text watermark on the pages of a PDF as a form XObject taken from a separately rendered
// overlay. AddWatermark opens the file, lets StampWatermark change the loaded document and writes
// it back in place. StampWatermark builds the lines of text, checks that the font covers them, and
// for each distinct page size has SpecFor set rows, colour and angle and MakeForm render and
// import the overlay. The traits table steers these steps by variant.
enum class RowPattern { kNine, kThree, kCounted };

// What distinguishes the variants.
struct VariantTraits {
  WatermarkVariant variant;
  bool multiLine;
  int separatorBlanks;  // single-line variants
  int stepDivisor;      // kNine and kThree
  RowPattern rows;
  bool outlined;        // text rendering mode 1, pure red
};

// Entries follow the field order of VariantTraits. A 0 stands where the variant does not read the
// field: separatorBlanks for the multi-line ones, stepDivisor for kCounted.
constexpr VariantTraits kVariants[] = {
    {WatermarkVariant::kOutlined, false, 4, 5, RowPattern::kNine, true},
    {WatermarkVariant::kColoured, false, 4, 5, RowPattern::kNine, false},
    {WatermarkVariant::kThreeRows, false, 12, 3, RowPattern::kThree, false},
    {WatermarkVariant::kMultiLine, true, 0, 5, RowPattern::kNine, false},
    {WatermarkVariant::kCounted, true, 0, 0, RowPattern::kCounted, false},
};

// A new variant needs its entry in kVariants, because the result of the search is dereferenced
// directly.
const VariantTraits& TraitsOf(WatermarkVariant v) {
  return *std::find_if(std::begin(kVariants), std::end(kVariants),
                       [&](const VariantTraits& t) { return t.variant == v; });
}

// Sets outlined text after every BT: stroke only, 0.5 pt, pure red.
class OutlineTextFilter : public QPDFObjectHandle::TokenFilter {
 public:
  void handleToken(QPDFTokenizer::Token const& token) override {
    // The token goes out first, so the operators land inside the text object that BT opens. Other
    // tokens pass through unchanged, and a string that merely contains BT is not a word token.
    writeToken(token);
    if (token.getType() == QPDFTokenizer::tt_word && token.getValue() == "BT")
      write("\n1 Tr 0.5 w 1 0 0 RG\n");
  }
};

// The form XObject of one page size, copied into the target document.
struct SizedForm {
  std::unique_ptr<PdfDocument> overlay;  // kept until the target is written
  QPDFObjectHandle form;                 // in the target document
};

using SizeKey = std::pair<double, double>;

OverlaySpec SpecFor(const VariantTraits& traits, const WatermarkRequest& request,
                    const std::vector<std::string>& blockLines, double width, double height) {
  OverlaySpec spec;
  spec.lines = blockLines;
  spec.fontSize = request.fontSize;
  // Values outside 0 to 100 are pulled to the nearer end: 70 gives an opacity of 0.3, and 120
  // counts as 100 and gives 0.
  const int t = std::clamp(request.transparency, 0, 100);
  spec.opacity = (100.0 - t) / 100.0;
  if (traits.outlined) {
    spec.red = 1;
  } else {
    // Red is the lowest byte: 0x000080FF gives red 1, green 128/255 (about 0.5) and blue 0. The
    // outlined variant ignores the request's colour.
    spec.red = (request.color & 0xFF) / 255.0;
    spec.green = ((request.color >> 8) & 0xFF) / 255.0;
    spec.blue = ((request.color >> 16) & 0xFF) / 255.0;
  }
  switch (traits.rows) {
    case RowPattern::kNine:
      spec.rows = NineRows(RowStep(height, traits.stepDivisor));
      break;
    case RowPattern::kThree:
      spec.rows = ThreeRows(RowStep(height, traits.stepDivisor));
      break;
    case RowPattern::kCounted: {
      CountedRows counted = CountRows(height, request.count);
      spec.rows = std::move(counted.rows);
      spec.firstRowTimes = counted.firstRowTimes;
      // Without calAngle the spec keeps its default angle.
      if (request.calAngle) spec.angleDegrees = DiagonalAngle(width, height);
      break;
    }
  }
  return spec;
}

SizedForm MakeForm(QPDF& target, const VariantTraits& traits, const OverlaySpec& spec,
                   double width, double height, WatermarkFonts& fonts) {
  SizedForm sized;
  sized.overlay = PdfDocument::OpenMemory("watermark overlay", RenderOverlay(width, height, spec, fonts));
  std::vector<QPDFPageObjectHelper> pages = sized.overlay->Pages();
  if (pages.empty()) throw Error("cairo: overlay without a page");
  QPDFPageObjectHelper& page = pages.front();
  if (traits.outlined) {
    Pl_Buffer filtered("outlined watermark");
    OutlineTextFilter filter;
    // The filtered content goes to the buffer only; the overlay page itself changes with the
    // replaceKey below. That must happen before the form is made from the page.
    page.filterContents(&filter, &filtered);
    std::unique_ptr<Buffer> data(filtered.getBuffer());
    std::string content(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    page.getObjectHandle().replaceKey(
        "/Contents", QPDFObjectHandle::newStream(&sized.overlay->Qpdf(), content));
  }
  // An object of one QPDF cannot be used directly in another, so it is copied into the target. The
  // false leaves the page's rotation and user unit out of the form's matrix.
  sized.form = target.copyForeignObject(page.getFormXObjectForPage(false));
  return sized;
}

}  // namespace

bool AddWatermark(const std::string& pdf, const WatermarkRequest& request) {
  const VariantTraits& traits = TraitsOf(request.variant);
  // Checked before the document is opened. The single-line variants look only at the first line.
  if (!FileExists(pdf) || request.lines.empty()) return false;
  if (!traits.multiLine && request.lines.front().empty()) return false;

  auto doc = PdfDocument::Open(pdf);
  // The missing-text cases are already ruled out above, so false here means that the font lacks a
  // character, as the log entry says.
  if (!StampWatermark(*doc, request)) {
    Log("水印字体[" + LibraryFonts().MatchedFamily() + "]缺少水印文字的字符：" + pdf);
    return false;
  }
  try {
    WritePdf(doc->Qpdf(), pdf, WriteTarget::kReplace);
  } catch (const std::exception& e) {
    // The cause goes to the log only; the caller gets one fixed message for every write failure.
    Log(e.what());
    throw Error(std::string(msg::kWatermarkWrite));
  }
  return FileExists(pdf);
}

bool StampWatermark(PdfDocument& document, const WatermarkRequest& request) {
  const VariantTraits& traits = TraitsOf(request.variant);
  // Checked again because this function can also be called directly on a loaded document.
  if (request.lines.empty()) return false;
  if (!traits.multiLine && request.lines.front().empty()) return false;
  PdfDocument* doc = &document;

  std::vector<std::string> blockLines;
  std::string drawn;
  if (traits.multiLine) {
    // The line builder works on UTF-16, so the text is converted for it and back to UTF-8 for the
    // overlay.
    std::vector<std::u16string> lines;
    for (const std::string& l : request.lines) lines.push_back(Utf8ToUtf16(l));
    for (const std::u16string& part : SplitBlockLines(BuildMultiLine(lines).all))
      blockLines.push_back(Utf16ToUtf8(part));
  } else {
    blockLines.push_back(
        Utf16ToUtf8(BuildSingleLine(Utf8ToUtf16(request.lines.front()), traits.separatorBlanks)));
  }
  for (const std::string& l : blockLines) drawn += l;

  WatermarkFonts& fonts = LibraryFonts();
  // Tested on all lines joined, before any page is touched, so false leaves the document
  // unchanged.
  if (!fonts.Covers(drawn)) return false;
  // Sizes from 1 to 1000 pass.
  if (request.fontSize <= 0 || request.fontSize > kMaxFontSize)
    throw Error(msg::BadFontSize(request.fontSize));

  QPDF& q = doc->Qpdf();
  std::vector<QPDFPageObjectHelper> pages = doc->Pages();
  PageStamper stamper(q);
  // Shared ownership lets the document hold the overlays after this function returns.
  auto kept = std::make_shared<std::map<SizeKey, SizedForm>>();
  std::map<SizeKey, SizedForm>& forms = *kept;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    PageBox box = MediaBoxOf(pages[i]);
    // Pages are numbered from 1 in the message. Earlier pages may already be stamped in memory by
    // then, but AddWatermark does not reach its write, so the file stays as it was.
    if (!IsDrawable(box)) throw Error(msg::BadPageSize(static_cast<int>(i) + 1));
    // The key holds the exact size without the box's position, so 200 pages of equal size need one
    // rendering, even when their corners differ.
    SizeKey key{box.Width(), box.Height()};
    auto found = forms.find(key);
    if (found == forms.end()) {
      OverlaySpec spec = SpecFor(traits, request, blockLines, box.Width(), box.Height());
      found = forms.emplace(key, MakeForm(q, traits, spec, box.Width(), box.Height(), fonts)).first;
    }
    std::string name = stamper.AddResource(pages[i], "/XObject", "/Fx", found->second.form);
    // The matrix shifts the shared form to the lower-left corner of this page's box, and q and Q
    // confine the shift to the watermark.
    stamper.Append(pages[i], "q 1 0 0 1 " + PdfNumber(box.llx) + " " + PdfNumber(box.lly) +
                                 " cm " + name + " Do Q\n");
  }
  // The overlays must outlive the document's writing: qpdf copies their streams then.
  document.KeepAlive(std::move(kept));
  return true;
}

}  // namespace morvex::pdfops
