// The splash window: frameless, centred, filled by the edition's picture.
#include "app/ui/fm_start.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QStyle>

#include "app/core/startup.h"

namespace morvex {

// Builds a fixed-size splash and puts it in the middle of the primary screen. The first show
// applies the edition settings and displays the image bytes they return; an accepted close
// schedules deletion, so the window must live on the heap.
Tfm_start::Tfm_start(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), image1_(new QLabel(this)) {
  setObjectName(QStringLiteral("fm_start"));
  setFixedSize(kWidth, kHeight);
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setGeometry(0, 0, kWidth, kHeight);
  image1_->setAlignment(Qt::AlignCenter);
  image1_->setScaledContents(true);
  // Needs the size fixed above: on a 1920 × 1080 screen at the origin the corner lands at (750,
  // 410).
  if (QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->geometry()));
}

void Tfm_start::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events can recur, and the settings must be applied once.
  if (shown_) return;
  shown_ = true;
  ShowPicture(ApplyEditionSettings());
}

void Tfm_start::ShowPicture(const std::string& bytes) {
  QPixmap picture;
  if (!bytes.empty())
    picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                         static_cast<uint>(bytes.size()));
  // Empty or unreadable bytes leave a null pixmap, which clears the label.
  image1_->setPixmap(picture);
}

void Tfm_start::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Deletion is deferred because this object is still handling its own event.
  if (event->isAccepted()) deleteLater();
}

}  // namespace morvex
