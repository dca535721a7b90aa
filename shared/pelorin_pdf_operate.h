/* The C interface of the PDF operations library Pelorin.PDF.Operate.so.
 *
 * Hosts open the library by absolute path with dlopen and resolve these names with
 * dlsym. Every function uses the default x86-64 calling convention.
 *
 * Conventions of every export:
 * - A boolean is one byte, 0 or 1 (PelorinBool).
 * - Every text argument is a NUL-terminated UTF-8 text; NULL counts as "".
 * - An "array of texts with its highest index" is a pointer to the first element and
 *   the highest index (-1 for none); a NULL array counts as empty.
 * - No export throws or ends the process. Each clears the calling thread's last
 *   error first; when the call fails it stores the message there and returns its
 *   failure value (0, -1 for AddBookMark, "" for texts). PelorinLastError() gives
 *   that message, or "" when the last call on this thread raised nothing.
 * - Texts returned by the library point into its own buffers: the title of
 *   GetBookMark until the next GetBookMark or FinBookMark, the name of PDFPrintName
 *   until the next PDFPrintName, the last error until the next call on the thread.
 *   Copy them at once.
 */
#ifndef PELORIN_PDF_OPERATE_H
#define PELORIN_PDF_OPERATE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The file name of the library in the program folder. */
#define PELORIN_PDF_OPERATE_FILE "Pelorin.PDF.Operate.so"

/* The name of the virtual printer that PDFPrintName gives after InitPrinter. */
#define PELORIN_PDF_PRINTER_NAME "Pelorin PDF Printer"

typedef uint8_t PelorinBool;

/* The done callback of the virtual printer: the saved file's name as NUL-terminated
 * UTF-16, valid only during the call. It must not throw. */
typedef void (*PelorinPrinterDoneCallback)(const uint16_t* fileName);

/* ---- Document operations ---------------------------------------------------- */

/* Merges the existing files of Files[0..High] into OutFile, pages only. Missing files
 * are left out; with fewer than two existing files nothing is written and the result
 * is 0. The result is whether OutFile exists afterwards. */
PelorinBool MergePDF(const char* const* Files, int32_t High, const char* OutFile);

/* As MergePDF with Count files; logs each file name and the output name. */
PelorinBool MergePDFForCSharp(const char* const* Files, int32_t Count, const char* OutFile);

/* As MergePDF over FileList split into lines; every Separator becomes a line break.
 * Logs each file name and the output name. */
PelorinBool MergePDFForCSharpBySplitString(const char* FileList, const char* Separator,
                                           const char* OutFile);

/* Writes the pages of PDFFile named by the page ranges Splitstr ("1-3,5") to
 * OutPDFFile, in document order. */
PelorinBool SplitPDF(const char* PDFFile, const char* Splitstr, const char* OutPDFFile);

/* Text watermarks, written into PDFFile in place. Transparency is percent
 * transparent (0..100); Color is 0x00BBGGRR. */
PelorinBool AddWatermarkPDF(const char* PDFFile, const char* WatermarkText, int32_t FontSize,
                            int32_t Transparency);
PelorinBool AddWatermarkPDFEx(const char* PDFFile, const char* WatermarkText, int32_t FontSize,
                              int32_t Transparency, int32_t Color);
PelorinBool AddWatermarkPDFExEx(const char* PDFFile, const char* WatermarkText,
                                int32_t FontSize, int32_t Transparency, int32_t Color);
PelorinBool AddMultiLineWatermarkPDF(const char* PDFFile, const char* const* WatermarkText,
                                     int32_t High, int32_t FontSize, int32_t Transparency,
                                     int32_t Color);
PelorinBool AddMultiLineWatermarkPDFEx(const char* PDFFile, const char* const* WatermarkText,
                                       int32_t High, int32_t FontSize, int32_t Transparency,
                                       int32_t Color, int32_t Count, PelorinBool CalAngle);

/* Writes page numbers into PDFFile in place; without IncludeFirstPage page 1 gets
 * none and page 2 shows 1. */
PelorinBool AddPageNumberPDF(const char* PDFFile, PelorinBool IncludeFirstPage);

/* The page count of PDFFile; 0 for a missing file (with no error). */
int32_t GetPDFPageCount(const char* PDFFile);

/* Moves page SourcePage to position DesPage (both 1-based), in place. */
PelorinBool MovePagePDF(const char* PDFFile, int32_t SourcePage, int32_t DesPage);

/* Saves aSourceFile as aDestFile; the result is whether aDestFile exists. */
PelorinBool SaveAs(const char* aSourceFile, const char* aDestFile);

/* ---- Bookmarks ------------------------------------------------------------------
 * Writing: BeginBookMark, ClearBookMark, AddBookMark..., SaveBookMark.
 * Reading: InitBookMark, GetBookCount, GetBookMark..., FinBookMark. */

PelorinBool BeginBookMark(const char* PDFFile);
PelorinBool InitBookMark(const char* PDFFile);
PelorinBool ClearBookMark(void);
/* Returns the new bookmark's identifier (1, 2, ... in creation order), which later
 * calls pass as IMarkId; IMarkId 0 is the top level. -1 on failure. */
int32_t AddBookMark(const char* sMarkName, int32_t IMarkId, int32_t IpageNum);
PelorinBool SaveBookMark(const char* PDFFile);
int32_t GetBookCount(void);
/* NULL out-pointers are skipped. */
PelorinBool GetBookMark(int32_t AId, int32_t* OutParantID, int32_t* OutPageNumb,
                        const char** sMarkText);
PelorinBool FinBookMark(void);

/* ---- Virtual PDF printer ----------------------------------------------------------
 * A job printed to the printer PDFPrintName() is published into the spool folder
 * "PrintSpool/" beside the library (see shared/print_spool.h); CheckPrinterBusy
 * delivers it to the file of the pending task and calls the done callback. */

void InitPrinter(void);
void CallBackPrinterDone(PelorinPrinterDoneCallback Callback);
void AddPrinterTask(const char* FileName);
PelorinBool CheckPrinterBusy(void);
const char* PDFPrintName(void);

/* ---- Errors ---------------------------------------------------------------------- */

/* The message of the last failed call on this thread, "" when it raised nothing. */
const char* PelorinLastError(void);

/* ---- Function pointer types for dlsym -------------------------------------------- */

typedef PelorinBool (*PelorinMergePDFFn)(const char* const*, int32_t, const char*);
typedef PelorinBool (*PelorinMergePDFForCSharpFn)(const char* const*, int32_t, const char*);
typedef PelorinBool (*PelorinMergePDFForCSharpBySplitStringFn)(const char*, const char*,
                                                               const char*);
typedef PelorinBool (*PelorinSplitPDFFn)(const char*, const char*, const char*);
typedef PelorinBool (*PelorinAddWatermarkPDFFn)(const char*, const char*, int32_t, int32_t);
typedef PelorinBool (*PelorinAddWatermarkPDFExFn)(const char*, const char*, int32_t, int32_t,
                                                  int32_t);
typedef PelorinBool (*PelorinAddMultiLineWatermarkPDFFn)(const char*, const char* const*, int32_t,
                                                         int32_t, int32_t, int32_t);
typedef PelorinBool (*PelorinAddMultiLineWatermarkPDFExFn)(const char*, const char* const*,
                                                           int32_t, int32_t, int32_t, int32_t,
                                                           int32_t, PelorinBool);
typedef PelorinBool (*PelorinAddPageNumberPDFFn)(const char*, PelorinBool);
typedef int32_t (*PelorinGetPDFPageCountFn)(const char*);
typedef PelorinBool (*PelorinMovePagePDFFn)(const char*, int32_t, int32_t);
typedef PelorinBool (*PelorinSaveAsFn)(const char*, const char*);
typedef PelorinBool (*PelorinOpenBookMarkFn)(const char*);
typedef PelorinBool (*PelorinBookMarkFn)(void);
typedef int32_t (*PelorinAddBookMarkFn)(const char*, int32_t, int32_t);
typedef PelorinBool (*PelorinSaveBookMarkFn)(const char*);
typedef int32_t (*PelorinGetBookCountFn)(void);
typedef PelorinBool (*PelorinGetBookMarkFn)(int32_t, int32_t*, int32_t*, const char**);
typedef void (*PelorinInitPrinterFn)(void);
typedef void (*PelorinCallBackPrinterDoneFn)(PelorinPrinterDoneCallback);
typedef void (*PelorinAddPrinterTaskFn)(const char*);
typedef PelorinBool (*PelorinCheckPrinterBusyFn)(void);
typedef const char* (*PelorinPDFPrintNameFn)(void);
typedef const char* (*PelorinLastErrorFn)(void);

#ifdef __cplusplus
}
#endif

#endif /* PELORIN_PDF_OPERATE_H */
