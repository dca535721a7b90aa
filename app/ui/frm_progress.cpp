// The shared progress window's view.
#include "app/ui/frm_progress.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "platform/ui/progress_model.h"

namespace morvex {

// Builds the window in its idle state: no title, an empty bar, no cancel button and a stopped
// timer. Nothing is read from the model here, so the owner has to call Refresh to show its values
// and UpdateTimer to start the animation.
TfrmProgress::TfrmProgress(ProgressModel& model, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), model_(model) {
  setObjectName(QStringLiteral("frmProgress"));
  setFixedSize(kWidth, kHeight);

  pnl1_ = new QFrame(this);
  pnl1_->setObjectName(QStringLiteral("pnl1"));
  pnl1_->setGeometry(0, 0, kWidth, kHeight);
  pnl1_->setFrameShape(QFrame::Panel);
  pnl1_->setFrameShadow(QFrame::Raised);
  QPalette pal = pnl1_->palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
  pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
  pnl1_->setPalette(pal);
  // A child widget does not paint its Window colour by itself; without this the tool tip
  // background would not show.
  pnl1_->setAutoFillBackground(true);

  lblTitle_ = new QLabel(pnl1_);
  lblTitle_->setObjectName(QStringLiteral("lblTitle"));
  lblTitle_->setGeometry(13, 14, 316, 17);

  lbl1_ = new QLabel(QStringLiteral("请稍候...."), pnl1_);
  lbl1_->setObjectName(QStringLiteral("lbl1"));
  lbl1_->move(12, 37);
  lbl1_->adjustSize();

  bar_ = new QProgressBar(pnl1_);
  bar_->setObjectName(QStringLiteral("bar"));
  bar_->setGeometry(12, 59, 313, 25);
  bar_->setTextVisible(false);
  // With the range 0 to 1 and the value 0 the bar is empty until the first Refresh.
  bar_->setRange(0, 1);
  bar_->setValue(0);

  btnProgressCancel_ = new QPushButton(QStringLiteral("取消"), pnl1_);
  btnProgressCancel_->setObjectName(QStringLiteral("btnProgressCancel"));
  // The top edge is kHeight, so the button lies just below the normal window. With the cancel row
  // the height is 93 + 33 = 126 and the button ends at 118.
  btnProgressCancel_->setGeometry(kWidth - 12 - 75, kHeight, 75, 25);
  // An explicit hide is needed, since a child left alone would appear together with its parent.
  btnProgressCancel_->hide();
  connect(btnProgressCancel_, &QPushButton::clicked, this, [this] {
    model_.RequestCancel();
    // Disabled at once when the model has taken the request, without waiting for the next Refresh.
    btnProgressCancel_->setEnabled(!model_.CancelRequested());
  });

  tmr_ = new QTimer(this);
  tmr_->setObjectName(QStringLiteral("tmr"));
  tmr_->setInterval(ProgressModel::kTimerIntervalMs);
  connect(tmr_, &QTimer::timeout, this, &TfrmProgress::tmrTimer);
}

void TfrmProgress::Refresh() {
  lblTitle_->setText(QString::fromStdString(model_.Title()));
  // A range of (0, 0) would show a busy animation: the bar keeps at least 1 while
  // the model keeps the true maximum.
  bar_->setRange(0, std::max(1, model_.Maximum()));
  bar_->setValue(model_.Position());
  const bool cancel = model_.CancelEnabled();
  // True only when the button's state differs from what the model wants, so the window is resized
  // just on a change. isHidden is used because isVisible would also be false while the window
  // itself is not shown.
  if (cancel == btnProgressCancel_->isHidden()) {
    const int height = kHeight + (cancel ? kCancelRowHeight : 0);
    setFixedSize(kWidth, height);
    pnl1_->setGeometry(0, 0, kWidth, height);
    btnProgressCancel_->setVisible(cancel);
  }
  // Set on every call, so a button disabled by an earlier request becomes usable again once the
  // model drops that request.
  btnProgressCancel_->setEnabled(cancel && !model_.CancelRequested());
}

void TfrmProgress::UpdateTimer() {
  if (model_.Animated()) {
    // Starting a running timer would restart its interval, and frequent calls could then keep it
    // from ever firing.
    if (!tmr_->isActive()) tmr_->start();
  } else {
    tmr_->stop();
  }
}

void TfrmProgress::CentreOnOwner() {
  QRect area;
  if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
    area = owner->frameGeometry();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  // Without an owner or a screen the area is invalid and the window stays where it is. The cancel
  // row is not counted, so the window keeps its place and grows downwards.
  if (area.isValid()) move(area.center() - QPoint(kWidth / 2, kHeight / 2));
}

void TfrmProgress::tmrTimer() {
  model_.Tick();
  Refresh();
}

}  // namespace morvex
