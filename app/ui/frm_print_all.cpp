// The report list dialog's view.
#include "app/ui/frm_print_all.h"

#include <QAction>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/core/unhandled_error.h"

namespace morvex {
namespace {

// The desktop's grey text colour, the swatch's outline.
const QColor kGrayText(0x6D, 0x6D, 0x6D);

// A pixel size does not depend on the screen's DPI, which suits the fixed heights and positions of
// this dialog.
QFont SongTi(int pixels) {
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(pixels);
  return font;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::fromUtf8(name));
  // Push buttons in a QDialog are auto-default; without this, Enter would press one of them.
  button->setAutoDefault(false);
  return button;
}

QListWidget* MakeList(QWidget* page, const char* name) {
  auto* list = new QListWidget(page);
  list->setObjectName(QString::fromUtf8(name));
  list->setFont(QFont(QStringLiteral("宋体"), 10));
  // Makes a right click emit customContextMenuRequested, which the constructor connects to the
  // menu.
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list);
  return list;
}

}  // namespace

// Keeps `report` by reference: it must outlive the dialog, whose destructor still calls it.
TfrmPrintAll::TfrmPrintAll(TPrintReport& report, QWidget* parent)
    : QDialog(parent), report_(report) {
  setObjectName(QStringLiteral("PrintReport"));
  setWindowTitle(QStringLiteral("批量打印设置"));
  setFont(SongTi(13));
  setFixedSize(kWidth, kHeight);
  // CustomizeWindowHint switches off the default title bar hints, so only those listed here apply.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnl2_ = new QFrame(this);
  pnl2_->setObjectName(QStringLiteral("pnl2"));
  pnl2_->setFixedHeight(30);
  cxlblCaption_ = new QLabel(QStringLiteral("选择要打印的报表："), pnl2_);
  cxlblCaption_->setObjectName(QStringLiteral("cxlblCaption"));
  cxlblCaption_->setFont(SongTi(15));
  cxlblCaption_->move(8, 8);
  cxlblCaption_->adjustSize();
  layout->addWidget(pnl2_);

  cxpgcntrl1_ = new QTabWidget(this);
  cxpgcntrl1_->setObjectName(QStringLiteral("cxpgcntrl1"));
  cxtbshtZBReport_ = new QWidget;
  cxtbshtZBReport_->setObjectName(QStringLiteral("cxtbshtZBReport"));
  cxtbshtTBReport_ = new QWidget;
  cxtbshtTBReport_->setObjectName(QStringLiteral("cxtbshtTBReport"));
  CheckListBox1_ = MakeList(cxtbshtZBReport_, "CheckListBox1");
  CheckListBox2_ = MakeList(cxtbshtTBReport_, "CheckListBox2");
  cxpgcntrl1_->addTab(cxtbshtZBReport_, QStringLiteral("招标报表"));
  cxpgcntrl1_->addTab(cxtbshtTBReport_, QStringLiteral("投标报表"));
  layout->addWidget(cxpgcntrl1_, 1);

  pnl1_ = new QFrame(this);
  pnl1_->setObjectName(QStringLiteral("pnl1"));
  pnl1_->setFixedHeight(45);
  auto* buttons = new QHBoxLayout(pnl1_);
  buttons->setContentsMargins(8, 0, 8, 0);
  PrintColor_ = new QFrame(pnl1_);
  PrintColor_->setObjectName(QStringLiteral("PrintColor"));
  PrintColor_->setFixedSize(60, 23);
  PrintColor_->setFrameStyle(QFrame::Box | QFrame::Plain);
  PrintColor_->setLineWidth(1);
  // Without this the frame would not paint the Window colour that ShowSwatch puts in its palette.
  PrintColor_->setAutoFillBackground(true);
  QPalette swatch = PrintColor_->palette();
  swatch.setColor(QPalette::WindowText, kGrayText);  // the outline
  PrintColor_->setPalette(swatch);
  PrintColor_->setCursor(Qt::PointingHandCursor);
  // A QFrame has no clicked signal; eventFilter turns the mouse release into one.
  PrintColor_->installEventFilter(this);
  lbl1_ = new QLabel(QStringLiteral("水印\n颜色"), pnl1_);
  lbl1_->setObjectName(QStringLiteral("lbl1"));
  buttons->addWidget(PrintColor_);
  buttons->addWidget(lbl1_);
  buttons->addStretch(1);
  btnOutPDF_ = MakeButton(pnl1_, "btnOutPDF", "导出PDF");
  btnPreView_ = MakeButton(pnl1_, "btnPreView", "报表预览");
  btnPrint_ = MakeButton(pnl1_, "btnPrint", "打印");
  btnCancel_ = MakeButton(pnl1_, "btnCancel", "退出");
  for (QPushButton* b : {btnOutPDF_, btnPreView_, btnPrint_, btnCancel_}) buttons->addWidget(b);
  layout->addWidget(pnl1_);

  RightMenu_ = new QMenu(this);
  RightMenu_->setObjectName(QStringLiteral("RightMenu"));
  N1_ = RightMenu_->addAction(QStringLiteral("全部选中(&X)"));
  N1_->setObjectName(QStringLiteral("N1"));
  N2_ = RightMenu_->addAction(QStringLiteral("全部不选(&Y)"));
  N2_->setObjectName(QStringLiteral("N2"));
  N3_ = RightMenu_->addAction(QStringLiteral("反转选中(&Z)"));
  N3_->setObjectName(QStringLiteral("N3"));

  btnOutPDF_->setVisible(report_.OutPdfVisible());
  ShowSwatch(report_.SwatchColor());

  connect(btnOutPDF_, &QPushButton::clicked, this, [this] { Click([this] { report_.btnOutPDFClick(); }); });
  connect(btnPreView_, &QPushButton::clicked, this, [this] { Click([this] { report_.btnPreviewClick(); }); });
  connect(btnPrint_, &QPushButton::clicked, this, [this] { Click([this] { report_.btnPrintClick(); }); });
  // Connected without Click, since reject() tests `enabled_` itself.
  connect(btnCancel_, &QPushButton::clicked, this, &TfrmPrintAll::reject);
  connect(N1_, &QAction::triggered, this, [this] { Click([this] { report_.SelectAllClick(); }); });
  connect(N2_, &QAction::triggered, this, [this] { Click([this] { report_.SelectNonClick(); }); });
  connect(N3_, &QAction::triggered, this, [this] { Click([this] { report_.N3Click(); }); });
  connect(cxpgcntrl1_, &QTabWidget::currentChanged, this, [this](int index) {
    report_.SetActivePage(index == 0 ? ReportPage::kTender : ReportPage::kBid);
  });
  for (ReportPage page : {ReportPage::kTender, ReportPage::kBid}) {
    QListWidget* list = ListOf(page);
    // itemChanged fires for text and check state alike, also when FillList sets them; `filling_`
    // keeps those from being written back to the report.
    connect(list, &QListWidget::itemChanged, this, [this, page, list](QListWidgetItem* item) {
      if (!filling_) report_.SetChecked(page, list->row(item), item->checkState() == Qt::Checked);
    });
    // The highlighted item is the selected one: a list taking the focus makes its first
    // item current without selecting it, which highlights nothing.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, page, list] {
      // Selection changes made by FillList come from the report's own list and must not overwrite
      // its current entry.
      if (filling_) return;
      const QList<QListWidgetItem*> selected = list->selectedItems();
      // -1 tells the report that nothing is selected.
      report_.SetCurrent(page, selected.isEmpty() ? -1 : list->row(selected.front()));
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this, page, list](QListWidgetItem* item) {
      const int row = list->row(item);
      // Captures the row number instead of the item, because a refill through FillList can delete
      // the item while the command runs.
      Click([this, page, row] { report_.ListDblClick(page, row); });
    });
    connect(list, &QListWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
      // For a list widget the point is relative to the viewport, not to the widget's frame, so the
      // viewport does the mapping.
      if (enabled_) RightMenu_->popup(list->viewport()->mapToGlobal(at));
    });
  }
  // Comes last, because the view's methods use the widgets and the `enabled_` state set up above.
  report_.SetView(this);
}

// Detaches, so that the report, which lives longer, no longer calls a destroyed view.
TfrmPrintAll::~TfrmPrintAll() { report_.SetView(nullptr); }

// Common entry for the user's commands. It drops them while commands are disabled and catches
// whatever they throw, since an exception must not travel through Qt's event loop.
template <class F>
void TfrmPrintAll::Click(F&& f) {
  if (!enabled_) return;
  try {
    f();
  } catch (...) {
    ShowUnhandledErrorBox(report_.Ui());
  }
}

QListWidget* TfrmPrintAll::ListOf(ReportPage page) const {
  return page == ReportPage::kTender ? CheckListBox1_ : CheckListBox2_;
}

void TfrmPrintAll::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window; only a show by the program prepares the dialog anew.
  if (!event->spontaneous()) FormShow();
}

void TfrmPrintAll::FormShow() {
  report_.FormShow();
  const bool tender = report_.TenderPageShown();
  cxpgcntrl1_->setTabVisible(0, tender);
  cxpgcntrl1_->setCurrentIndex(1);
  // Told directly, because setCurrentIndex emits no signal when the bid page is already the
  // current one.
  report_.SetActivePage(ReportPage::kBid);
}

// Copies the report's list into the widget. `filling_` is set throughout, so the signals raised
// here do not travel back to the report as user input.
void TfrmPrintAll::FillList(ReportPage page) {
  QListWidget* list = ListOf(page);
  const ReportList& model = report_.List(page);
  filling_ = true;
  // Items are rebuilt only when their number differs. With 12 names before and after, the existing
  // items are updated in place, which keeps the scroll position.
  if (list->count() != static_cast<int>(model.items.size())) {
    list->clear();
    for (const std::string& name : model.items) {
      auto* item = new QListWidgetItem(QString::fromStdString(name), list);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    }
  }
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    const QString text = QString::fromStdString(model.items[i]);
    if (item->text() != text) item->setText(text);
    // An item shows a check box only once it has a check state, so unchecked items are set too.
    // `checked` needs one entry for each item.
    item->setCheckState(model.checked[i] ? Qt::Checked : Qt::Unchecked);
  }
  if (model.current >= 0) {
    list->setCurrentRow(model.current);
  } else {
    // Removes the highlight but may leave a current item, which the selection handler does not
    // count as selected.
    list->clearSelection();
  }
  filling_ = false;
}

void TfrmPrintAll::ListsChanged() {
  FillList(ReportPage::kTender);
  FillList(ReportPage::kBid);
}

void TfrmPrintAll::ShowSwatch(std::uint32_t color) {
  QPalette pal = PrintColor_->palette();
  // Red sits in the lowest byte, then green, then blue: 0x000080FF gives red 255, green 128 and
  // blue 0.
  pal.setColor(QPalette::Window, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  PrintColor_->setPalette(pal);
}

void TfrmPrintAll::SwatchColorChanged(std::uint32_t color) { ShowSwatch(color); }

void TfrmPrintAll::SetCommandsEnabled(bool enabled) {
  // The flag stops Click, the context menu and reject(), which disabling the widgets alone would
  // not cover: Esc and the title bar's close button still work on a dialog with disabled children.
  enabled_ = enabled;
  for (QWidget* w : {static_cast<QWidget*>(btnOutPDF_), static_cast<QWidget*>(btnPreView_),
                     static_cast<QWidget*>(btnPrint_), static_cast<QWidget*>(btnCancel_),
                     static_cast<QWidget*>(CheckListBox1_), static_cast<QWidget*>(CheckListBox2_),
                     static_cast<QWidget*>(PrintColor_), static_cast<QWidget*>(cxpgcntrl1_)})
    w->setEnabled(enabled);
  for (QAction* a : {N1_, N2_, N3_}) a->setEnabled(enabled);
}

// Esc, the close button and `btnCancel_` all end here, so the dialog cannot be closed while
// commands are disabled.
void TfrmPrintAll::reject() {
  if (enabled_) QDialog::reject();
}

bool TfrmPrintAll::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PrintColor_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    Click([this] { report_.PrintColorMouseUp(); });
    // Consumed also when Click dropped the command.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace morvex
