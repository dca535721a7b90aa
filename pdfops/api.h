// The exports of Pelorin.PDF.Operate.so as C++ functions with their full semantics.
//
// Each function clears the thread's last error, catches every error, stores its
// message (with the export's prefix where it has one) and returns the failure
// value. The shared object's extern "C" exports forward here one to one; tests call
// these directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/pelorin_pdf_operate.h"

namespace morvex::pdfops::api {

PelorinBool MergePDF(const char* const* files, std::int32_t high, const char* outFile);
PelorinBool MergePDFForCSharp(const char* const* files, std::int32_t count, const char* outFile);
PelorinBool MergePDFForCSharpBySplitString(const char* fileList, const char* separator,
                                           const char* outFile);
PelorinBool SplitPDF(const char* pdfFile, const char* splitStr, const char* outPdfFile);
PelorinBool AddWatermarkPDF(const char* pdfFile, const char* text, std::int32_t fontSize,
                            std::int32_t transparency);
PelorinBool AddWatermarkPDFEx(const char* pdfFile, const char* text, std::int32_t fontSize,
                              std::int32_t transparency, std::int32_t color);
PelorinBool AddWatermarkPDFExEx(const char* pdfFile, const char* text, std::int32_t fontSize,
                                std::int32_t transparency, std::int32_t color);
PelorinBool AddMultiLineWatermarkPDF(const char* pdfFile, const char* const* lines,
                                     std::int32_t high, std::int32_t fontSize,
                                     std::int32_t transparency, std::int32_t color);
PelorinBool AddMultiLineWatermarkPDFEx(const char* pdfFile, const char* const* lines,
                                       std::int32_t high, std::int32_t fontSize,
                                       std::int32_t transparency, std::int32_t color,
                                       std::int32_t count, PelorinBool calAngle);
PelorinBool AddPageNumberPDF(const char* pdfFile, PelorinBool includeFirstPage);
std::int32_t GetPDFPageCount(const char* pdfFile);
PelorinBool MovePagePDF(const char* pdfFile, std::int32_t sourcePage, std::int32_t desPage);
PelorinBool SaveAs(const char* sourceFile, const char* destFile);

PelorinBool BeginBookMark(const char* pdfFile);
PelorinBool InitBookMark(const char* pdfFile);
PelorinBool ClearBookMark();
std::int32_t AddBookMark(const char* title, std::int32_t parentId, std::int32_t page);
PelorinBool SaveBookMark(const char* pdfFile);
std::int32_t GetBookCount();
PelorinBool GetBookMark(std::int32_t index, std::int32_t* parentId, std::int32_t* page,
                        const char** title);
PelorinBool FinBookMark();

void InitPrinter();
void CallBackPrinterDone(PelorinPrinterDoneCallback callback);
void AddPrinterTask(const char* fileName);
PelorinBool CheckPrinterBusy();
const char* PDFPrintName();

const char* PelorinLastError();

// The texts of a C array with its highest index (NULL or high < 0: none).
std::vector<std::string> TextsOf(const char* const* texts, std::int32_t high);

// The file list of MergePDFForCSharpBySplitString: every separator becomes a line
// break, then the text is cut into lines at CR, LF or CR LF (no empty last line).
std::vector<std::string> SplitFileList(std::string_view fileList, std::string_view separator);

}  // namespace morvex::pdfops::api
