// Painting the design view's objects.
#include "reports/designer/design_paint.h"

#include <algorithm>
#include <cmath>

#include "reports/engine/display_list.h"

namespace rpt::design {
namespace {

// The engine's padding of a text's lines inside its rectangle: 2 px and 1 px at 96 dpi.
constexpr double kPadX = 2 * kUnitsPerInch / 96;
constexpr double kPadY = 1 * kUnitsPerInch / 96;
// Slack in layout units, so that rounding does not cost a text the last line that just fits.
constexpr double kEps = 0.01;

// Takes 0xRRGGBB; bits above the red byte are ignored and the colour is opaque.
QColor Rgb(std::uint32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// Draws either the dashed hint or the chosen sides, each on its own. It changes the painter's pen,
// and the hint also its brush, without restoring them.
void PaintFrame(QPainter& painter, const Frame& frame, const QRectF& r) {
  if (!frame.any()) {
    // Only in the design view: a thin dashed outline shows where the object is.
    QPen pen(QColor(160, 160, 160), 0, Qt::DashLine);
    // A cosmetic pen keeps its width in pixels, whatever scale the painter has.
    pen.setCosmetic(true);
    painter.setPen(pen);
    // Without this, a brush left on the painter would fill the rectangle over the content already
    // painted.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    return;
  }
  QPen pen(Qt::black);
  // This width is in layout units and so grows with the zoom. The line is centred on the edge, so
  // half of it lies outside the rectangle.
  pen.setWidthF(frame.width * kUnitsPerMM);
  // Square caps reach half a pen width past the ends, which fills the corner where two sides meet.
  pen.setCapStyle(Qt::SquareCap);
  painter.setPen(pen);
  if (frame.left) painter.drawLine(r.topLeft(), r.bottomLeft());
  if (frame.top) painter.drawLine(r.topLeft(), r.topRight());
  if (frame.right) painter.drawLine(r.topRight(), r.bottomRight());
  if (frame.bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void PaintText(QPainter& painter, const TextObject& t, const QRectF& rect, FontCache& fonts) {
  if (t.hasFill) painter.fillRect(rect, Rgb(t.fill));
  if (!t.content.empty()) {
    const int font = fonts.indexOf(t.font);
    const std::vector<TextLine> lines =
        BreakLines(QString::fromStdString(t.content), font, fonts, rect.width() - 2 * kPadX, t.wrap);
    const QFontMetricsF& m = fonts.metrics(font);
    const double pitch = m.lineSpacing();
    // At least one line is drawn, however low the rectangle. With a height of 300, a padding of
    // 7.5 and a pitch of 95, 285.01 / 95 gives 3 lines; the lines beyond are dropped.
    const auto fit = static_cast<std::size_t>(
        std::max(1.0, std::floor((rect.height() - 2 * kPadY + kEps) / pitch)));
    const std::size_t n = std::min(lines.size(), fit);
    // Only the lines drawn count, so that the alignment places what is visible.
    const double block = static_cast<double>(n) * pitch;
    const double top = t.valign == VAlign::kTop      ? rect.top() + kPadY
                       : t.valign == VAlign::kCenter ? rect.top() + (rect.height() - block) / 2
                                                     : rect.bottom() - kPadY - block;
    const double boxLeft = rect.left() + kPadX, boxRight = rect.right() - kPadX;
    painter.save();
    // Intersecting keeps a clip the caller has set; replacing it would paint outside the region
    // being repainted.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(fonts.font(font));
    painter.setPen(Rgb(t.color));
    for (std::size_t i = 0; i < n; ++i) {
      const TextLine& line = lines[i];
      // A blank line still takes up its pitch, because the height of each line comes from its
      // index.
      if (line.text.isEmpty()) continue;
      const double x = t.align == HAlign::kLeft     ? boxLeft
                       : t.align == HAlign::kCenter ? (boxLeft + boxRight - line.width) / 2
                                                    : boxRight - line.width;
      // drawText takes the baseline, hence the ascent below the top of the line.
      painter.drawText(QPointF(x, top + static_cast<double>(i) * pitch + m.ascent()), line.text);
    }
    // The clip goes before the frame is painted, or the outer half of its lines would be cut off.
    painter.restore();
  }
  PaintFrame(painter, t.frame, rect);
}

// A light box with a caption and the object's name, for what the design view does not
// draw itself.
void PaintStandIn(QPainter& painter, const QRectF& rect, const QColor& fill, const QString& caption,
                  FontCache& fonts, bool crossed) {
  painter.fillRect(rect, fill);
  QPen pen(QColor(128, 128, 128));
  pen.setCosmetic(true);
  painter.setPen(pen);
  if (crossed) {
    painter.drawLine(rect.topLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomLeft());
  }
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.setFont(fonts.font(fonts.indexOf(FontSpec{"Arial", 8})));
  painter.setPen(QColor(64, 64, 64));
  painter.drawText(rect, Qt::AlignCenter, caption);
  painter.restore();
}

void PaintPicture(QPainter& painter, const PictureObject& p, const QRectF& rect, FontCache& fonts,
                  const QImage* image) {
  // The size test also guards the divisions by width and height below.
  if (image == nullptr || image->isNull() || image->width() == 0 || image->height() == 0) {
    PaintStandIn(painter, rect, QColor(224, 224, 224), QString::fromStdString(p.name), fonts, true);
  } else if (p.fit == PictureFit::kKeepAspect) {
    // The smaller ratio makes both sides fit: an image of 200 x 100 in a square of 600 is scaled
    // by 3 to 600 x 300, with 150 left free above and below.
    const double s = std::min(rect.width() / image->width(), rect.height() / image->height());
    const QSizeF size(image->width() * s, image->height() * s);
    painter.drawImage(QRectF(rect.left() + (rect.width() - size.width()) / 2,
                             rect.top() + (rect.height() - size.height()) / 2, size.width(),
                             size.height()),
                      *image);
  } else if (p.fit == PictureFit::kNone) {
    const double s = kUnitsPerInch / 96;  // an image pixel is a pixel at 96 dpi
    // What does not fit is cut off at the right and bottom, not scaled. A pixel is 7.5 units, so
    // of an image 100 pixels wide a rectangle of 600 units shows the first 80.
    const QRectF target(rect.left(), rect.top(), std::min(rect.width(), image->width() * s),
                        std::min(rect.height(), image->height() * s));
    painter.drawImage(target, *image, QRectF(0, 0, target.width() / s, target.height() / s));
  } else {
    painter.drawImage(rect, *image);
  }
  PaintFrame(painter, p.frame, rect);
}

void PaintRichText(QPainter& painter, const RichTextObject& r, const QRectF& rect,
                   FontCache& fonts) {
  PaintStandIn(painter, rect, QColor(240, 244, 255),
               QString::fromUtf8("富文本\n") + QString::fromStdString(r.name), fonts, false);
  PaintFrame(painter, r.frame, rect);
}

}  // namespace

// Chooses the painter by the type the variant holds; a type not tested here paints nothing, and
// only pictures use `image`.
void PaintDesignObject(QPainter& painter, const ReportObject& object, const QRectF& rect,
                       FontCache& fonts, const QImage* image) {
  if (const auto* t = std::get_if<TextObject>(&object))
    PaintText(painter, *t, rect, fonts);
  else if (const auto* p = std::get_if<PictureObject>(&object))
    PaintPicture(painter, *p, rect, fonts, image);
  else if (const auto* r = std::get_if<RichTextObject>(&object))
    PaintRichText(painter, *r, rect, fonts);
}

}  // namespace rpt::design
