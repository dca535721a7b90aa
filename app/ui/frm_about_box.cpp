// The about box.
#include "app/ui/frm_about_box.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include "app/ui/window_placement.h"
#include "data/ut_Global.h"
#include "platform/ui/iui.h"

// The resources of a static library are registered only when asked for by name.
static void InitAboutPicture() { Q_INIT_RESOURCE(about); }

namespace morvex {
namespace {

// The about box's picture, drawn for this program.
QPixmap AboutPicture() {
  // The local static runs the registration once, on the first call and before the pixmap below
  // looks up its path. The comma expression turns the void call into a bool initialiser.
  static const bool initialised = (InitAboutPicture(), true);
  (void)initialised;
  return QPixmap(QStringLiteral(":/about/about.png"));
}

// A null `name` leaves the label without an object name. `parent` owns the label.
QLabel* MakeLabel(QWidget* parent, const char* name, const std::string& text, QRect geometry) {
  auto* label = new QLabel(QString::fromStdString(text), parent);
  // The texts come from settings files: shown as they are, never read as markup.
  label->setTextFormat(Qt::PlainText);
  if (name != nullptr) label->setObjectName(QString::fromUtf8(name));
  label->setGeometry(geometry);
  return label;
}

}  // namespace

// Keeps `ui` by reference, so it must outlive the dialog; the address is copied for the click
// handler.
TfrmAboutBox::TfrmAboutBox(const AboutTexts& texts, IUi& ui, QWidget* parent)
    : QDialog(parent), ui_(ui), homePage_(texts.homePage) {
  setObjectName(QStringLiteral("frmAboutBox"));
  setWindowTitle(QStringLiteral("关于"));
  setFixedSize(kWidth, kHeight);
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                 ~Qt::WindowContextHelpButtonHint);

  picture_ = new QLabel(this);
  picture_->setGeometry(16, 16, 150, 240);
  picture_->setPixmap(AboutPicture());

  lblSysName_ = MakeLabel(this, "lblSysName", texts.sysName, {184, 24, 288, 24});
  QFont title = lblSysName_->font();
  title.setPointSize(title.pointSize() + 3);
  title.setBold(true);
  lblSysName_->setFont(title);
  lb_ver_ = MakeLabel(this, "lb_ver", texts.version, {184, 64, 288, 18});
  lblCompanyName_ = MakeLabel(this, "lblCompanyName", texts.companyName, {184, 100, 288, 18});
  lblLH_ = MakeLabel(this, "lblLH", texts.lh, {184, 126, 288, 18});
  lblHZ_ = MakeLabel(this, "lblHZ", texts.hz, {184, 152, 288, 18});
  lblHomePageCaption_ = MakeLabel(this, "lblHomePageCaption", "公司网址：", {184, 188, 64, 18});
  lblHomePage_ = MakeLabel(this, "lblHomePage", texts.homePage, {248, 188, 224, 18});
  QPalette link = lblHomePage_->palette();
  link.setColor(QPalette::WindowText, link.color(QPalette::Link));
  lblHomePage_->setPalette(link);
  QFont underlined = lblHomePage_->font();
  underlined.setUnderline(true);
  lblHomePage_->setFont(underlined);
  lblHomePage_->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so the dialog watches the link's mouse events itself.
  lblHomePage_->installEventFilter(this);
  if (texts.homePage.empty()) lblHomePageCaption_->hide();

  btn1_ = new QPushButton(QStringLiteral("确定"), this);
  btn1_->setObjectName(QStringLiteral("btn1"));
  btn1_->setGeometry(396, 266, 75, 25);
  btn1_->setDefault(true);
  connect(btn1_, &QPushButton::clicked, this, &QDialog::accept);
}

// Opens the link on release, not on press: only for the left button, with the pointer still over
// the label, and for an address that IsWebAddress accepts. Qt sends the release to the widget that
// took the press, so dragging off the label before letting go cancels the click.
bool TfrmAboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblHomePage_ && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton &&
        lblHomePage_->rect().contains(mouse->position().toPoint()) && IsWebAddress(homePage_))
      ui_.OpenUrl(homePage_);
    // A release on the link is consumed even when it opened nothing.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void RunAboutBox(QWidget* owner) {
  // Without g_SetInfo the edition text is empty.
  const std::string other3 = g_SetInfo != nullptr ? g_SetInfo->Other_3 : std::string();
  const AboutTexts texts =
      MakeAboutTexts(QGuiApplication::applicationDisplayName().toStdString(), other3,
                     GetFileVersionText(true), HomePageUrl(g_AppPath + "Setting.ini"));
  // Lives on the stack: exec() blocks until the box is closed, and leaving the function destroys
  // it.
  TfrmAboutBox box(texts, CurrentUi(), owner);
  CentreWindow(box, nullptr);
  box.exec();
}

}  // namespace morvex
