// The program's two bindings of the PDF operations library Pelorin.PDF.Operate.so:
// the early binding of the merge, page-count and bookmark functions, and the helper
// singleton that drives the virtual PDF printer.
//
// Both open g_AppPath + "Pelorin.PDF.Operate.so" by that absolute path only. After
// every call into the library the binding reads PelorinLastError() and throws a
// non-empty text as morvex::Error with exactly that message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/guid.h"
#include "shared/pelorin_pdf_operate.h"

namespace morvex {

// The library's path in the program folder.
std::string PdfLibraryPath();

// Throws the library's last error, when there is one.
void ThrowPdfLastError(PelorinLastErrorFn lastError);

// ---- Early binding (made by reports::initialise, never released)

struct TPdfEarlyEntries {
  PelorinMergePDFFn MergePDF = nullptr;
  PelorinGetPDFPageCountFn GetPDFPageCount = nullptr;
  PelorinOpenBookMarkFn BeginBookMark = nullptr;
  PelorinBookMarkFn ClearBookMark = nullptr;
  PelorinAddBookMarkFn AddBookMark = nullptr;
  PelorinSaveBookMarkFn SaveBookMark = nullptr;
  PelorinOpenBookMarkFn InitBookMark = nullptr;
  PelorinGetBookCountFn GetBookCount = nullptr;
  PelorinGetBookMarkFn GetBookMark = nullptr;
  PelorinBookMarkFn FinBookMark = nullptr;
  PelorinLastErrorFn LastError = nullptr;
};

// Loads the library when its file exists and looks the ten functions up in order;
// a missing one stays empty. Silent: every error is dropped. A second call does
// nothing.
void MakeEarlyPdfBinding();
const TPdfEarlyEntries& EarlyPdfEntries();

// Calls through the early binding. Each raises "PDF库函数[<name>]没有加载！" when its
// entry is empty and the library's error when the call set one.
bool EarlyMergePDF(const std::vector<std::string>& files, const std::string& outFile);
int EarlyGetPDFPageCount(const std::string& file);
bool EarlyBeginBookMark(const std::string& file);
bool EarlyClearBookMark();
int EarlyAddBookMark(const std::string& title, int parentId, int page);
bool EarlySaveBookMark(const std::string& file);

namespace testing {
// Forgets the early binding (closing its module), so that a test can make it again.
void ResetEarlyPdfBinding();
}  // namespace testing

// ---- Watermark operators

// {9788D84E-9C63-447A-B44D-BB745ABD58DB}
inline constexpr Guid kIID_IPDFWaterMark = {0x4E, 0xD8, 0x88, 0x97, 0x63, 0x9C, 0x7A, 0x44,
                                            0xB4, 0x4D, 0xBB, 0x74, 0x5A, 0xBD, 0x58, 0xDB};

class IPDFWaterMark {
 public:
  virtual ~IPDFWaterMark() = default;
  // Writes the watermark lines into the PDF file through the library; its result.
  virtual bool AddWaterMark(const std::string& fileName, const std::vector<std::string>& lines) = 0;
  // Whether the operator's library function was found.
  virtual bool IsBound() = 0;
  // The class name ("TPelorinPdfWaterMarkOper_MultiText" ...).
  virtual const char* ClassName() const = 0;
};

// The operator for g_PDFConfig (0 MultiText, 1 SingleText, 2 SingleText_Color,
// 3 MultiText_Count); empty for any other kind or when its export is missing.
std::shared_ptr<IPDFWaterMark> CreateWaterMark(void* module);

// ---- The helper singleton

class TPelorinPdfOperateHelper {
 public:
  // 0 gives the instance as it is; 1 creates it when empty; 2 empties the reference
  // without freeing; anything else raises "Illegal request %d in AccessInstance".
  static TPelorinPdfOperateHelper* AccessInstance(int request);
  // AccessInstance(1): the first call creates and binds the helper.
  static TPelorinPdfOperateHelper& Instance();
  // Frees the instance (empties the reference, releases the operator, closes the
  // library). Called by reports::finalise().
  static void ReleaseInstance();

  ~TPelorinPdfOperateHelper();

  // The library's printer functions; each raises when its entry is empty.
  void InitPrinter();
  void AddPrinterTask(const std::string& fileName);
  bool CheckPrinterBusy();
  std::string PrinterName();

  // The number of the report being printed to the virtual printer.
  int FReportIndex = 0;

  // The run that is waiting for the printer: the file the library is to deliver.
  // While no run waits, deliveries are logged and ignored.
  void BeginWaiting(const std::string& expectedFile);
  void EndWaiting();
  bool Waiting() const { return waiting_; }
  // Set by the done callback when copying the delivered file to its part failed.
  bool RunFailed() const { return runFailed_; }
  const std::string& RunError() const { return runError_; }

  // The bound entries (for tests and the print-all dialog).
  void* Module() const { return FModule; }
  bool PrinterBound() const;
  // The first of the five printer entries that is empty, or null.
  const char* MissingPrinterEntry() const;
  IPDFWaterMark* WaterMark() const { return FWaterMark.get(); }
  int InitPrinterCalls() const { return initPrinterCalls_; }

  // The done callback registered with the library. Never throws.
  static void OnPdfPrinterDone(const std::uint16_t* fileName);

 private:
  TPelorinPdfOperateHelper();
  bool Bind();
  void Check() const;

  void* FModule = nullptr;
  PelorinPrinterDoneCallback FDoneCallback = nullptr;
  PelorinCheckPrinterBusyFn FCheckPrinterBusy = nullptr;
  PelorinInitPrinterFn FInitPrinter = nullptr;
  PelorinAddPrinterTaskFn FAddPrinterTask = nullptr;
  PelorinPDFPrintNameFn FPDFPrintName = nullptr;
  PelorinCallBackPrinterDoneFn FCallBackPrinterDone = nullptr;
  PelorinMergePDFFn FMergePDF = nullptr;
  PelorinGetPDFPageCountFn FGetPDFPageCount = nullptr;
  PelorinOpenBookMarkFn FBeginBookMark = nullptr;
  PelorinBookMarkFn FClearBookMark = nullptr;
  PelorinAddBookMarkFn FAddBookMark = nullptr;
  PelorinSaveBookMarkFn FSaveBookMark = nullptr;
  PelorinLastErrorFn FLastError = nullptr;
  std::shared_ptr<IPDFWaterMark> FWaterMark;

  bool waiting_ = false;
  std::string expectedFile_;
  bool runFailed_ = false;
  std::string runError_;
  int initPrinterCalls_ = 0;
};

}  // namespace morvex
