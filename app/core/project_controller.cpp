// The project window without its widgets: creation, IChildD, editing locks, closing.
#include "app/core/project_controller.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "app/core/attributes_file.h"
#include "app/core/config_mode.h"
#include "app/core/evaluation_items.h"
#include "app/core/project_save.h"
#include "app/core/project_view.h"
#include "app/grid/field_keys.h"
#include "app/grid/grid_template.h"
#include "checks/u_Check_Intf.h"
#include "data/mx_database.h"
#include "data/ut_Pubfun.h"
#include "import/spreadsheet/import_data.h"
#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/iui.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

// Builds the one open project, follows the user's edits to it, and saves or closes it. Creation
// loads the database, binds the grids to it and fills them from templates or from the unpacked
// package. When storing, edits travel from the view's open editors into the grids, then into the
// tables and last to disk, and a refusal at one stage stops the later ones. The attributes record,
// g_ConfigMode, g_SetInfo and the working folder are shared with other code. The view may be
// absent, so calls to it are guarded.
constexpr const char* kCaption = "提示";

// Where LocateRow takes a table key: the page of the main page control, the inner page
// (empty: none) and the grid.
struct TableLocation {
  std::string_view key;
  std::string_view page;
  std::string_view inner;
  std::string_view grid;
};

// LocateRow stops at the first match, so a key belongs here once. Several keys may lead to one
// grid, as LXGZ and JRG do.
constexpr TableLocation kLocations[] = {
    {"JZBF", "CxTSfbfx", "CxTSfbfxjzgc", "DataViewJZGC"},
    {"JDBF", "CxTSfbfx", "CxTSfbfxjdgc", "DataViewJDGC"},
    {"JSBF", "CxTSfbfx", "CxTSfbfxjsgc", "DataViewJSGC"},
    {"LSBF", "CxTCSXM", "", "DataViewCSXM"},
    {"ZYCL", "CxTSrcj", "CxTSrcjzycl", "DataViewRcjzycl"},
    {"JBXX", "CxTSjbxx", "", "DataViewjbxx"},
    {"FLSZ", "CxTSflsz", "", "DataViewflsz"},
    {"GCHZ", "CxTSgchz", "", "DataViewgchz"},
    {"QTXM", "CxTSqtxm", "", "DataViewqtxm"},
    {"LXGZ", "CxTSlxxm", "", "DataViewlxxm"},
    {"JRG", "CxTSlxxm", "", "DataViewlxxm"},
    {"RCJHZ", "CxTSrcj", "CxTSrcjcjhz", "DataViewRcjhz"},
    {"JGCL", "CxTSrcj", "CxTSrcjjgcl", "DataViewRcjjgcl"},
    {"JGJX", "CxTSrcj", "CxTSrcjjgjx", "DataViewRcjjgjx"},
    {"HNTSJPHB", "CxTSrcj", "CxTSrcjphb", "DataViewRcjphb"},
    {"SGJXTB", "CxTSrcj", "CxTSrcjjxtb", "DataViewRcjjxtb"},
};

// The templates of a new project after the basic information, in the order they load.
constexpr std::pair<std::string_view, std::string_view> kLaterTemplates[] = {
    {"费率设置.FL", "DataViewflsz"},
    {"工程汇总.GCHZ", "DataViewgchz"},
    {"其他项目.QTXM", "DataViewqtxm"},
    {"零星工作项目.LXXM", "DataViewlxxm"},
};

// The basic-information row whose "内容" is the project name, and the one that must hold a
// number.
constexpr std::string_view kProjectNameRow = "JBXX_GCSX_GCMC";
constexpr std::string_view kNumberRow = "YSST_GCHZ_HJ";

// The grids locked outside configuration mode in every project.
constexpr std::string_view kSummaryGrids[] = {"DataViewqtxm", "DataViewlxxm", "DataViewgchz"};

bool IsFile(const std::string& path) {
  // The error_code overload turns a missing or unreadable path into false instead of an exception.
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The text without leading and trailing blanks and control characters.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// Loads a grid template of "模板数据", telling of a malformed one.
void LoadTemplate(std::string_view file, GridModel& grid) {
  const std::string path = g_AppPath + "模板数据/" + std::string(file);
  // Only a malformed file is reported. With any other result creation carries on silently.
  if (ImportGridTemplate(path, grid) == GridTemplateImport::kMalformed)
    ShowInfoMsg(MalformedTemplateMessage(path), kCaption);
}

// Empties the working folder before a new project makes its database there, so that no
// file of an earlier session (a database, notes, an exchange file) becomes part of it.
void EmptyWorkingFolder() {
  std::error_code ec;
  // A folder that does not exist yet has nothing to clear and is no error.
  if (!fs::exists(g_TempDir, ec)) return;
  // The result of DelTree is not enough by itself: the folder must also be seen to be empty. If it
  // cannot be examined, is_empty returns false, which raises the error as well.
  if (!DelTree(g_TempDir) || !fs::is_empty(g_TempDir, ec))
    throw Error("工作文件夹[" + g_TempDir + "]无法清空，不能新建工程。");
}

}  // namespace

// Dereferences setup.attributes, so the caller must have ruled out null. machineInfo_ may refer to
// the member ownMachineInfo_, which therefore has to stay declared before it. The caption is a
// copy, so a later change of ProjectName does not reach it.
ProjectController::ProjectController(const ProjectSetup& setup)
    : attributes_(*setup.attributes),
      menuCallback_(setup.menuCallback),
      machineInfo_(setup.machineInfo != nullptr ? *setup.machineInfo : ownMachineInfo_),
      caption_(setup.attributes->ProjectName) {}

// Defined here because the header only forward-declares TMXDataBase, and unique_ptr needs the
// complete type to delete it.
ProjectController::~ProjectController() = default;

std::unique_ptr<ProjectController> CreateProjectController(const ProjectSetup& setup) {
  if (setup.attributes == nullptr)
    throw std::invalid_argument("CreateProjectController: no project attributes");
  // Tested before the working folder is emptied, so a missing column file costs no data.
  if (!IsFile(g_AppPath + "GridColumns.ini")) {
    ShowInfoMsg("列配置文件不存在,无法打开....", kCaption);
    return nullptr;
  }
  const bool newProject = setup.dataFile.empty();
  // Must come before OpenProjectData, which puts the new database into this same folder.
  if (newProject) EmptyWorkingFolder();
  // The constructor is private and open to this friend function alone, so std::make_unique could
  // not call it. If a later step throws, the unique_ptr frees the half-built project.
  std::unique_ptr<ProjectController> controller(new ProjectController(setup));
  controller->OpenProjectData(setup.dataFile);
  controller->SetUpGrids();
  controller->HookGrids();
  if (newProject)
    controller->FillNewProject();
  else
    controller->FillOpenedProject();
  return controller;
}

bool ProjectController::TenderSide() const { return g_SetInfo != nullptr && g_SetInfo->MakSide != 0; }

void ProjectController::OpenProjectData(const std::string& dataFile) {
  // database_ doubles as the mark of an open project. A second call would replace tables that the
  // grids are still bound to.
  if (database_ != nullptr) throw std::logic_error("OpenProjectData: the project is open already");
  auto database =
      std::make_unique<TMXDataBase>(dataFile.empty() ? g_TempDir + "ATemp.dat" : dataFile);
  // The database and grids are built in locals and moved into the members only after loading and
  // binding have succeeded, so an exception from either leaves the controller without a project.
  // The grids refer to the database object itself, whose address the move does not change.
  database->LoadAll();
  auto grids = std::make_unique<ProjectGrids>(*database);
  grids->BindAll(IniFile(g_AppPath + "GridColumns.ini"));
  database_ = std::move(database);
  grids_ = std::move(grids);
  fees_ = std::make_unique<FeePage>(*grids_->Model("DataViewflsz"), g_AppPath + "费率设置.ini",
                                    g_TempDir + "FLSZ.ini");
}

void ProjectController::SetUpGrids() {
  grids_->ApplyColumns(IniFile(g_AppPath + "GridColumns.ini"), g_ConfigMode, TenderSide());
  ApplyEditLocks();
  fees_->ApplyEnabled(g_ConfigMode, TenderSide());
}

void ProjectController::FillNewProject() {
  LoadNotes(g_AppPath + "模板数据/招标说明.rtf", tenderNotes_);
  GridModel& jbxx = *grids_->Model("DataViewjbxx");
  LoadTemplate("基本信息.JBXX", jbxx);
  if (TenderSide()) {
    // A template without one of these columns gives a negative index. The project name is then not
    // filled in, and creation goes on.
    const int name = jbxx.FindColumnByName("CxTLCName");
    const int content = jbxx.FindColumnByName("CxTLCContent");
    if (name >= 0 && content >= 0)
      for (int r = 0; r < jbxx.RowCount(); ++r)
        if (jbxx.CellText(r, name).find("工程名称") != std::string::npos)
          jbxx.SetCellText(r, content, attributes_.ProjectName);
  }
  for (const auto& [file, grid] : kLaterTemplates) LoadTemplate(file, *grids_->Model(grid));
  fees_->FillFeeSelections(/*restore=*/false);
}

void ProjectController::FillOpenedProject() {
  LoadNotes(g_TempDir + "ATemp.zb", tenderNotes_);
  LoadNotes(g_TempDir + "ATemp.tb", bidNotes_);
  // The fee page was built on the DataViewflsz model, so the grids are reloaded before its saved
  // selections are restored.
  ReloadGrids();
  fees_->FillFeeSelections(/*restore=*/true);
}

void ProjectController::LoadNotes(const std::string& path, NotesDocument& notes) {
  // A file that cannot be read yields no value and leaves the notes as they were.
  if (const std::optional<std::string> bytes = ReadFileBytes(path)) notes.load(*bytes);
}

void ProjectController::AttachView(IProjectView* view) {
  view_ = view;
  // Creation sets the locks while no view is attached, so a view learns the current state here.
  if (view_ != nullptr) view_->SetNotesReadOnly(notesReadOnly_);
}

// ---- editing locks --------------------------------------------------------------------

void ProjectController::ApplyEditLocks() {
  // A mark made up of blanks counts as no mark, and the project then follows the ordinary locks.
  const bool generated = !Trimmed(attributes_.GeneratedMark).empty();
  for (const DataView& v : DataViews()) {
    bool editable = true;
    // With a mark and configuration mode off, DataViewjbxx stays editable and DataViewJZGC is
    // locked. Without a mark, DataViewJZGC is editable and DataViewqtxm is locked. In
    // configuration mode both cases leave every grid editable.
    if (generated)
      editable = v.grid == "DataViewjbxx" || g_ConfigMode;
    else
      for (std::string_view summary : kSummaryGrids)
        if (v.grid == summary) editable = g_ConfigMode;
    grids_->Model(v.grid)->SetEditable(editable);
  }
  notesReadOnly_ = generated && !g_ConfigMode;
  if (view_ != nullptr) view_->SetNotesReadOnly(notesReadOnly_);
}

// ---- the window's settings and events -------------------------------------------------

const WindowLayout& ProjectController::ApplyWindowSettings() {
  // The ini files are opened anew on each call, so settings changed since the last call take
  // effect. The layout is stored before the view receives it, which keeps Layout() in step with
  // what is shown.
  grids_->ApplyColumns(IniFile(g_AppPath + "GridColumns.ini"), g_ConfigMode, TenderSide());
  layout_ = ComputeWindowLayout(IniFile(g_AppPath + "Config.ini"), TenderSide(), g_ConfigMode);
  fees_->ApplyEnabled(g_ConfigMode, TenderSide());
  if (view_ != nullptr) view_->ApplyLayout(layout_);
  return layout_;
}

void ProjectController::ApplyGridColumns(std::string_view grid, bool configMode, bool tenderSide) {
  if (TDataControl* binding = grids_->Binding(grid))
    binding->ApplyGridColumns(IniFile(g_AppPath + "GridColumns.ini"), configMode, tenderSide);
}

namespace {

// The bill table of a bill page's grid: 0 JZGC, 1 JDGC, 2 JSGC, 3 CSXM.
int BillKind(std::string_view grid) {
  // The position in this array is the kind number handed to ImportBillFromExcel, so the order must
  // not change.
  constexpr std::string_view kGrids[] = {"DataViewJZGC", "DataViewJDGC", "DataViewJSGC",
                                         "DataViewCSXM"};
  for (int k = 0; k < 4; ++k)
    if (grid == kGrids[k]) return k;
  // Reached when an import button sits on a panel whose grid is not a bill grid, which is a
  // mistake in the panel design.
  throw std::logic_error("no bill grid: " + std::string(grid));
}

// The spreadsheet buttons do nothing while the program is busy or a check runs.
bool SheetExchangeRefused() {
  return g_Busy || (CheckManager != nullptr && CheckManager->IsRunning());
}

}  // namespace

void ProjectController::RunButton(std::string_view button) {
  // The main panels are searched before the detail panels, and the return after the switch ends
  // the search. Should two buttons share a name, the first one found acts.
  for (const auto* panels : {&ButtonPanels(), &DetailPanels()})
    for (const ButtonPanelDesign& panel : *panels)
      for (const ButtonDesign& design : panel.buttons) {
        if (design.name != button) continue;
        // Both lookups are dereferenced unchecked, so a panel design must name an existing grid.
        TDataControl& binding = *grids_->Binding(panel.grid);
        GridModel& grid = *grids_->Model(panel.grid);
        const std::string folder = g_AppPath + "模板数据";
        switch (design.action) {
          case ButtonAction::kAppendRow: binding.AppendRow(); break;
          case ButtonAction::kInsertRow: binding.InsertRow(); break;
          case ButtonAction::kDeleteSelectedRows: binding.DeleteSelectedRows(); break;
          case ButtonAction::kDeleteAllRows: binding.DeleteAllRows(); break;
          case ButtonAction::kExportTemplate:
            ExportGridTemplate(grid, folder, panel.templateExtension);
            break;
          case ButtonAction::kImportTemplate:
            ImportGridTemplate(grid, folder, panel.templateExtension);
            break;
          case ButtonAction::kExportSheet:
            if (SheetExchangeRefused()) return;
            // The grid as shown: an open editor's text first, nothing stored.
            if (view_ != nullptr && !view_->CommitPendingEdits()) return;
            ExportGridToExcel(grid, CurrentUi());
            break;
          case ButtonAction::kImportSheet:
            if (SheetExchangeRefused()) return;
            if (!StoreGrids()) return;  // the import starts from nothing stale
            ImportBillFromExcel(grid, binding, *database_, BillKind(panel.grid), CurrentUi());
            break;
        }
        return;
      }
}

void ProjectController::HookGrids() {
  // The handler keeps a bare this pointer. That holds because the bindings belong to grids_, which
  // this controller owns.
  grids_->Binding("DataViewjbxx")->SetCellEditedHandler([this](int row, int column) {
    BasicInfoEdited(row, column);
  });
}

void ProjectController::BasicInfoEdited(int row, int column) {
  GridModel& jbxx = *grids_->Model("DataViewjbxx");
  const int reference = jbxx.FindColumnByName("CxTLCYyh");
  const int content = jbxx.FindColumnByName("CxTLCContent");
  if (reference < 0 || content < 0) return;
  // An empty cell is left alone, so the number may be deleted. Other text that CellNumber cannot
  // read is cleared.
  if (jbxx.CellText(row, reference) == kNumberRow && !jbxx.CellText(row, column).empty() &&
      !jbxx.CellNumber(row, column))
    jbxx.SetCellText(row, column, "");
  // Runs after an edit of any cell, because the project name row is found by its reference and not
  // by position. The first such row decides.
  for (int r = 0; r < jbxx.RowCount(); ++r) {
    if (jbxx.CellText(r, reference) != kProjectNameRow) continue;
    std::string name = jbxx.CellText(r, content);
    if (IsValidProjectName(name)) {
      // Changes the shared attributes record, from which CloseQuery later takes the file name.
      attributes_.ProjectName = std::move(name);
      // The refusal is told only when the name cell itself was edited. Otherwise a bad name left
      // standing would bring up the message after each edit elsewhere in the grid.
      if (view_ != nullptr) view_->ShowProjectName(attributes_.ProjectName);
    } else if (r == row && column == content) {
      ShowInfoMsg("工程名称不能包含如下特殊字符,\r\n\\/\":?<>*|[]", kCaption);
    }
    return;
  }
}

bool ProjectController::OnConfigHotKey() {
  // The controller object lives for one key press. What lasts is g_ConfigMode, so nothing is lost
  // when it goes.
  ConfigModeController mode({[this] { ApplyEditLocks(); }, menuCallback_,
                             [this] { ApplyWindowSettings(); }});
  return mode.OnHotKey();
}

// ---- IChildD ----------------------------------------------------------------------------

void ProjectController::StoreGridsToProject(const ProgressEvent& progress) {
  // Text in an open editor is not yet in the grid model, so it is committed before StoreAll reads
  // the models. A refusal at either step throws before SaveAll, and the data file keeps its last
  // saved state.
  if (view_ != nullptr && !view_->CommitPendingEdits())
    throw EGridInputRefused("表格中有未能接受的输入，工程数据未保存。");
  std::string problem;
  if (!grids_->StoreAll(&problem)) throw EGridInputRefused(problem);
  database_->SaveAll(progress);
}

bool ProjectController::StoreGrids() {
  // EGridInputRefused derives from Error, so its handler has to come first. In the other order a
  // message already shown to the user would appear a second time.
  try {
    StoreGridsToProject({});
  } catch (const EGridInputRefused&) {
    return false;
  } catch (const Error& e) {
    ShowInfoMsg(e.what(), kCaption);
    return false;
  }
  return true;
}

void ProjectController::ReloadGrids() { grids_->ReloadAll(); }

std::string ProjectController::GetBidNotes(bool asText) {
  return asText ? bidNotes_.plainText() : bidNotes_.save();
}

std::string ProjectController::GetTenderNotes(bool asText) {
  return asText ? tenderNotes_.plainText() : tenderNotes_.save();
}

std::string ProjectController::GetProjectRegion() { return fees_->Selections().region; }
std::string ProjectController::GetProjectCategory() { return fees_->Selections().category; }
std::string ProjectController::GetProjectNature() { return fees_->Selections().nature; }

std::string ProjectController::BasicInfo(std::string_view name) const {
  const GridModel& jbxx = *grids_->Model("DataViewjbxx");
  const int nameColumn = jbxx.FindColumnByName("CxTLCName");
  const int contentColumn = jbxx.FindColumnByName("CxTLCContent");
  std::string result;
  if (nameColumn < 0 || contentColumn < 0) return result;
  // The loop does not stop at a match, so the last one wins. With "工程名称" in row 2 and a longer
  // name containing it in row 5, the content of row 5 is returned. No match gives an empty string.
  for (int r = 0; r < jbxx.RowCount(); ++r)
    if (jbxx.CellText(r, nameColumn).find(name) != std::string::npos)
      result = jbxx.CellText(r, contentColumn);
  return result;
}

std::string ProjectController::GetBidderName() { return BasicInfo("投标人名称"); }
std::string ProjectController::GetProjectName() { return BasicInfo("工程名称"); }

void ProjectController::LocateRow(const std::string& tableKey, int row) {
  if (tableKey.empty()) return;
  for (const TableLocation& at : kLocations) {
    if (at.key != tableKey) continue;
    GridModel& grid = *grids_->Model(at.grid);
    if (view_ != nullptr) {
      view_->ShowPage(std::string(at.page), std::string(at.inner));
      view_->FocusGrid(std::string(at.grid));
      // Set after ShowPage, because a change of the main page reported by the view empties the
      // active grid.
      activeGrid_ = std::string(at.grid);
    }
    // Callers count rows from 1 and the grid from 0, so row 5 focuses index 4. Row 0 or a row past
    // the end still shows the page but leaves the focused row alone.
    if (row >= 1 && row <= grid.RowCount()) grid.SetFocusedRow(row - 1);
    // A break and not a return, so that the navigation node below is selected too.
    break;
  }
  if (view_ != nullptr) view_->SelectNavNode(view_->ActivePageCaption());
}

void ProjectController::MarkRow(std::string_view gridName, std::string_view flagCaption,
                                const std::string& uid, bool flag, bool billKinds) {
  GridModel& grid = *grids_->Model(gridName);
  const int uidColumn = grid.FindColumnByCaption("UID");
  const int flagColumn = grid.FindColumnByCaption(flagCaption);
  const int kindColumn = billKinds ? grid.FindColumnByCaption("类别") : -1;
  // A grid lacking a needed column is left unmarked without a message. The kind column is needed
  // only when billKinds is set.
  if (uidColumn < 0 || flagColumn < 0 || (billKinds && kindColumn < 0)) return;
  UidRowIndex* index = nullptr;
  for (auto& [name, made] : indexes_)
    if (name == gridName) index = made.get();
  // The new index stays at its heap address when the vector grows, so the raw pointer remains
  // valid. The vector stores gridName as a view, so callers must pass text that outlives the
  // controller, as the literals below do.
  if (index == nullptr)
    index = indexes_.emplace_back(gridName, std::make_unique<UidRowIndex>(grid)).second.get();
  // Several rows may carry the same UID. If rows 3 and 7 share one and row 3 is not an evaluation
  // bill row, row 3 is passed over and row 7 gets the flag. The return then leaves further matches
  // untouched.
  for (const int r : index->Rows(uidColumn, uid)) {
    if (billKinds && !IsEvaluationBillRow(grid.CellText(r, kindColumn))) continue;
    grid.SetCellFlag(r, flagColumn, flag);
    return;
  }
}

void ProjectController::SetJZGCMainBills(const std::string& uid, bool flag) {
  MarkRow("DataViewJZGC", "主要清单", uid, flag, true);
}
void ProjectController::SetJDGCMainBills(const std::string& uid, bool flag) {
  MarkRow("DataViewJDGC", "主要清单", uid, flag, true);
}
void ProjectController::SetJSGCMainBills(const std::string& uid, bool flag) {
  MarkRow("DataViewJSGC", "主要清单", uid, flag, true);
}
void ProjectController::SetCSXMMainBills(const std::string& uid, bool flag) {
  MarkRow("DataViewCSXM", "主要清单", uid, flag, true);
}
void ProjectController::SetZYCLEvaluateItems(const std::string& uid, bool flag) {
  // Materials are marked without the row kind test, so this grid needs no "类别" column.
  MarkRow("DataViewRcjzycl", "评审项", uid, flag, false);
}

// ---- saving and closing -----------------------------------------------------------------

bool ProjectController::SaveProject() {
  ProjectSaveInput input;
  input.workingFolder = g_TempDir;
  input.packageFile = g_ProjectDir + "ATemp.vip";
  input.programConfig = g_AppPath + "Config.ini";
  input.tenderSide = TenderSide();
  // Without a view there are no open editors, and the callback stays empty.
  if (view_ != nullptr) input.commitEdits = [this] { return view_->CommitPendingEdits(); };
  input.basicInfo = grids_->Model("DataViewjbxx");
  input.storeGrids = [this] { return grids_->StoreAll(); };
  input.saveTables = [this](const TCheckProgressEvent& progress) { database_->SaveAll(progress); };
  // The notes and fee choices are captured now, whereas the grids, tables and attributes are
  // produced when the save calls their functions.
  input.tenderNotes = tenderNotes_.save();
  input.bidNotes = bidNotes_.save();
  input.fees = fees_->Selections();
  AttributesFileTexts written;
  // Keeps the texts in written besides returning the encoded file, so that the record can later
  // take exactly what was saved. The lambda refers to locals, so it must not be called after this
  // function returns.
  input.attributes = [&] {
    written = MakeStoredAttributes(attributes_, {TenderSide(), g_HDOnly, g_ConfigMode}, machineInfo_);
    return EncodeAttributesFile(written);
  };
  // The qualification is needed because the member function of the same name hides the free one.
  if (!morvex::SaveProject(input)) return false;
  // Comes after the success test, so a failed save leaves the attributes record unchanged.
  TakeWrittenAttributes(written, attributes_);
  return true;
}

bool ProjectController::CopyPackageTo(const std::string& target) {
  return morvex::CopyPackageTo(g_ProjectDir + "ATemp.vip", target);
}

bool ProjectController::CloseQuery() {
  if (CurrentEventMode() == EventMode::kExcludeUserInput || SaveUnderWay() || g_Busy) return false;
  // The question uses the caption from opening, while the file below takes the current name. A
  // project opened as "A" and renamed to "B" is asked about as "A" and written as "B.SL".
  const int answer = ShowYesNoCancelMsg("是否保存 [" + caption_ + "] 工程？", kCaption);
  if (answer == kIdCancel) return false;
  if (answer == kIdYes) {
    const std::string& name = attributes_.ProjectName;
    // The name becomes a file name, so it is tested before anything is saved. The empty name has
    // its own test because it would give a file called just ".SL".
    if (name.empty() || !IsValidProjectName(name)) {
      ShowInfoMsg("工程名称[" + name + "]不能作为文件名，请修改后再保存。", kCaption);
      return false;
    }
    const std::string target =
        g_AppPath + (TenderSide() ? "招标文件/" : "投标文件/") + name + ".SL";
    // The copy is tried only after a successful save, so an outdated package is not handed out. If
    // either fails, the function returns before the menus change or the working folder is removed.
    if (!SaveProject() || !CopyPackageTo(target)) return false;
    ShowInfoMsg("工程保存成功！", kCaption);
  }
  if (menuCallback_)
    menuCallback_(0, g_SetInfo != nullptr ? MenuSideOf(*g_SetInfo) : MenuSide::kBid);
  std::error_code ec;
  // Failures here are ignored, since the project counts as closed either way. Leftover files are
  // dealt with by EmptyWorkingFolder when a new project is made.
  if (fs::is_directory(g_TempDir, ec)) {
    DelTree(g_TempDir);
    fs::remove(g_TempDir, ec);
  }
  return true;
}

}  // namespace morvex
