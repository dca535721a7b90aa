// Fuzz target of the PDF library's readers: load, count, collect outlines, look for
// transparency, watermark.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <qpdf/QPDFWriter.hh>

#include "pdfops/document.h"
#include "pdfops/fonts.h"
#include "pdfops/log.h"
#include "pdfops/outline.h"
#include "pdfops/pdf_version.h"
#include "pdfops/watermark.h"
#include "tests/support/temp_dir.h"

namespace {

// The log and the fonts of the fuzz process: a private log folder, removed when the run
// ends, and the shipped alias.
void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  static const morvex::testsupport::TempDir logFolder;
  morvex::pdfops::SetLogFolder(logFolder.path());
  morvex::pdfops::SetFontAliasFile(MORVEX_FONT_ALIAS_FILE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvex::pdfops;
  SetUpOnce();
  try {
    auto doc = PdfDocument::OpenMemory("fuzz input", std::string(reinterpret_cast<const char*>(data), size));
    if (doc->PageCount() > 200) return 0;  // keep single runs short
    CollectOutlines(doc->Qpdf());
    WatermarkRequest request;
    request.variant = WatermarkVariant::kColoured;
    request.lines = {"测试"};
    request.fontSize = 20;
    request.transparency = 70;
    request.color = 0x0000FF;
    HoldsTransparency(doc->Qpdf());
    if (StampWatermark(*doc, request)) {
      QPDFWriter writer(doc->Qpdf());
      writer.setOutputMemory();
      writer.write();
    }
  } catch (const std::exception&) {
  }
  return 0;
}
