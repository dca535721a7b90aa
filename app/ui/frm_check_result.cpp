// The check result window.
#include "app/ui/frm_check_result.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app/core/project_controller.h"
#include "app/ui/check_colors.h"
#include "app/ui/check_list_model.h"
#include "app/ui/check_tree_view.h"
#include "app/ui/findings_item_model.h"
#include "app/ui/project_window.h"
#include "app/ui/window_placement.h"
#include "checks/u_Check_Intf.h"
#include "data/ut_Global.h"
#include "reports/kinds/check_report.h"

// Shows a check controller's state in a two-page window with a status banner, a progress bar and
// two trees, and forwards clicks to the controller. The window owns the controller and attaches
// itself as its view; StateChanged then redraws the widgets from State(). The tree models are
// handed pointers into that state, so the destructor clears them before the controller goes.
// ShowCheckResult keeps a single window in g_window: it reuses one of the same kind or builds a
// new one, and ties it to the life of the project window.
static void InitCheckPictures() { Q_INIT_RESOURCE(check); }

namespace morvex {
namespace {

TfrmCheckResult* g_window = nullptr;  // the one window, or none
QMetaObject::Connection g_projectLink;  // closes it when its project window goes

QString Text(const std::string& text) { return QString::fromStdString(text); }

QIcon NodePicture(int index) {
  return QIcon(QStringLiteral(":/check/check_node%1.png").arg(index));
}

void SetTextColor(QLabel& label, const QColor& color) {
  // StateChanged calls this on every update, so an unchanged colour skips the palette change and
  // its repaint.
  if (label.palette().color(QPalette::WindowText) == color) return;
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, color);
  label.setPalette(palette);
}

// The common set-up of the two tree lists.
void SetUpTree(QTreeView& tree, int treeColumn) {
  tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree.setSortingEnabled(false);
  // Lets Qt measure one row instead of each; it holds only while all rows are equally tall.
  tree.setUniformRowHeights(true);
  // Puts the indentation and expand arrows in `treeColumn`, which need not be the first column.
  tree.setTreePosition(treeColumn);
  tree.setSelectionBehavior(QAbstractItemView::SelectRows);
  QPalette palette = tree.palette();
  palette.setColor(QPalette::Base, checkcolors::kStyle1);
  tree.setPalette(palette);
}

}  // namespace

TfrmCheckResult::TfrmCheckResult(std::unique_ptr<CheckResultController> controller,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), controller_(std::move(controller)) {
  // Must run before BuildTop and BuildPages load pictures by their ":/check/" paths.
  // Q_INIT_RESOURCE cannot be used inside a namespace, hence the helper at global scope.
  InitCheckPictures();
  setObjectName(QStringLiteral("frmCheckResult"));
  // Closing deletes the window and the controller with it, so a plain pointer to either must not
  // be used after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(12);
  setFont(font);
  resize(kWidth, kHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildTop();
  BuildPages();
  layout->addWidget(pnltop_);
  layout->addWidget(cxPageControl1_, 1);
  // Attached only after both Build methods, because StateChanged touches the widgets they create.
  // The direct call below then fills the window from the state the controller already has.
  controller_->AttachView(this);
  StateChanged(true, true);
}

TfrmCheckResult::~TfrmCheckResult() {
  // Detached first, so that the controller cannot call back into a window that is being torn down.
  controller_->AttachView(nullptr);
  // The models show the controller's state, which goes before the child widgets do.
  checkModel_->Reset(nullptr);
  findingsModel_->Reset(nullptr);
  // Covers a deletion without a close event, such as the one in ShowCheckResult or by the parent.
  // The test leaves the pointer alone when it already names another window.
  if (g_window == this) g_window = nullptr;
}

void TfrmCheckResult::BuildTop() {
  pnltop_ = new QWidget(this);
  pnltop_->setObjectName(QStringLiteral("pnltop"));
  pnltop_->setFixedHeight(121);
  pnltop_->setAutoFillBackground(true);
  QPalette white = pnltop_->palette();
  white.setColor(QPalette::Window, Qt::white);
  pnltop_->setPalette(white);
  auto* row = new QHBoxLayout(pnltop_);
  row->setContentsMargins(0, 0, 8, 0);

  img1_ = new QLabel(pnltop_);
  img1_->setObjectName(QStringLiteral("img1"));
  img1_->setFixedSize(240, 121);
  img1_->setPixmap(QPixmap(QStringLiteral(":/check/check_banner.png")));
  imgLeft_ = new QLabel(pnltop_);
  imgLeft_->setObjectName(QStringLiteral("imgLeft"));
  imgLeft_->setFixedSize(96, 96);

  auto* column = new QVBoxLayout;
  lblResult_ = new QLabel(pnltop_);
  lblResult_->setObjectName(QStringLiteral("lblResult"));
  // Starts from the window's own font, which the constructor sets before calling this method.
  QFont bold = font();
  bold.setBold(true);
  bold.setPixelSize(16);
  lblResult_->setFont(bold);
  lblCheckTips_ = new QLabel(pnltop_);
  lblCheckTips_->setObjectName(QStringLiteral("lblCheckTips"));
  Pgsbar_ = new QProgressBar(pnltop_);
  Pgsbar_->setObjectName(QStringLiteral("Pgsbar"));
  Pgsbar_->setTextVisible(false);
  Pgsbar_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: rgb(0, 128, 0); }"));
  column->addStretch(1);
  column->addWidget(lblResult_);
  column->addWidget(lblCheckTips_);
  column->addWidget(Pgsbar_);
  column->addStretch(1);

  btn_ = new QPushButton(pnltop_);
  btn_->setObjectName(QStringLiteral("btn"));
  connect(btn_, &QPushButton::clicked, this, [this] { controller_->RunCheck(); });
  imgRight_ = new QLabel(pnltop_);
  imgRight_->setObjectName(QStringLiteral("imgRight"));
  imgRight_->setFixedSize(96, 96);

  row->addWidget(img1_);
  row->addWidget(imgLeft_);
  row->addLayout(column, 1);
  row->addWidget(btn_);
  row->addWidget(imgRight_);
}

void TfrmCheckResult::BuildPages() {
  cxPageControl1_ = new QTabWidget(this);
  cxPageControl1_->setObjectName(QStringLiteral("cxPageControl1"));

  // Made without a parent, like `cxtb_Info_` below: addTab hands both pages to the tab widget,
  // which then owns them.
  cxtb_Check_ = new QWidget;
  cxtb_Check_->setObjectName(QStringLiteral("cxtb_Check"));
  auto* checkLayout = new QVBoxLayout(cxtb_Check_);
  checkLayout->setContentsMargins(0, 0, 0, 0);
  IndexCheckList_ = new CheckTreeView(cxtb_Check_);
  IndexCheckList_->setObjectName(QStringLiteral("IndexCheckList"));
  checkModel_ = new CheckListItemModel(
      {NodePicture(0), NodePicture(1), NodePicture(2), NodePicture(3)}, IndexCheckList_);
  IndexCheckList_->setModel(checkModel_);
  SetUpTree(*IndexCheckList_, CheckListItemModel::kIndex);
  IndexCheckList_->header()->setSectionResizeMode(QHeaderView::Stretch);
  // The hidden columns stay in the model; only their display is switched off.
  for (const int hidden : {CheckListItemModel::kCheckType, CheckListItemModel::kExpression})
    IndexCheckList_->setColumnHidden(hidden, true);
  checkLayout->addWidget(IndexCheckList_);
  // Only child rows are passed on; a double-click on a top-level row does nothing. The row number
  // counts within its parent, so the third child gives 2, and the column travels by name, not by
  // position.
  connect(IndexCheckList_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.parent().isValid())
      controller_->ActivateCheckRow(index.row(), CheckListItemModel::ColumnName(index.column()));
  });

  cxtb_Info_ = new QWidget;
  cxtb_Info_->setObjectName(QStringLiteral("cxtb_Info"));
  auto* infoLayout = new QVBoxLayout(cxtb_Info_);
  infoLayout->setContentsMargins(0, 0, 0, 0);
  auto* pnltop2 = new QWidget(cxtb_Info_);
  pnltop2->setObjectName(QStringLiteral("pnltop2"));
  auto* filterRow = new QHBoxLayout(pnltop2);
  cbb_ = new QComboBox(pnltop2);
  cbb_->setObjectName(QStringLiteral("cbb"));
  cbb_->setEditable(false);
  cbb_->setMinimumWidth(240);
  auto* lbl1 = new QLabel(QStringLiteral("双击能自动定位到错误(异常)位置"), pnltop2);
  lbl1->setObjectName(QStringLiteral("lbl1"));
  SetTextColor(*lbl1, checkcolors::kPurple);
  filterRow->addWidget(cbb_);
  filterRow->addWidget(lbl1);
  filterRow->addStretch(1);
  // The signal also fires when the code changes the list. `filling_` holds those changes back, so
  // that only the user's choice reaches ChooseFilter.
  connect(cbb_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!filling_) controller_->ChooseFilter(index);
  });

  CheckList_ = new CheckTreeView(cxtb_Info_);
  CheckList_->setObjectName(QStringLiteral("CheckList"));
  findingsModel_ = new FindingsItemModel(NodePicture(3), CheckList_);
  CheckList_->setModel(findingsModel_);
  SetUpTree(*CheckList_, FindingsItemModel::kXMMC);
  for (const int hidden : {FindingsItemModel::kTableId, FindingsItemModel::kCheckName,
                           FindingsItemModel::kMustRepear, FindingsItemModel::kShuju,
                           FindingsItemModel::kModule})
    CheckList_->setColumnHidden(hidden, true);
  CheckList_->setColumnWidth(FindingsItemModel::kXMMC, 240);
  connect(CheckList_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    // An index without a node gives null and is ignored.
    if (const TFindingNode* node = findingsModel_->Node(index)) controller_->ActivateFinding(*node);
  });

  auto* pnl1 = new QWidget(cxtb_Info_);
  pnl1->setObjectName(QStringLiteral("pnl1"));
  auto* buttons = new QHBoxLayout(pnl1);
  buttons->addStretch(1);
  btn1_ = new QPushButton(QStringLiteral("预览"), pnl1);
  btn1_->setObjectName(QStringLiteral("btn1"));
  BtnUpDate_ = new QPushButton(QStringLiteral("修正"), pnl1);
  BtnUpDate_->setObjectName(QStringLiteral("BtnUpDate"));
  BtnCancel_ = new QPushButton(QStringLiteral("关闭"), pnl1);
  BtnCancel_->setObjectName(QStringLiteral("BtnCancel"));
  for (QPushButton* b : {btn1_, BtnUpDate_, BtnCancel_}) buttons->addWidget(b);
  connect(btn1_, &QPushButton::clicked, this, [this] { controller_->Preview(); });
  connect(BtnCancel_, &QPushButton::clicked, this, &QWidget::close);

  Action1_ = new QAction(QStringLiteral("修正"), this);
  Action1_->setObjectName(QStringLiteral("Action1"));
  connect(Action1_, &QAction::triggered, this, [this] { controller_->Repair(); });
  // A push button does not follow a QAction by itself, so this copies the enabled state over. The
  // click below goes through trigger(), which does nothing while the action is disabled, so button
  // and action share one route to Repair().
  connect(Action1_, &QAction::changed, BtnUpDate_, [this] { BtnUpDate_->setEnabled(Action1_->isEnabled()); });
  connect(BtnUpDate_, &QPushButton::clicked, Action1_, &QAction::trigger);

  infoLayout->addWidget(pnltop2);
  infoLayout->addWidget(CheckList_, 1);
  infoLayout->addWidget(pnl1);

  cxPageControl1_->addTab(cxtb_Check_, QStringLiteral("检查类目"));
  cxPageControl1_->addTab(cxtb_Info_, QStringLiteral("详细"));
}

void TfrmCheckResult::ShowGradePicture(QLabel& label, const std::string& name) {
  const QString folder = Text(g_AppPath + "工程资源/");
  const QString path = folder + Text(name);
  // An empty `name` makes `path` the folder itself, which is not a file, so the label keeps its
  // picture in that case too.
  if (!QFileInfo(folder).isDir() || !QFileInfo(path).isFile()) return;
  label.clear();
  label.setPixmap(QPixmap(path));
}

// Refreshes the plain widgets on every call, but resets a tree only when its flag says that its
// rows changed, because a reset loses the selection and the expanded nodes.
void TfrmCheckResult::StateChanged(bool checkRowsChanged, bool findingsChanged) {
  const CheckResultState& s = controller_->State();
  setWindowTitle(Text(s.Caption));
  IndexCheckList_->setColumnHidden(CheckListItemModel::kMustRepear, !s.MustRepearShown);
  btn_->setText(Text(s.ButtonText));
  btn_->setEnabled(s.ButtonEnabled);
  cxPageControl1_->setEnabled(s.PagesEnabled);
  cxPageControl1_->setCurrentWidget(s.Page == CheckPage::kCheck ? cxtb_Check_ : cxtb_Info_);
  lblResult_->setText(Text(s.ResultText));
  SetTextColor(*lblResult_, checkcolors::LabelColor(s.ResultColor));
  lblCheckTips_->setText(Text(s.TipsText));
  SetTextColor(*lblCheckTips_, checkcolors::LabelColor(s.TipsColor));
  // Remembers the name asked for even when its file is missing, so the disk is not searched again
  // until the name changes.
  if (s.LeftPicture != leftShown_) {
    leftShown_ = s.LeftPicture;
    ShowGradePicture(*imgLeft_, leftShown_);
  }
  if (s.RightPicture != rightShown_) {
    rightShown_ = s.RightPicture;
    ShowGradePicture(*imgRight_, rightShown_);
  }
  // Qt draws a busy bar for the range (0, 0).
  const int max = std::max(1, s.BarMax);
  // The range goes first, because Qt checks a new value against it.
  if (Pgsbar_->maximum() != max) Pgsbar_->setRange(0, max);
  // QProgressBar ignores a value outside its range, hence the clamp. BarMax 0 with BarPosition 5
  // gives max 1 and position 1; BarMax 8 with BarPosition -1 gives position 0.
  const int position = std::clamp(s.BarPosition, 0, max);
  if (Pgsbar_->value() != position) Pgsbar_->setValue(position);

  if (checkRowsChanged) {
    // The model receives a pointer to the controller's own rows, so they must stay valid until the
    // next Reset. The same holds for the findings below.
    checkModel_->Reset(&s.CheckRows);
    IndexCheckList_->expandAll();
    // clear() and the first addItem both change the current index; without the flag each would
    // look like a choice by the user.
    filling_ = true;
    cbb_->clear();
    for (const std::string& entry : s.FilterEntries) cbb_->addItem(Text(entry));
    filling_ = false;
  }
  // Done on every call, since the chosen filter can change while the entries stay the same.
  filling_ = true;
  cbb_->setCurrentIndex(s.Filter);
  filling_ = false;
  cbb_->setEnabled(s.FilterEnabled);
  if (findingsChanged) {
    findingsModel_->Reset(&s.Findings);
    CheckList_->expandAll();
  }
  Action1_->setEnabled(s.RepairEnabled);
  // The action signals only a real change of state; setting the button directly keeps both equal
  // in any case.
  BtnUpDate_->setEnabled(s.RepairEnabled);
  BtnUpDate_->setVisible(s.RepairVisible);
}

// Goes through closeEvent, so the controller can still refuse.
void TfrmCheckResult::CloseWindow() { close(); }

void TfrmCheckResult::closeEvent(QCloseEvent* event) {
  if (!controller_->CanClose()) {
    event->ignore();
    return;
  }
  // Qt deletes the window only later, from the event loop. Forgetting it now makes a
  // ShowCheckResult call in between build a new window instead of reusing the closing one.
  if (g_window == this) g_window = nullptr;
  event->accept();
}

TfrmCheckResult* CheckResultWindow() { return g_window; }

void ShowCheckResult(ProjectSubWindow* window, int kind) {
  if (g_Busy || CheckManager == nullptr || CheckManager->IsRunning()) return;
  IChildD* child = window != nullptr ? &window->Project() : nullptr;
  TMXDataBase* data = window != nullptr ? &window->Project().DataBase() : nullptr;
  TfrmCheckResult* shown = g_window;
  if (shown != nullptr && shown->Controller().Kind() == kind) {
    // Same kind: the existing window keeps its place and its controller is opened again for the
    // new project.
    if (!shown->Controller().Open(kind, child, data)) return;
  } else {
    CheckResultController::Setup setup;
    setup.report = [](IChildD* c, TMXDataBase* d) { RunCheckReport(c, d); };
    auto controller = std::make_unique<CheckResultController>(std::move(setup));
    // The new controller is opened before the old window is deleted, so a failure leaves the old
    // window standing.
    if (!controller->Open(kind, child, data)) return;
    // Deleting null is harmless. The destructor clears g_window, which is set again just below.
    delete shown;
    QWidget* owner = window != nullptr ? window->window() : nullptr;
    shown = new TfrmCheckResult(std::move(controller), owner);
    g_window = shown;
    CentreWindow(*shown, nullptr);
  }
  // A reused window may still be linked to its former project window; without this, the end of
  // that project would reach a window that now shows another.
  QObject::disconnect(g_projectLink);
  if (window != nullptr) {
    QPointer<TfrmCheckResult> result(shown);
    // `shown` as the context object makes Qt drop the link when the result window is deleted
    // first, and the QPointer then reads null as well.
    g_projectLink = QObject::connect(window, &QObject::destroyed, shown, [result] {
      if (result != nullptr) result->Controller().ProjectClosed();
    });
  }
  shown->show();
  // show() does not bring an already visible window to the front, so it is raised and activated
  // too.
  shown->raise();
  shown->activateWindow();
}

}  // namespace morvex
