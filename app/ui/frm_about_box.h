// The about box "frmAboutBox": the title, version and edition texts, the home page link.
#pragma once

#include <QDialog>

#include "app/core/small_dialogs.h"

class QLabel;
class QPushButton;

namespace morvex {

class IUi;

// Caption "关于", fixed client area 487 × 307; the picture on the left; the labels
// `lblSysName`, `lb_ver`, `lblCompanyName`, `lblLH`, `lblHZ`, the link `lblHomePage` with
// its caption label `lblHomePageCaption` "公司网址：" (hidden without an address), and
// `btn1` "确定". A click on the link hands its address to `ui`'s OpenUrl; the mouse shows
// the hand over it.
class TfrmAboutBox : public QDialog {
  Q_OBJECT
 public:
  TfrmAboutBox(const AboutTexts& texts, IUi& ui, QWidget* parent = nullptr);

  // The label of the picture on the left.
  QLabel* Picture() const { return picture_; }

  static constexpr int kWidth = 487;
  static constexpr int kHeight = 307;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  IUi& ui_;
  std::string homePage_;
  QLabel* picture_;
  QLabel* lblSysName_;
  QLabel* lb_ver_;
  QLabel* lblCompanyName_;
  QLabel* lblLH_;
  QLabel* lblHZ_;
  QLabel* lblHomePageCaption_;
  QLabel* lblHomePage_;
  QPushButton* btn1_;
};

// Shows the about box modally, centred on the screen and owned by `owner`, and frees it:
// the application's display name as the title, the edition's `Other_3`, the program's
// version and "Setting.ini" [Set] "HomePageUrl" of the program folder, through the
// installed IUi.
void RunAboutBox(QWidget* owner);

}  // namespace morvex
