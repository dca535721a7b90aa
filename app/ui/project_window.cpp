// The project window's widgets over the models of one open project.
#include "app/ui/project_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/fee_page.h"
#include "app/core/project_controller.h"
#include "app/grid/field_keys.h"
#include "app/grid/project_grids.h"
#include "app/ui/grid_view.h"
#include "platform/rtf/notes_document.h"

namespace morvex {

// What a page shows.
enum class PageContent {
  kTenderNotes,  // the editor of "招标说明"
  kBidNotes,     // the editor of "填表须知"
  kGrid,         // one grid
  kBill,         // a bill grid over the tabs of its two detail grids
  kFees,         // the fee-rate choices over the fee grid
  kTabs,         // a tab control of inner pages
};

struct ProjectPageDesign {
  const char* name;
  const char* caption;
  PageContent content;
  // kGrid, kBill, kFees: the grid; kTabs: the tab control's name.
  const char* grid = nullptr;
  // kBill: the quota-content and the quota-charge grid.
  const char* contents = nullptr;
  const char* charges = nullptr;
  // kTabs: the inner pages.
  std::span<const ProjectPageDesign> tabs = {};
};

namespace {

using enum PageContent;

constexpr ProjectPageDesign kBillPages[] = {
    {"CxTSfbfxjzgc", "建筑工程", kBill, "DataViewJZGC", "DataViewJZ_DEHL", "DataViewJZ_DEQF"},
    {"CxTSfbfxjdgc", "机电设备及安装工程", kBill, "DataViewJDGC", "DataViewJD_DEHL",
     "DataViewJD_DEQF"},
    {"CxTSfbfxjsgc", "金属结构及安装工程", kBill, "DataViewJSGC", "DataViewJS_DEHL",
     "DataViewJS_DEQF"},
};

constexpr ProjectPageDesign kResourcePages[] = {
    {"CxTSrcjzycl", "主要材料", kGrid, "DataViewRcjzycl"},
    {"CxTSrcjcjhz", "人材机汇总", kGrid, "DataViewRcjhz"},
    {"CxTSrcjjgcl", "甲供材料", kGrid, "DataViewRcjjgcl"},
    {"CxTSrcjjgjx", "甲供机械", kGrid, "DataViewRcjjgjx"},
    {"CxTSrcjphb", "混凝土砂浆配合比", kGrid, "DataViewRcjphb"},
    {"CxTSrcjjxtb", "施工机械台班", kGrid, "DataViewRcjjxtb"},
};

constexpr ProjectPageDesign kPricePages[] = {
    {"CxTFDJ", "风单价", kGrid, "DataViewFDJ"},
    {"CxTSDJ", "水单价", kGrid, "DataViewSDJ"},
    {"CxTDDJ", "电单价", kGrid, "DataViewDDJ"},
    {"CxTSSL", "砂石料", kGrid, "DataViewSSL"},
    {"CxSSLGX", "砂石料工序", kGrid, "DataViewSSLGX"},
};

// The pages of CxPCMain, in order.
constexpr ProjectPageDesign kPages[] = {
    {"CxTSzbsm", "招标说明", kTenderNotes},
    {"CxTStbsm", "填表须知", kBidNotes},
    {"CxTSjbxx", "基本信息", kGrid, "DataViewjbxx"},
    {"CxTSflsz", "费率设置", kFees, "DataViewflsz"},
    {"CxTSfbfx", "分类分项", kTabs, "CxPCfbfx", nullptr, nullptr, kBillPages},
    {"CxTCSXM", "措施项目", kBill, "DataViewCSXM", "DataViewCS_DEHL", "DataViewCS_DEQF"},
    {"CxTSqtxm", "其他项目", kGrid, "DataViewqtxm"},
    {"CxTSlxxm", "零星工作", kGrid, "DataViewlxxm"},
    {"CxTSgchz", "工程汇总", kGrid, "DataViewgchz"},
    {"CxTSrcj", "工料分析", kTabs, "CxPCrcj", nullptr, nullptr, kResourcePages},
    {"CxTSFB", "风水电", kTabs, "CxPCXZ", nullptr, nullptr, kPricePages},
};

// A layout without margins or spacing that fills `page`.
QVBoxLayout* FillLayout(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// The tab control of a page, when it has one.
QTabWidget* TabsOf(QWidget* page) {
  return page->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// One fee-rate choice: an editable list whose text a person cannot type.
QComboBox* MakeChoice(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->lineEdit()->setReadOnly(true);
  box->setMinimumContentsLength(12);
  return box;
}

}  // namespace

ProjectWindow::ProjectWindow(ProjectGrids& grids, NotesDocument& tenderNotes,
                             NotesDocument& bidNotes, FeePage& fees, QWidget* parent)
    : QWidget(parent), fees_(fees) {
  setObjectName(QStringLiteral("frmChild"));
  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("CxPCMain"));
  FillLayout(this)->addWidget(pages_);
  for (const ProjectPageDesign& design : kPages) pages_->addWidget(MakePage(design, grids));
  tenderNotes_->setDocument(&tenderNotes.document());
  bidNotes_->setDocument(&bidNotes.document());

  // Only a person's pick is told (textActivated); the same text again does nothing.
  connect(nature_, &QComboBox::textActivated, this,
          [this](const QString& text) { fees_.PickNature(text.toStdString()); });
  connect(category_, &QComboBox::textActivated, this,
          [this](const QString& text) { fees_.PickCategory(text.toStdString()); });
  connect(region_, &QComboBox::textActivated, this,
          [this](const QString& text) { fees_.PickRegion(text.toStdString()); });
  fees_.SetChangedHandler([this] { ShowFeeChoices(); });
  ShowFeeChoices();
}

ProjectWindow::~ProjectWindow() {
  fees_.SetChangedHandler(nullptr);
  // The views hold their grids' listeners: they go while the grids are still there.
  delete pages_;
}

QWidget* ProjectWindow::MakePage(const ProjectPageDesign& design, ProjectGrids& grids) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(design.name));
  page->setWindowTitle(QString::fromUtf8(design.caption));
  switch (design.content) {
    case kTenderNotes: tenderNotes_ = MakeNotesEditor("redtZMain", page); break;
    case kBidNotes: bidNotes_ = MakeNotesEditor("redtTMain", page); break;
    case kGrid: FillLayout(page)->addWidget(MakeView(design.grid, grids, page)); break;
    case kBill: {
      auto* splitter = new QSplitter(Qt::Vertical, page);
      splitter->setChildrenCollapsible(false);
      FillLayout(page)->addWidget(splitter);
      MakeView(design.grid, grids, splitter);
      auto* details = new QTabWidget(splitter);
      details->addTab(MakeView(design.contents, grids, details), QStringLiteral("定额含量"));
      details->addTab(MakeView(design.charges, grids, details), QStringLiteral("定额取费"));
      splitter->setStretchFactor(0, 3);
      splitter->setStretchFactor(1, 2);
      break;
    }
    case kFees: MakeFeePage(page, grids); break;
    case kTabs: {
      auto* tabs = new QTabWidget(page);
      tabs->setObjectName(QString::fromLatin1(design.grid));
      FillLayout(page)->addWidget(tabs);
      for (const ProjectPageDesign& inner : design.tabs) {
        QWidget* innerPage = MakePage(inner, grids);
        tabs->addTab(innerPage, innerPage->windowTitle());
      }
      break;
    }
  }
  return page;
}

GridView* ProjectWindow::MakeView(std::string_view grid, ProjectGrids& grids, QWidget* parent) {
  GridModel* model = grids.Model(grid);
  TDataControl* binding = grids.Binding(grid);
  if (model == nullptr || binding == nullptr)
    throw std::logic_error("the project window has no grid " + std::string(grid));
  auto* view = new GridView(*model, *binding, parent);
  views_.emplace(std::string(grid), view);
  return view;
}

void ProjectWindow::MakeFeePage(QWidget* page, ProjectGrids& grids) {
  QVBoxLayout* layout = FillLayout(page);
  auto* choices = new QHBoxLayout;
  choices->setContentsMargins(8, 6, 8, 6);
  choices->setSpacing(6);
  const auto addChoice = [&](const char* label, const char* name) {
    choices->addWidget(new QLabel(QString::fromUtf8(label), page));
    QComboBox* box = MakeChoice(name, page);
    choices->addWidget(box);
    choices->addSpacing(12);
    return box;
  };
  nature_ = addChoice("工程性质：", "cbbgcxz");
  category_ = addChoice("工程类别：", "cbbgclb");
  region_ = addChoice("计税施工地区：", "cbbgcdq");
  choices->addStretch(1);
  layout->addLayout(choices);
  layout->addWidget(MakeView("DataViewflsz", grids, page));
}

QTextEdit* ProjectWindow::MakeNotesEditor(const char* name, QWidget* page) {
  auto* editor = new QTextEdit(page);
  editor->setObjectName(QString::fromLatin1(name));
  editor->setAcceptRichText(true);
  FillLayout(page)->addWidget(editor);
  return editor;
}

void ProjectWindow::ShowFeeChoices() {
  const FeeSelections& texts = fees_.Selections();
  const struct {
    QComboBox* box;
    const std::vector<std::string>& items;
    const std::string& text;
  } choices[] = {{nature_, fees_.NatureItems(), texts.nature},
                 {category_, fees_.CategoryItems(), texts.category},
                 {region_, fees_.RegionItems(), texts.region}};
  for (const auto& c : choices) {
    const QSignalBlocker blocker(c.box);
    QStringList items;
    for (const std::string& item : c.items) items.push_back(QString::fromStdString(item));
    QStringList shown;
    for (int i = 0; i < c.box->count(); ++i) shown.push_back(c.box->itemText(i));
    if (shown != items) {
      c.box->clear();
      c.box->addItems(items);
    }
    const QString text = QString::fromStdString(c.text);
    // A saved text that is no item of the list still shows.
    c.box->setCurrentIndex(static_cast<int>(items.indexOf(text)));
    if (c.box->currentText() != text) c.box->setEditText(text);
    c.box->setEnabled(fees_.Enabled());
  }
}

// ---- IProjectView -------------------------------------------------------------------

void ProjectWindow::ShowPage(const std::string& page, const std::string& inner) {
  auto* shown =
      pages_->findChild<QWidget*>(QString::fromStdString(page), Qt::FindDirectChildrenOnly);
  if (shown == nullptr || pages_->indexOf(shown) < 0) return;
  pages_->setCurrentWidget(shown);
  if (inner.empty()) return;
  QTabWidget* tabs = TabsOf(shown);
  if (tabs == nullptr) return;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->widget(i)->objectName().toStdString() == inner) tabs->setCurrentIndex(i);
}

std::string ProjectWindow::ActivePageCaption() const {
  const QWidget* page = pages_->currentWidget();
  return page == nullptr ? std::string() : page->windowTitle().toStdString();
}

void ProjectWindow::FocusGrid(const std::string& grid) {
  GridView* view = View(grid);
  if (view == nullptr) return;
  // Every page stack it stands in (a tab control's too) shows the page that holds it.
  for (QWidget* child = view; child != this; child = child->parentWidget())
    if (auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget()))
      stack->setCurrentWidget(child);
  view->setFocus(Qt::OtherFocusReason);
}

void ProjectWindow::SelectNavNode(const std::string&) {}

void ProjectWindow::SetNotesReadOnly(bool readOnly) {
  tenderNotes_->setReadOnly(readOnly);
  bidNotes_->setReadOnly(readOnly);
}

bool ProjectWindow::CommitPendingEdits() {
  for (const DataView& data : DataViews())
    if (GridView* view = View(data.grid); view != nullptr && !view->commitPendingEdit())
      return false;
  return true;
}

GridView* ProjectWindow::View(std::string_view grid) const {
  const auto it = views_.find(grid);
  return it == views_.end() ? nullptr : it->second;
}

// ---- the subwindow ------------------------------------------------------------------

ProjectSubWindow::ProjectSubWindow(std::unique_ptr<ProjectController> project)
    : project_(std::move(project)),
      window_(new ProjectWindow(project_->Grids(), project_->TenderNotes(), project_->BidNotes(),
                                project_->Fees())) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWidget(window_);
  setWindowTitle(QString::fromStdString(project_->Caption()));
  project_->AttachView(window_);
}

ProjectSubWindow::~ProjectSubWindow() {
  project_->AttachView(nullptr);
  setWidget(nullptr);
  delete window_;
}

void ProjectSubWindow::closeEvent(QCloseEvent* event) {
  if (!project_->CloseQuery()) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
}

ProjectSubWindow* CreateProjectWindow(QMdiArea& area, TPrjAttri& attributes,
                                      const std::string& dataFile,
                                      std::function<void(int state, MenuSide side)> menuCallback) {
  std::unique_ptr<ProjectController> project =
      CreateProjectController({&attributes, dataFile, std::move(menuCallback), nullptr});
  if (project == nullptr) return nullptr;
  auto window = std::make_unique<ProjectSubWindow>(std::move(project));
  area.addSubWindow(window.get());
  window->showMaximized();
  return window.release();
}

}  // namespace morvex
