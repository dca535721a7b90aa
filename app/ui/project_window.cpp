// The project window's widgets over the models of one open project.
#include "app/ui/project_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/fee_page.h"
#include "app/core/project_controller.h"
#include "app/grid/field_keys.h"
#include "app/grid/project_grids.h"
#include "app/core/window_layout.h"
#include "app/ui/grid_view.h"
#include "app/ui/nav_dock.h"
#include "app/ui/notes_editor.h"
#include "platform/rtf/notes_document.h"

namespace morvex {

namespace {

// The starting width of the navigation panel, in pixels.
constexpr int kNavDockWidth = 170;

// What a page shows.
enum class PageContent {
  kTenderNotes,  // the editor of "招标说明"
  kBidNotes,     // the editor of "填表须知"
  kGrid,         // one grid
  kBill,         // a bill grid over its detail area (DetailAreas)
  kFees,         // the fee-rate choices over the fee grid
  kTabs,         // the tab control of its inner pages
};

// The pages that show one grid, the notes or the fee choices; the bill pages are those of
// DetailAreas(), the tab pages those with an inner control.
constexpr struct {
  // The key matched against PageDesign::name in MakePage; a page found neither here, nor in
  // DetailAreas(), nor with inner pages makes the constructor throw.
  std::string_view page;
  PageContent content;
  // Read for kGrid rows; the notes rows hold nullptr, and MakeFeePage names its grid itself.
  const char* grid;
} kPageContents[] = {
    {"CxTSzbsm", PageContent::kTenderNotes, nullptr},
    {"CxTStbsm", PageContent::kBidNotes, nullptr},
    {"CxTSjbxx", PageContent::kGrid, "DataViewjbxx"},
    {"CxTSflsz", PageContent::kFees, "DataViewflsz"},
    {"CxTSqtxm", PageContent::kGrid, "DataViewqtxm"},
    {"CxTSlxxm", PageContent::kGrid, "DataViewlxxm"},
    {"CxTSgchz", PageContent::kGrid, "DataViewgchz"},
    {"CxTSrcjzycl", PageContent::kGrid, "DataViewRcjzycl"},
    {"CxTSrcjcjhz", PageContent::kGrid, "DataViewRcjhz"},
    {"CxTSrcjjgcl", PageContent::kGrid, "DataViewRcjjgcl"},
    {"CxTSrcjjgjx", PageContent::kGrid, "DataViewRcjjgjx"},
    {"CxTSrcjphb", PageContent::kGrid, "DataViewRcjphb"},
    {"CxTSrcjjxtb", PageContent::kGrid, "DataViewRcjjxtb"},
    {"CxTFDJ", PageContent::kGrid, "DataViewFDJ"},
    {"CxTSDJ", PageContent::kGrid, "DataViewSDJ"},
    {"CxTDDJ", PageContent::kGrid, "DataViewDDJ"},
    {"CxTSSL", PageContent::kGrid, "DataViewSSL"},
    {"CxSSLGX", PageContent::kGrid, "DataViewSSLGX"},
};

// The length is passed along because a string_view need not end with a zero byte.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A layout without margins or spacing that fills `page`.
QVBoxLayout* FillLayout(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// The tab control of a page, when it has one.
QTabWidget* TabsOf(QWidget* page) {
  // The search stops at direct children, so the detail tabs of a bill page, which sit inside a
  // splitter, are not taken for page tabs.
  return page->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// One fee-rate choice: an editable list whose text a person cannot type.
QComboBox* MakeChoice(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  // Editable so that setEditText can show a text outside the list; this call also makes the line
  // edit that is set read-only below.
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->lineEdit()->setReadOnly(true);
  box->setMinimumContentsLength(12);
  return box;
}

// The button panel (governed or detail) of the grid `grid`; nullptr when it has none.
const ButtonPanelDesign* PanelOf(std::string_view grid) {
  // Searches the governed panels first, then the detail panels; the pointer returned goes into
  // those tables and is not owned by the caller.
  for (const auto* panels : {&ButtonPanels(), &DetailPanels()})
    for (const ButtonPanelDesign& panel : *panels)
      if (panel.grid == grid) return &panel;
  return nullptr;
}

}  // namespace

// Builds all pages before it connects anything, because MakePage fills the members that the
// connections and ShowFeeChoices use. The grids, the two notes documents and the fee page are held
// by reference or handed on to child widgets, so they must outlive the window.
ProjectWindow::ProjectWindow(ProjectGrids& grids, NotesDocument& tenderNotes,
                             NotesDocument& bidNotes, FeePage& fees, QWidget* parent)
    : QWidget(parent), fees_(fees), tenderDocument_(tenderNotes), bidDocument_(bidNotes) {
  setObjectName(QStringLiteral("frmChild"));
  // An inner QMainWindow gives the window a dock area, where ApplyLayout later puts the navigation
  // panel beside the page stack.
  content_ = new QMainWindow(this);
  content_->setWindowFlags(Qt::Widget);  // a part of the window, not a window of its own
  FillLayout(this)->addWidget(content_);
  pages_ = new QStackedWidget(content_);
  pages_->setObjectName(QStringLiteral("CxPCMain"));
  content_->setCentralWidget(pages_);
  for (const PageDesign& design : MainPages()) pages_->addWidget(MakePage(design, grids));
  // Connected after the loop, since adding the first page to an empty stack already changes its
  // current page and would be reported as a switch.
  connect(pages_, &QStackedWidget::currentChanged, this, &ProjectWindow::mainPageChanged);

  // Only a person's pick is told (textActivated); the same text again does nothing.
  connect(nature_, &QComboBox::textActivated, this,
          [this](const QString& text) { fees_.PickNature(text.toStdString()); });
  connect(category_, &QComboBox::textActivated, this,
          [this](const QString& text) { fees_.PickCategory(text.toStdString()); });
  connect(region_, &QComboBox::textActivated, this,
          [this](const QString& text) { fees_.PickRegion(text.toStdString()); });
  // The handler captures this window, which is why the destructor takes it out again.
  fees_.SetChangedHandler([this] { ShowFeeChoices(); });
  ShowFeeChoices();

  // The configuration hot key lives exactly as long as the window; a modal window shadows
  // it.
  auto* hotKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this);
  // Application-wide context lets the key work while the focus is in another window of the
  // program, not just inside this one.
  hotKey->setContext(Qt::ApplicationShortcut);
  connect(hotKey, &QShortcut::activated, this, &ProjectWindow::configHotKey);
}

ProjectWindow::~ProjectWindow() {
  // Cleared first, so that a change in the fee page cannot reach combo boxes that are being
  // deleted.
  fees_.SetChangedHandler(nullptr);
  // The views hold their grids' listeners: they go while the grids are still there.
  delete content_;
}

// Makes one page and, by recursion, its inner pages. The cases are tried in order: a page with
// inner pages becomes a tab control, a page in DetailAreas() a bill grid over its details, and the
// rest go by kPageContents. A page matching none throws std::logic_error, so a new entry in
// MainPages() needs content here too.
QWidget* ProjectWindow::MakePage(const PageDesign& design, ProjectGrids& grids) {
  // Made without a parent; the caller's addWidget or addTab takes ownership of the page returned.
  auto* page = new QWidget;
  page->setObjectName(Q(design.name));
  page->setWindowTitle(Q(design.caption));
  if (!design.inner.empty()) {
    auto* tabs = new QTabWidget(page);
    tabs->setObjectName(Q(design.innerControl));
    // A click on a tab takes the focus, as the page controls do, so that the grid of the
    // tab shown does not take it and ActiveGrid stays.
    tabs->tabBar()->setFocusPolicy(Qt::StrongFocus);
    FillLayout(page)->addWidget(tabs);
    for (const PageDesign& inner : design.inner) {
      QWidget* innerPage = MakePage(inner, grids);
      tabs->addTab(innerPage, innerPage->windowTitle());
    }
    return page;
  }
  for (const DetailAreaDesign& bill : DetailAreas()) {
    if (bill.page != design.name) continue;
    auto* splitter = new QSplitter(Qt::Vertical, page);
    // Keeps either part from being dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    FillLayout(page)->addWidget(splitter);
    // A child made with the splitter as parent takes the next place in it, so the bill grid must
    // come before the details: the stretch factors below address them as 0 and 1.
    MakeGridArea(bill.billGrid, grids, splitter);
    auto* details = new QTabWidget(splitter);
    details->addTab(MakeGridArea(bill.contents, grids, details), QStringLiteral("定额含量"));
    details->addTab(MakeGridArea(bill.charges, grids, details), QStringLiteral("定额取费"));
    // Shares the height 3 to 2: of 500 pixels, about 300 go to the bill grid and 200 to its
    // details.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    // Registered under the page's name, by which ApplyLayout finds the area to hide or show it.
    detailAreas_.emplace(std::string(bill.page), details);
    return page;
  }
  for (const auto& contents : kPageContents) {
    if (contents.page != design.name) continue;
    switch (contents.content) {
      case PageContent::kTenderNotes:
        tenderNotes_ = new NotesEditor(tenderDocument_, kTenderNotesNames, page);
        FillLayout(page)->addWidget(tenderNotes_);
        break;
      case PageContent::kBidNotes:
        bidNotes_ = new NotesEditor(bidDocument_, kBidNotesNames, page);
        FillLayout(page)->addWidget(bidNotes_);
        break;
      case PageContent::kGrid: AddGridArea(contents.grid, grids, page, FillLayout(page)); break;
      case PageContent::kFees: MakeFeePage(page, grids); break;
      case PageContent::kBill:
      case PageContent::kTabs: break;  // above
    }
    return page;
  }
  throw std::logic_error("the project window has no content for the page " +
                         std::string(design.name));
}

// Makes the view of one grid and registers it in views_, where View, FocusGrid and
// CommitPendingEdits look it up. Both the model and the binding must exist, as the view takes
// references to them; a missing one throws.
GridView* ProjectWindow::MakeView(std::string_view grid, ProjectGrids& grids, QWidget* parent) {
  GridModel* model = grids.Model(grid);
  TDataControl* binding = grids.Binding(grid);
  if (model == nullptr || binding == nullptr)
    throw std::logic_error("the project window has no grid " + std::string(grid));
  auto* view = new GridView(*model, *binding, parent);
  views_.emplace(std::string(grid), view);
  // The lambda keeps its own QString, because the characters behind `grid` may be gone when the
  // signal comes.
  connect(view, &GridView::entered, this, [this, name = Q(grid)] { emit gridEntered(name); });
  return view;
}

void ProjectWindow::AddGridArea(std::string_view grid, ProjectGrids& grids, QWidget* parent,
                                QBoxLayout* layout) {
  // Stretch 1 gives the view the spare height, while a button panel below it keeps its own.
  layout->addWidget(MakeView(grid, grids, parent), 1);
  if (const ButtonPanelDesign* panel = PanelOf(grid)) layout->addWidget(MakePanel(*panel, parent));
}

QWidget* ProjectWindow::MakeGridArea(std::string_view grid, ProjectGrids& grids,
                                     QWidget* parent) {
  auto* area = new QWidget(parent);
  AddGridArea(grid, grids, area, FillLayout(area));
  return area;
}

// Makes the row of buttons and registers the panel and each button by name, so that ApplyLayout
// can hide them singly. The buttons do no work themselves: a click goes out as buttonClicked with
// the button's name.
QWidget* ProjectWindow::MakePanel(const ButtonPanelDesign& design, QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QString::fromStdString(design.name));
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(4, 3, 4, 3);
  row->setSpacing(6);
  for (const ButtonDesign& b : design.buttons) {
    auto* button = new QPushButton(QString::fromStdString(b.caption), panel);
    const QString name = QString::fromStdString(b.name);
    button->setObjectName(name);
    // The name is captured by value, as the loop's variable ends with each turn.
    connect(button, &QPushButton::clicked, this, [this, name] { emit buttonClicked(name); });
    row->addWidget(button);
    buttons_.emplace(b.name, button);
  }
  row->addStretch(1);
  panels_.emplace(design.name, panel);
  return panel;
}

void ProjectWindow::MakeFeePage(QWidget* page, ProjectGrids& grids) {
  QVBoxLayout* layout = FillLayout(page);
  auto* choices = new QHBoxLayout;
  choices->setContentsMargins(8, 6, 8, 6);
  choices->setSpacing(6);
  // Adds a label and its box to the row and returns the box, whose pointer the members keep for
  // ShowFeeChoices.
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
  // The row of choices becomes a part of the page's layout, which then owns it; it goes in before
  // the grid to stand above it.
  layout->addLayout(choices);
  AddGridArea("DataViewflsz", grids, page, layout);
}

// Brings the three boxes in step with the fee page: lists, chosen texts and enabled state. It runs
// once from the constructor and then as the fee page's changed handler.
void ProjectWindow::ShowFeeChoices() {
  const FeeSelections& texts = fees_.Selections();
  // The rows refer to the fee page's lists and texts without copying them, so the table is good
  // for this call alone.
  const struct {
    QComboBox* box;
    const std::vector<std::string>& items;
    const std::string& text;
  } choices[] = {{nature_, fees_.NatureItems(), texts.nature},
                 {category_, fees_.CategoryItems(), texts.category},
                 {region_, fees_.RegionItems(), texts.region}};
  for (const auto& c : choices) {
    // Keeps the box's own signals quiet while it is refilled, so listeners do not take the update
    // for a change by the user.
    const QSignalBlocker blocker(c.box);
    QStringList items;
    for (const std::string& item : c.items) items.push_back(QString::fromStdString(item));
    QStringList shown;
    for (int i = 0; i < c.box->count(); ++i) shown.push_back(c.box->itemText(i));
    // The list is rebuilt only when its items differ; an unchanged list keeps its entries.
    if (shown != items) {
      c.box->clear();
      c.box->addItems(items);
    }
    const QString text = QString::fromStdString(c.text);
    // A saved text that is no item of the list still shows.
    c.box->setCurrentIndex(static_cast<int>(items.indexOf(text)));
    // With the items A and B and the saved text C, indexOf gives -1, no item is selected, and C is
    // written into the line edit here.
    if (c.box->currentText() != text) c.box->setEditText(text);
    c.box->setEnabled(fees_.Enabled());
  }
}

// ---- IProjectView -------------------------------------------------------------------

void ProjectWindow::ShowPage(const std::string& page, const std::string& inner) {
  auto* shown =
      pages_->findChild<QWidget*>(QString::fromStdString(page), Qt::FindDirectChildrenOnly);
  // Direct children alone are searched, so an inner page's name is not accepted as `page`; the
  // index test also turns away a child that is no page of the stack.
  if (shown == nullptr || pages_->indexOf(shown) < 0) return;
  pages_->setCurrentWidget(shown);
  // An empty `inner` leaves the tab that was current before.
  if (inner.empty()) return;
  QTabWidget* tabs = TabsOf(shown);
  if (tabs == nullptr) return;
  // A name that matches no tab changes nothing.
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
  // The focus is set last, since a widget on a hidden page cannot take it.
  view->setFocus(Qt::OtherFocusReason);
}

void ProjectWindow::SelectNavNode(const std::string& caption) {
  if (nav_ != nullptr) nav_->SelectNavNode(caption);
}

// Applies captions and visibility to widgets that already exist; pages, panels, buttons and areas
// are looked up by name, and a name without a widget is passed over. Nothing is removed, only
// hidden, so a later layout can show it again.
void ProjectWindow::ApplyLayout(const WindowLayout& layout) {
  for (const PageLayout& page : layout.pages) {
    // Searches at any depth, unlike ShowPage, because the layout lists inner pages as well as main
    // ones.
    auto* shown = pages_->findChild<QWidget*>(QString::fromStdString(page.name));
    if (shown == nullptr) continue;
    shown->setWindowTitle(QString::fromStdString(page.caption));
    if (page.control == kMainPageControl) continue;  // a page stack shows no tabs
    if (auto* tabs = pages_->findChild<QTabWidget*>(QString::fromStdString(page.control))) {
      const int index = tabs->indexOf(shown);
      tabs->setTabText(index, shown->windowTitle());
      // Hiding a tab keeps its index and its page, whereas removing it would shift the tabs after
      // it.
      tabs->setTabVisible(index, page.visible);
    }
  }
  for (const auto* panels : {&layout.panels, &layout.detailPanels})
    for (const PanelLayout& panel : *panels) {
      // The panel and its buttons are set separately, so a button's own state is kept up to date
      // even under a hidden panel.
      if (QWidget* widget = Panel(panel.name)) widget->setHidden(!panel.visible);
      for (const ButtonLayout& button : panel.buttons)
        if (QPushButton* widget = Button(button.name)) widget->setHidden(!button.visible);
    }
  for (const DetailAreaLayout& area : layout.detailAreas)
    if (QWidget* widget = DetailArea(area.page)) widget->setHidden(!area.visible);

  // The navigation panel is made with the first layout, as it needs one to be built; until then
  // nav_ is null, which SelectNavNode and ShowProjectName allow for.
  if (nav_ == nullptr) {
    nav_ = new NavDock(projectName_, layout, *pages_, content_);
    content_->addDockWidget(Qt::LeftDockWidgetArea, nav_);
    // Narrower than a tree view's default, which leaves the pages the room their
    // toolbars need in a restored main window; the panel's edge still drags wider.
    content_->resizeDocks({nav_}, {kNavDockWidth}, Qt::Horizontal);
  } else {
    nav_->SetLayout(layout);
  }
}

void ProjectWindow::ShowProjectName(const std::string& name) {
  // Kept even when there is no panel yet, since ApplyLayout passes the name to the panel it makes.
  projectName_ = name;
  if (nav_ != nullptr) nav_->SetRootText(name);
}

void ProjectWindow::SetNotesReadOnly(bool readOnly) {
  // Needs both notes pages to have been made by the constructor; neither pointer is tested.
  tenderNotes_->SetReadOnly(readOnly);
  bidNotes_->SetReadOnly(readOnly);
}

// Asks the views one after another in the order of DataViews() and stops at the first that
// refuses. Views before it have then committed their edits, and those after it have not been
// asked. A grid without a view counts as having nothing pending.
bool ProjectWindow::CommitPendingEdits() {
  for (const DataView& data : DataViews())
    if (GridView* view = View(data.grid); view != nullptr && !view->commitPendingEdit())
      return false;
  return true;
}

// Gives nullptr for an unknown grid; the callers test for that instead of expecting each grid to
// have a view.
GridView* ProjectWindow::View(std::string_view grid) const {
  const auto it = views_.find(grid);
  return it == views_.end() ? nullptr : it->second;
}

QPushButton* ProjectWindow::Button(std::string_view name) const {
  const auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

QWidget* ProjectWindow::Panel(std::string_view name) const {
  const auto it = panels_.find(name);
  return it == panels_.end() ? nullptr : it->second;
}

QWidget* ProjectWindow::DetailArea(std::string_view page) const {
  const auto it = detailAreas_.find(page);
  return it == detailAreas_.end() ? nullptr : it->second;
}

QTextEdit& ProjectWindow::TenderNotesEditor() const { return tenderNotes_->Editor(); }
QTextEdit& ProjectWindow::BidNotesEditor() const { return bidNotes_->Editor(); }

// ---- the subwindow ------------------------------------------------------------------

ProjectSubWindow::ProjectSubWindow(std::unique_ptr<ProjectController> project)
    : project_(std::move(project)),
      window_(new ProjectWindow(project_->Grids(), project_->TenderNotes(), project_->BidNotes(),
                                project_->Fees())) {
  // An accepted close deletes the subwindow, and with it the project it owns.
  setAttribute(Qt::WA_DeleteOnClose);
  setWidget(window_);
  setWindowTitle(QString::fromStdString(project_->Caption()));
  // The view is attached before the name and the settings are applied, so that the controller has
  // a window to apply them to.
  project_->AttachView(window_);
  window_->ShowProjectName(project_->Attributes().ProjectName);
  project_->ApplyWindowSettings();
  // A plain pointer is enough for the lambdas: the project is a member here, and the destructor
  // deletes the window that sends the signals while the project still exists.
  ProjectController* shown = project_.get();
  connect(window_, &ProjectWindow::buttonClicked, this,
          [shown](const QString& name) { shown->RunButton(name.toStdString()); });
  connect(window_, &ProjectWindow::gridEntered, this,
          [shown](const QString& grid) { shown->SetActiveGrid(grid.toStdString()); });
  // Switching the main page clears the active grid by an empty name. Connected after
  // ApplyWindowSettings, so a switch during that call does not count.
  connect(window_, &ProjectWindow::mainPageChanged, this,
          [shown] { shown->SetActiveGrid(std::string()); });
  project_->ApplyEditLocks();
  connect(window_, &ProjectWindow::configHotKey, this, [shown] { shown->OnConfigHotKey(); });
}

ProjectSubWindow::~ProjectSubWindow() {
  // Detached first, so that the controller holds no pointer to a window about to be deleted.
  project_->AttachView(nullptr);
  // Takes the window out of the subwindow and deletes it here, while project_ is alive. Left to Qt
  // as a child it would go after the members, when the grids, notes and fees it refers to were
  // already destroyed.
  setWidget(nullptr);
  delete window_;
}

void ProjectSubWindow::closeEvent(QCloseEvent* event) {
  // A refused query leaves the subwindow open with its project; otherwise the base class accepts
  // the close and WA_DeleteOnClose does the rest.
  if (!project_->CloseQuery()) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
}

ProjectSubWindow* CreateProjectWindow(QMdiArea& area, TPrjAttri& attributes,
                                      const std::string& dataFile,
                                      std::function<void(int state, MenuSide side)> menuCallback) {
  return CreateProjectWindow(area, {&attributes, dataFile, std::move(menuCallback), nullptr});
}

ProjectSubWindow* CreateProjectWindow(QMdiArea& area, const ProjectSetup& setup) {
  std::unique_ptr<ProjectController> project = CreateProjectController(setup);
  // No controller means no window; callers have to expect nullptr.
  if (project == nullptr) return nullptr;
  // Held by the unique_ptr until it is shown, so an exception on the way frees the window and its
  // project.
  auto window = std::make_unique<ProjectSubWindow>(std::move(project));
  area.addSubWindow(window.get());
  window->showMaximized();
  // The area is now the parent and a close deletes the window, so the caller gets a pointer it
  // must not delete or keep past the close.
  return window.release();
}

}  // namespace morvex
