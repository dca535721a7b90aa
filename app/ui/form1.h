// The bid-letter choice "Form1": which bid letter the reports print, kept in "Config.ini".
#pragma once

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace morvex {

// Caption "选择投标函", fixed client area 288 × 232; the label "请选择投标函：", the
// drop-down list `cbbComboBox1` (not editable) of the two bid letters, `btnReport1`
// "确定" and the disabled `btn2` "取消". Made once at start-up and kept for the run, so
// that a choice stays selected the next time it is shown.
class TForm1 : public QDialog {
  Q_OBJECT
 public:
  // Selects the entry "Config.ini" [Other] "cbbComboBox1" of `configIni` names (none
  // when it names no entry). Default: the program folder's "Config.ini".
  explicit TForm1(QWidget* parent = nullptr, const std::string& configIni = {});

  QComboBox* ComboBox() const { return cbbComboBox1_; }

  static constexpr int kWidth = 288;
  static constexpr int kHeight = 232;

 private:
  // Writes the selected entry (-1: none) to "Config.ini" [Other] "SetReportTbh" and
  // closes; a write that fails shows its message and keeps the dialog open.
  void btnReport1Click();

  std::string configIni_;
  QLabel* label_;
  QComboBox* cbbComboBox1_;
  QPushButton* btnReport1_;
  QPushButton* btn2_;
};

// Shows `form` modally, centred on `mainWindow`. Closing it by its border writes nothing.
void RunBidLetterDialog(TForm1& form, QWidget* mainWindow);

}  // namespace morvex
