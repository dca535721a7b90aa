// The shared progress window: a frameless tool window with a title, a fixed hint and
// a bar, showing what a ProgressModel holds.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace morvex {

class ProgressModel;

// The view of the progress window. It reads everything it shows from the model; its
// 500 ms timer `tmr` advances the model (ProgressModel::Tick) while running. Children
// carry the object names pnl1, lblTitle, lbl1, bar and tmr, and btnProgressCancel, the
// "取消" button shown below the bar (the window growing by kCancelRowHeight) while the
// model offers a cancel; pressing it asks the model to cancel.
class TfrmProgress : public QWidget {
  Q_OBJECT
 public:
  // The model must outlive the window. With a parent the window stays above it and
  // is centred on it; without one it is centred on the screen.
  explicit TfrmProgress(ProgressModel& model, QWidget* parent = nullptr);

  // Shows the model's title, maximum, position and cancel button.
  void Refresh();
  // Starts the animation timer when the model is animated and stops it otherwise.
  void UpdateTimer();
  // Moves the window to the centre of its parent, or of the screen without one.
  void CentreOnOwner();

  QLabel* TitleLabel() const { return lblTitle_; }
  QProgressBar* Bar() const { return bar_; }
  QTimer* Timer() const { return tmr_; }
  QPushButton* CancelButton() const { return btnProgressCancel_; }

  // Size of the window's content area.
  static constexpr int kWidth = 342;
  static constexpr int kHeight = 93;
  // What the window grows by while the cancel button shows.
  static constexpr int kCancelRowHeight = 33;

 private:
  void tmrTimer();

  ProgressModel& model_;
  QFrame* pnl1_;
  QLabel* lblTitle_;
  QLabel* lbl1_;
  QProgressBar* bar_;
  QTimer* tmr_;
  QPushButton* btnProgressCancel_;
};

}  // namespace morvex
