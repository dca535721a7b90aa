// The main window: its menus, toolbar, status bar and background, and the view calls
// of its controller.
#include "app/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <array>
#include <utility>

#include "app/core/startup.h"
#include "app/core/menu_model.h"
#include "app/core/project_controller.h"
#include "app/ui/check_windows.h"
#include "app/ui/form1.h"
#include "app/ui/frm_about_box.h"
#include "app/ui/frm_prj_attr.h"
#include "app/ui/nav_dock.h"
#include "app/ui/picture_mdi_area.h"
#include "app/ui/project_window.h"
#include "app/ui/report_dialogs.h"
#include "app/ui/settings_dialogs.h"
#include "data/ut_Global.h"
#include "platform/ui/iui.h"

namespace morvex {
namespace {

// Builds the main window from the menu table and serves as the controller's view. A triggered
// action runs its entry name on the controller, and the controller answers through the view
// methods, which find actions and submenus by name in the maps BuildMenus fills. The construction
// order matters: settings, menus and status panels come first, then the dialogs, and the
// controller last, because its Create calls back into the finished view. The project window is not
// remembered but looked up in the MDI area on each use. Closing goes through closeEvent, where
// closeAgreed_ tells whether the controller must still be asked.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The toolbar buttons' pictures: Qt's standard icons.
constexpr std::array<std::pair<std::string_view, QStyle::StandardPixmap>, 13> kToolbarIcons = {{
    {"TspNew", QStyle::SP_FileIcon},
    {"TspOpen", QStyle::SP_DialogOpenButton},
    {"TspSave", QStyle::SP_DialogSaveButton},
    {"TspColse", QStyle::SP_DialogCloseButton},
    {"TspDH", QStyle::SP_FileDialogListView},
    {"TspImport", QStyle::SP_ArrowDown},
    {"TspExport", QStyle::SP_ArrowUp},
    {"TspSetPS", QStyle::SP_FileDialogDetailedView},
    {"TspCalCheck", QStyle::SP_DialogApplyButton},
    {"TspCheck", QStyle::SP_DialogYesButton},
    {"TspKL", QStyle::SP_DriveCDIcon},
    {"TspReport", QStyle::SP_FileDialogContentsView},
    {"TspExit", QStyle::SP_BrowserStop},
}};

QIcon ToolbarIcon(std::string_view name) {
  for (const auto& [button, pixmap] : kToolbarIcons)
    if (button == name) return QApplication::style()->standardIcon(pixmap);
  // A button missing from the table gets a null icon, so it shows its caption alone.
  return {};
}

// The caption the first show gives the window.

// The status panels' widths in pixels.
constexpr std::array kPanelWidths = {250, 150, 750, 150};

// The submenus of the report menus.
constexpr std::string_view ReportSubmenu(ReportMenu menu) {
  // A value other than kTender gives the second submenu. SetReportItems uses the name directly, so
  // both must stay submenu entries of the menu table.
  return menu == ReportMenu::kTender ? "SpTBXSubmenuItem1" : "SpTBXSubmenuItem2";
}

}  // namespace

TfrmMain::TfrmMain(MainSetup setup, QWidget* parent)
    : QMainWindow(parent), area_(new PictureMdiArea(this)) {
  LoadIniSettings();
  setObjectName(QStringLiteral("frmMain"));
  setFont(QFont(QStringLiteral("宋体"), 9));
  resize(1024, 565);
  setWindowState(Qt::WindowMaximized);
  setCentralWidget(area_);
  BuildMenus();
  BuildStatusBar();
  // The window keeps ownership of a substitute made here, while `setup` carries only the plain
  // pointer, so the object has to live as long as the controller does.
  if (setup.checkWindows == nullptr) {
    checkWindows_ = std::make_unique<CheckWindows>(*this);
    setup.checkWindows = checkWindows_.get();
  }
  if (setup.reportDialogs == nullptr) {
    reportDialogs_ =
        std::make_unique<ReportDialogs>(*this, setup.ui != nullptr ? *setup.ui : CurrentUi());
    setup.reportDialogs = reportDialogs_.get();
  }
  if (setup.settingsDialogs == nullptr) {
    settingsDialogs_ =
        std::make_unique<QtSettingsDialogs>(*this, setup.ui != nullptr ? *setup.ui : CurrentUi());
    setup.settingsDialogs = settingsDialogs_.get();
  }
  // `setup` is moved away here, so the pointers above must be filled in before this line.
  controller_ = std::make_unique<MainController>(*this, std::move(setup));
  // Runs after the assignment, so controller_ is already set for whatever Create triggers in the
  // window.
  controller_->Create();
}

TfrmMain::~TfrmMain() {
  // The project windows go first, the last first, while the controller they call lives.
  const QList<QMdiSubWindow*> windows = area_->subWindowList();
  // `windows` is a copy of the area's list. Each deletion removes a subwindow from the area, which
  // would upset a walk over the list itself.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) delete *it;
  // The controller goes while the dialogs, the maps and the widgets it works on still exist; those
  // follow with the members and the base class.
  controller_.reset();
}

// Walks the menu table once, in order. A submenu's entry must come before the entries it holds,
// because parents are looked up in submenus_, which this same loop fills. An entry whose parent is
// the bar or the toolbar gets no parent menu, and its kind decides where it goes.
void TfrmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(Text(kMenuBarName));
  toolbar_ = addToolBar(QString());
  toolbar_->setObjectName(Text(kToolbarName));
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  toolbar_->setMovable(false);
  for (const MenuEntry& entry : MainMenuEntries()) {
    const QString caption = Text(entry.caption);
    QMenu* parentMenu = entry.parent == kMenuBarName || entry.parent == kToolbarName
                            ? nullptr
                            : submenus_.find(entry.parent)->second;
    QAction* action = nullptr;
    switch (entry.kind) {
      case MenuKind::kSubmenu: {
        QMenu* menu = parentMenu != nullptr ? parentMenu->addMenu(caption) : bar->addMenu(caption);
        menu->setObjectName(Text(entry.name));
        submenus_.emplace(entry.name, menu);
        // The submenu enters items_ as its menuAction, so ShowMenuItem can rename, hide or disable
        // it like a plain item.
        action = menu->menuAction();
        break;
      }
      case MenuKind::kItem: action = parentMenu->addAction(caption); break;
      // The `continue` skips the naming and the map, so the separator keeps its empty object name,
      // by which ShowUnnamedItems finds it.
      case MenuKind::kMenuSeparator: parentMenu->addSeparator(); continue;
      case MenuKind::kToolbarButton:
        action = toolbar_->addAction(ToolbarIcon(entry.name), caption);
        break;
      case MenuKind::kToolbarSeparator: action = toolbar_->addSeparator(); break;
    }
    action->setObjectName(Text(entry.name));
    // PortableText reads the table's key names the same on every platform and in every language.
    if (!entry.shortcut.empty())
      action->setShortcut(QKeySequence(Text(entry.shortcut), QKeySequence::PortableText));
    if (entry.hidden) action->setVisible(false);
    // The name is copied into the lambda, which runs long after this loop. controller_ is still
    // null at this point and is read only when the action is triggered.
    if (entry.kind == MenuKind::kItem || entry.kind == MenuKind::kToolbarButton)
      connect(action, &QAction::triggered, this,
              [this, name = std::string(entry.name)] { controller_->Run(name); });
    // emplace leaves an existing key alone, so of two entries with the same name only the first
    // could be found by it.
    items_.emplace(entry.name, action);
  }
}

// Panels are stored in the order of kPanelWidths, and that position is the index SetStatusText
// takes. The width table and the four-element panels_ must change together.
void TfrmMain::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("SBState"));
  for (std::size_t i = 0; i < kPanelWidths.size(); ++i) {
    auto* panel = new QLabel(bar);
    panel->setFixedWidth(kPanelWidths[i]);
    if (i + 1 == kPanelWidths.size()) panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->addWidget(panel);
    panels_[i] = panel;
  }
}

// qobject_cast gives null for a subwindow of another class, so the first project window in the
// area's list is returned.
ProjectSubWindow* TfrmMain::ProjectWindow() const {
  for (QMdiSubWindow* window : area_->subWindowList())
    if (auto* project = qobject_cast<ProjectSubWindow*>(window)) return project;
  return nullptr;
}

QAction* TfrmMain::Item(std::string_view name) const {
  const auto found = items_.find(name);
  return found != items_.end() ? found->second : nullptr;
}

QMenu* TfrmMain::Submenu(std::string_view name) const {
  const auto found = submenus_.find(name);
  return found != submenus_.end() ? found->second : nullptr;
}

void TfrmMain::ShowMenuItem(std::string_view item, const std::string& caption, bool visible,
                            bool enabled) {
  QAction* action = Item(item);
  if (action == nullptr) return;
  // Named toolbar separators are in items_ too; they take only the visibility and the enabled
  // state.
  if (!action->isSeparator()) action->setText(QString::fromStdString(caption));
  action->setVisible(visible);
  action->setEnabled(enabled);
}

// Besides the menu separators this reaches the report items, which SetReportItems also adds
// without an object name. The toolbar's own actions are not visited, since only submenus_ is
// walked.
void TfrmMain::ShowUnnamedItems() {
  for (const auto& [name, menu] : submenus_)
    for (QAction* action : menu->actions())
      if (action->objectName().isEmpty()) {
        action->setVisible(true);
        action->setEnabled(true);
      }
}

void TfrmMain::SetReportItems(ReportMenu menu, const std::vector<std::string>& names) {
  QMenu* submenu = Submenu(ReportSubmenu(menu));
  // The menu owns the actions added below, so clearing deletes those of the previous call together
  // with their connections.
  submenu->clear();
  for (const std::string& name : names) {
    QAction* action = submenu->addAction(QString::fromStdString(name));
    // `menu` and `name` are captured by value, as the caller's list need not outlive this call.
    connect(action, &QAction::triggered, this,
            [this, menu, name] { controller_->RunReportItem(menu, name); });
  }
}

void TfrmMain::SetStatusText(int panel, const std::string& text) {
  panels_[panel]->setText(QString::fromStdString(text));
}

void TfrmMain::SetTitle(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

void TfrmMain::ShowBackground(const std::string& path) {
  area_->SetPicture(QImage(QString::fromStdString(path)));
}

bool TfrmMain::RunProjectAttributesDialog(TPrjAttri& attributes) {
  // Inside the class the plain name finds this member and hides the free function, hence the full
  // qualification.
  return ::morvex::RunProjectAttributesDialog(this, attributes);
}

void TfrmMain::RunAboutBox() { ::morvex::RunAboutBox(this); }

// A form set from outside is used first. Otherwise one is made and kept, so later calls show the
// same form again; after SetBidLetterForm(nullptr) the next call makes a new one and frees an
// earlier one of the window's own.
void TfrmMain::RunBidLetterDialog() {
  if (bidLetter_ == nullptr) {
    ownBidLetter_ = std::make_unique<TForm1>();
    bidLetter_ = ownBidLetter_.get();
  }
  ::morvex::RunBidLetterDialog(*bidLetter_, this);
}

ProjectController* TfrmMain::OpenProjectWindow(const ProjectSetup& setup) {
  ProjectSubWindow* window = CreateProjectWindow(*area_, setup);
  return window != nullptr ? &window->Project() : nullptr;
}

ProjectController* TfrmMain::Project() const {
  ProjectSubWindow* window = ProjectWindow();
  return window != nullptr ? &window->Project() : nullptr;
}

void TfrmMain::CloseProjectWindow() {
  // close only asks the subwindow, which can refuse, so a project may still be open afterwards.
  if (ProjectSubWindow* window = ProjectWindow()) window->close();
}

void TfrmMain::ToggleNavigation() {
  ProjectSubWindow* window = ProjectWindow();
  if (window == nullptr) return;
  // isHidden reports the dock's own hidden state, while isVisible would also be false when just a
  // parent is hidden.
  if (NavDock* nav = window->Window().Navigation()) nav->setVisible(nav->isHidden());
}

void TfrmMain::ArrangeWindows(WindowArrangement arrangement) {
  if (arrangement == WindowArrangement::kCascade) {
    area_->cascadeSubWindows();
    return;
  }
  // Hidden and minimised windows are left out, so they take no share of the area.
  std::vector<QMdiSubWindow*> windows;
  for (QMdiSubWindow* window : area_->subWindowList())
    if (window->isVisible() && !window->isMinimized()) windows.push_back(window);
  if (windows.empty()) return;
  const QSize size = area_->viewport()->size();
  const int n = static_cast<int>(windows.size());
  for (int i = 0; i < n; ++i) {
    // A maximised window is restored first, so that the geometry set below applies to it.
    windows[i]->showNormal();
    if (arrangement == WindowArrangement::kTileHorizontal) {
      // Each edge is computed from the full height, so rounding leaves no gap at the bottom: three
      // windows in 100 pixels start at 0, 33 and 66 and are 33, 33 and 34 high.
      const int top = size.height() * i / n;
      windows[i]->setGeometry(0, top, size.width(), size.height() * (i + 1) / n - top);
    } else {
      const int left = size.width() * i / n;
      windows[i]->setGeometry(left, 0, size.width() * (i + 1) / n - left, size.height());
    }
  }
}

void TfrmMain::CloseMainWindow() {
  // Set at once, not when the queued close arrives, so closeEvent skips CloseQuery for any close
  // event from now on.
  closeAgreed_ = true;
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous show events come from the window system, such as when a minimised window is
  // restored, and do not count as the first show.
  if (firstShown_ || event->spontaneous()) return;
  // Set before the call, so that another show event arriving during FirstShow does not start it
  // again.
  firstShown_ = true;
  controller_->FirstShow(ApplicationTitle());
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // A refusal leaves closeAgreed_ false, so the next attempt to close asks again.
  if (!closeAgreed_ && !controller_->CloseQuery()) {
    event->ignore();
    return;
  }
  closeAgreed_ = true;
  controller_->MainWindowClosed();
  QMainWindow::closeEvent(event);
}

}  // namespace morvex
