// The report designer's window.
#include "reports/designer/designer_window.h"

#include <stdexcept>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/ui/iui.h"
#include "reports/designer/band_dialog.h"
#include "reports/designer/clipboard_fragment.h"
#include "reports/designer/commands.h"
#include "reports/designer/design_canvas.h"
#include "reports/designer/design_request.h"
#include "reports/designer/designer_ui.h"
#include "reports/designer/document.h"
#include "reports/designer/expression_dialog.h"
#include "reports/designer/message_target.h"
#include "reports/designer/outline_model.h"
#include "reports/designer/page_settings_dialog.h"
#include "reports/designer/property_panel.h"
#include "reports/designer/report_settings_dialog.h"
#include "reports/designer/save_document.h"
#include "reports/designer/tree_models.h"
#include "reports/engine/report.h"
#include "reports/preview/preview_pane.h"

namespace rpt {
namespace {

constexpr const char* kCaption = "提示";

// The actions: object name, text, shortcuts, checkable (and then checked at first).
struct ActionSpec {
  // The object name is the key by which the menus, the tool bar and the slots find the action
  // through action().
  const char* name;
  const char* text;
  QList<QKeySequence> keys;
  bool checkable = false;
  bool checked = false;
};

const std::vector<ActionSpec>& ActionSpecs() {
  static const std::vector<ActionSpec> specs = {
      {"actSave", "保存", {QKeySequence(Qt::CTRL | Qt::Key_S)}},
      {"actSaveAs", "另存为", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
      {"actReportSettings", "报表设置", {}},
      {"actPageSettings", "页面设置", {}},
      {"actClose", "关闭", {}},
      {"actUndo", "撤销", {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
      {"actRedo", "重做", {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}},
      {"actCut", "剪切", {QKeySequence(Qt::CTRL | Qt::Key_X)}},
      {"actCopy", "复制", {QKeySequence(Qt::CTRL | Qt::Key_C)}},
      {"actPaste", "粘贴", {QKeySequence(Qt::CTRL | Qt::Key_V)}},
      {"actDelete", "删除", {QKeySequence(Qt::Key_Delete)}},
      {"actEditExpression", "编辑表达式", {}},
      {"actAddBand", "添加带区", {}},
      {"actBandUp", "带区上移", {}},
      {"actBandDown", "带区下移", {}},
      {"actAddText", "文本", {}},
      {"actAddField", "字段", {}},
      {"actAddHLine", "横线", {}},
      {"actAddVLine", "竖线", {}},
      {"actAddPicture", "图片", {}},
      {"actAddRichText", "富文本", {}},
      {"actAddPage", "添加页", {}},
      {"actRemovePage", "删除页", {}},
      {"actShowGrid", "显示网格", {}, true, true},
      {"actSnapToGrid", "对齐网格", {}, true, true},
      {"actShowOverlay", "显示背景带区", {}, true, false},
      {"actZoomIn", "放大", {QKeySequence(Qt::CTRL | Qt::Key_Equal)}},
      {"actZoomOut", "缩小", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}},
      {"actZoom100", "100%", {QKeySequence(Qt::CTRL | Qt::Key_0)}},
  };
  return specs;
}

// The menus and the tool bar: a menu's title and its actions, nullptr for a separator.
struct MenuSpec {
  const char* title;
  std::vector<const char*> actions;
};

// Each name must stand in ActionSpecs() too: buildLayout looks it up with action(), which throws
// for an unknown one.
const std::vector<MenuSpec>& MenuSpecs() {
  static const std::vector<MenuSpec> specs = {
      {"文件", {"actSave", "actSaveAs", nullptr, "actReportSettings", "actPageSettings", nullptr, "actClose"}},
      {"编辑",
       {"actUndo", "actRedo", nullptr, "actCut", "actCopy", "actPaste", "actDelete", nullptr, "actEditExpression"}},
      {"插入",
       {"actAddBand", "actBandUp", "actBandDown", nullptr, "actAddText", "actAddField", "actAddHLine", "actAddVLine",
        "actAddPicture", "actAddRichText", nullptr, "actAddPage", "actRemovePage"}},
      {"视图", {"actShowGrid", "actSnapToGrid", "actShowOverlay", nullptr, "actZoomIn", "actZoomOut", "actZoom100"}},
  };
  return specs;
}

// The tool bar shares its QAction objects with the menus, so enabling or checking one changes
// both.
const std::vector<const char*>& ToolBarActions() {
  static const std::vector<const char*> actions = {
      "actSave", nullptr, "actUndo", "actRedo", nullptr, "actCut", "actCopy", "actPaste", "actDelete", nullptr,
      "actAddBand", "actAddText", "actAddField", "actAddHLine", "actAddVLine", "actAddPicture", "actAddRichText",
      nullptr, "actShowGrid", "actSnapToGrid", "actZoomIn", "actZoomOut", "actZoom100"};
  return actions;
}

// buildLayout preselects the entry at index 1, which has to stay the step a Grid starts with, 1
// mm.
constexpr double kGridSteps[] = {0.5, 1, 2, 2.5, 5};

// The shared progress window from construction to destruction, on every path.
class ProgressScope {
 public:
  explicit ProgressScope(const std::string& title) { morvex::CurrentUi().ShowProgress(title, 0, true); }
  ~ProgressScope() { morvex::CurrentUi().CloseProgress(); }
  // A copy would close the progress window a second time.
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
};

}  // namespace

// The order matters: the layout puts the actions into menus, and the document is connected once
// the widgets its slots use exist. afterCommand() is then called by hand to check the template and
// fill in the title, the status and the actions.
DesignerWindow::DesignerWindow(design::Document& doc, DesignRequest& request, QWidget* parent)
    : QDialog(parent), doc_(doc), request_(request), checkCopy_(request), previewCopy_(request) {
  setObjectName("frmReportDesigner");
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
  buildActions();
  buildLayout();
  resize(1200, 800);
  // Until the first edit the preview shows the pages of the run itself, or why there are none.
  if (request_.report.isPrepared()) preview_->setReport(&request_.report);
  else if (!request_.prepareError.empty())
    preview_->setMessage(QString::fromStdString("无法预览：" + request_.prepareError));
  syncPageTabs();
  connectDocument();
  afterCommand();
  // Takes back what afterCommand() has just set: opening is no edit, so the pages of the run stay
  // valid.
  edited_ = previewStale_ = false;
  // A problem found by the check comes first; the preparation's message only fills an empty
  // status.
  if (status_.isEmpty() && !request_.prepareError.empty())
    setStatus(QString::fromStdString("模板问题：" + request_.prepareError));
  // The object or band an opening error names: the preparation's counts lines of the
  // file as read, which the document keeps; the check's, the saved form's lines.
  std::optional<design::Selection> named;
  if (!request_.prepareError.empty()) named = design::SelectionNamedBy(doc_.model(), request_.prepareError);
  // The status may hold the preparation's message by now, which is then looked up in the checked
  // copy as well.
  if (!named && !status_.isEmpty()) named = design::SelectionNamedBy(checkCopy_.report().model(), status_.toStdString());
  // Selecting comes after connectDocument(), so that the outline and the actions follow.
  if (named) doc_.select(*named);
}

DesignerWindow::~DesignerWindow() = default;

// Finds the action by object name among the window's children, and throws on a misspelt name
// instead of handing out a null reference.
QAction& DesignerWindow::action(const char* name) const {
  auto* a = findChild<QAction*>(QString::fromUtf8(name));
  if (a == nullptr) throw std::out_of_range(std::string("no designer action ") + name);
  return *a;
}

void DesignerWindow::buildActions() {
  for (const ActionSpec& spec : ActionSpecs()) {
    auto* a = new QAction(QString::fromUtf8(spec.text), this);
    a->setObjectName(QString::fromUtf8(spec.name));
    a->setShortcuts(spec.keys);
    a->setCheckable(spec.checkable);
    // No toggled slot is connected yet, so the canvas is not told of these first states: they must
    // agree with its own defaults (grid shown and snapping, overlay hidden).
    a->setChecked(spec.checked);
  }
  // Several slots use canvas_ or pageTabs_, which buildLayout() makes later; that is fine as they
  // run only when an action is triggered.
  auto on = [this](const char* name, auto slot) { connect(&action(name), &QAction::triggered, this, slot); };
  on("actSave", [this] { save(); });
  on("actSaveAs", [this] { saveAs(); });
  // Goes through reject(), so that unsaved changes are asked about.
  on("actClose", [this] { reject(); });
  on("actUndo", [this] { doc_.undoStack().undo(); });
  on("actRedo", [this] { doc_.undoStack().redo(); });
  on("actCopy", [this] { copySelection(); });
  on("actCut", [this] {
    // Copying comes first, while the selection still names the objects that are about to go.
    copySelection();
    tell(design::CutSelection(doc_));
  });
  on("actPaste", [this] { paste(); });
  on("actDelete", [this] { tell(design::RemoveSelection(doc_)); });
  // One slot serves both directions: -1 moves the band towards the front of the order, 1 towards
  // its end.
  for (const auto& [name, delta] : {std::pair{"actBandUp", -1}, std::pair{"actBandDown", 1}})
    on(name, [this, delta] {
      if (const auto& band = doc_.selection().band()) tell(design::MoveBand(doc_, *band, delta));
    });
  on("actReportSettings", [this] { design::RunReportSettingsDialog(this, doc_); });
  on("actPageSettings", [this] { design::RunPageSettingsDialog(this, doc_, currentPage()); });
  on("actAddBand", [this] { design::RunBandDialog(this, doc_, currentPage(), request_.report); });
  on("actEditExpression", [this] {
    if (const std::optional<design::ExpressionTarget> target = expressionTarget())
      design::RunExpressionDialog(this, doc_, *target, request_.report);
  });
  on("actAddPage", [this] {
    tell(design::AddPage(doc_));
    // Relies on the new tab being there already: a command moves the undo stack's index, and
    // afterCommand() then brings the tabs in line with the pages.
    pageTabs_->setCurrentIndex(pageTabs_->count() - 1);
  });
  on("actRemovePage", [this] { tell(design::RemovePage(doc_, currentPage())); });
  connect(&action("actSnapToGrid"), &QAction::toggled, this, [this](bool on) {
    // grid_ is the window's own copy, also used for pasting, so it is changed first and then
    // handed to the canvas.
    grid_.snap = on;
    canvas_->setGrid(grid_);
  });
  // Other programs change the clipboard too, so whether pasting is possible is worked out again at
  // each change.
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    connect(clipboard, &QClipboard::dataChanged, this, [this] { updateActions(); });
}

// Builds the widgets from top to bottom and connects them at the end. The actions must exist
// before this runs, and the order of the tabs matters to showDesignTab() and showPreviewTab().
void DesignerWindow::buildLayout() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* menus = new QMenuBar(this);
  menus->setObjectName("mnuDesigner");
  for (const MenuSpec& spec : MenuSpecs()) {
    QMenu* menu = menus->addMenu(QString::fromUtf8(spec.title));
    for (const char* name : spec.actions) {
      if (name == nullptr) menu->addSeparator();
      else menu->addAction(&action(name));
    }
  }
  layout->setMenuBar(menus);
  auto* bar = new QToolBar(this);
  bar->setObjectName("tbDesigner");
  for (const char* name : ToolBarActions()) {
    if (name == nullptr) bar->addSeparator();
    else bar->addAction(&action(name));
  }
  auto* steps = new QComboBox(bar);
  steps->setToolTip(QString::fromUtf8("网格"));
  // The step travels as item data, so the slot reads the number back without parsing the label.
  for (double step : kGridSteps) steps->addItem(QString::number(step) + " mm", step);
  // Chosen before the connection is made: the slot uses canvas_, which does not exist yet.
  steps->setCurrentIndex(1);
  connect(steps, &QComboBox::currentIndexChanged, this,
          [this, steps](int index) {
            grid_.step = steps->itemData(index).toDouble();
            canvas_->setGrid(grid_);
          });
  bar->addWidget(steps);
  layout->addWidget(bar);

  auto* split = new QSplitter(Qt::Horizontal, this);
  auto* left = new QSplitter(Qt::Vertical, split);
  reportTree_ = new QTreeView(left);
  reportTree_->setObjectName("tvReportTree");
  reportTree_->setHeaderHidden(true);
  dataTree_ = new QTreeView(left);
  dataTree_->setObjectName("tvDataTree");
  dataTree_->setHeaderHidden(true);
  outline_ = new design::OutlineItemModel(doc_, reportTree_);
  reportTree_->setModel(outline_);
  // Objects sit three levels deep: a narrow indentation, and the column as wide as its
  // longest text (scrolled sideways) so that no text is cut short.
  reportTree_->setIndentation(12);
  reportTree_->header()->setStretchLastSection(false);
  reportTree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  reportTree_->setDragEnabled(true);
  reportTree_->setAcceptDrops(true);
  reportTree_->setDropIndicatorShown(true);
  reportTree_->setDragDropMode(QAbstractItemView::DragDrop);
  reportTree_->setDefaultDropAction(Qt::MoveAction);
  reportTree_->expandAll();
  // The catalogue is built once, from the report of the run and not from the document, so edits of
  // the template leave this tree as it is.
  dataTree_->setModel(new design::DataTreeModel(design::BuildCatalog(request_.report), dataTree_));
  dataTree_->setDragEnabled(true);
  dataTree_->setDragDropMode(QAbstractItemView::DragOnly);
  split->addWidget(left);

  tabs_ = new QTabWidget(split);
  tabs_->setObjectName("tabDesigner");
  auto* design = new QWidget(tabs_);
  design->setObjectName("tsDesign");
  auto* designLayout = new QVBoxLayout(design);
  designLayout->setContentsMargins(0, 0, 0, 0);
  designLayout->setSpacing(0);
  pageTabs_ = new QTabBar(design);
  pageTabs_->setObjectName("tabPages");
  pageTabs_->setMovable(true);
  designLayout->addWidget(pageTabs_);
  auto* scroll = new QScrollArea(design);
  scroll->setBackgroundRole(QPalette::Dark);
  canvas_ = new design::DesignCanvas(doc_, scroll);
  canvas_->setObjectName("dsnCanvas");
  canvas_->setContextActions({&action("actCut"), &action("actCopy"), &action("actPaste"), &action("actDelete")});
  // The scroll area takes ownership of the canvas and, not being set to resize its widget, leaves
  // it the size it gives itself.
  scroll->setWidget(canvas_);
  designLayout->addWidget(scroll);
  tabs_->addTab(design, QString::fromUtf8("设计"));
  auto* previewTab = new QWidget(tabs_);
  previewTab->setObjectName("tsPreview");
  auto* previewLayout = new QVBoxLayout(previewTab);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  preview_ = new PreviewPane(previewTab);
  preview_->setObjectName("pvwPreview");
  previewLayout->addWidget(preview_);
  tabs_->addTab(previewTab, QString::fromUtf8("预览"));
  split->addWidget(tabs_);

  properties_ = new design::PropertyPanel(doc_, split);
  properties_->setReport(&request_.report);
  split->addWidget(properties_);
  // Extra width goes to the middle pane; the trees and the properties keep theirs.
  split->setStretchFactor(1, 1);
  split->setSizes({240, 700, 260});
  layout->addWidget(split, 1);

  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName("stbDesigner");
  statusBar_->setSizeGripEnabled(false);
  layout->addWidget(statusBar_);

  // Connected after both tabs are added, as adding the first one already changes the current tab.
  // The preview is made only when its tab comes up.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int) {
    if (tabs_->currentWidget() == preview_->parentWidget()) refreshPreview();
  });
  // The tab bar reports -1 when it has no current tab, hence the lower limit.
  connect(pageTabs_, &QTabBar::currentChanged, this, [this](int page) { canvas_->setPage(std::max(0, page)); });
  connect(canvas_, &design::DesignCanvas::refused, this, [this](const QString& text) { tell(text.toStdString()); });
  connect(canvas_, &design::DesignCanvas::editExpressionRequested, this, [this](const design::ObjectPath& text) {
    design::RunExpressionDialog(this, doc_, design::ExpressionTarget::Content(text), request_.report);
  });
  connect(&action("actShowGrid"), &QAction::toggled, this, [this](bool on) { canvas_->setShowGrid(on); });
  connect(&action("actShowOverlay"), &QAction::toggled, this, [this](bool on) { canvas_->setShowOverlay(on); });
  connect(&action("actZoomIn"), &QAction::triggered, this, [this] { canvas_->zoomIn(); });
  connect(&action("actZoomOut"), &QAction::triggered, this, [this] { canvas_->zoomOut(); });
  connect(&action("actZoom100"), &QAction::triggered, this, [this] { canvas_->resetZoom(); });
  // `tool` is captured by value, so each action keeps its own after the loop has ended.
  for (const auto& [name, tool] : {std::pair{"actAddText", design::Tool::kText}, std::pair{"actAddHLine", design::Tool::kHLine},
                                   std::pair{"actAddVLine", design::Tool::kVLine}, std::pair{"actAddPicture", design::Tool::kPicture},
                                   std::pair{"actAddRichText", design::Tool::kRichText}})
    connect(&action(name), &QAction::triggered, this, [this, tool] { canvas_->armTool(tool); });
  connect(&action("actAddField"), &QAction::triggered, this, [this] {
    // The cast holds because the model set on dataTree_ above is a DataTreeModel.
    const auto* model = static_cast<const design::DataTreeModel*>(dataTree_->model());
    const design::CatalogNode* entry = model->entryAt(dataTree_->currentIndex());
    if (entry == nullptr || entry->kind != design::EntryKind::kField) return;  // the field is chosen in the data tree
    canvas_->armTool(design::Tool::kField, {entry->dataset, entry->text, entry->fieldKind});
  });
  // A view gets a new selection model with each setModel(), so this connection has to come after
  // the outline is set.
  connect(reportTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) { outlineChosen(index); });
  // The bar has already moved its tab when this runs, and the document follows. Titles go by
  // position, so they are written anew to match the new order.
  connect(pageTabs_, &QTabBar::tabMoved, this, [this](int from, int to) {
    tell(design::MovePage(doc_, from, to));
    syncPageTabs();
  });
}

void DesignerWindow::connectDocument() {
  QUndoStack& stack = doc_.undoStack();
  // The index changes on a new command, on undo and on redo, so one slot covers every edit that
  // goes through the stack.
  connect(&stack, &QUndoStack::indexChanged, this, [this](int) { afterCommand(); });
  // Saving can make the stack clean without moving its index; the asterisk in the title depends on
  // this signal then.
  connect(&stack, &QUndoStack::cleanChanged, this, [this](bool) { updateTitle(); });
  connect(&doc_.events(), &design::DocumentEvents::selectionChanged, this, [this] {
    updateActions();
    showSelectionInOutline();
  });
  // New rows in a tree view start out collapsed, so the tree is opened again after each change;
  // branches closed by hand open too.
  connect(&doc_.events(), &design::DocumentEvents::modelChanged, this, [this] { reportTree_->expandAll(); });
}

// Gives page 0 when no tab is current, where the bar itself says -1.
int DesignerWindow::currentPage() const { return std::max(0, pageTabs_->currentIndex()); }

QString DesignerWindow::statusText() const { return status_; }

// The text is also kept in status_, which statusText() returns and the constructor reads to find
// the object it names.
void DesignerWindow::setStatus(const QString& text) {
  status_ = text;
  if (text.isEmpty()) statusBar_->clearMessage();
  else statusBar_->showMessage(text);
}

// Brings the window in line with the document after a change. The flags are set first because
// refreshPreview(), called last if its tab is showing, does nothing unless the preview is stale.
void DesignerWindow::afterCommand() {
  edited_ = previewStale_ = true;
  std::string problem;
  try {
    problem = checkCopy_.check(doc_);
  } catch (const std::exception& e) {
    problem = std::string("模板问题：") + e.what();
  }
  // An empty text clears the line, including an earlier "已保存".
  setStatus(QString::fromStdString(problem));
  syncPageTabs();
  updateTitle();
  updateActions();
  if (tabs_->currentWidget() == preview_->parentWidget()) refreshPreview();
}

void DesignerWindow::updateTitle() {
  setWindowTitle(QString::fromUtf8("报表设计 - ") + QFileInfo(QString::fromStdString(doc_.path())).fileName() +
                 (doc_.isModified() ? QString(" *") : QString()));
}

// Called after each command, selection change and clipboard change, since the states below depend
// on all three.
void DesignerWindow::updateActions() {
  const design::Selection& sel = doc_.selection();
  action("actUndo").setEnabled(doc_.undoStack().canUndo());
  action("actRedo").setEnabled(doc_.undoStack().canRedo());
  action("actCut").setEnabled(!sel.objects().empty());
  action("actCopy").setEnabled(!sel.objects().empty());
  // Deleting also takes a selected band, while cutting and copying need objects.
  action("actDelete").setEnabled(!sel.empty());
  const QClipboard* clipboard = QGuiApplication::clipboard();
  action("actPaste").setEnabled(clipboard != nullptr && design::CanPaste(clipboard->mimeData()));
  action("actBandUp").setEnabled(sel.band().has_value());
  action("actBandDown").setEnabled(sel.band().has_value());
  // A report keeps at least one page.
  action("actRemovePage").setEnabled(doc_.model().pages.size() > 1);
  action("actEditExpression").setEnabled(expressionTarget().has_value());
}

// A single selected text gives its content, a selected band bound to a data set its filter, and
// anything else nothing. The selection must name objects and bands that the model still has, as
// the lookups are dereferenced directly.
std::optional<design::ExpressionTarget> DesignerWindow::expressionTarget() const {
  const design::Selection& sel = doc_.selection();
  if (sel.objects().size() == 1 && std::holds_alternative<TextObject>(*design::FindObject(doc_.model(), sel.objects()[0])))
    return design::ExpressionTarget::Content(sel.objects()[0]);
  if (const auto& band = sel.band(); band && design::FindBand(doc_.model(), *band)->dataset != "")
    return design::ExpressionTarget::Filter(*band);
  return std::nullopt;
}

void DesignerWindow::outlineChosen(const QModelIndex& index) {
  // While showSelectionInOutline() moves the current row, the selection is already right and must
  // not be set from the row.
  if (syncingOutline_ || !index.isValid()) return;
  const int page = outline_->pageAt(index);
  // The page is switched before the selection is made, so the canvas already shows the page of
  // what gets selected. A row that belongs to no page gives a negative number.
  if (page >= 0 && page != currentPage()) pageTabs_->setCurrentIndex(page);
  const design::Selection chosen = outline_->selectionAt(index);
  // A row that stands for nothing selectable leaves the selection alone, and an equal one is not
  // set again.
  if (!chosen.empty() && !(chosen == doc_.selection())) doc_.select(chosen);
}

void DesignerWindow::showSelectionInOutline() {
  const design::Selection& sel = doc_.selection();
  QModelIndex index;
  // The outline has one current row, so of several selected objects the first is shown.
  if (!sel.objects().empty()) index = outline_->indexOf(sel.objects().front());
  else if (sel.band()) index = outline_->indexOf(*sel.band());
  // setCurrentIndex() calls outlineChosen() at once; without the flag, a selection of several
  // objects would shrink to the first.
  syncingOutline_ = true;
  if (index.isValid()) {
    reportTree_->setCurrentIndex(index);
    // Before the window shows, the tree has no size to scroll by: showEvent scrolls.
    if (reportTree_->isVisible()) reportTree_->scrollTo(index);
  } else {
    reportTree_->selectionModel()->clearSelection();
  }
  syncingOutline_ = false;
}

void DesignerWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Catches up on a selection made before the window was shown, such as the one the constructor
  // makes for an opening error.
  if (reportTree_->currentIndex().isValid()) reportTree_->scrollTo(reportTree_->currentIndex());
}

void DesignerWindow::syncPageTabs() {
  // Adding and removing tabs can change the current one; the blocker keeps that from switching the
  // canvas's page halfway through.
  const QSignalBlocker block(pageTabs_);
  const int pages = static_cast<int>(doc_.model().pages.size());
  while (pageTabs_->count() > pages) pageTabs_->removeTab(pageTabs_->count() - 1);
  while (pageTabs_->count() < pages) pageTabs_->addTab(QString());
  // Titles depend only on the position, so all of them are written again, also after a move.
  for (int i = 0; i < pages; ++i) pageTabs_->setTabText(i, QString::fromStdString(design::PageTitle(i)));
}

void DesignerWindow::showDesignTab() { tabs_->setCurrentIndex(0); }

void DesignerWindow::showPreviewTab() {
  tabs_->setCurrentIndex(1);
  // Needed when the tab was already current and no signal came. After a real switch the slot has
  // done the work, and the cleared flag makes this call return at once.
  refreshPreview();
}

// Prepares a copy of the document and shows its pages, or the message if that fails. The pane lets
// go of the old report first, because it would otherwise hold one that is being replaced.
void DesignerWindow::refreshPreview() {
  if (!previewStale_) return;
  // Cleared before the work starts, so a failed preparation is not tried again until the next
  // command.
  previewStale_ = false;
  if (!edited_) return;  // the run's own pages
  preview_->setReport(nullptr);  // the copy is made anew
  std::string message;
  {
    // The inner block ends the progress window and the busy cursor before the result is shown.
    ProgressScope progress("正在生成预览...");
    morvex::BusyCursor busy;
    try {
      message = previewCopy_.prepare(doc_);
    } catch (const std::exception& e) {
      message = std::string("无法预览：") + e.what();
    }
  }
  preview_->setMessage(QString::fromStdString(message));
  // Only an empty message means that the copy's pages are ready to be shown.
  if (message.empty()) preview_->setReport(&previewCopy_.report());
}

// Returns false when nothing was saved, which reject() takes as a reason to stay open; title and
// status are then left as they were.
bool DesignerWindow::save() {
  if (!design::SaveDocument(doc_)) return false;
  updateTitle();
  setStatus(QString::fromUtf8("已保存"));
  return true;
}

bool DesignerWindow::saveAs() {
  const bool saved = design::SaveDocumentAs(
      doc_, [](const std::string& current) { return CurrentDesignerUi().askTemplateFile(current); });
  // The file name may be a new one even if the document had no changes, in which case no signal
  // would update the title.
  updateTitle();
  if (saved) setStatus(QString::fromUtf8("已保存"));
  return saved;
}

// The close action, Esc and the window's close button all end here, since QDialog's close event
// calls reject(). Returning without the base call keeps the window open.
void DesignerWindow::reject() {
  if (doc_.isModified()) {
    const int answer = morvex::CurrentUi().ShowMessage(morvex::MsgKind::kYesNoCancel, "报表模板已修改，是否保存？", kCaption);
    if (answer == morvex::kIdCancel) return;
    // If saving fails or is given up, the window stays open and the changes are kept. Answering no
    // goes on to close without saving.
    if (answer == morvex::kIdYes && !save()) return;
  }
  QDialog::reject();
}

void DesignerWindow::copySelection() {
  // Leaves the clipboard's content alone when there is nothing to copy.
  if (doc_.selection().objects().empty()) return;
  // The clipboard takes ownership of the data, hence the release().
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setMimeData(design::CopyObjects(doc_.model(), doc_.selection().objects()).release());
}

void DesignerWindow::paste() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return;
  // Pasting gets the same grid as the canvas, with the step and snapping chosen in the window.
  tell(design::Paste(doc_, clipboard->mimeData(), grid_));
}

// The commands return an empty text when there is nothing to report, so their results can be
// passed straight in.
void DesignerWindow::tell(const std::string& text) {
  if (!text.empty()) morvex::CurrentUi().ShowMessage(morvex::MsgKind::kInfo, text, kCaption);
}

}  // namespace rpt
