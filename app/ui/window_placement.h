// Placing a dialog before it is shown: centred on its owner window or on the screen.
#pragma once

class QWidget;

namespace morvex {

// Moves `window` so that its frame is centred on the frame of `owner`'s window, or on
// the available area of the primary screen when `owner` is none.
void CentreWindow(QWidget& window, const QWidget* owner);

}  // namespace morvex
