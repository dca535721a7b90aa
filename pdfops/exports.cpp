// The extern "C" exports of Pelorin.PDF.Operate.so, forwarding to the api functions.
#include "pdfops/api.h"
#include "shared/pelorin_pdf_operate.h"

// `extern "C"` keeps the names unmangled so that hosts in other languages can look them up as
// written. The visibility attribute exports them even when the library is built with hidden
// symbols by default.
#define PELORIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace api = morvex::pdfops::api;

// The `api::` qualifier matters here and in the forwards below: the target has the same name and
// parameter types, so a plain call would find this function and recurse without end.
PELORIN_EXPORT PelorinBool MergePDF(const char* const* Files, int32_t High, const char* OutFile) {
  return api::MergePDF(Files, High, OutFile);
}
// Takes the number of entries where MergePDF takes the last index: for three files, 3 here and 2
// there.
PELORIN_EXPORT PelorinBool MergePDFForCSharp(const char* const* Files, int32_t Count,
                                             const char* OutFile) {
  return api::MergePDFForCSharp(Files, Count, OutFile);
}
// The list travels as one string, so the caller needs no array of pointers. Line breaks split it
// as well as the separator, so a file name cannot contain one.
PELORIN_EXPORT PelorinBool MergePDFForCSharpBySplitString(const char* FileList,
                                                          const char* Separator,
                                                          const char* OutFile) {
  return api::MergePDFForCSharpBySplitString(FileList, Separator, OutFile);
}
PELORIN_EXPORT PelorinBool SplitPDF(const char* PDFFile, const char* Splitstr,
                                    const char* OutPDFFile) {
  return api::SplitPDF(PDFFile, Splitstr, OutPDFFile);
}
PELORIN_EXPORT PelorinBool AddWatermarkPDF(const char* PDFFile, const char* WatermarkText,
                                           int32_t FontSize, int32_t Transparency) {
  return api::AddWatermarkPDF(PDFFile, WatermarkText, FontSize, Transparency);
}
PELORIN_EXPORT PelorinBool AddWatermarkPDFEx(const char* PDFFile, const char* WatermarkText,
                                             int32_t FontSize, int32_t Transparency,
                                             int32_t Color) {
  return api::AddWatermarkPDFEx(PDFFile, WatermarkText, FontSize, Transparency, Color);
}
PELORIN_EXPORT PelorinBool AddWatermarkPDFExEx(const char* PDFFile, const char* WatermarkText,
                                               int32_t FontSize, int32_t Transparency,
                                               int32_t Color) {
  return api::AddWatermarkPDFExEx(PDFFile, WatermarkText, FontSize, Transparency, Color);
}
// High is the last index of WatermarkText, as in MergePDF: two lines need 1.
PELORIN_EXPORT PelorinBool AddMultiLineWatermarkPDF(const char* PDFFile,
                                                    const char* const* WatermarkText,
                                                    int32_t High, int32_t FontSize,
                                                    int32_t Transparency, int32_t Color) {
  return api::AddMultiLineWatermarkPDF(PDFFile, WatermarkText, High, FontSize, Transparency,
                                       Color);
}
PELORIN_EXPORT PelorinBool AddMultiLineWatermarkPDFEx(const char* PDFFile,
                                                      const char* const* WatermarkText,
                                                      int32_t High, int32_t FontSize,
                                                      int32_t Transparency, int32_t Color,
                                                      int32_t Count, PelorinBool CalAngle) {
  return api::AddMultiLineWatermarkPDFEx(PDFFile, WatermarkText, High, FontSize, Transparency,
                                         Color, Count, CalAngle);
}
PELORIN_EXPORT PelorinBool AddPageNumberPDF(const char* PDFFile, PelorinBool IncludeFirstPage) {
  return api::AddPageNumberPDF(PDFFile, IncludeFirstPage);
}
PELORIN_EXPORT int32_t GetPDFPageCount(const char* PDFFile) {
  return api::GetPDFPageCount(PDFFile);
}
PELORIN_EXPORT PelorinBool MovePagePDF(const char* PDFFile, int32_t SourcePage, int32_t DesPage) {
  return api::MovePagePDF(PDFFile, SourcePage, DesPage);
}
PELORIN_EXPORT PelorinBool SaveAs(const char* aSourceFile, const char* aDestFile) {
  return api::SaveAs(aSourceFile, aDestFile);
}

// Starts writing: ClearBookMark loads the file, AddBookMark runs once per entry and SaveBookMark
// ends the sequence. One object serves the whole process, so beginning again drops unsaved
// bookmarks.
PELORIN_EXPORT PelorinBool BeginBookMark(const char* PDFFile) {
  return api::BeginBookMark(PDFFile);
}
// Starts reading: GetBookCount gives the number of items, GetBookMark takes indexes from 0 to that
// number less one, and FinBookMark ends the sequence.
PELORIN_EXPORT PelorinBool InitBookMark(const char* PDFFile) { return api::InitBookMark(PDFFile); }
PELORIN_EXPORT PelorinBool ClearBookMark(void) { return api::ClearBookMark(); }
// IMarkId is the parent's id, not the new bookmark's. 0 adds at the top level, and an id returned
// from here can be passed back to nest the next bookmark under it.
PELORIN_EXPORT int32_t AddBookMark(const char* sMarkName, int32_t IMarkId, int32_t IpageNum) {
  return api::AddBookMark(sMarkName, IMarkId, IpageNum);
}
PELORIN_EXPORT PelorinBool SaveBookMark(const char* PDFFile) { return api::SaveBookMark(PDFFile); }
PELORIN_EXPORT int32_t GetBookCount(void) { return api::GetBookCount(); }
// AId is a zero-based position in the list InitBookMark collected. An output pointer may be null
// when its value is not wanted.
PELORIN_EXPORT PelorinBool GetBookMark(int32_t AId, int32_t* OutParantID, int32_t* OutPageNumb,
                                       const char** sMarkText) {
  return api::GetBookMark(AId, OutParantID, OutPageNumb, sMarkText);
}
// Gives 0 when no object is left, for example after SaveBookMark, which has already dropped it.
PELORIN_EXPORT PelorinBool FinBookMark(void) { return api::FinBookMark(); }

PELORIN_EXPORT void InitPrinter(void) { api::InitPrinter(); }
// A null Callback removes the one set before.
PELORIN_EXPORT void CallBackPrinterDone(PelorinPrinterDoneCallback Callback) {
  api::CallBackPrinterDone(Callback);
}
PELORIN_EXPORT void AddPrinterTask(const char* FileName) { api::AddPrinterTask(FileName); }
PELORIN_EXPORT PelorinBool CheckPrinterBusy(void) { return api::CheckPrinterBusy(); }
// The library keeps ownership of the returned text: the caller must not free it, and should copy
// it before calling again.
PELORIN_EXPORT const char* PDFPrintName(void) { return api::PDFPrintName(); }

PELORIN_EXPORT const char* PelorinLastError(void) { return api::PelorinLastError(); }
