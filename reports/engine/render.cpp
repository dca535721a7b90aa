// Painting the display list of a page.
#include "reports/engine/render.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

namespace rpt {
namespace {
// Draws a page's display list with a QPainter, in list order, so later items cover earlier ones.
// ScaleToDevice is applied first by the caller, which lets PaintPage work in layout units on any
// device. PaintPage remembers the font and pen it last set and skips repeated changes, so code
// that alters either must update that record too.
QColor Rgb(std::uint32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
}  // namespace

void ScaleToDevice(QPainter& painter, double dpi, double zoom) {
  // At 720 units per inch, 96 dpi and zoom 1.5 give 0.2 dots per unit.
  double s = dpi / kUnitsPerInch * zoom;
  painter.scale(s, s);
}

void PaintPage(QPainter& painter, const PreparedReport& report, int index) {
  if (index < 0 || index >= static_cast<int>(report.pages.size())) return;
  PaintPage(painter, report.pages[static_cast<std::size_t>(index)], report.fonts);
}

void PaintPage(QPainter& painter, const PreparedPage& page, const std::vector<QFont>& fonts) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Texts take only the pen's colour, so a text in the colour of the frame pen keeps
  // that pen: a page of framed cells then changes its pen once, not at every cell.
  int currentFont = -1;
  // Matches no item as long as colours keep to 24 bits, so the first text or frame sets the pen.
  std::uint32_t currentColor = 0xFFFFFFFF;  // the pen's colour; none known
  float frameWidth = -1;                    // the pen's width when a frame set it
  for (const DLItem& item : page.items) {
    if (const auto* t = std::get_if<DLText>(&item)) {
      if (t->font != currentFont) {
        painter.setFont(fonts[t->font]);
        currentFont = t->font;
      }
      if (t->color != currentColor) {
        painter.setPen(Rgb(t->color));
        currentColor = t->color;
        // setPen with a colour resets the pen's width, so the next frame must build its own pen
        // even in the same colour.
        frameWidth = -1;
      }
      painter.drawText(QPointF(t->x, t->baseline), t->text);
    } else if (const auto* f = std::get_if<DLFrame>(&item)) {
      if (f->color != currentColor || f->width != frameWidth) {
        QPen pen(Rgb(f->color));
        pen.setWidthF(f->width);
        // Square caps reach half a pen width past the ends, so sides drawn separately still fill
        // their shared corner.
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        currentColor = f->color;
        frameWidth = f->width;
      }
      const QRectF& r = f->rect;
      // The sides are bits: 1 left, 2 top, 4 right, 8 bottom. All four make 15 and go out as one
      // rectangle; 9 draws left and bottom.
      if (f->sides == 15) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        continue;
      }
      if (f->sides & 1) painter.drawLine(r.topLeft(), r.bottomLeft());
      if (f->sides & 2) painter.drawLine(r.topLeft(), r.topRight());
      if (f->sides & 4) painter.drawLine(r.topRight(), r.bottomRight());
      if (f->sides & 8) painter.drawLine(r.bottomLeft(), r.bottomRight());
    } else if (const auto* fill = std::get_if<DLFill>(&item)) {
      painter.fillRect(fill->rect, Rgb(fill->color));
    } else if (const auto* img = std::get_if<DLImage>(&item)) {
      painter.drawImage(img->rect, img->image);
    } else if (const auto* rich = std::get_if<DLRichText>(&item)) {
      if (!rich->document) continue;
      painter.save();
      painter.setClipRect(rich->rect);
      // Brings the document's line docTop to the top of the rectangle: with top 100 and docTop 250
      // the shift is -150. The clip in ctx is in document coordinates, hence its start at docTop.
      painter.translate(rich->rect.left(), rich->rect.top() - rich->docTop);
      QAbstractTextDocumentLayout::PaintContext ctx;
      ctx.clip = QRectF(0, rich->docTop, rich->rect.width(), rich->rect.height());
      rich->document->documentLayout()->draw(&painter, ctx);
      painter.restore();
      // Forgetting the font and pen costs at most one extra change of each afterwards.
      currentFont = -1;
      currentColor = 0xFFFFFFFF;
      frameWidth = -1;
    }
  }
}

}  // namespace rpt
