// The library's texts: the prefixes of the exports and the messages of its own errors.
#pragma once

#include <string>
#include <string_view>

namespace morvex::pdfops::msg {

// Prefixes put before a caught error's message by the document exports.
inline constexpr std::string_view kMerge = "合并PDF异常：";
inline constexpr std::string_view kSplit = "拆分PDF异常：";
inline constexpr std::string_view kWatermark = "增加水印异常：";
inline constexpr std::string_view kPageNumber = "增加页码异常：";
inline constexpr std::string_view kPageCount = "取页数异常：";
inline constexpr std::string_view kMovePage = "移动页面失败：";

// A watermarked file could not be written.
inline constexpr std::string_view kWatermarkWrite = "请先关闭杀毒软件的文件保护后再试!";

// A second print task while one is pending.
inline constexpr std::string_view kAssertion = "Assertion failure";

// The name of the virtual printer.
inline constexpr std::string_view kPrinterName = "Pelorin PDF Printer";

// `value` as decimal text.
std::string Int(long long value);

// A file that opens only with a password.
std::string ProtectedFile(const std::string& path);

// A page, position or range end outside the document.
std::string PageOutOfRange(long long page, int pageCount);

// A page whose size cannot be drawn on.
std::string BadPageSize(int page);

// A watermark font size that cannot be drawn.
std::string BadFontSize(int fontSize);

// A watermark count that gives no row spacing.
std::string BadWatermarkCount(int count);

// A PDF that could not be written to `path`.
std::string WriteFailed(const std::string& path, std::string_view reason);

// The error of AddBookMark: page, title and the caught message (may be empty).
std::string AddBookMarkFailed(int page, const std::string& title, std::string_view reason);

// An index outside the collected bookmarks.
std::string IndexOutOfBounds(long long index);

// The printer used before an InitPrinter succeeded; `cause` names why.
std::string PrinterNotReady(std::string_view cause);

// InitPrinter has not been called yet.
inline constexpr std::string_view kPrinterNotInitialised = "尚未调用InitPrinter";

// The spool folder could not be made.
std::string SpoolFailed(const std::string& folder, std::string_view reason);

// A printed job could not be moved to the task's file.
std::string PrintSaveFailed(const std::string& file, std::string_view reason);

}  // namespace morvex::pdfops::msg
