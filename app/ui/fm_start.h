// The splash window "fm_start": the edition's picture shown while start-up reads the
// edition settings and the title.
#pragma once

#include <QWidget>

#include <string>

class QLabel;

namespace morvex {

// A frameless window of 420 × 260 centred on the screen, filled by the picture `Image1`
// (stretched); it shows no text. Its first show runs the splash's show step
// (ApplyEditionSettings): the picture comes from "我的工程/start.jpg" when the setup
// archive held one. Closing it frees it.
class Tfm_start : public QWidget {
  Q_OBJECT
 public:
  explicit Tfm_start(QWidget* parent = nullptr);

  static constexpr int kWidth = 420;
  static constexpr int kHeight = 260;

  QLabel* Image1() const { return image1_; }
  // Shows the picture of the image file `bytes` (JPEG and the other formats Qt reads); no
  // picture for bytes it cannot read.
  void ShowPicture(const std::string& bytes);

 protected:
  // FormShow: the show step, once.
  void showEvent(QShowEvent* event) override;
  // FormClose: a closed splash frees itself.
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* image1_;
  bool shown_ = false;
};

}  // namespace morvex
