// The disc-burning dialog's widgets, wired to BurnController.
#include "app/ui/burn_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace morvex {
namespace {

constexpr int kTimerIntervalMs = 1000;

// The progress bar takes int while the state counts in 64 bits: 3,000,000,000 becomes
// 2,147,483,647, and a negative value becomes 0.
int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

// Builds the widgets, connects them, and only then registers with the controller, so a call
// through the view finds every widget in place. The controller is held by reference and must
// outlive the dialog.
TfrmCD::TfrmCD(BurnController& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setObjectName(QStringLiteral("frmCD"));
  setWindowTitle(QStringLiteral("刻录光盘"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(520, 380);

  pnlTop_ = new QWidget(this);
  pnlTop_->setObjectName(QStringLiteral("pnlTop"));
  lbl1_ = new QLabel(QStringLiteral("刻录机选择："), pnlTop_);
  lbl1_->setObjectName(QStringLiteral("lbl1"));
  cbb_ = new QComboBox(pnlTop_);
  cbb_->setObjectName(QStringLiteral("cbb"));
  cbb_->setEditable(false);  // a typed address could name any file
  cbb_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  lblCDName_ = new QLabel(QStringLiteral("光盘识别码："), pnlTop_);
  lblCDName_->setObjectName(QStringLiteral("lblCDName"));
  edtCDName_ = new QLineEdit(pnlTop_);
  edtCDName_->setObjectName(QStringLiteral("edtCDName"));
  auto* top = new QHBoxLayout(pnlTop_);
  top->addWidget(lbl1_);
  top->addWidget(cbb_, 2);
  top->addWidget(lblCDName_);
  top->addWidget(edtCDName_, 1);

  pnlClient_ = new QWidget(this);
  pnlClient_->setObjectName(QStringLiteral("pnlClient"));
  mmoDetali_ = new QPlainTextEdit(pnlClient_);
  mmoDetali_->setObjectName(QStringLiteral("mmoDetali"));
  mmoDetali_->setReadOnly(true);
  mmoDetali_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pbProgress_ = new QProgressBar(pnlClient_);
  pbProgress_->setObjectName(QStringLiteral("pbProgress"));
  auto* client = new QVBoxLayout(pnlClient_);
  client->addWidget(mmoDetali_, 1);
  client->addWidget(pbProgress_);

  pnlBot_ = new QWidget(this);
  pnlBot_->setObjectName(QStringLiteral("pnlBot"));
  btnAdd_ = new QPushButton(QStringLiteral("添加文件"), pnlBot_);
  btnAdd_->setObjectName(QStringLiteral("btnAdd"));
  btnKL_ = new QPushButton(QStringLiteral("刻录"), pnlBot_);
  btnKL_->setObjectName(QStringLiteral("btnKL"));
  btnCan_ = new QPushButton(QStringLiteral("退出"), pnlBot_);
  btnCan_->setObjectName(QStringLiteral("btnCan"));
  // Buttons in a QDialog are auto-default, so Enter in the disc name field could otherwise press
  // one of them.
  for (QPushButton* b : {btnAdd_, btnKL_, btnCan_}) b->setAutoDefault(false);
  auto* bottom = new QHBoxLayout(pnlBot_);
  bottom->addStretch(1);
  bottom->addWidget(btnAdd_);
  bottom->addWidget(btnKL_);
  bottom->addWidget(btnCan_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlTop_);
  layout->addWidget(pnlClient_, 1);
  layout->addWidget(pnlBot_);

  tmr_ = new QTimer(this);
  tmr_->setObjectName(QStringLiteral("tmr"));
  // The timer is only set up here; it runs once SetTimerRunning(true) is called.
  tmr_->setInterval(kTimerIntervalMs);
  connect(tmr_, &QTimer::timeout, this, [this] { controller_.OnTimer(); });

  // `activated` fires only for a choice by the user, so setting the index in Refresh does not come
  // back as a recorder change.
  connect(cbb_, &QComboBox::activated, this, [this](int index) { controller_.RecorderChanged(index); });
  connect(btnAdd_, &QPushButton::clicked, this, [this] { controller_.AddClicked(); });
  connect(btnKL_, &QPushButton::clicked, this, [this] { controller_.BurnClicked(); });
  connect(btnCan_, &QPushButton::clicked, this, [this] { CancelClicked(); });

  controller_.SetView(this);
  Refresh();
}

// Detaches the view so that the controller is not left with a pointer to a destroyed dialog.
TfrmCD::~TfrmCD() { controller_.SetView(nullptr); }

void TfrmCD::Refresh() {
  const BurnDialogState& s = controller_.State();
  // The items are rebuilt only when they differ from the copy last shown, so a mere progress
  // update leaves the combo box alone.
  if (s.recorders != itemsShown_) {
    const QSignalBlocker block(cbb_);
    cbb_->clear();
    for (const std::string& item : s.recorders) cbb_->addItem(QString::fromStdString(item));
    itemsShown_ = s.recorders;
  }
  // Must follow the rebuild, because filling an empty combo box makes its first item current,
  // whatever the state says.
  if (cbb_->currentIndex() != s.recorderIndex) {
    const QSignalBlocker block(cbb_);
    cbb_->setCurrentIndex(s.recorderIndex);
  }
  // Appends only the lines not yet shown: with 5 shown and 7 in the log, it adds those at index 5
  // and 6. This relies on the log growing at its end; changes to earlier lines are not picked up.
  for (; linesShown_ < s.log.size(); ++linesShown_)
    mmoDetali_->appendPlainText(QString::fromStdString(s.log[linesShown_]));
  // The maximum goes first because QProgressBar ignores a value outside its range. For the same
  // reason the position is capped: 105 of 100 is shown as 100.
  pbProgress_->setMaximum(ClampToInt(s.barMaximum));
  pbProgress_->setValue(ClampToInt(std::min(s.barPosition, s.barMaximum)));
  btnKL_->setEnabled(s.burnEnabled);
  btnAdd_->setEnabled(s.addEnabled);
  btnCan_->setEnabled(s.cancelEnabled);
  btnCan_->setText(QString::fromStdString(s.cancelCaption));
}

void TfrmCD::SetTimerRunning(bool running) {
  if (running) {
    tmr_->start();
  } else {
    tmr_->stop();
  }
}

void TfrmCD::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  // The zero timer puts FormShow off until control is back in the event loop, after this show
  // event has been handled. The flag above keeps a second show from running it again.
  QTimer::singleShot(0, this, [this] { controller_.FormShow(); });
}

void TfrmCD::CancelClicked() {
  // done() closes without passing through reject(), so CloseRequested is not asked after
  // CancelClicked has already agreed.
  if (controller_.CancelClicked()) done(controller_.ClosedWithOk() ? Accepted : Rejected);
}

void TfrmCD::reject() {
  // Esc and the window frame both end here (QDialog::closeEvent calls reject); a
  // refused close keeps the dialog open.
  if (controller_.CloseRequested()) QDialog::reject();
}

void RunBurnDialog(BurnController& controller, QWidget* owner) {
  // exec() blocks until the dialog closes; the destructor then detaches it from the controller,
  // which stays with the caller.
  TfrmCD dialog(controller, owner);
  dialog.exec();
}

}  // namespace morvex
