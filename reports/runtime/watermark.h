// The watermark picture of the reports: rows of rotated text on a page-sized bitmap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>

namespace morvex {

// Where the rows of a watermark go on a bitmap of `width` × `height` pixels.
struct WatermarkLayout {
  QString unit;            // the text and 12 blanks
  int repeat = 0;          // ⌈width / characters of unit⌉
  QString line;            // unit × repeat, empty when repeat ≤ 0
  int rows = 0;            // ⌈height / sin(angle) / (rowHeight + lineSpacing)⌉
  std::vector<int> rowY;   // the top of row i: ⌈(i − 1)(lineSpacing + rowHeight) / sin(angle)⌉
};
WatermarkLayout LayOutWatermark(const QString& text, int width, int height, int rowHeight, int lineSpacing,
                                double angleDegrees);

// The font "宋体" whose cell height (QFontMetrics::height) is `fontHeight` pixels and
// whose average character is `fontWidth` pixels wide.
QFont WatermarkFont(int fontHeight, int fontWidth);

// Fills `canvas` with `backColor` and draws `text` in rows rising at `angleDegrees`
// from the left edge in `textColor` (colours $00BBGGRR).
void DrawRotatedText(QImage& canvas, const QString& text, std::uint32_t textColor, std::uint32_t backColor,
                     int lineSpacing, double angleDegrees, int height, int width, int fontHeight, int fontWidth);

// The picture as JPEG bytes of quality 90.
QByteArray EncodeJpeg90(const QImage& image);

// $00BBGGRR as a colour.
QColor ColorFromBgr(std::uint32_t c);

}  // namespace morvex
