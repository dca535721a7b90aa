// The project window without its widgets: the one open project in memory (its database
// on "ATemp.dat", the 28 grids with their bindings, the two notes documents and the
// fee-rate page), made for a new project from the templates of "模板数据" or for a package
// unpacked into the working folder, offered to the rest of the program as IChildD, and
// closed with the save question.
//
// A view (the Qt window) attaches through IProjectView; without one every operation
// works on the models alone. Messages and questions go through the installed IUi.
// Everything runs on the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/fee_page.h"
#include "app/core/machine_ids.h"
#include "app/core/menu_side.h"
#include "app/core/uid_row_index.h"
#include "app/core/window_layout.h"
#include "app/grid/project_grids.h"
#include "data/ut_Global.h"
#include "platform/error.h"
#include "platform/rtf/notes_document.h"
#include "shared/IntfaceChild.h"

namespace morvex {

class IProjectView;
class TMXDataBase;

// What the main window tells the project window about the project to show.
struct ProjectSetup {
  // The project attributes (the record behind g_PrjAttri); not owned, must outlive the
  // controller.
  TPrjAttri* attributes = nullptr;
  // Empty for a new project; else the "ATemp.dat" of a package unpacked into the working
  // folder.
  std::string dataFile;
  // Told (0, side) when the window closes, so that the main window shows its initial
  // menus again; may be empty.
  std::function<void(int state, MenuSide side)> menuCallback;
  // Where a bid-side save reads the machine identifiers; nullptr: this computer's
  // (SysMachineInfo). Not owned.
  const IMachineInfoSource* machineInfo = nullptr;
};

// Raised by ProjectController::StoreGridsToProject when the grids refused an input (a text
// or cell that cannot be stored); its message has been shown already.
class EGridInputRefused : public Error {
 public:
  using Error::Error;
};

class ProjectController final : public IChildD {
 public:
  ~ProjectController();
  ProjectController(const ProjectController&) = delete;
  ProjectController& operator=(const ProjectController&) = delete;

  // ---- the open project ---------------------------------------------------------------

  // The window's caption: the project name when the project was opened (never renamed).
  const std::string& Caption() const { return caption_; }
  TPrjAttri& Attributes() const { return attributes_; }
  // The project's tables. Only valid after OpenProjectData, which creation runs.
  TMXDataBase& DataBase() const { return *database_; }
  ProjectGrids& Grids() const { return *grids_; }
  // The notes pages "招标说明" (saved as "ATemp.zb") and "填表须知" ("ATemp.tb").
  NotesDocument& TenderNotes() { return tenderNotes_; }
  NotesDocument& BidNotes() { return bidNotes_; }
  FeePage& Fees() const { return *fees_; }

  // Attaches the view that shows the project (nullptr: none) and gives it the notes'
  // read-only state. The view must stay attached no longer than it lives.
  void AttachView(IProjectView* view);
  IProjectView* View() const { return view_; }

  // ---- editing locks ------------------------------------------------------------------

  // Sets the grids' editing switches and the notes' read-only state for the project and
  // g_ConfigMode. A project saved while a generated file was written (GeneratedMark not
  // empty after trimming) can be edited only in configuration mode, but for its basic
  // information; otherwise only the summary grids of 其他项目, 零星工作 and 工程汇总 are
  // locked outside configuration mode. Run at creation and when the mode changes.
  void ApplyEditLocks();
  // True while both notes editors are read-only.
  bool NotesReadOnly() const { return notesReadOnly_; }

  // ---- the window's settings and events -----------------------------------------------

  // Applies every setting to the window: the column settings of "GridColumns.ini" to the
  // 28 grids in data-view order for g_ConfigMode and the side; then "Config.ini" of the
  // program folder, read anew, gives the layout (ComputeWindowLayout), which sets the
  // fee page's enabled state and goes to the view. Runs when the window is made, after
  // every change of the configuration mode and after the tab settings dialog; running it
  // twice gives the same window. Returns the layout.
  const WindowLayout& ApplyWindowSettings();
  // The layout of the last ApplyWindowSettings; empty before the first.
  const WindowLayout& Layout() const { return layout_; }
  // Applies the column settings of "GridColumns.ini" to the grid `grid` ("DataViewJZGC")
  // for `configMode` and `tenderSide` (the column settings dialog: both true). A name that
  // is no grid's does nothing.
  void ApplyGridColumns(std::string_view grid, bool configMode, bool tenderSide);

  // The grid that last received the input focus (any of the 28); empty after creation
  // and after every change of the main page. The view reports both.
  const std::string& ActiveGrid() const { return activeGrid_; }
  void SetActiveGrid(std::string grid) { activeGrid_ = std::move(grid); }

  // The click of the row button named `button` (ButtonPanels, DetailPanels): the add,
  // insert, delete and delete-all buttons call their binding's AppendRow, InsertRow,
  // DeleteSelectedRows and DeleteAllRows; the template buttons ExportGridTemplate and
  // ImportGridTemplate with g_AppPath + "模板数据" and the panel's extension. The
  // spreadsheet export buttons (tag 201) hand open editors to their bindings and call
  // ExportGridToExcel with the page's bill grid as shown, nothing stored; the import
  // buttons (tag 202) run StoreGridsToProject without progress and then
  // ImportBillFromExcel with the page's grid, binding, DataBase() and kind (0 JZGC, 1
  // JDGC, 2 JSGC, 3 CSXM). Both do nothing while g_Busy is set or a check runs. Names of
  // no button do nothing.
  void RunButton(std::string_view button);

  // Hands a person's edits of the basic-information grid to BasicInfoEdited. Creation runs
  // it.
  void HookGrids();
  // After a person's edit of the cell (`row`, `column`) of `DataViewjbxx`: in the row whose
  // "引用号" is "YSST_GCHZ_HJ" a text that is no number is emptied; then the "内容" of the
  // first row whose "引用号" is "JBXX_GCSX_GCMC" becomes ProjectName and the navigation
  // root's text, unless IsValidProjectName refuses it: the name then stays, and when the
  // edited cell is that "内容" "工程名称不能包含如下特殊字符," CR LF + the characters is shown
  // (caption "提示"). The cell keeps the typed text; the window's caption stays.
  void BasicInfoEdited(int row, int column);

  // The configuration hot key (Alt+Up): ConfigModeController::OnHotKey, which on the
  // password switches g_ConfigMode, then runs ApplyEditLocks, tells the menu callback the
  // menu profile and runs ApplyWindowSettings. Returns whether the mode was switched.
  bool OnConfigHotKey();

  // ---- saving and closing -------------------------------------------------------------

  // Writes the whole project into the working folder and packs it into "ATemp.vip"
  // (project_save.h): the grids with the editors still open, the notes, the fee choices
  // and "ATemp.arr". True only when everything was written and packed; only then does the
  // record take the stored password texts and the machine identifiers written. False
  // after the message of a required row left empty, a cell that cannot be stored or a
  // failed write, with the working folder and the package as they were.
  bool SaveProject();
  // Copies the package "我的工程/ATemp.vip" to `target` and deletes it (project_save.h);
  // false after a message, both files unchanged.
  bool CopyPackageTo(const std::string& target);

  // StoreGridsToProject without progress, for the commands that go on from the stored
  // project: false when the grids refused an input (its message shown) or when the
  // project could not be written (the write's message shown, caption "提示"). Other errors
  // pass out.
  bool StoreGrids();

  // The window is asked to close. Refused silently (false) while an event pump excludes
  // user input (a check run, a repair), a save is under way or g_Busy is set. Otherwise asks
  // "是否保存 [" + caption + "] 工程？": Cancel keeps the project open; Yes saves it and
  // copies the package to "招标文件/" or "投标文件/" of the program folder as
  // ProjectName + ".SL", keeping it open when the name cannot name a file or the save or
  // the copy fails; after Yes or No the project is closed: the menu callback hears
  // (0, side), and the working folder is emptied and removed. True when the project was
  // closed: the window must go, and nothing but destroying is left to do.
  bool CloseQuery();

  // ---- IChildD ------------------------------------------------------------------------

  // Hands open editors to their bindings, stores the 20 main grids (all or nothing) and
  // then saves "ATemp.dat" with `progress`. Throws EGridInputRefused with the message of
  // a cell that cannot be stored (already shown), and morvex::Error with the message of a
  // failed write (not shown), so that a caller never goes on over the stale file.
  void StoreGridsToProject(const ProgressEvent& progress) override;
  // Creates the database on `dataFile` (empty: "ATemp.dat" of the working folder), loads
  // it and binds the 28 grids. Creation calls it; a second call is a program fault
  // (std::logic_error).
  void OpenProjectData(const std::string& dataFile) override;
  void ReloadGrids() override;
  std::string GetBidNotes(bool asText) override;
  std::string GetTenderNotes(bool asText) override;
  std::string GetProjectRegion() override;
  std::string GetProjectCategory() override;
  std::string GetProjectNature() override;
  std::string GetBidderName() override;
  std::string GetProjectName() override;
  // Shows the page of `tableKey` ("JZBF", "LSBF", "ZYCL", "JBXX", "FLSZ", "GCHZ", "QTXM",
  // "LXGZ" or "JRG", "RCJHZ", "JGCL", "JGJX", "HNTSJPHB", "SGJXTB"), gives its grid the
  // focus (it becomes ActiveGrid) and focuses its row `row` (from 1) when the grid has it;
  // then selects the navigation node of the page shown. An empty key does nothing; an unknown one shows no
  // page.
  void LocateRow(const std::string& tableKey, int row) override;
  void SetJZGCMainBills(const std::string& uid, bool flag) override;
  void SetJDGCMainBills(const std::string& uid, bool flag) override;
  void SetJSGCMainBills(const std::string& uid, bool flag) override;
  void SetCSXMMainBills(const std::string& uid, bool flag) override;
  void SetZYCLEvaluateItems(const std::string& uid, bool flag) override;

 private:
  friend std::unique_ptr<ProjectController> CreateProjectController(const ProjectSetup& setup);
  explicit ProjectController(const ProjectSetup& setup);

  // The steps of creation after OpenProjectData.
  void SetUpGrids();
  void FillNewProject();
  void FillOpenedProject();
  // Loads the file at `path` into `notes` when it exists.
  static void LoadNotes(const std::string& path, NotesDocument& notes);
  // The "内容" of the last basic-information row whose "名称" contains `name`.
  std::string BasicInfo(std::string_view name) const;
  // Sets the flag column captioned `flagCaption` of the first row of `grid` whose "UID"
  // is `uid` (and, with `billKinds`, whose "类别" holds IsEvaluationBillRow). The row is
  // found through the grid's UID index (indexes_).
  void MarkRow(std::string_view grid, std::string_view flagCaption, const std::string& uid,
               bool flag, bool billKinds);
  bool TenderSide() const;

  TPrjAttri& attributes_;
  std::function<void(int, MenuSide)> menuCallback_;
  SysMachineInfo ownMachineInfo_;
  const IMachineInfoSource& machineInfo_;
  std::string caption_;
  IProjectView* view_ = nullptr;
  bool notesReadOnly_ = false;
  WindowLayout layout_;
  std::string activeGrid_;
  NotesDocument tenderNotes_;
  NotesDocument bidNotes_;
  std::unique_ptr<TMXDataBase> database_;
  std::unique_ptr<ProjectGrids> grids_;  // after the database: freed before it
  // The UID indexes of the five marked grids by grid name, made on first use; after the
  // grids: freed before them.
  std::vector<std::pair<std::string_view, std::unique_ptr<UidRowIndex>>> indexes_;
  std::unique_ptr<FeePage> fees_;
};

// Makes the project of `setup` (the window's creation without its widgets):
//
// 1. Without "GridColumns.ini" in the program folder shows "列配置文件不存在,无法打开...."
//    (caption "提示") and returns nullptr; nothing is touched.
// 2. A new project first empties the working folder "我的工程/Temp/".
// 3. OpenProjectData; the columns of every grid from "GridColumns.ini" for g_ConfigMode
//    and the side; the editing locks; the fee page's enabled state; the basic-information
//    grid's edit handler (HookGrids).
// 4. A new project: the notes template "模板数据/招标说明.rtf"; the template
//    "基本信息.JBXX" and, on the tender side, the project name in the "内容" of every row
//    whose "名称" contains "工程名称"; the templates "费率设置.FL", "工程汇总.GCHZ",
//    "其他项目.QTXM", "零星工作项目.LXXM"; the fee rates of "费率设置.ini". A missing template
//    is skipped; a malformed one shows "模板文件[" + path + "]格式不正确，未载入。" and its grid
//    stays empty.
//    An opened project: the notes "ATemp.zb" and "ATemp.tb" of the working folder when
//    they exist, every grid from its table, the fee rates of "费率设置.ini" and the saved
//    choices of "FLSZ.ini".
//
// Errors of the database ("文件数据已损坏！" of a damaged "ATemp.dat") pass to the caller,
// and no controller is left. A QGuiApplication must exist (the notes documents).
std::unique_ptr<ProjectController> CreateProjectController(const ProjectSetup& setup);

}  // namespace morvex
