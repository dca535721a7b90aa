// The program's main window (for now an empty frame).
#pragma once

#include <QMainWindow>

namespace morvex {

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmMain(QWidget* parent = nullptr);
};

}  // namespace morvex
