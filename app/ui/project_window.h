// The project window's widgets: its pages, the 28 grids, the two notes editors and the
// fee-rate choices, over the models of one open project.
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

class QComboBox;
class QMdiArea;
class QStackedWidget;
class QTabWidget;
class QTextEdit;

namespace morvex {

class FeePage;
class GridView;
class NotesDocument;
class ProjectController;
class ProjectGrids;
struct ProjectPageDesign;  // what one page shows (project_window.cpp)

// The window "frmChild" that shows one project. It holds no rules: the grids, their
// bindings and the notes documents are the project's, and every change a person makes
// goes to them.
//
//   - `CxPCMain`, a page stack without tabs, holds the pages "招标说明" (`CxTSzbsm`),
//     "填表须知" (`CxTStbsm`), "基本信息" (`CxTSjbxx`), "费率设置" (`CxTSflsz`), "分类分项"
//     (`CxTSfbfx`), "措施项目" (`CxTCSXM`), "其他项目" (`CxTSqtxm`), "零星工作" (`CxTSlxxm`),
//     "工程汇总" (`CxTSgchz`), "工料分析" (`CxTSrcj`) and "风水电" (`CxTSFB`) in this
//     order, each page's caption its window title; "分类分项", "工料分析" and "风水电"
//     hold the tab pages of `CxPCfbfx`, `CxPCrcj` and `CxPCXZ`.
//   - Every grid is a GridView named after its grid. A bill page ("建筑工程",
//     "机电设备及安装工程", "金属结构及安装工程", "措施项目") splits its bill grid, above,
//     from the tabs "定额含量" and "定额取费" of its two detail grids.
//   - The notes editors `redtZMain` and `redtTMain` edit the project's documents of
//     "招标说明" and "填表须知".
//   - "费率设置" shows the choices "工程性质：" (`cbbgcxz`), "工程类别：" (`cbbgclb`) and
//     "计税施工地区：" (`cbbgcdq`) of the project's fee page above `DataViewflsz`: their
//     lists, texts and enabled state follow the fee page, and a person's pick of an item
//     goes to it (PickNature, PickCategory, PickRegion); nobody can type a text.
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
  // There is no navigation tree yet: nothing happens.
  void SelectNavNode(const std::string& caption) override;
  void SetNotesReadOnly(bool readOnly) override;
  // commitPendingEdit of every grid view, in data-view order, up to the first that
  // refuses its text.
  bool CommitPendingEdits() override;

  // ---- the widgets ------------------------------------------------------------------

  // The view of a grid name ("DataViewJZGC", compared exactly); nullptr for a name
  // that is no grid's.
  GridView* View(std::string_view grid) const;
  QStackedWidget& Pages() const { return *pages_; }
  QTextEdit& TenderNotesEditor() const { return *tenderNotes_; }
  QTextEdit& BidNotesEditor() const { return *bidNotes_; }
  QComboBox& NatureBox() const { return *nature_; }
  QComboBox& CategoryBox() const { return *category_; }
  QComboBox& RegionBox() const { return *region_; }

 private:
  // Makes the page `design` with what it shows.
  QWidget* MakePage(const ProjectPageDesign& design, ProjectGrids& grids);
  GridView* MakeView(std::string_view grid, ProjectGrids& grids, QWidget* parent);
  void MakeFeePage(QWidget* page, ProjectGrids& grids);
  QTextEdit* MakeNotesEditor(const char* name, QWidget* page);
  // Shows the fee page's lists, texts and enabled state, running no pick.
  void ShowFeeChoices();

  FeePage& fees_;
  QStackedWidget* pages_ = nullptr;
  QTextEdit* tenderNotes_ = nullptr;
  QTextEdit* bidNotes_ = nullptr;
  QComboBox* nature_ = nullptr;
  QComboBox* category_ = nullptr;
  QComboBox* region_ = nullptr;
  std::map<std::string, GridView*, std::less<>> views_;
};

// The MDI child of the open project: the project (its controller) and the window that
// shows it, made together and freed together, the window first.
class ProjectSubWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  // A subwindow showing `project` in a ProjectWindow attached to it as its view, titled
  // with the project's caption.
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

}  // namespace morvex
