// A host that loads Pelorin.PDF.Operate.so by absolute path, as the program does.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "pdfops/log.h"
#include "pdfops/utf.h"
#include "shared/pelorin_pdf_operate.h"
#include "shared/print_spool.h"

namespace morvex::pdfops {
namespace {


// Loads copies of the built library with dlopen and calls its exports by name, checking return
// values, error texts and the files they leave. Tests that load a copy declare the TempDir before
// the LibraryCopy, so the library is closed before its folder object is destroyed. Function
// pointers from Get belong to the open handle and must not be used after Close. The printer test
// gets its result through a callback that fills a global list.
const std::string kBuiltLibrary = MORVEX_PROGRAM_DIR PELORIN_PDF_OPERATE_FILE;

// Kept in byte order, because the export test compares it with a sorted list. Capitals come before
// small letters, so "PDFPrintName" stands before "PelorinLastError".
const std::vector<std::string> kExports = {
    "AddBookMark", "AddMultiLineWatermarkPDF", "AddMultiLineWatermarkPDFEx", "AddPageNumberPDF",
    "AddPrinterTask", "AddWatermarkPDF", "AddWatermarkPDFEx", "AddWatermarkPDFExEx",
    "BeginBookMark", "CallBackPrinterDone", "CheckPrinterBusy", "ClearBookMark", "FinBookMark",
    "GetBookCount", "GetBookMark", "GetPDFPageCount", "InitBookMark", "InitPrinter", "MergePDF",
    "MergePDFForCSharp", "MergePDFForCSharpBySplitString", "MovePagePDF", "PDFPrintName",
    "PelorinLastError", "SaveAs", "SaveBookMark", "SplitPDF"};

// A copy of the library in its own folder (with the program folder's fonts/), so
// that each test gets its own spool and state.
class LibraryCopy {
 public:
  // This prepares the folder but does not load the library; Open does that. copy_file throws when
  // the target exists, so a folder can take just one copy.
  explicit LibraryCopy(const TempDir& dir, const std::string& aliasFile = test::kProgramAliasFile)
      : path_(dir / PELORIN_PDF_OPERATE_FILE) {
    std::filesystem::copy_file(kBuiltLibrary, path_);
    std::filesystem::create_directories(dir / "fonts");
    // The alias file gets this name whatever it was called before, so a test can put its own in
    // place of the program's.
    std::filesystem::copy_file(aliasFile, dir / "fonts/morvex-fonts.conf");
  }
  ~LibraryCopy() { Close(); }

  bool Open() {
    // RTLD_NOW makes an unresolved function fail here and not at its first call. RTLD_LOCAL keeps
    // the copy's symbols from serving libraries loaded later.
    handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
  }
  void Close() {
    if (handle_) ::dlclose(handle_);
    // Clearing the handle lets the destructor run after an explicit Close without closing twice.
    handle_ = nullptr;
  }
  bool IsLoaded() const {
    // RTLD_NOLOAD gives a handle just when the library is already in memory. That handle counts as
    // a reference, so it must be closed again, or the question itself would keep the library
    // loaded.
    void* h = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) ::dlclose(h);
    return h != nullptr;
  }
  template <class F>
  F Get(const char* name) {
    // The cast checks nothing: F must match the export's real signature, and a name that is not
    // exported gives null.
    return reinterpret_cast<F>(::dlsym(handle_, name));
  }
  // Within the class this name hides the namespace's LastError, so the loaded copy is asked for
  // its own message.
  std::string LastError() { return Get<PelorinLastErrorFn>("PelorinLastError")(); }

 private:
  std::string path_;
  void* handle_ = nullptr;
};

TEST(HostTest, ExportsExactlyTheNamedFunctions) {
  CommandResult nm =
      RunShell("nm -D --defined-only " + ShellQuote(kBuiltLibrary), StandardError::kDropped);
  ASSERT_EQ(nm.exitCode, 0);
  std::vector<std::string> names;
  for (std::size_t at = 0, end; (end = nm.output.find('\n', at)) != std::string::npos;
       at = end + 1) {
    std::string line = nm.output.substr(at, end - at);
    // The name follows the last blank: a line ending in " T SaveAs" gives "SaveAs".
    names.push_back(line.substr(line.rfind(' ') + 1));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, kExports);
  // grep -c prints 0 and exits with 1 when nothing matches, so the output is compared and not the
  // exit code.
  EXPECT_EQ(RunShell("readelf -d " + ShellQuote(kBuiltLibrary) + " | grep -c SONAME",
                     StandardError::kDropped)
                .output,
            "0\n");
}

TEST(HostTest, UnloadingGivesAFreshLibrary) {
  TempDir dir;
  LibraryCopy lib(dir);
  ASSERT_TRUE(lib.Open()) << ::dlerror();
  EXPECT_STREQ(lib.Get<PelorinPDFPrintNameFn>("PDFPrintName")(), "");
  lib.Get<PelorinInitPrinterFn>("InitPrinter")();
  EXPECT_EQ(lib.LastError(), "");
  EXPECT_STREQ(lib.Get<PelorinPDFPrintNameFn>("PDFPrintName")(), PELORIN_PDF_PRINTER_NAME);
  lib.Close();
  // Were the library still in memory, the second Open would return the same image with the printer
  // name still set, and the last check would fail.
  EXPECT_FALSE(lib.IsLoaded());
  ASSERT_TRUE(lib.Open()) << ::dlerror();
  EXPECT_STREQ(lib.Get<PelorinPDFPrintNameFn>("PDFPrintName")(), "");
}

// The callback takes no argument for the caller's own data, so the names are collected in a
// global.
std::vector<std::u16string> g_saved;
void OnSaved(const std::uint16_t* name) {
  std::u16string text;
  // The name is zero-terminated UTF-16 and is copied unit by unit, so the library's pointer is not
  // kept.
  for (; *name; ++name) text += static_cast<char16_t>(*name);
  g_saved.push_back(text);
}

TEST(HostTest, PrinterDeliversAPublishedJob) {
  TempDir dir;
  LibraryCopy lib(dir);
  ASSERT_TRUE(lib.Open()) << ::dlerror();
  auto add = lib.Get<PelorinAddPrinterTaskFn>("AddPrinterTask");
  auto busy = lib.Get<PelorinCheckPrinterBusyFn>("CheckPrinterBusy");
  std::string out = dir / "Temp.PDF";

  // Before InitPrinter nothing is registered and the error says why.
  add(out.c_str());
  EXPECT_EQ(lib.LastError(), "虚拟打印机未初始化：尚未调用InitPrinter");
  // The refused task must not leave the printer busy.
  EXPECT_EQ(busy(), 0);

  lib.Get<PelorinInitPrinterFn>("InitPrinter")();
  const std::string spool = spool::SpoolFolder(dir.path());
  struct stat st {};
  ASSERT_EQ(::stat(spool.c_str(), &st), 0);
  // The mask drops the file type bits. What remains must give the owner full access and nobody
  // else any.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Emptied first, so that a repeated run in the same process does not count earlier names.
  g_saved.clear();
  lib.Get<PelorinCallBackPrinterDoneFn>("CallBackPrinterDone")(&OnSaved);
  add(out.c_str());
  EXPECT_EQ(lib.LastError(), "");
  EXPECT_EQ(busy(), 1);
  // One task is still waiting, so a second is refused. The checks at the end show that the first
  // survives this.
  add(out.c_str());
  EXPECT_EQ(lib.LastError(), "Assertion failure");

  std::string job = dir / "job.pdf";
  test::WriteTextPdf(job, {"R1", "R2"});
  // The test plays the printer's part and puts the finished job straight into the spool.
  spool::PublishJobBytes(spool, ReadBytes(job));
  // By the time this poll returns 0 the callback must have run and the output must be in place.
  EXPECT_EQ(busy(), 0);
  EXPECT_EQ(lib.LastError(), "");
  // Exactly one name is expected: the refused second task must not cause another call.
  EXPECT_EQ(g_saved, (std::vector<std::u16string>{Utf8ToUtf16(out)}));
  EXPECT_EQ(ReadBytes(out), ReadBytes(job));
}

TEST(HostTest, DocumentsThroughTheLibrary) {
  TempDir dir;
  LibraryCopy lib(dir);
  ASSERT_TRUE(lib.Open()) << ::dlerror();
  std::string a = dir / "a.pdf", b = dir / "b.pdf", out = dir / "out.pdf";
  test::WriteTextPdf(a, {"A1", "A2"});
  test::WriteTextPdf(b, {"B1"});

  // The merge logs into log/ of the host's program folder.
  const std::string logFile = CurrentLogFile();
  // The hour's file may not exist yet.
  const std::string before = testsupport::ReadBytesIfAny(logFile).value_or("");
  // The paths are separated by a line break, with none after the last.
  std::string list = a + "\n" + b;
  ASSERT_EQ(lib.Get<PelorinMergePDFForCSharpBySplitStringFn>("MergePDFForCSharpBySplitString")(
                list.c_str(), "", out.c_str()),
            1)
      << lib.LastError();
  EXPECT_EQ(test::PdfinfoPages(out), 3);
  // Other test programs log into the same hourly file meanwhile: only the lines that
  // name this test's files are the merge's.
  if (CurrentLogFile() == logFile) {
    // The old content was read just before the merge, so cutting off its length leaves what was
    // added since. If the hour has turned, the lines may lie in another file and are not counted.
    std::string added = ReadBytes(logFile).substr(before.size());
    std::istringstream lines(added);
    int ours = 0;
    for (std::string line; std::getline(lines, line);)
      if (line.find(dir.path()) != std::string::npos) ++ours;
    EXPECT_EQ(ours, 3) << added;
  }

  auto watermark = lib.Get<PelorinAddWatermarkPDFExFn>("AddWatermarkPDFEx");
  ASSERT_EQ(watermark(out.c_str(), "测试", 20, 70, 0xFF), 1) << lib.LastError();
  // Page 3 came from the second input, so the mark must have reached the last page. Raw mode keeps
  // the order of drawing, so layout analysis does not part the two characters.
  EXPECT_NE(test::PageText(out, 3, true).find("测试"), std::string::npos);
  EXPECT_TRUE(test::QpdfCheck(out));

  EXPECT_EQ(lib.Get<PelorinGetPDFPageCountFn>("GetPDFPageCount")(out.c_str()), 3);
  // A null path gives 0 and leaves no error message, as the next check shows.
  EXPECT_EQ(lib.Get<PelorinGetPDFPageCountFn>("GetPDFPageCount")(nullptr), 0);
  EXPECT_EQ(lib.LastError(), "");

  auto begin = lib.Get<PelorinOpenBookMarkFn>("BeginBookMark");
  auto clear = lib.Get<PelorinBookMarkFn>("ClearBookMark");
  auto addMark = lib.Get<PelorinAddBookMarkFn>("AddBookMark");
  auto save = lib.Get<PelorinSaveBookMarkFn>("SaveBookMark");
  // These calls name no document after the first, so they work on state held in the library, and
  // their order matters.
  ASSERT_EQ(begin(out.c_str()), 1);
  ASSERT_EQ(clear(), 1);
  ASSERT_EQ(addMark("报表一", 0, 1), 1);
  ASSERT_EQ(save(out.c_str()), 1) << lib.LastError();
  // The saved file is opened anew, so the count and title below come from what was written.
  ASSERT_EQ(lib.Get<PelorinOpenBookMarkFn>("InitBookMark")(out.c_str()), 1);
  EXPECT_EQ(lib.Get<PelorinGetBookCountFn>("GetBookCount")(), 1);
  const char* title = nullptr;
  int page = 0;
  // The second argument may be null when the caller does not want that value. The title is read
  // before FinBookMark ends the session.
  ASSERT_EQ(lib.Get<PelorinGetBookMarkFn>("GetBookMark")(0, nullptr, &page, &title), 1);
  EXPECT_STREQ(title, "报表一");
  EXPECT_EQ(page, 1);
  EXPECT_EQ(lib.Get<PelorinBookMarkFn>("FinBookMark")(), 1);
}

TEST(HostTest, AWatermarkWorksAgainInALibraryLoadedAfterOneThatUsedIt) {
  // The first copy draws a watermark and is unloaded; the next copy must draw one too.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // A new folder each round gives the library a new path, so no round can be served by an
    // earlier copy.
    TempDir dir;
    LibraryCopy lib(dir);
    ASSERT_TRUE(lib.Open()) << ::dlerror();
    const std::string pdf = dir / "a.pdf";
    test::WriteTextPdf(pdf, {"A1"});
    ASSERT_EQ(lib.Get<PelorinAddWatermarkPDFExFn>("AddWatermarkPDFEx")(pdf.c_str(), "测试", 20, 70, 0xFF), 1)
        << lib.LastError();
    EXPECT_NE(test::PageText(pdf, 1, true).find("测试"), std::string::npos);
    // Closed by hand, not left to the destructor, so that the unloading itself can be checked.
    lib.Close();
    EXPECT_FALSE(lib.IsLoaded());
  }
}

TEST(HostTest, AnAliasToAMissingFontStopsTheWatermark) {
  TempDir dir;
  TempDir aliasDir;
  // The alias file is written in a folder of its own and copied from there into the library's
  // fonts folder.
  LibraryCopy lib(dir, test::WriteMissingFontAlias(aliasDir.path()));
  ASSERT_TRUE(lib.Open()) << ::dlerror();
  std::string pdf = dir / "a.pdf";
  test::WriteTextPdf(pdf, {"A1"});
  const std::string before = ReadBytes(pdf);
  EXPECT_EQ(lib.Get<PelorinAddWatermarkPDFFn>("AddWatermarkPDF")(pdf.c_str(), "测试", 20, 70), 0);
  // The watermark is drawn into the file itself, so a failed call must leave every byte as it was.
  EXPECT_EQ(ReadBytes(pdf), before);
}

}  // namespace
}  // namespace morvex::pdfops
