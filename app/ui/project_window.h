// The project window's widgets: its pages, the 28 grids with their row buttons, the two
// notes editors, the fee-rate choices and the navigation panel, over the models of one
// open project.
#pragma once

#include <QMdiSubWindow>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/core/menu_side.h"
#include "app/core/project_view.h"
#include "data/ut_Global.h"

class QBoxLayout;
class QComboBox;
class QMainWindow;
class QMdiArea;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTextEdit;

namespace morvex {

class FeePage;
class GridView;
class NavDock;
class NotesDocument;
class NotesEditor;
class ProjectController;
class ProjectGrids;
struct ButtonPanelDesign;
struct PageDesign;
struct ProjectSetup;

// The window "frmChild" that shows one project. It holds no rules: the grids, their
// bindings and the notes documents are the project's, and every change a person makes
// goes to them.
//
//   - Its content is a main window: `CxPCMain` in the middle, the navigation panel
//     `SpDock` docked left once the first layout is applied (ApplyLayout).
//   - `CxPCMain`, a page stack without tabs, holds the pages of MainPages() in order,
//     each page's caption its window title; "分类分项", "工料分析" and "风水电" hold the
//     tab pages of `CxPCfbfx`, `CxPCrcj` and `CxPCXZ`.
//   - Every grid is a GridView named after its grid, with the panel of its row buttons
//     (ButtonPanels, DetailPanels) below it where it has one. A bill page ("建筑工程",
//     "机电设备及安装工程", "金属结构及安装工程", "措施项目") splits its bill grid, above,
//     from its detail area, the tabs "定额含量" and "定额取费" of its two detail grids.
//   - The notes editors `redtZMain` and `redtTMain` (NotesEditor, each with its toolbar)
//     edit the project's documents of "招标说明" and "填表须知".
//   - "费率设置" shows the choices "工程性质：" (`cbbgcxz`), "工程类别：" (`cbbgclb`) and
//     "计税施工地区：" (`cbbgcdq`) of the project's fee page above `DataViewflsz`: their
//     lists, texts and enabled state follow the fee page, and a person's pick of an item
//     goes to it (PickNature, PickCategory, PickRegion); nobody can type a text.
//   - Alt+Up anywhere in the program while the window lives, unless a modal window
//     blocks it, signals configHotKey.
class ProjectWindow : public QWidget, public IProjectView {
  Q_OBJECT
 public:
  // A window over the grids of `grids` (bound, set up and filled by their owner), the
  // notes `tenderNotes` ("招标说明") and `bidNotes` ("填表须知") and the fee page `fees`
  // (over the grid `DataViewflsz` of `grids`), whose changed handler it takes. All four
  // must outlive the window.
  ProjectWindow(ProjectGrids& grids, NotesDocument& tenderNotes, NotesDocument& bidNotes,
                FeePage& fees, QWidget* parent = nullptr);
  // Frees the widgets before anything else goes: the views let go of their grids.
  ~ProjectWindow() override;

  // ---- IProjectView -----------------------------------------------------------------
  void ShowPage(const std::string& page, const std::string& inner) override;
  std::string ActivePageCaption() const override;
  // Also shows the pages and tabs the grid stands on.
  void FocusGrid(const std::string& grid) override;
  // Nothing before the navigation tree is built.
  void SelectNavNode(const std::string& caption) override;
  // Captions: the window titles of the pages of `CxPCMain` (the tree and
  // ActivePageCaption read them) and the tab texts of the inner pages; the inner pages'
  // visibility as their tabs'; every panel and button, every detail area and detail
  // panel shown or hidden. The first call builds the navigation panel over the pages the
  // layout shows, with the name ShowProjectName gave, and shows the first of them.
  void ApplyLayout(const WindowLayout& layout) override;
  void ShowProjectName(const std::string& name) override;
  void SetNotesReadOnly(bool readOnly) override;
  // commitPendingEdit of every grid view, in data-view order, up to the first that
  // refuses its text.
  bool CommitPendingEdits() override;

  // ---- the widgets ------------------------------------------------------------------

  // The view of a grid name ("DataViewJZGC", compared exactly); nullptr for a name
  // that is no grid's.
  GridView* View(std::string_view grid) const;
  // The row button or panel of that object name; nullptr for a name that is none.
  QPushButton* Button(std::string_view name) const;
  QWidget* Panel(std::string_view name) const;
  // The detail area (the lower splitter pane) of a bill page ("CxTCSXM"); nullptr for
  // another name.
  QWidget* DetailArea(std::string_view page) const;
  QStackedWidget& Pages() const { return *pages_; }
  NotesEditor& TenderNotesPage() const { return *tenderNotes_; }
  NotesEditor& BidNotesPage() const { return *bidNotes_; }
  QTextEdit& TenderNotesEditor() const;
  QTextEdit& BidNotesEditor() const;
  QComboBox& NatureBox() const { return *nature_; }
  QComboBox& CategoryBox() const { return *category_; }
  QComboBox& RegionBox() const { return *region_; }
  // The navigation panel; nullptr before the first ApplyLayout.
  NavDock* Navigation() const { return nav_; }

 signals:
  // A person clicked the row button `name` ("CxTSjbxx_Add", "btnJZeXPORT").
  void buttonClicked(const QString& name);
  // The view of the grid `grid` received the input focus.
  void gridEntered(const QString& grid);
  // `CxPCMain` shows another page.
  void mainPageChanged();
  // Alt+Up.
  void configHotKey();

 private:
  // Makes the page `design` with what it shows.
  QWidget* MakePage(const PageDesign& design, ProjectGrids& grids);
  GridView* MakeView(std::string_view grid, ProjectGrids& grids, QWidget* parent);
  // Adds to `layout` (of `parent`) the view of `grid` and below it the panel of its row
  // buttons when it has one.
  void AddGridArea(std::string_view grid, ProjectGrids& grids, QWidget* parent,
                   QBoxLayout* layout);
  // The same in an unnamed container of its own, which is returned.
  QWidget* MakeGridArea(std::string_view grid, ProjectGrids& grids, QWidget* parent);
  QWidget* MakePanel(const ButtonPanelDesign& design, QWidget* parent);
  void MakeFeePage(QWidget* page, ProjectGrids& grids);
  // Shows the fee page's lists, texts and enabled state, running no pick.
  void ShowFeeChoices();

  FeePage& fees_;
  NotesDocument& tenderDocument_;
  NotesDocument& bidDocument_;
  QMainWindow* content_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  NotesEditor* tenderNotes_ = nullptr;
  NotesEditor* bidNotes_ = nullptr;
  QComboBox* nature_ = nullptr;
  QComboBox* category_ = nullptr;
  QComboBox* region_ = nullptr;
  NavDock* nav_ = nullptr;
  std::string projectName_;
  std::map<std::string, GridView*, std::less<>> views_;
  std::map<std::string, QWidget*, std::less<>> panels_;
  std::map<std::string, QPushButton*, std::less<>> buttons_;
  std::map<std::string, QWidget*, std::less<>> detailAreas_;
};

// The MDI child of the open project: the project (its controller) and the window that
// shows it, made together and freed together, the window first.
class ProjectSubWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  // A subwindow showing `project` in a ProjectWindow attached to it as its view, titled
  // with the project's caption. Made in this order: the window attached, the project's
  // ApplyWindowSettings (which builds the navigation tree), the window's events handed to
  // the project (row buttons, ActiveGrid), ApplyEditLocks, then Alt+Up to the project's
  // OnConfigHotKey.
  explicit ProjectSubWindow(std::unique_ptr<ProjectController> project);
  // Detaches and frees the window, then the project.
  ~ProjectSubWindow() override;

  ProjectController& Project() const { return *project_; }
  ProjectWindow& Window() const { return *window_; }

 protected:
  // Closing (the close button, the system menu, Ctrl+F4, the program's exit) asks the
  // project's CloseQuery first; the subwindow stays when it refuses, and is freed when
  // it agrees.
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<ProjectController> project_;
  ProjectWindow* window_;
};

// Makes the project window of a new project (`dataFile` empty: from the templates of
// "模板数据") or of the package unpacked into the working folder (`dataFile` its
// "ATemp.dat"), for the project attributes `attributes` (the record behind g_PrjAttri,
// which must outlive the window): the project (CreateProjectController), then its window,
// added to `area` as one maximised subwindow titled with ProjectName. `menuCallback` hears
// (0, side) when the window closes. Returns the subwindow, or nullptr when the program
// folder has no "GridColumns.ini" (after its message). An error while opening (a damaged
// "ATemp.dat") passes to the caller, and no window is left.
ProjectSubWindow* CreateProjectWindow(QMdiArea& area, TPrjAttri& attributes,
                                      const std::string& dataFile,
                                      std::function<void(int state, MenuSide side)> menuCallback);
// The same for the project of `setup` (whose machine-identifier source it keeps).
ProjectSubWindow* CreateProjectWindow(QMdiArea& area, const ProjectSetup& setup);

}  // namespace morvex
