// The five text watermark variants, written into a PDF file in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvex::pdfops {

enum class WatermarkVariant {
  kOutlined,    // AddWatermarkPDF: outlined pure red text, nine rows
  kColoured,    // AddWatermarkPDFEx: filled text in the given colour, nine rows
  kThreeRows,   // AddWatermarkPDFExEx: wider gaps, three rows
  kMultiLine,   // AddMultiLineWatermarkPDF: a block of lines, nine rows
  kCounted,     // AddMultiLineWatermarkPDFEx: a block of lines, rows by count
};

struct WatermarkRequest {
  WatermarkVariant variant = WatermarkVariant::kColoured;
  std::vector<std::string> lines;  // UTF-8; one text for the single-line variants
  std::int32_t fontSize = 20;
  std::int32_t transparency = 70;  // percent transparent
  std::uint32_t color = 0;         // 0x00BBGGRR
  std::int32_t count = 9;          // kCounted only
  bool calAngle = false;           // kCounted only
};

// Draws the watermark on every page of `pdf` and replaces the file. False, with the
// file untouched, when it does not exist, when there is no text, or when the face
// matched for "宋体" lacks a character of the text. An error writing the file
// raises "请先关闭杀毒软件的文件保护后再试!"; other errors are thrown as they are.
bool AddWatermark(const std::string& pdf, const WatermarkRequest& request);

class PdfDocument;

// Draws the watermark on every page of a loaded document, without writing it.
// False, changing nothing, when there is no text or the face matched for "宋体"
// lacks a character of it.
bool StampWatermark(PdfDocument& doc, const WatermarkRequest& request);

// The largest font size drawn.
inline constexpr int kMaxFontSize = 1000;

}  // namespace morvex::pdfops
