// Placing a dialog before it is shown.
#include "app/ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace morvex {

void CentreWindow(QWidget& window, const QWidget* owner) {
  QRect area;
  if (owner != nullptr) {
    area = owner->window()->frameGeometry();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  if (!area.isValid()) return;
  // The frame's margins are known once the window has its platform window.
  window.winId();
  const QRect frame = window.frameGeometry();
  window.move(window.pos() + area.center() - frame.center());
}

}  // namespace morvex
