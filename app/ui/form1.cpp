// The bid-letter choice.
#include "app/ui/form1.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "app/core/small_dialogs.h"
#include "app/ui/window_placement.h"
#include "data/ut_Global.h"
#include "platform/error.h"
#include "platform/ui/iui.h"

namespace morvex {

// Builds a fixed-size dialog around one drop-down list and writes the chosen entry to an ini file
// on OK. The constructor fills the list and then selects the stored entry; the click handler
// stores the current index and accepts only when the write went through. RunBidLetterDialog runs a
// form that its caller owns, so the same instance can be shown again.
TForm1::TForm1(QWidget* parent, const std::string& configIni)
    : QDialog(parent), configIni_(configIni.empty() ? g_AppPath + "Config.ini" : configIni) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("选择投标函"));
  setFixedSize(kWidth, kHeight);
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                 ~Qt::WindowContextHelpButtonHint);

  label_ = new QLabel(QStringLiteral("请选择投标函："), this);
  label_->setGeometry(32, 40, 224, 16);

  cbbComboBox1_ = new QComboBox(this);
  cbbComboBox1_->setObjectName(QStringLiteral("cbbComboBox1"));
  cbbComboBox1_->setGeometry(32, 68, 224, 22);
  cbbComboBox1_->setEditable(false);
  for (std::string_view entry : kBidLetterEntries)
    cbbComboBox1_->addItem(QString::fromUtf8(entry.data(), static_cast<int>(entry.size())));
  // Comes after the loop, since an index can be selected only once its item exists.
  cbbComboBox1_->setCurrentIndex(InitialBidLetterEntry(configIni_));

  btnReport1_ = new QPushButton(QStringLiteral("确定"), this);
  btnReport1_->setObjectName(QStringLiteral("btnReport1"));
  btnReport1_->setGeometry(48, 168, 75, 25);
  connect(btnReport1_, &QPushButton::clicked, this, &TForm1::btnReport1Click);

  btn2_ = new QPushButton(QStringLiteral("取消"), this);
  btn2_->setObjectName(QStringLiteral("btn2"));
  btn2_->setGeometry(165, 168, 75, 25);
  btn2_->setEnabled(false);
}

void TForm1::btnReport1Click() {
  try {
    StoreBidLetterEntry(configIni_, cbbComboBox1_->currentIndex());
  } catch (const Error& e) {
    CurrentUi().ShowMessage(MsgKind::kInfo, e.what(), "提示");
    // Returning before accept() leaves the dialog open, so the user can try again.
    return;
  }
  accept();
}

void RunBidLetterDialog(TForm1& form, QWidget* mainWindow) {
  CentreWindow(form, mainWindow);
  form.exec();
}

}  // namespace morvex
