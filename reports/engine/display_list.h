// The prepared pages: one list of vector primitives per page, painted the same way on
// screen, printer and PDF.
//
// Coordinates are layout units of 1/720 inch (a tenth of a point) from the paper's
// top-left corner; fonts are indexes into the prepared report's font table.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

class QTextDocument;

namespace rpt {

// Layout units per millimetre and per inch.
inline constexpr double kUnitsPerInch = 720.0;
inline constexpr double kUnitsPerMM = kUnitsPerInch / 25.4;

// One line of text; `x` and `baseline` place its start.
struct DLText {
  double x = 0, baseline = 0;
  QString text;
  std::uint16_t font = 0;
  std::uint32_t color = 0;   // 0xRRGGBB
  // The line's box and alignment, used when a page-count mark is filled in.
  float boxLeft = 0, boxRight = 0;
  std::uint8_t align = 0;    // HAlign
  bool hasMark = false;      // holds kTotalPagesMark until the page count is filled in
};

// A frame: some or all sides of a rectangle.
struct DLFrame {
  QRectF rect;
  std::uint8_t sides = 0;  // 1 left, 2 top, 4 right, 8 bottom
  float width = 0;         // layout units
  std::uint32_t color = 0;
};

struct DLFill {
  QRectF rect;
  std::uint32_t color = 0xFFFFFF;
};

// A picture drawn into `rect` (already fitted).
struct DLImage {
  QRectF rect;
  QImage image;
};

// A slice of a rich-text document: the part from `docTop` (document units) of height
// rect.height(), drawn at `rect`. The document is laid out at `docWidth` units.
struct DLRichText {
  QRectF rect;
  std::shared_ptr<QTextDocument> document;
  double docTop = 0;
  double scale = 1;  // layout units per document unit
};

using DLItem = std::variant<DLText, DLFrame, DLFill, DLImage, DLRichText>;

// Counts the pages alive in the program (every PreparedPage, wherever it is kept) and
// the most alive at once since resetPeak(), so that an output can be shown to hold a
// bounded number of pages whatever the page count.
class LivePages {
 public:
  LivePages() noexcept { Add(); }
  LivePages(const LivePages&) noexcept { Add(); }
  LivePages& operator=(const LivePages&) noexcept = default;
  ~LivePages() { live_.fetch_sub(1, std::memory_order_relaxed); }

  static int now() noexcept { return live_.load(std::memory_order_relaxed); }
  static int peak() noexcept { return peak_.load(std::memory_order_relaxed); }
  // Starts the peak again from the pages alive now.
  static void resetPeak() noexcept { peak_.store(now(), std::memory_order_relaxed); }

 private:
  static void Add() noexcept;
  static inline std::atomic<int> live_{0};
  static inline std::atomic<int> peak_{0};
};

struct PreparedPage {
  double width = 0, height = 0;  // layout units
  std::vector<DLItem> items;     // in painting order
  LivePages counted;
};

struct PreparedReport {
  std::string title;
  std::vector<QFont> fonts;
  std::vector<PreparedPage> pages;

  // The memory that the display lists themselves hold: items, texts and the page and
  // font tables (images and documents counted once per distinct object).
  std::size_t displayListBytes() const;
};

}  // namespace rpt
