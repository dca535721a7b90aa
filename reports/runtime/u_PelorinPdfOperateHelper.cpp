// The program's bindings of the PDF operations library.
#include "reports/runtime/u_PelorinPdfOperateHelper.h"

#include <dlfcn.h>

#include <filesystem>

#include <QString>

#include "data/ut_Global.h"
#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/ui/iui.h"
#include "reports/runtime/part_files.h"
#include "reports/runtime/report_host.h"
#include "reports/runtime/report_messages.h"

namespace morvex {
namespace {

// A null module gives null without asking dlsym, which on Linux would take a null handle as a
// search of the global symbols. The cast checks nothing: Fn has to match the export's real
// signature, or the later call is undefined.
template <typename Fn>
Fn Lookup(void* module, const char* name) {
  return module ? reinterpret_cast<Fn>(::dlsym(module, name)) : nullptr;
}

// Hands the entry back so that check and call fit in one expression. A missing export then ends in
// an Error naming the function, not in a call through a null pointer.
template <typename Fn>
Fn Require(Fn entry, const char* name) {
  if (entry == nullptr) throw Error(reportmsg::FunctionNotBound(name));
  return entry;
}

// The flag is kept apart from the module because an attempt that found no library counts as made
// too.
struct EarlyState {
  void* module = nullptr;
  bool made = false;
  TPdfEarlyEntries entries;
};
EarlyState& Early() {
  static EarlyState state;
  return state;
}

// Set by AccessInstance and emptied by the destructor. The done callback gets no object from the
// library, so this pointer is its way to the running helper.
TPelorinPdfOperateHelper* g_instance = nullptr;

// Used inside the done callback, where a failing log must not hide the real error or skip the
// steps around it.
void LogQuietly(const std::string& text) {
  try {
    WriteLog(text);
  } catch (...) {
  }
}

// The texts of `lines` as a C array for the library.
std::vector<const char*> CArray(const std::vector<std::string>& lines) {
  // The pointers borrow the strings' own buffers, so `lines` must stay alive and unchanged until
  // the library call has returned.
  std::vector<const char*> out;
  for (const std::string& l : lines) out.push_back(l.c_str());
  return out;
}

// ---- Watermark operators

class TPelorinPdfWaterMarkOper_Base : public IPDFWaterMark {
 public:
  explicit TPelorinPdfWaterMarkOper_Base(void* module) : module_(module) {}
  // The last error is read after Apply and outranks its result: when the library left a text, the
  // caller gets an Error and never sees ok. An unbound operator throws before any call, naming its
  // class and not the export.
  bool AddWaterMark(const std::string& fileName, const std::vector<std::string>& lines) override {
    if (!bound_) throw Error(reportmsg::FunctionNotBound(ClassName()));
    bool ok = Apply(fileName, lines);
    ThrowPdfLastError(Lookup<PelorinLastErrorFn>(module_, "PelorinLastError"));
    return ok;
  }
  bool IsBound() override { return bound_; }

 protected:
  // Finishes construction: looks the export up.
  void Init() { bound_ = Bind(); }
  // Reached through Init from the subclass constructors. Called from this class's own constructor
  // it would still be pure virtual, since the subclass part does not exist yet.
  virtual bool Bind() = 0;
  virtual bool Apply(const std::string& fileName, const std::vector<std::string>& lines) = 0;
  void* module_;

 private:
  bool bound_ = false;
};

class TPelorinPdfWaterMarkOper_MultiText : public TPelorinPdfWaterMarkOper_Base {
 public:
  explicit TPelorinPdfWaterMarkOper_MultiText(void* m) : TPelorinPdfWaterMarkOper_Base(m) { Init(); }
  const char* ClassName() const override { return "TPelorinPdfWaterMarkOper_MultiText"; }

 protected:
  // The assignment yields the pointer, whose conversion to bool becomes bound_; a missing export
  // therefore makes IsBound false.
  bool Bind() override { return (fn_ = Lookup<PelorinAddMultiLineWatermarkPDFFn>(module_, "AddMultiLineWatermarkPDF")); }
  bool Apply(const std::string& f, const std::vector<std::string>& lines) override {
    std::vector<const char*> a = CArray(lines);
    // The count argument is the last index, not the number of lines: three lines pass 2, and an
    // empty list passes a null array with -1.
    return fn_(f.c_str(), a.empty() ? nullptr : a.data(), static_cast<std::int32_t>(a.size()) - 1, g_WaterFontSize,
               g_WaterTransparency, static_cast<std::int32_t>(g_WaterColor)) != 0;
  }

 private:
  PelorinAddMultiLineWatermarkPDFFn fn_ = nullptr;
};

class TPelorinPdfWaterMarkOper_SingleText : public TPelorinPdfWaterMarkOper_Base {
 public:
  explicit TPelorinPdfWaterMarkOper_SingleText(void* m) : TPelorinPdfWaterMarkOper_Base(m) { Init(); }
  const char* ClassName() const override { return "TPelorinPdfWaterMarkOper_SingleText"; }

 protected:
  bool Bind() override { return (fn_ = Lookup<PelorinAddWatermarkPDFFn>(module_, "AddWatermarkPDF")); }
  bool Apply(const std::string& f, const std::vector<std::string>& lines) override {
    // Only the first line is written; further lines are ignored, and an empty list passes an empty
    // text, so the library never gets a null pointer here.
    return fn_(f.c_str(), lines.empty() ? "" : lines[0].c_str(), g_WaterFontSize, g_WaterTransparency) != 0;
  }

 private:
  PelorinAddWatermarkPDFFn fn_ = nullptr;
};

class TPelorinPdfWaterMarkOper_SingleText_Color : public TPelorinPdfWaterMarkOper_Base {
 public:
  explicit TPelorinPdfWaterMarkOper_SingleText_Color(void* m) : TPelorinPdfWaterMarkOper_Base(m) { Init(); }
  const char* ClassName() const override { return "TPelorinPdfWaterMarkOper_SingleText_Color"; }

 protected:
  bool Bind() override { return (fn_ = Lookup<PelorinAddWatermarkPDFExFn>(module_, "AddWatermarkPDFExEx")); }
  bool Apply(const std::string& f, const std::vector<std::string>& lines) override {
    // Like the plain single-line operator it takes lines[0] alone, but it also hands over the
    // colour.
    return fn_(f.c_str(), lines.empty() ? "" : lines[0].c_str(), g_WaterFontSize, g_WaterTransparency,
               static_cast<std::int32_t>(g_WaterColor)) != 0;
  }

 private:
  PelorinAddWatermarkPDFExFn fn_ = nullptr;
};

class TPelorinPdfWaterMarkOper_MultiText_Count : public TPelorinPdfWaterMarkOper_Base {
 public:
  explicit TPelorinPdfWaterMarkOper_MultiText_Count(void* m) : TPelorinPdfWaterMarkOper_Base(m) { Init(); }
  const char* ClassName() const override { return "TPelorinPdfWaterMarkOper_MultiText_Count"; }

 protected:
  bool Bind() override {
    return (fn_ = Lookup<PelorinAddMultiLineWatermarkPDFExFn>(module_, "AddMultiLineWatermarkPDFEx"));
  }
  bool Apply(const std::string& f, const std::vector<std::string>& lines) override {
    std::vector<const char*> a = CArray(lines);
    // Again the last index goes in place of a count. This export also takes the number of
    // watermarks and the angle switch, which crosses the C interface as 1 or 0.
    return fn_(f.c_str(), a.empty() ? nullptr : a.data(), static_cast<std::int32_t>(a.size()) - 1, g_WaterFontSize,
               g_WaterTransparency, static_cast<std::int32_t>(g_WaterColor), g_WaterCount,
               g_CalAngle ? 1 : 0) != 0;
  }

 private:
  PelorinAddMultiLineWatermarkPDFExFn fn_ = nullptr;
};

}  // namespace

// Plain concatenation: no separator is added, so one of the two parts has to carry it.
std::string PdfLibraryPath() { return g_AppPath + PELORIN_PDF_OPERATE_FILE; }

// A missing last-error export, a null text and an empty text all count as no error, so callers may
// pass the pointer unchecked.
void ThrowPdfLastError(PelorinLastErrorFn lastError) {
  if (lastError == nullptr) return;
  const char* text = lastError();
  if (text != nullptr && *text != '\0') throw Error(text);
}

// ---- Early binding

void MakeEarlyPdfBinding() {
  EarlyState& s = Early();
  if (s.made) return;
  // Set before the attempt, so a missing or unloadable library is not tried again on later calls.
  s.made = true;
  try {
    std::error_code ec;
    std::string path = PdfLibraryPath();
    // With the error_code overload a path that cannot be examined does not throw; it reads as
    // absent.
    if (!std::filesystem::exists(path, ec)) return;
    // RTLD_NOW resolves the library's undefined functions here, so a missing dependency shows as a
    // failed load and not in the middle of a later call. RTLD_LOCAL keeps its symbols out of the
    // lookups of libraries loaded afterwards.
    s.module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (s.module == nullptr) return;
    TPdfEarlyEntries& e = s.entries;
    // Each lookup stands alone: a missing export leaves its own entry null and the rest are still
    // filled. The gap is reported by Require when that function is called.
    e.MergePDF = Lookup<PelorinMergePDFFn>(s.module, "MergePDF");
    e.GetPDFPageCount = Lookup<PelorinGetPDFPageCountFn>(s.module, "GetPDFPageCount");
    e.BeginBookMark = Lookup<PelorinOpenBookMarkFn>(s.module, "BeginBookMark");
    e.ClearBookMark = Lookup<PelorinBookMarkFn>(s.module, "ClearBookMark");
    e.AddBookMark = Lookup<PelorinAddBookMarkFn>(s.module, "AddBookMark");
    e.SaveBookMark = Lookup<PelorinSaveBookMarkFn>(s.module, "SaveBookMark");
    e.InitBookMark = Lookup<PelorinOpenBookMarkFn>(s.module, "InitBookMark");
    e.GetBookCount = Lookup<PelorinGetBookCountFn>(s.module, "GetBookCount");
    e.GetBookMark = Lookup<PelorinGetBookMarkFn>(s.module, "GetBookMark");
    e.FinBookMark = Lookup<PelorinBookMarkFn>(s.module, "FinBookMark");
    e.LastError = Lookup<PelorinLastErrorFn>(s.module, "PelorinLastError");
  } catch (...) {
  }
}

const TPdfEarlyEntries& EarlyPdfEntries() { return Early().entries; }

bool EarlyMergePDF(const std::vector<std::string>& files, const std::string& outFile) {
  const TPdfEarlyEntries& e = EarlyPdfEntries();
  std::vector<const char*> a = CArray(files);
  // The library takes the last index: two files pass 1, and no files pass a null array with -1.
  bool ok = Require(e.MergePDF, "MergePDF")(a.empty() ? nullptr : a.data(), static_cast<std::int32_t>(a.size()) - 1,
                                            outFile.c_str()) != 0;
  ThrowPdfLastError(e.LastError);
  return ok;
}
int EarlyGetPDFPageCount(const std::string& file) {
  const TPdfEarlyEntries& e = EarlyPdfEntries();
  int n = Require(e.GetPDFPageCount, "GetPDFPageCount")(file.c_str());
  // Read straight after the call, before another call into the library can change the error. When
  // it throws, the page count is dropped.
  ThrowPdfLastError(e.LastError);
  return n;
}
bool EarlyBeginBookMark(const std::string& file) {
  const TPdfEarlyEntries& e = EarlyPdfEntries();
  bool ok = Require(e.BeginBookMark, "BeginBookMark")(file.c_str()) != 0;
  ThrowPdfLastError(e.LastError);
  return ok;
}
// Neither this call nor EarlyAddBookMark names a file or passes a handle, so both work on state
// the library keeps between calls.
bool EarlyClearBookMark() {
  const TPdfEarlyEntries& e = EarlyPdfEntries();
  bool ok = Require(e.ClearBookMark, "ClearBookMark")() != 0;
  ThrowPdfLastError(e.LastError);
  return ok;
}
int EarlyAddBookMark(const std::string& title, int parentId, int page) {
  const TPdfEarlyEntries& e = EarlyPdfEntries();
  int id = Require(e.AddBookMark, "AddBookMark")(title.c_str(), parentId, page);
  ThrowPdfLastError(e.LastError);
  return id;
}
bool EarlySaveBookMark(const std::string& file) {
  const TPdfEarlyEntries& e = EarlyPdfEntries();
  bool ok = Require(e.SaveBookMark, "SaveBookMark")(file.c_str()) != 0;
  ThrowPdfLastError(e.LastError);
  return ok;
}

void testing::ResetEarlyPdfBinding() {
  // The module is closed first and the whole state replaced next, since the old entries point into
  // code that may now be unmapped. The helper holds its own dlopen handle, and handles are
  // counted, so its binding survives this.
  EarlyState& s = Early();
  if (s.module != nullptr) ::dlclose(s.module);
  s = EarlyState();
}

// ---- Watermark factory

std::shared_ptr<IPDFWaterMark> CreateWaterMark(void* module) {
  std::shared_ptr<IPDFWaterMark> op;
  // The setting is read on each call, but an operator once made does not change its kind. The
  // helper creates its operator during Bind, so a later change of g_PDFConfig does not reach it.
  switch (g_PDFConfig) {
    case 0: op = std::make_shared<TPelorinPdfWaterMarkOper_MultiText>(module); break;
    case 1: op = std::make_shared<TPelorinPdfWaterMarkOper_SingleText>(module); break;
    case 2: op = std::make_shared<TPelorinPdfWaterMarkOper_SingleText_Color>(module); break;
    case 3: op = std::make_shared<TPelorinPdfWaterMarkOper_MultiText_Count>(module); break;
    default: return nullptr;
  }
  // An operator without its export is dropped here, so callers need to test only for null.
  return op->IsBound() ? op : nullptr;
}

// ---- The helper

TPelorinPdfOperateHelper* TPelorinPdfOperateHelper::AccessInstance(int request) {
  switch (request) {
    case 0: break;
    case 1:
      // The pointer is stored after the constructor has returned. A file delivered while the
      // helper is still binding therefore finds no instance and is ignored.
      if (g_instance == nullptr) g_instance = new TPelorinPdfOperateHelper();
      break;
    // The object lives on, so whoever still holds a pointer has to delete it; the value returned
    // here is already null.
    case 2: g_instance = nullptr; break;
    default: throw Error(reportmsg::IllegalRequest(request));
  }
  return g_instance;
}

// The dereference holds because request 1 either leaves an instance or throws from new.
TPelorinPdfOperateHelper& TPelorinPdfOperateHelper::Instance() { return *AccessInstance(1); }

// Request 0 creates nothing, so releasing twice or before first use deletes a null pointer, which
// does nothing. The destructor empties g_instance.
void TPelorinPdfOperateHelper::ReleaseInstance() { delete AccessInstance(0); }

TPelorinPdfOperateHelper::TPelorinPdfOperateHelper() {
  std::error_code ec;
  // Asking the host to quit does not stop the constructor: Bind still runs, and the caller still
  // gets an object, whose printer calls throw while their entries are empty.
  if (!std::filesystem::exists(PdfLibraryPath(), ec)) {
    CurrentUi().ShowMessage(MsgKind::kInfo, reportmsg::kLibraryMissing, reportmsg::kCaptionEnvironment);
    CurrentReportHost().RequestQuit();
  }
  // The flag moves the message box out of the catch block. Only an exception that leaves Bind sets
  // it; a false result shows up through the empty entries instead.
  bool escaped = false;
  try {
    Bind();
  } catch (...) {
    escaped = true;
  }
  if (escaped) {
    CurrentUi().ShowMessage(MsgKind::kInfo, reportmsg::kPrinterInitFailed, reportmsg::kCaptionEnvironment);
    CurrentReportHost().RequestQuit();
  }
}

bool TPelorinPdfOperateHelper::Bind() {
  std::string path = PdfLibraryPath();
  FModule = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (FModule == nullptr) return false;
  // Looked up first, because Check needs it from the first printer call on; while it is null,
  // Check reports nothing.
  FLastError = Lookup<PelorinLastErrorFn>(FModule, "PelorinLastError");
  FInitPrinter = Lookup<PelorinInitPrinterFn>(FModule, "InitPrinter");
  FAddPrinterTask = Lookup<PelorinAddPrinterTaskFn>(FModule, "AddPrinterTask");
  FCheckPrinterBusy = Lookup<PelorinCheckPrinterBusyFn>(FModule, "CheckPrinterBusy");
  FCallBackPrinterDone = Lookup<PelorinCallBackPrinterDoneFn>(FModule, "CallBackPrinterDone");
  FPDFPrintName = Lookup<PelorinPDFPrintNameFn>(FModule, "PDFPrintName");
  // Guards the direct call through FCallBackPrinterDone below, which does not go through Require.
  if (!PrinterBound()) return false;
  try {
    InitPrinter();
    // A static member is used because the library takes a plain function pointer and passes no
    // object back.
    FDoneCallback = &TPelorinPdfOperateHelper::OnPdfPrinterDone;
    FCallBackPrinterDone(FDoneCallback);
    Check();
  } catch (const std::exception&) {
    // Leaving here skips the watermark operator and the lookups below, so WaterMark() stays null,
    // while the printer entries already found remain set.
    return false;
  }
  FWaterMark = CreateWaterMark(FModule);
  FGetPDFPageCount = Lookup<PelorinGetPDFPageCountFn>(FModule, "GetPDFPageCount");
  FBeginBookMark = Lookup<PelorinOpenBookMarkFn>(FModule, "BeginBookMark");
  FClearBookMark = Lookup<PelorinBookMarkFn>(FModule, "ClearBookMark");
  FAddBookMark = Lookup<PelorinAddBookMarkFn>(FModule, "AddBookMark");
  FSaveBookMark = Lookup<PelorinSaveBookMarkFn>(FModule, "SaveBookMark");
  FMergePDF = Lookup<PelorinMergePDFFn>(FModule, "MergePDF");
  // The watermark operator is not part of this result; a null FWaterMark does not make the binding
  // fail.
  return FGetPDFPageCount && FBeginBookMark && FClearBookMark && FAddBookMark && FSaveBookMark && FMergePDF;
}

TPelorinPdfOperateHelper::~TPelorinPdfOperateHelper() {
  // The reference may already be empty, or point to a newer helper, after request 2; it is cleared
  // only when it still names this object.
  if (g_instance == this) g_instance = nullptr;
  // The operator holds a pointer into the library, so it is let go before the library is closed.
  FWaterMark.reset();
  if (FModule != nullptr) ::dlclose(FModule);
}

bool TPelorinPdfOperateHelper::PrinterBound() const {
  return FInitPrinter && FAddPrinterTask && FCheckPrinterBusy && FCallBackPrinterDone && FPDFPrintName;
}

// Gives the export's name, ready for the FunctionNotBound message. It tests the same five entries
// as PrinterBound; an entry added to one must be added to the other.
const char* TPelorinPdfOperateHelper::MissingPrinterEntry() const {
  if (!FInitPrinter) return "InitPrinter";
  if (!FAddPrinterTask) return "AddPrinterTask";
  if (!FCheckPrinterBusy) return "CheckPrinterBusy";
  if (!FCallBackPrinterDone) return "CallBackPrinterDone";
  if (!FPDFPrintName) return "PDFPrintName";
  return nullptr;
}

void TPelorinPdfOperateHelper::Check() const { ThrowPdfLastError(FLastError); }

void TPelorinPdfOperateHelper::InitPrinter() {
  Require(FInitPrinter, "InitPrinter")();
  // Counted before Check, so a call that left an error is counted too.
  ++initPrinterCalls_;
  Check();
}

void TPelorinPdfOperateHelper::AddPrinterTask(const std::string& fileName) {
  Require(FAddPrinterTask, "AddPrinterTask")(fileName.c_str());
  Check();
}

bool TPelorinPdfOperateHelper::CheckPrinterBusy() {
  bool busy = Require(FCheckPrinterBusy, "CheckPrinterBusy")() != 0;
  Check();
  return busy;
}

std::string TPelorinPdfOperateHelper::PrinterName() {
  const char* name = Require(FPDFPrintName, "PDFPrintName")();
  // The text belongs to the library, and Check calls into the library again, so it is copied
  // before that call could change it. A null name becomes an empty string.
  std::string copy = name ? name : "";
  Check();
  return copy;
}

// Clears the failure of the run before, so that RunFailed speaks only of deliveries from now on.
void TPelorinPdfOperateHelper::BeginWaiting(const std::string& expectedFile) {
  waiting_ = true;
  expectedFile_ = expectedFile;
  runFailed_ = false;
  runError_.clear();
}

// runFailed_ and runError_ are kept on purpose of reading them after the wait; the next
// BeginWaiting clears them.
void TPelorinPdfOperateHelper::EndWaiting() {
  waiting_ = false;
  expectedFile_.clear();
}

// Called by the library, through which no C++ exception may unwind, so the outer catch drops
// whatever is left. A failed copy is handed to the waiting loop of the run as runFailed_ and
// runError_.
void TPelorinPdfOperateHelper::OnPdfPrinterDone(const std::uint16_t* fileName) {
  try {
    std::string file =
        fileName ? QString::fromUtf16(reinterpret_cast<const char16_t*>(fileName)).toStdString() : std::string();
    TPelorinPdfOperateHelper* h = g_instance;
    // The path must match the expected one byte for byte after the conversion from UTF-16 to
    // UTF-8; another spelling of the same file is ignored.
    if (h == nullptr || !h->waiting_ || file != h->expectedFile_) {
      LogQuietly("虚拟打印机交付的文件[" + file + "]没有等待它的打印任务，已忽略。");
      return;
    }
    // Marks that the awaited file has arrived, not that it was copied. It is set before the copy,
    // so the waiting loop has to look at RunFailed as well.
    g_PdfPrinting = true;
    try {
      std::string part = PartFilePath(h->FReportIndex);
      std::optional<std::string> bytes = ReadFileBytes(file);
      if (!bytes) throw Error("文件[" + file + "]无法读取！");
      // The part is recorded only after the whole write has succeeded, so a failed copy leaves no
      // entry for it.
      WriteFileAtomic(part, *bytes);
      RecordPartFile(part);
    } catch (const std::exception& e) {
      h->runFailed_ = true;
      h->runError_ = e.what();
      LogQuietly(h->runError_);
    }
  } catch (...) {
  }
}

}  // namespace morvex
