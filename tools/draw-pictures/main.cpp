// Draws the pictures of the check result window with QPainter (shapes only, antialiased,
// on a transparent background) and writes them as PNG files:
//   <resources>/工程资源/ the grade pictures chk_11, chk_21, chk_22, chk_23 (96 × 96
//   circles with a sign) and chk_31, chk_32, chk_33 (96 × 96 bar gauges);
//   <pictures>/ the banner check_banner.png (240 × 121) and the node pictures
//   check_node0.png to check_node3.png (16 × 16), compiled into the program.
// Usage: morvex-draw-pictures <resources folder> <pictures folder>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Renders a fixed table of pictures, each a path, a size and a drawing function, and saves them as
// PNG files. Write owns the image and the painter, so a drawing only receives a painter that is
// ready for use. The painter keeps its pen and brush from one shape to the next, so each shape
// function first sets the ones its shapes use. The larger pictures are put together from the same
// few shapes, with sizes given in pixels.
const QColor kGrey(128, 128, 128);
const QColor kGreen(0, 160, 60);
const QColor kBlue(30, 100, 220);
const QColor kRed(220, 40, 40);
const QColor kWhite(255, 255, 255);
const QColor kUnlit(210, 214, 220);

using Drawing = std::function<void(QPainter&)>;

bool Write(const QString& path, int width, int height, const Drawing& draw) {
  QImage image(width, height, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels, so it is cleared before anything is blended onto it.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  // Painting has to be finished before the image is saved.
  painter.end();
  if (image.save(path, "PNG")) return true;
  std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
  return false;
}

// A filled circle of `color` over the 96 × 96 picture.
void Disc(QPainter& p, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // Leaves a margin of 4 pixels on each side: 4 + 88 = 92 of 96.
  p.drawEllipse(QRectF(4, 4, 88, 88));
}

// A magnifier: a ring of radius `r` at `centre` and a handle towards the lower right.
void Magnifier(QPainter& p, QPointF centre, double r, const QColor& color, double width) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
  p.drawEllipse(centre, r, r);
  // 0.7071 is about the sine of 45 degrees, so the ring's lower right point lies `d` right of and
  // below the centre. With centre (42, 42) and r = 17, d is about 12, and the handle runs from
  // about (55.2, 55.2) to (67.2, 67.2).
  const double d = r * 0.7071;
  p.setPen(QPen(color, width * 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(centre.x() + d * 1.1, centre.y() + d * 1.1),
             QPointF(centre.x() + d * 2.1, centre.y() + d * 2.1));
}

// The points are laid out for a 96 pixel picture and shrink with `scale`, but `width` is in final
// pixels and does not. At 16.0 / 96 the start point (27, 50) lands at about (4.5, 8.3).
void Tick(QPainter& p, const QColor& color, double scale, double width) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // One path instead of two lines, so that the round join applies at the corner.
  QPainterPath path;
  path.moveTo(27 * scale, 50 * scale);
  path.lineTo(42 * scale, 65 * scale);
  path.lineTo(70 * scale, 33 * scale);
  p.drawPath(path);
}

void Exclamation(QPainter& p) {
  // The round caps add 5.5 pixels at each end, so the stroke reaches down to 61.5 and stays clear
  // of the dot, whose top is at 65.5.
  p.setPen(QPen(kWhite, 11, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(48, 24), QPointF(48, 56));
  p.setPen(Qt::NoPen);
  p.setBrush(kWhite);
  p.drawEllipse(QPointF(48, 72), 6.5, 6.5);
}

// A gauge of three rising bars, the first `lit` of them in `color`.
void Gauge(QPainter& p, int lit, const QColor& color) {
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 3; ++i) {
    // The heights are 28, 50 and 72; subtracting them from 86 gives the bars a common base line.
    const double height = 28 + i * 22;
    p.setBrush(i < lit ? color : kUnlit);
    p.drawRoundedRect(QRectF(12 + i * 26, 86 - height, 20, height), 4, 4);
  }
}

void Banner(QPainter& p) {
  QLinearGradient gradient(0, 0, 240, 121);
  gradient.setColorAt(0, QColor(70, 110, 150));
  gradient.setColorAt(1, QColor(170, 190, 210));
  p.setPen(Qt::NoPen);
  p.setBrush(gradient);
  p.drawRect(0, 0, 240, 121);
  // A sheet with lines of text and a folded corner.
  QPainterPath sheet;
  sheet.moveTo(60, 16);
  sheet.lineTo(138, 16);
  // Cuts the corner from (138, 16) to (156, 34); the fold drawn below fills the triangle on the
  // sheet's side of that cut.
  sheet.lineTo(156, 34);
  sheet.lineTo(156, 106);
  sheet.lineTo(60, 106);
  sheet.closeSubpath();
  p.setBrush(QColor(250, 250, 252));
  p.drawPath(sheet);
  p.setBrush(QColor(210, 218, 228));
  QPainterPath fold;
  fold.moveTo(138, 16);
  fold.lineTo(138, 34);
  fold.lineTo(156, 34);
  fold.closeSubpath();
  p.drawPath(fold);
  p.setPen(QPen(QColor(150, 165, 185), 3, Qt::SolidLine, Qt::RoundCap));
  // Lines at y = 44, 56, 68, 80 and 92, the last one shorter, like the end of a paragraph.
  for (int i = 0; i < 5; ++i) p.drawLine(QPointF(72, 44 + i * 12), QPointF(i == 4 ? 112 : 144, 44 + i * 12));
  // Drawn last so that it lies over the sheet and its lines.
  Magnifier(p, QPointF(142, 70), 24, QColor(40, 60, 90), 6);
}

void NodeTick(QPainter& p) { Tick(p, kGreen, 16.0 / 96, 2.4); }

void NodeCross(QPainter& p) {
  p.setPen(QPen(kRed, 2.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 4), QPointF(12, 12));
  p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void NodeCircle(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kGrey, 1.8));
  p.drawEllipse(QRectF(3, 3, 10, 10));
}

void NodeFolder(QPainter& p) {
  p.setPen(QPen(QColor(170, 130, 20), 1));
  p.setBrush(QColor(240, 200, 60));
  QPainterPath path;
  // Coordinates ending in .5 centre the 1 pixel pen on whole pixels, which keeps the straight
  // edges sharp under antialiasing.
  path.moveTo(1.5, 3.5);
  path.lineTo(6, 3.5);
  path.lineTo(7.5, 5);
  path.lineTo(14.5, 5);
  path.lineTo(14.5, 13.5);
  path.lineTo(1.5, 13.5);
  path.closeSubpath();
  p.drawPath(path);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: morvex-draw-pictures <resources folder> <pictures folder>\n");
    return 2;
  }
  // Both folders must exist already, since QImage::save does not create them.
  const QString grades = QString::fromLocal8Bit(argv[1]) + "/工程资源/";
  const QString pictures = QString::fromLocal8Bit(argv[2]) + "/";
  struct Picture {
    QString path;
    int width, height;
    Drawing draw;
  };
  const Picture all[] = {
      {grades + "chk_11.png", 96, 96,
       [](QPainter& p) {
         Disc(p, kGrey);
         Magnifier(p, QPointF(42, 42), 17, kWhite, 7);
       }},
      {grades + "chk_22.png", 96, 96,
       [](QPainter& p) {
         Disc(p, kGreen);
         Tick(p, kWhite, 1, 11);
       }},
      {grades + "chk_21.png", 96, 96,
       [](QPainter& p) {
         Disc(p, kBlue);
         Tick(p, kWhite, 1, 11);
       }},
      {grades + "chk_23.png", 96, 96,
       [](QPainter& p) {
         Disc(p, kRed);
         Exclamation(p);
       }},
      {grades + "chk_32.png", 96, 96, [](QPainter& p) { Gauge(p, 3, kGreen); }},
      {grades + "chk_31.png", 96, 96, [](QPainter& p) { Gauge(p, 2, kBlue); }},
      {grades + "chk_33.png", 96, 96, [](QPainter& p) { Gauge(p, 1, kRed); }},
      {pictures + "check_banner.png", 240, 121, Banner},
      {pictures + "check_node0.png", 16, 16, NodeTick},
      {pictures + "check_node1.png", 16, 16, NodeCross},
      {pictures + "check_node2.png", 16, 16, NodeCircle},
      {pictures + "check_node3.png", 16, 16, NodeFolder},
  };
  bool ok = true;
  // Write stands left of && so that it runs even after an earlier failure; the other way round,
  // the first failure would skip the remaining pictures.
  for (const Picture& picture : all) ok = Write(picture.path, picture.width, picture.height, picture.draw) && ok;
  return ok ? 0 : 1;
}
