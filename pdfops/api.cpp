// The exports' semantics: last error, prefixes, failure values and library-wide state.
#include "pdfops/api.h"

#include <cstring>
#include <memory>
#include <string>

#include "pdfops/bookmarks.h"
#include "pdfops/location.h"
#include "pdfops/log.h"
#include "pdfops/messages.h"
#include "pdfops/operations.h"
#include "pdfops/printer.h"
#include "pdfops/utf.h"
#include "pdfops/watermark.h"
#include "shared/print_spool.h"

namespace morvex::pdfops::api {
namespace {

// The last error of the thread. A fixed buffer keeps it trivially destructible, so
// no TLS destructor keeps the library from unloading.
constexpr std::size_t kLastErrorSize = 4096;
// Zero-initialised, so a thread that has made no call yet reads an empty message. Each thread sees
// only its own failures, so a caller must ask for the message on the thread that made the failing
// call.
thread_local char t_lastError[kLastErrorSize];

void ClearLastError() { t_lastError[0] = '\0'; }

void SetLastError(std::string_view message) {
  // One byte stays free for the terminator, so at most 4095 bytes are kept. If a longer message
  // has a three-byte character starting at byte 4094, n begins at 4095 on a continuation byte,
  // steps back to the lead byte at 4094, and that character is dropped whole. A message that fits
  // skips the loop because n equals its size.
  std::size_t n = std::min(message.size(), kLastErrorSize - 1);
  // Cut at a whole UTF-8 character.
  while (n > 0 && n < message.size() && (static_cast<unsigned char>(message[n]) & 0xC0) == 0x80)
    --n;
  std::memcpy(t_lastError, message.data(), n);
  t_lastError[n] = '\0';
}

// Runs `body`; an error stores `prefix` + its message and gives `failure`.
template <class R, class Body>
R Guard(std::string_view prefix, R failure, Body&& body) {
  // Clearing comes first so that a message from an earlier call cannot be taken for one from this
  // call. `body` may also return the failure value itself without throwing, and then no message is
  // stored here.
  ClearLastError();
  try {
    return body();
  } catch (const std::exception& e) {
    SetLastError(std::string(prefix) + e.what());
  } catch (...) {
    SetLastError(std::string(prefix) + "unknown error");
  }
  // Reached only after a caught exception. The failure value replaces the exception because
  // callers across the C boundary cannot be expected to handle one.
  return failure;
}

std::string Text(const char* text) { return std::string(ArgText(text)); }

// The library-wide bookmark object and the title handed out last.
std::unique_ptr<BookmarkFile> g_bookmarks;
std::string g_title;

// The library-wide printer, made when first used, and what it hands out.
VirtualPrinter& Printer() {
  // Built on the first call rather than at library load, so a host that never uses the printer
  // exports never creates it. If the constructor throws, the static stays unset and the next call
  // tries again.
  static VirtualPrinter printer(spool::SpoolFolder(LibraryFolder()));
  return printer;
}
std::string g_printerName;
PelorinPrinterDoneCallback g_doneCallback = nullptr;

PelorinBool Bool(bool value) { return value ? 1 : 0; }

void LogList(const char* name, const std::vector<std::string>& files, const std::string& out) {
  for (std::size_t i = 0; i < files.size(); ++i)
    Log(std::string(name) + ".Files[" + msg::Int(static_cast<long long>(i)) + "]：" + files[i] +
        ";");
  Log(std::string(name) + ".OutFileName：" + out + ";");
}

// The watermark exports differ only in the request they fill in; the prefix, the failure value and
// the call are the same for them all.
PelorinBool Watermark(const char* pdfFile, WatermarkRequest request) {
  return Guard<PelorinBool>(msg::kWatermark, 0,
                            [&] { return Bool(AddWatermark(Text(pdfFile), request)); });
}

}  // namespace

std::vector<std::string> TextsOf(const char* const* texts, std::int32_t high) {
  std::vector<std::string> out;
  // `high` is the last index, not a count: 2 means three texts, 0 means one and -1 means none.
  if (!texts || high < 0) return out;
  out.reserve(static_cast<std::size_t>(high) + 1);
  for (std::int32_t i = 0; i <= high; ++i) out.push_back(Text(texts[i]));
  return out;
}

std::vector<std::string> SplitFileList(std::string_view fileList, std::string_view separator) {
  std::string text;
  // An empty separator would be found at every position with length zero, so `start` would not
  // advance and the loop below would not end. The text is then cut at its own line breaks only.
  if (separator.empty()) {
    text = fileList;
  } else {
    std::size_t start = 0;
    while (true) {
      std::size_t found = fileList.find(separator, start);
      // When no separator is left, npos as the length takes the rest of the text, so the last
      // piece is added before the loop ends.
      text += fileList.substr(start, found == std::string_view::npos ? found : found - start);
      if (found == std::string_view::npos) break;
      // With "|" as separator, "a.pdf||b.pdf" gives three entries, the middle one empty, while
      // "a.pdf|" gives just one because nothing follows its line break.
      text += '\n';
      start = found + separator.size();
    }
  }
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) {
      lines.push_back(text.substr(i));
      break;
    }
    lines.push_back(text.substr(i, end - i));
    i = end + 1;
    // CR LF counts as one break. Without this step "a", CR, LF, "b" would give an empty entry
    // between the two names.
    if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

PelorinBool MergePDF(const char* const* files, std::int32_t high, const char* outFile) {
  return Guard<PelorinBool>(msg::kMerge, 0,
                            [&] { return Bool(MergeFiles(TextsOf(files, high), Text(outFile))); });
}

PelorinBool MergePDFForCSharp(const char* const* files, std::int32_t count, const char* outFile) {
  return Guard<PelorinBool>(msg::kMerge, 0, [&] {
    // Turns the count into the highest index that TextsOf expects: 3 becomes 2, and 0 becomes -1,
    // which gives an empty list.
    std::vector<std::string> list = TextsOf(files, count - 1);
    // Logged before the merge, so the inputs of a merge that throws are recorded too.
    LogList("MergePDFForCSharp", list, Text(outFile));
    return Bool(MergeFiles(list, Text(outFile)));
  });
}

PelorinBool MergePDFForCSharpBySplitString(const char* fileList, const char* separator,
                                           const char* outFile) {
  return Guard<PelorinBool>(msg::kMerge, 0, [&] {
    std::vector<std::string> list = SplitFileList(ArgText(fileList), ArgText(separator));
    LogList("MergePDFForCSharpBySplitString", list, Text(outFile));
    return Bool(MergeFiles(list, Text(outFile)));
  });
}

PelorinBool SplitPDF(const char* pdfFile, const char* splitStr, const char* outPdfFile) {
  return Guard<PelorinBool>(msg::kSplit, 0, [&] {
    return Bool(SplitFile(Text(pdfFile), Text(splitStr), Text(outPdfFile)));
  });
}

PelorinBool AddWatermarkPDF(const char* pdfFile, const char* text, std::int32_t fontSize,
                            std::int32_t transparency) {
  // No colour is passed, so the request keeps its own default for that field.
  return Watermark(pdfFile, {.variant = WatermarkVariant::kOutlined,
                             .lines = {Text(text)},
                             .fontSize = fontSize,
                             .transparency = transparency});
}

PelorinBool AddWatermarkPDFEx(const char* pdfFile, const char* text, std::int32_t fontSize,
                              std::int32_t transparency, std::int32_t color) {
  // The cast keeps the colour's 32 bits as they are, so a negative argument is accepted: -1
  // becomes 0xFFFFFFFF.
  return Watermark(pdfFile, {.variant = WatermarkVariant::kColoured,
                             .lines = {Text(text)},
                             .fontSize = fontSize,
                             .transparency = transparency,
                             .color = static_cast<std::uint32_t>(color)});
}

PelorinBool AddWatermarkPDFExEx(const char* pdfFile, const char* text, std::int32_t fontSize,
                                std::int32_t transparency, std::int32_t color) {
  return Watermark(pdfFile, {.variant = WatermarkVariant::kThreeRows,
                             .lines = {Text(text)},
                             .fontSize = fontSize,
                             .transparency = transparency,
                             .color = static_cast<std::uint32_t>(color)});
}

PelorinBool AddMultiLineWatermarkPDF(const char* pdfFile, const char* const* lines,
                                     std::int32_t high, std::int32_t fontSize,
                                     std::int32_t transparency, std::int32_t color) {
  return Watermark(pdfFile, {.variant = WatermarkVariant::kMultiLine,
                             .lines = TextsOf(lines, high),
                             .fontSize = fontSize,
                             .transparency = transparency,
                             .color = static_cast<std::uint32_t>(color)});
}

PelorinBool AddMultiLineWatermarkPDFEx(const char* pdfFile, const char* const* lines,
                                       std::int32_t high, std::int32_t fontSize,
                                       std::int32_t transparency, std::int32_t color,
                                       std::int32_t count, PelorinBool calAngle) {
  return Watermark(pdfFile, {.variant = WatermarkVariant::kCounted,
                             .lines = TextsOf(lines, high),
                             .fontSize = fontSize,
                             .transparency = transparency,
                             .color = static_cast<std::uint32_t>(color),
                             .count = count,
                             .calAngle = calAngle != 0});
}

PelorinBool AddPageNumberPDF(const char* pdfFile, PelorinBool includeFirstPage) {
  return Guard<PelorinBool>(msg::kPageNumber, 0, [&] {
    return Bool(AddPageNumbers(Text(pdfFile), includeFirstPage != 0));
  });
}

std::int32_t GetPDFPageCount(const char* pdfFile) {
  // A failure gives 0, which a document without pages would give as well; the last error tells the
  // two apart.
  return Guard<std::int32_t>(msg::kPageCount, 0, [&] { return PageCountOf(Text(pdfFile)); });
}

PelorinBool MovePagePDF(const char* pdfFile, std::int32_t sourcePage, std::int32_t desPage) {
  return Guard<PelorinBool>(msg::kMovePage, 0,
                            [&] { return Bool(MovePage(Text(pdfFile), sourcePage, desPage)); });
}

PelorinBool SaveAs(const char* sourceFile, const char* destFile) {
  // With an empty prefix the exception's own text reaches the caller unchanged.
  return Guard<PelorinBool>("", 0,
                            [&] { return Bool(SaveFileAs(Text(sourceFile), Text(destFile))); });
}

PelorinBool BeginBookMark(const char* pdfFile) {
  return Guard<PelorinBool>("", 0, [&] {
    // The old object goes first, so a failure while making the new one leaves none behind instead
    // of the previous file's. The new object holds only the file name; ClearBookMark must load the
    // document before AddBookMark can work.
    g_bookmarks.reset();
    g_bookmarks = std::make_unique<BookmarkFile>(Text(pdfFile));
    return PelorinBool{1};
  });
}

PelorinBool InitBookMark(const char* pdfFile) {
  return Guard<PelorinBool>("", 0, [&] {
    g_bookmarks.reset();
    g_bookmarks = std::make_unique<BookmarkFile>(Text(pdfFile));
    // If Load throws, the export returns 0 but the new object stays with an empty list, so
    // GetBookCount then gives 0 and not -1.
    g_bookmarks->Load();
    return PelorinBool{1};
  });
}

PelorinBool ClearBookMark() {
  // Clear logs its errors and returns false instead of throwing, so a 0 from it comes without a
  // last error message.
  return Guard<PelorinBool>("", 0, [&] { return Bool(g_bookmarks && g_bookmarks->Clear()); });
}

std::int32_t AddBookMark(const char* title, std::int32_t parentId, std::int32_t page) {
  return Guard<std::int32_t>("", -1, [&] {
    // Without an object the result is -1 and no message. With an object whose document is not
    // loaded, Add throws, so the same -1 comes with a message.
    if (!g_bookmarks) return -1;
    return g_bookmarks->Add(Text(title), parentId, page);
  });
}

PelorinBool SaveBookMark(const char* pdfFile) {
  return Guard<PelorinBool>("", 0, [&] {
    if (!g_bookmarks) return PelorinBool{0};
    // Moving the object out empties the global before the save starts, so it is gone after a
    // success, a false result or an exception alike. Another save needs the sequence from
    // BeginBookMark again.
    std::unique_ptr<BookmarkFile> file = std::move(g_bookmarks);
    return Bool(file->Save(Text(pdfFile)));
  });
}

std::int32_t GetBookCount() {
  return Guard<std::int32_t>("", -1, [&] { return g_bookmarks ? g_bookmarks->Count() : -1; });
}

PelorinBool GetBookMark(std::int32_t index, std::int32_t* parentId, std::int32_t* page,
                        const char** title) {
  return Guard<PelorinBool>("", 0, [&] {
    if (!g_bookmarks) return PelorinBool{0};
    // Item throws on a bad index before any output is written, so the caller's variables keep
    // their values.
    const OutlineItem& item = g_bookmarks->Item(index);
    // The copy keeps the returned pointer usable after FinBookMark drops the list. The next call
    // that finds an item overwrites it.
    g_title = item.title;
    if (parentId) *parentId = item.parentId;
    if (page) *page = item.page;
    if (title) *title = g_title.c_str();
    return PelorinBool{1};
  });
}

PelorinBool FinBookMark() {
  return Guard<PelorinBool>("", 0, [&] {
    if (!g_bookmarks) return PelorinBool{0};
    g_bookmarks.reset();
    return PelorinBool{1};
  });
}

void InitPrinter() {
  // The export returns nothing, so the 0 only satisfies Guard, and a failure shows only in the
  // last error.
  Guard<int>("", 0, [&] {
    Printer().Init();
    return 0;
  });
}

void CallBackPrinterDone(PelorinPrinterDoneCallback callback) {
  Guard<int>("", 0, [&] {
    g_doneCallback = callback;
    if (callback) {
      // The name pointer leads into the string passed for this one call, so a callback that needs
      // the name later must copy it.
      Printer().SetDoneCallback([callback](const std::u16string& name) {
        callback(reinterpret_cast<const std::uint16_t*>(name.c_str()));
      });
    } else {
      Printer().SetDoneCallback(nullptr);
    }
    return 0;
  });
}

void AddPrinterTask(const char* fileName) {
  Guard<int>("", 0, [&] {
    Printer().AddTask(Text(fileName));
    return 0;
  });
}

PelorinBool CheckPrinterBusy() {
  return Guard<PelorinBool>("", 0, [&] {
    bool busy = Printer().CheckBusy();
    // The done callback may have called other exports; this call succeeded.
    ClearLastError();
    return Bool(busy);
  });
}

const char* PDFPrintName() {
  // Guard is not used here: an exception gives an empty name and stores no message.
  ClearLastError();
  try {
    g_printerName = Printer().Name();
  } catch (...) {
    g_printerName.clear();
  }
  return g_printerName.c_str();
}

// Nothing is cleared here, so the message can be read repeatedly. The pointer leads to the live
// buffer, which the thread's next export call changes.
const char* PelorinLastError() { return t_lastError; }

}  // namespace morvex::pdfops::api
