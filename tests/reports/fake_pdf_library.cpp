// A stand-in for Pelorin.PDF.Operate.so in tests of the program's binding: it records
// every call, can make the next call set a last error, and never delivers a print job.
// Built once per variant; -DOMIT_<name> leaves that export out.
#include <cstdint>
#include <string>

// Offers the C interface of a PDF library without doing any PDF work, so that a test can see which
// calls arrive and how errors and refusals are handled. The library's exports, apart from the one
// that reads the last error, report to one function that logs the call and settles the last error.
// The test controls read that log and arm errors or false answers beforehand. The state is global
// to the loaded library, so it carries over from one test to the next unless cleared. The exports
// have C linkage and default visibility, so they can be looked up by plain name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Each entry ends in ';' and some carry arguments, as in "GetPDFPageCount:a.pdf;".
std::string g_calls;
std::string g_nextError;
std::string g_lastError;
std::string g_failing;  // exports answering false, each between ';'
std::string g_errorAt, g_errorAtText;  // the export whose next call sets that error
// Raised by AddPrinterTask and not lowered again, so the printer counts as busy from the first job
// on.
bool g_pending = false;
// With CallBackPrinterDone left out nothing refers to this, hence the attribute against the unused
// warning.
[[maybe_unused]] void (*g_callback)(const uint16_t*) = nullptr;

void Call(const std::string& what) {
  g_calls += what + ";";
  // Replaces the old error instead of keeping it, so a call with nothing armed clears it. An error
  // armed for a named export is applied afterwards and wins over this one.
  g_lastError = g_nextError;
  g_nextError.clear();
  // Compares the beginning only, because the entry may have arguments after the name.
  if (!g_errorAt.empty() && what.rfind(g_errorAt, 0) == 0) {
    g_lastError = g_errorAtText;
    // Disarmed at once, so it strikes a single call.
    g_errorAt.clear();
  }
}
}  // namespace

// Test controls.
FAKE_EXPORT const char* FakePdfCalls() { return g_calls.c_str(); }
FAKE_EXPORT void FakePdfClearCalls() { g_calls.clear(); }
FAKE_EXPORT void FakePdfSetNextError(const char* text) { g_nextError = text ? text : ""; }
// The next call of the export `name` sets `text` as the last error.
FAKE_EXPORT void FakePdfSetErrorAt(const char* name, const char* text) {
  g_errorAt = name ? name : "";
  g_errorAtText = text ? text : "";
}
// From now on the export `name` (MergePDF or ClearBookMark) answers false; null: none.
FAKE_EXPORT void FakePdfSetFailing(const char* name) { g_failing = name ? std::string(";") + name + ";" : ""; }

namespace {
// The ';' on both sides makes the whole name match and not a part of it.
uint8_t Answer(const char* name) { return g_failing.find(std::string(";") + name + ";") == std::string::npos ? 1 : 0; }
}  // namespace

// The pointer leads into g_lastError and holds until the next logged call changes that string, so
// a caller has to copy the text first.
FAKE_EXPORT const char* PelorinLastError() { return g_lastError.c_str(); }

#ifndef OMIT_MergePDF
// Logs the number and the output path but does not read the file list. A null path is logged as
// empty.
FAKE_EXPORT uint8_t MergePDF(const char* const* files, int32_t high, const char* out) { Call(std::string("MergePDF:") + std::to_string(high) + ":" + (out ? out : "")); return Answer("MergePDF"); }
#endif

#ifndef OMIT_GetPDFPageCount
FAKE_EXPORT int32_t GetPDFPageCount(const char* f) { Call(std::string("GetPDFPageCount:") + (f ? f : "")); return 7; }
#endif

#ifndef OMIT_BeginBookMark
FAKE_EXPORT uint8_t BeginBookMark(const char* f) { Call("BeginBookMark"); return 1; }
#endif

#ifndef OMIT_ClearBookMark
FAKE_EXPORT uint8_t ClearBookMark(void) { Call("ClearBookMark"); return Answer("ClearBookMark"); }
#endif

#ifndef OMIT_AddBookMark
FAKE_EXPORT int32_t AddBookMark(const char* t, int32_t parent, int32_t page) { Call("AddBookMark"); return 1; }
#endif

#ifndef OMIT_SaveBookMark
FAKE_EXPORT uint8_t SaveBookMark(const char* f) { Call("SaveBookMark"); return 1; }
#endif

#ifndef OMIT_InitBookMark
FAKE_EXPORT uint8_t InitBookMark(const char* f) { Call("InitBookMark"); return 1; }
#endif

#ifndef OMIT_GetBookCount
FAKE_EXPORT int32_t GetBookCount(void) { Call("GetBookCount"); return 0; }
#endif

#ifndef OMIT_GetBookMark
// Answers false and leaves the output pointers unwritten, which fits the count of 0 above.
FAKE_EXPORT uint8_t GetBookMark(int32_t id, int32_t* p, int32_t* n, const char** t) { Call("GetBookMark"); return 0; }
#endif

#ifndef OMIT_FinBookMark
FAKE_EXPORT uint8_t FinBookMark(void) { Call("FinBookMark"); return 1; }
#endif

#ifndef OMIT_InitPrinter
FAKE_EXPORT void InitPrinter(void) { Call("InitPrinter"); }
#endif

#ifndef OMIT_CallBackPrinterDone
FAKE_EXPORT void CallBackPrinterDone(void (*cb)(const uint16_t*)) { Call("CallBackPrinterDone"); g_callback = cb; }
#endif

#ifndef OMIT_AddPrinterTask
// Opens no file and prints nothing. It logs the path and raises the busy flag.
FAKE_EXPORT void AddPrinterTask(const char* f) { Call(std::string("AddPrinterTask:") + (f ? f : "")); g_pending = true; }
#endif

#ifndef OMIT_CheckPrinterBusy
FAKE_EXPORT uint8_t CheckPrinterBusy(void) { Call("CheckPrinterBusy"); return g_pending ? 1 : 0; }
#endif

#ifndef OMIT_PDFPrintName
FAKE_EXPORT const char* PDFPrintName(void) { Call("PDFPrintName"); return "Pelorin PDF Printer"; }
#endif

#ifndef OMIT_AddWatermarkPDF
FAKE_EXPORT uint8_t AddWatermarkPDF(const char* f, const char* t, int32_t size, int32_t tr) { Call("AddWatermarkPDF"); return 1; }
#endif

#ifndef OMIT_AddWatermarkPDFExEx
FAKE_EXPORT uint8_t AddWatermarkPDFExEx(const char* f, const char* t, int32_t size, int32_t tr, int32_t c) { Call("AddWatermarkPDFExEx"); return 1; }
#endif

#ifndef OMIT_AddMultiLineWatermarkPDF
FAKE_EXPORT uint8_t AddMultiLineWatermarkPDF(const char* f, const char* const* t, int32_t high, int32_t size, int32_t tr, int32_t c) { Call("AddMultiLineWatermarkPDF"); return 1; }
#endif

#ifndef OMIT_AddMultiLineWatermarkPDFEx
// As with the other watermark exports, the log holds the name alone, so a test can tell that the
// call came but not with which arguments.
FAKE_EXPORT uint8_t AddMultiLineWatermarkPDFEx(const char* f, const char* const* t, int32_t high, int32_t size, int32_t tr, int32_t c, int32_t n, uint8_t a) { Call("AddMultiLineWatermarkPDFEx"); return 1; }
#endif
