// The MDI area's centred background picture.
#include "app/ui/picture_mdi_area.h"

#include <QPainter>
#include <QPaintEvent>

namespace morvex {

PictureMdiArea::PictureMdiArea(QWidget* parent) : QMdiArea(parent) {}

void PictureMdiArea::SetPicture(const QImage& picture) {
  picture_ = picture;
  // paintEvent draws on the viewport, so the repaint is asked of the viewport.
  viewport()->update();
}

void PictureMdiArea::paintEvent(QPaintEvent* event) {
  QMdiArea::paintEvent(event);  // the background colour
  if (picture_.isNull()) return;
  QPainter painter(viewport());
  const QSize area = viewport()->size();
  // A picture of 1000 by 400 in a viewport of 800 by 600 starts at (-100, 100): 100 pixels fall
  // away on each side.
  painter.drawImage(QPoint((area.width() - picture_.width()) / 2,
                           (area.height() - picture_.height()) / 2),
                    picture_);
}

}  // namespace morvex
