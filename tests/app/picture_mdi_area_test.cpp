// The MDI area's background picture: drawn once, unscaled, in the middle of the viewport;
// and the shipped "工程资源/backpic.bmp", a picture Qt's bitmap reader reads.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>

#include "app/ui/picture_mdi_area.h"

namespace morvex {
namespace {

TEST(PictureMdiArea, PictureIsDrawnOnceInTheMiddle) {
  PictureMdiArea area;
  area.setBackground(QColor(Qt::white));
  // The expected corner comes from the grabbed image with integer division, so an odd margin
  // rounds down: a viewport 301 by 151 puts the picture at (201 / 2, 101 / 2) = (100, 50).
  for (const QSize size : {QSize(300, 200), QSize(301, 151)}) {
    SCOPED_TRACE(size.width());
    area.resize(size);
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::red);
    area.SetPicture(picture);
    const QImage shown = area.viewport()->grab().toImage();
    const int left = (shown.width() - 100) / 2, top = (shown.height() - 50) / 2;
    // The first two points are opposite corners inside the picture, the next four lie one pixel
    // outside its left, top, right and bottom edges. The last two are the corners of the viewport,
    // which a tiled or stretched picture would turn red.
    const struct {
      int x, y;
      bool red;
    } points[] = {{left, top, true},       {left + 99, top + 49, true}, {left - 1, top, false},
                  {left, top - 1, false},  {left + 100, top, false},    {left, top + 50, false},
                  {0, 0, false},           {shown.width() - 1, shown.height() - 1, false}};
    for (const auto& p : points)
      EXPECT_EQ(shown.pixelColor(p.x, p.y) == QColor(Qt::red), p.red) << p.x << "," << p.y;
  }
  // A null image takes the picture away: the middle pixel, red until now, must show the white
  // background.
  area.SetPicture(QImage());
  const QImage none = area.viewport()->grab().toImage();
  EXPECT_EQ(none.pixelColor(none.width() / 2, none.height() / 2), QColor(Qt::white));
}

TEST(PictureMdiArea, ShippedBackgroundIsAPictureQtReads) {
  const std::string path = MORVEX_SOURCE_DIR "resources/工程资源/backpic.bmp";
  const QImage picture(QString::fromStdString(path));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(480, 270));
}

}  // namespace
}  // namespace morvex
