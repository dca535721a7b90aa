// The main window's MDI area with its background picture drawn once, centred, over the
// background colour.
#pragma once

#include <QImage>
#include <QMdiArea>

namespace morvex {

class PictureMdiArea : public QMdiArea {
  Q_OBJECT
 public:
  explicit PictureMdiArea(QWidget* parent = nullptr);

  // The picture drawn in the middle of the viewport, not tiled and not scaled (a
  // viewport smaller than the picture shows its middle); a null image draws none.
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace morvex
