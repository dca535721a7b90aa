// Drawing the report watermark picture.
#include "reports/runtime/watermark.h"

#include <cmath>

#include <QBuffer>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPainter>

#include "platform/error.h"

namespace morvex {

// Red is the lowest byte: 0x0000FF gives pure red. The top byte is ignored.
QColor ColorFromBgr(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

WatermarkLayout LayOutWatermark(const QString& text, int width, int height, int rowHeight, int lineSpacing,
                                double angleDegrees) {
  WatermarkLayout l;
  l.unit = text + QString(12, ' ');
  // Counts code points, not UTF-16 units, so a character outside the basic plane counts once. A
  // text of 4 characters makes 16 with the blanks; at width 800 the unit is repeated 50 times.
  int chars = static_cast<int>(l.unit.toUcs4().size());
  l.repeat = chars > 0 ? static_cast<int>(std::ceil(static_cast<double>(width) / chars)) : 0;
  if (l.repeat > 0) l.line = l.unit.repeated(l.repeat);
  double s = std::sin(angleDegrees * M_PI / 180.0);
  double pitch = static_cast<double>(rowHeight + lineSpacing);
  // An angle whose sine is not positive leaves no rows, which also keeps the loop below from
  // dividing by zero.
  if (s > 0 && pitch > 0) l.rows = static_cast<int>(std::ceil(height / s / pitch));
  // With pitch 50 at 30 degrees the tops are 0, 100, 200; the 1e-9 keeps a rounding error in the
  // sine from making 101 of 100. Rows may start below the bitmap, since they rise into it.
  for (int i = 1; i <= l.rows; ++i) l.rowY.push_back(static_cast<int>(std::ceil((i - 1) * pitch / s - 1e-9)));
  return l;
}

QFont WatermarkFont(int fontHeight, int fontWidth) {
  QFont f(QString::fromUtf8("宋体"));
  f.setPixelSize(std::max(1, fontHeight));
  // The pixel size sets the em; shrink it until the cell height is the one asked for.
  for (int px = fontHeight; px > 1; --px) {
    f.setPixelSize(px);
    if (QFontMetrics(f).height() <= fontHeight) break;
  }
  int avg = QFontMetrics(f).averageCharWidth();
  // Stretch is a percentage of the width measured at the final size: 10 wanted over an average of
  // 8 gives 125. A width of 0 keeps the natural one.
  if (fontWidth > 0 && avg > 0) f.setStretch(std::clamp(100 * fontWidth / avg, 1, 4000));
  return f;
}

void DrawRotatedText(QImage& canvas, const QString& text, std::uint32_t textColor, std::uint32_t backColor,
                     int lineSpacing, double angleDegrees, int height, int width, int fontHeight, int fontWidth) {
  QPainter p(&canvas);
  p.fillRect(QRect(0, 0, width, height), ColorFromBgr(backColor));
  p.setPen(ColorFromBgr(textColor));
  p.setBackgroundMode(Qt::TransparentMode);
  QFont font = WatermarkFont(fontHeight, fontWidth);
  p.setFont(font);
  QFontMetrics m(font);
  int rowHeight = m.boundingRect(QString::fromUtf8("我")).height() > 0 ? m.height() : fontHeight;
  WatermarkLayout l = LayOutWatermark(text, width, height, rowHeight, lineSpacing, angleDegrees);
  for (int y : l.rowY) {
    // Each row starts again from the unrotated axes; without save and restore the shifts and turns
    // would add up.
    p.save();
    p.translate(0, y);
    // Qt turns clockwise for positive angles, so the minus makes the text rise.
    p.rotate(-angleDegrees);
    // drawText takes the baseline, so the ascent moves the top of the row to the origin.
    p.drawText(QPoint(0, m.ascent()), l.line);
    p.restore();
  }
}

QByteArray EncodeJpeg90(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(90);
  if (!writer.write(image)) throw Error("水印图片无法编码：" + writer.errorString().toStdString());
  return bytes;
}

}  // namespace morvex
