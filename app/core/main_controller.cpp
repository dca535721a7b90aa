// The main window's commands, its menu state and its start and end.
#include "app/core/main_controller.h"

#include <filesystem>
#include <span>
#include <system_error>
#include <utility>

#include "app/core/config_mode.h"
#include "app/core/handover_commands.h"
#include "app/core/menu_model.h"
#include "app/core/menu_profile.h"
#include "app/core/path_guard.h"
#include "app/core/prj_attr.h"
#include "app/core/project_controller.h"
#include "app/core/report_menu.h"
#include "app/core/small_dialogs.h"
#include "app/core/start_file.h"
#include "app/core/unhandled_error.h"
#include "checks/u_Check_Intf.h"
#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/error.h"
#include "platform/text/number_format.h"
#include "reports/print_all/report_runs.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCaption = "提示";
constexpr const char* kOneProjectOnly = "只能对一个工程进行操作！";

// Reads g_SetInfo anew at each call and dereferences it, so the settings must be loaded before
// anything here runs.
bool TenderSide() { return MenuSideOf(*g_SetInfo) == MenuSide::kTender; }

// The folder of the side's project files: "招标文件/" or "投标文件/" of the program folder.
std::string SideFolder() { return g_AppPath + (TenderSide() ? "招标文件/" : "投标文件/"); }

bool Exists(const std::string& path) {
  // The overload with an error code makes a path that cannot be examined count as absent instead
  // of throwing.
  std::error_code ec;
  return fs::exists(path, ec);
}

std::chrono::milliseconds SteadyNow() {
  // The steady clock does not jump when the system time is changed. Its values have no meaning as
  // a time of day; only differences between two readings do.
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

// The commands and whether each refuses while busy, by the command of the menu entry.
struct CommandRule {
  MenuCommand command;
  bool refusedWhileBusy;
};
// clang-format off
constexpr CommandRule kCommandRules[] = {
    {MenuCommand::kNew, true},
    {MenuCommand::kOpen, true},
    {MenuCommand::kMenuSet, true},
    {MenuCommand::kFrmSet, true},
    {MenuCommand::kRowSet, true},
    {MenuCommand::kSave, true},
    {MenuCommand::kClose, true},
    {MenuCommand::kGenerateBid, true},
    {MenuCommand::kExportBid, true},
    {MenuCommand::kImportBid, false},
    {MenuCommand::kExit, true},
    {MenuCommand::kBurn, true},
    {MenuCommand::kCascade, false},
    {MenuCommand::kTileHorizontal, false},
    {MenuCommand::kTileVertical, false},
    {MenuCommand::kHelp, false},
    {MenuCommand::kHomePage, false},
    {MenuCommand::kUpdate, false},
    {MenuCommand::kAbout, false},
    {MenuCommand::kNavigation, false},
    {MenuCommand::kImportFile, true},
    {MenuCommand::kExportTenderBill, true},
    {MenuCommand::kSetEvaluate, true},
    {MenuCommand::kCalCheck, true},
    {MenuCommand::kCheck, true},
    {MenuCommand::kReport, true},
};
// clang-format on

const CommandRule* RuleOf(MenuCommand command) {
  // A command without a row gets nullptr, and Run then drops it. A new command therefore needs a
  // row in kCommandRules as well as a case in RunCommand.
  for (const CommandRule& rule : kCommandRules)
    if (rule.command == command) return &rule;
  return nullptr;
}

// Runs `action` and then `after`, also when `action` throws.
template <class Action, class After>
void Finally(Action&& action, After&& after) {
  // Only `action` is inside the try block. `after` thus runs exactly once on either path: if it
  // stood inside as well, an exception of its own would make the handler run it a second time.
  try {
    action();
  } catch (...) {
    after();
    throw;
  }
  after();
}

// The report list of a controller made without one: it opens nothing.
IReportDialogs& NoReportDialogs() {
  class None final : public IReportDialogs {
   public:
    void ShowReportList(IChildD&, TMXDataBase&, int) override {}
  };
  // The object is static because the controller keeps a reference to it for its whole life. It has
  // no state, so several controllers can share it.
  static None none;
  return none;
}

// The settings dialogs of a controller made without any: they open nothing.
ISettingsDialogs& NoSettingsDialogs() {
  class None final : public ISettingsDialogs {
   public:
    void ShowMenuSet() override {}
    // False means "not confirmed", so the callers apply no window or column settings afterwards.
    bool ShowSetTabSheet(ProjectController&) override { return false; }
    bool ShowSetColumns(ProjectController&, const std::string&) override { return false; }
  };
  static None none;
  return none;
}

}  // namespace

MainController::MainController(IMainView& view, MainSetup setup)
    : view_(view),
      ui_(setup.ui != nullptr ? *setup.ui : CurrentUi()),
      ownHandOver_(setup.handOver != nullptr ? nullptr : std::make_unique<HandOverCommands>()),
      handOver_(setup.handOver != nullptr ? *setup.handOver : *ownHandOver_),
      checkWindows_(setup.checkWindows),
      reportDialogs_(setup.reportDialogs != nullptr ? *setup.reportDialogs : NoReportDialogs()),
      settingsDialogs_(setup.settingsDialogs != nullptr ? *setup.settingsDialogs : NoSettingsDialogs()),
      clock_(setup.clock ? std::move(setup.clock) : SteadyNow),
      machineInfo_(setup.machineInfo) {
  // menu_ runs parallel to ProfileEntries(): menu_[i] is the state of entry i. ApplyMenuProfile,
  // ItemCaption and SetItemCaption rely on this shared index, so entries must not be added to or
  // reordered in menu_ alone.
  for (const MenuEntry* entry : ProfileEntries()) {
    MenuItemState state;
    state.caption = std::string(entry->caption);
    state.visible = !entry->hidden;
    state.enabled = true;
    menu_.push_back(std::move(state));
  }
}

MainController::~MainController() {
  // An exception leaving a destructor would end the program, so everything is caught here. After
  // an orderly close closed_ is already set and the call does nothing.
  try {
    MainWindowClosed();
  } catch (...) {
    // Nothing can be told at the end any more.
  }
}

ProjectController* MainController::Project() const { return view_.Project(); }

bool MainController::Busy() {
  // CheckManager is tested for null first because the busy state can be asked for when no check
  // manager exists.
  return g_Busy || (CheckManager != nullptr && CheckManager->IsRunning());
}

// ---- the window's life ------------------------------------------------------------------

void MainController::Create() {
  ApplyMenuProfile(kMenuStateInitial, MenuSideOf(*g_SetInfo));
  const std::string background = g_AppPath + "工程资源/backpic.bmp";
  if (Exists(background)) view_.ShowBackground(background);
  // Only remembered here; FirstShow opens it. On the tender side startFile_ stays empty and
  // FirstShow skips the opening.
  if (!TenderSide()) startFile_ = FindStartTenderFile(g_AppPath);
  // This has to follow ApplyMenuProfile, which replaces whole menu_ entries, captions included.
  SetItemCaption("TspImport", TenderSide() ? "导入招标清单" : "导入组价文件");
  view_.SetStatusText(0, "版本： " + GetFileVersionText(true));
  SetStatusPath("");
}

bool MainController::FirstShow(const std::string& title) {
  if (!startFile_.empty() && Exists(startFile_)) {
    bool opened = false;
    // The busy test is left out because g_Busy is cleared only further down: were it still set,
    // the opening would be refused and the window closed. An exception is shown by Guarded and
    // leaves `opened` false, so it ends like a refused file.
    Guarded(false, [&] { opened = OpenBidFile(startFile_); });
    if (!opened) {
      MainWindowClosed();
      view_.CloseMainWindow();
      return false;
    }
  }
  g_Busy = false;
  view_.SetTitle(title);
  return true;
}

bool MainController::CloseQuery() {
  bool agreed = false;
  // When Guarded refuses, because a command or a check is under way, the lambda never runs and
  // `agreed` stays false, so the window stays open.
  Guarded(true, [&] { agreed = CloseProject(); });
  if (agreed) MainWindowClosed();
  return agreed;
}

bool MainController::CloseProject() {
  if (Project() != nullptr) view_.CloseProjectWindow();
  // Project() is asked again because the project window may stay open after the request to close.
  // Only a null result counts as closed.
  return Project() == nullptr;
}

// Reached from FirstShow, CloseQuery, the exit command and the destructor, so it must tolerate
// repeated calls. closed_ is set before the deletion, so a deletion that throws is not tried again
// by the destructor.
void MainController::MainWindowClosed() {
  if (closed_) return;
  closed_ = true;
  DelTree(g_ProjectDir);
}

// ---- the guard --------------------------------------------------------------------------

void MainController::Guarded(bool refusedWhileBusy, const std::function<void()>& command) {
  // Commands open dialogs and process events, during which the user can trigger another one;
  // commandUnderWay_ drops it without a message. The same holds for a Guarded call made from
  // inside a command, so commands call each other's plain methods, as ImportBidFile does with
  // OpenBidFile.
  if (commandUnderWay_ || (refusedWhileBusy && Busy())) return;
  commandUnderWay_ = true;
  try {
    command();
  } catch (...) {
    // Cleared before the error box opens, so that an exception from the box itself cannot leave
    // all later commands blocked.
    commandUnderWay_ = false;
    ShowUnhandledErrorBox(ui_);
    return;
  }
  commandUnderWay_ = false;
}

void MainController::Run(std::string_view item) {
  const MenuEntry* entry = FindMenuEntry(item);
  if (entry == nullptr) return;
  const CommandRule* rule = RuleOf(entry->command);
  if (rule == nullptr) return;
  // The item name goes along with the command because two items can share one, such as TbxWrite
  // and TspKL for burning, and because OpenWebPage looks up the caption by it.
  Guarded(rule->refusedWhileBusy, [&] { RunCommand(entry->command, entry->name); });
}

void MainController::RunCommand(MenuCommand command, std::string_view item) {
  switch (command) {
    case MenuCommand::kNone: return;
    case MenuCommand::kNew: return NewProject();
    case MenuCommand::kOpen: return OpenProject();
    case MenuCommand::kMenuSet: return MenuSettings();
    case MenuCommand::kFrmSet: return TabSettings();
    case MenuCommand::kRowSet: return ColumnSettings();
    case MenuCommand::kSave: return SaveCurrentProject();
    case MenuCommand::kClose:
      if (Project() != nullptr) view_.CloseProjectWindow();
      return;
    case MenuCommand::kGenerateBid:
      // The hand-over commands do not test for an open project themselves, so each call to them
      // here is made only when there is one.
      if (Project() != nullptr) handOver_.GenerateBidFile(*this);
      return;
    case MenuCommand::kExportBid:
      if (Project() != nullptr) handOver_.ExportBidFile(*this);
      return;
    case MenuCommand::kImportBid: return ImportBidFile();
    case MenuCommand::kExit:
      // If the project stays open, the exit is abandoned and the working files are kept.
      if (CloseProject()) {
        MainWindowClosed();
        view_.CloseMainWindow();
      }
      return;
    case MenuCommand::kBurn:
      if (Project() != nullptr) handOver_.Burn(*this, item);
      return;
    case MenuCommand::kCascade: return view_.ArrangeWindows(WindowArrangement::kCascade);
    case MenuCommand::kTileHorizontal:
      return view_.ArrangeWindows(WindowArrangement::kTileHorizontal);
    case MenuCommand::kTileVertical: return view_.ArrangeWindows(WindowArrangement::kTileVertical);
    case MenuCommand::kHelp: return OpenHelp();
    case MenuCommand::kHomePage: return OpenWebPage(item, HomePageUrl(g_AppPath + "Setting.ini"));
    case MenuCommand::kUpdate: return OpenWebPage(item, UpdateUrl(g_AppPath + "Setting.ini"));
    case MenuCommand::kAbout: return view_.RunAboutBox();
    case MenuCommand::kNavigation:
      if (Project() != nullptr) view_.ToggleNavigation();
      return;
    case MenuCommand::kImportFile:
      if (Project() != nullptr) handOver_.ImportFile(*this);
      return;
    case MenuCommand::kExportTenderBill:
      if (Project() != nullptr) handOver_.ExportTenderBill(*this);
      return;
    case MenuCommand::kSetEvaluate: return SetEvaluate();
    case MenuCommand::kCalCheck: return RunCheck(0);
    case MenuCommand::kCheck: return RunCheck(1);
    case MenuCommand::kReport: return ReportList();
  }
}

// ---- project commands -------------------------------------------------------------------

bool MainController::NoProjectOpen(const char* message) {
  if (Project() == nullptr) return true;
  ui_.ShowMessage(MsgKind::kInfo, message, kCaption);
  return false;
}

ProjectController* MainController::OpenWindow(const std::string& dataFile) {
  ProjectSetup setup;
  // A plain pointer: g_PrjAttri remains the owner. It must be filled before this call and not be
  // replaced while the window still uses it.
  setup.attributes = g_PrjAttri.get();
  setup.dataFile = dataFile;
  // The callback captures `this`, so it must not be called after the controller is gone.
  setup.menuCallback = [this](int state, MenuSide side) { ApplyMenuProfile(state, side); };
  setup.machineInfo = machineInfo_;
  try {
    // Only the program's own Error becomes a null result here. Other exceptions pass on to
    // Guarded, which shows them in the general error box.
    return view_.OpenProjectWindow(setup);
  } catch (const Error& e) {
    // The program's own error while the package opens ("文件数据已损坏！"): its message.
    ui_.ShowMessage(MsgKind::kInfo, e.what(), kCaption);
    return nullptr;
  }
}

void MainController::NewProject() {
  // The side is tested first, so on the bid side the command ends without a message even when a
  // project is open.
  if (!TenderSide() || !NoProjectOpen(kOneProjectOnly)) return;
  ui_.ProcessEvents();
  g_PrjAttri = std::make_unique<TPrjAttri>();
  if (!view_.RunProjectAttributesDialog(*g_PrjAttri)) {
    // Cancel discards the attributes just created, so no half-filled set is left behind.
    g_PrjAttri.reset();
    return;
  }
  // The empty data file marks a new project; the opening commands pass the unpacked "ATemp.dat"
  // instead.
  if (OpenWindow("") == nullptr) return;
  ApplyMenuProfile(kMenuStateProjectOpen, MenuSide::kTender);
  // Nothing has been written to this path yet. It is where SaveCurrentProject puts the package as
  // long as the project name stays the same: with the name "A1" that is "招标文件/A1.SL" in the
  // program folder.
  SetStatusPath(g_AppPath + "招标文件/" + g_PrjAttri->ProjectName + ".SL");
}

// `package` is the file actually unpacked, while `chosen` only appears in the message. They differ
// in OpenChosenPackage, where the user should read the name of the file picked and not that of its
// working copy.
bool MainController::UnpackIntoWorkingFolder(const std::string& package,
                                             const std::string& chosen) {
  if (UnpackProject(package, g_TempDir, "")) return true;
  ui_.ShowMessage(MsgKind::kInfo, "无法打开工程文件[" + chosen + "]，文件已损坏或不是工程文件！",
                  kCaption);
  return false;
}

void MainController::OpenProject() {
  if (!NoProjectOpen(kOneProjectOnly)) return;
  const std::string folder = SideFolder();
  std::error_code ec;
  // Creates the folder on first use so that the dialog can start in it. An error is ignored, since
  // the user can still choose a file elsewhere.
  fs::create_directories(folder, ec);
  FileRequest request;
  request.filter = "*.SL|*.SL";
  request.initialFolder = folder;
  request.mustExist = true;
  const std::optional<std::string> chosen = GuardedOpenFile(ui_, request);
  if (!chosen) {
    SetStatusPath("");
    return;
  }
  // The status line shows the chosen file whatever the outcome, also when the package is refused
  // or an exception passes through to Guarded.
  Finally([&] { OpenChosenPackage(*chosen); }, [&] { SetStatusPath(*chosen); });
}

void MainController::OpenChosenPackage(const std::string& chosen) {
  g_PrjAttri = std::make_unique<TPrjAttri>();
  std::error_code ec;
  fs::create_directories(g_ProjectDir, ec);
  DelTree(g_ProjectDir);
  // The package is unpacked from a copy in g_ProjectDir, under the same file name.
  // MainWindowClosed deletes that folder at the end.
  const std::string copy = g_ProjectDir + fs::path(chosen).filename().string();
  fs::copy_file(chosen, copy, fs::copy_options::overwrite_existing, ec);
  // The copy can take over a read-only mode from the chosen file, for instance one that came from
  // a disc, so write permission is added for the owner.
  fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add, ec);
  if (!UnpackIntoWorkingFolder(copy, chosen)) return;
  const std::string attributes = g_TempDir + "ATemp.arr";
  // The attributes file must exist before its password can be checked, and both tests come before
  // OpenWindow, so no project data is shown until the check has succeeded.
  if (!Exists(attributes) || !CheckProjectPassword(attributes, ui_)) return;
  if (OpenWindow(g_TempDir + "ATemp.dat") != nullptr)
    ApplyMenuProfile(kMenuStateProjectOpen, MenuSideOf(*g_SetInfo));
}

// Shared by FirstShow and ImportBidFile. It unpacks `file` directly, without a working copy, and
// applies the bid-side menu regardless of the side in the settings. The caller has to make sure
// that no project is open, since g_PrjAttri is replaced here.
bool MainController::OpenBidFile(const std::string& file) {
  if (file.empty()) return false;
  g_PrjAttri = std::make_unique<TPrjAttri>();
  // Removes what an earlier project left, so that the test for "ATemp.arr" below cannot be met by
  // an old file.
  DelTree(g_TempDir);
  if (!UnpackIntoWorkingFolder(file, file)) return false;
  const std::string attributes = g_TempDir + "ATemp.arr";
  if (!Exists(attributes) || !CheckProjectPassword(attributes, ui_)) return false;
  if (OpenWindow(g_TempDir + "ATemp.dat") != nullptr)
    ApplyMenuProfile(kMenuStateProjectOpen, MenuSide::kBid);
  SetStatusPath(file);
  return true;
}

void MainController::ImportBidFile() {
  if (!NoProjectOpen("请关闭当前工程后，再导入标书")) return;
  FileRequest request;
  request.filter = "(*.SL)|*.SL";
  request.defaultSuffix = ".SL";
  request.initialFolder = g_AppPath + "投标文件/";
  request.mustExist = true;
  const std::optional<std::string> chosen = GuardedOpenFile(ui_, request);
  if (!chosen) {
    SetStatusPath("");
    return;
  }
  // OpenBidFile sets the path itself only when it gets to its end; this also covers a refused
  // package and an exception.
  Finally([&] { OpenBidFile(*chosen); }, [&] { SetStatusPath(*chosen); });
}

void MainController::SaveCurrentProject() {
  ProjectController* project = Project();
  if (project == nullptr) return;
  // Taken before the name check and the writing, so the time reported covers the whole save.
  const std::chrono::milliseconds start = clock_();
  const std::string& name = project->Attributes().ProjectName;
  // The name becomes a file name below, so it is checked before anything is written.
  if (name.empty() || !IsValidProjectName(name)) {
    ui_.ShowMessage(MsgKind::kInfo, "工程名称[" + name + "]不能作为文件名，请修改后再保存。",
                    kCaption);
    return;
  }
  // The target follows from the current project name, not from the file that was opened: after a
  // renaming, saving writes to a new package path.
  const std::string target = SideFolder() + name + ".SL";
  bool saved = false;
  {
    // The inner block ends the life of `busy` before the message box appears, so the cursor is
    // back to normal while the user reads it.
    BusyCursor busy(ui_);
    // SaveProject must come first because CopyPackageTo hands on the package it leaves. If it
    // fails, && skips the copy and an existing target is not touched.
    saved = project->SaveProject() && project->CopyPackageTo(target);
  }
  if (!saved) return;
  // The cast comes before the division to keep the fraction: 1234 ms gives 1.234, where
  // whole-number division would give 1.
  const double seconds = static_cast<double>((clock_() - start).count()) / 1000.0;
  ui_.ShowMessage(MsgKind::kInfo, "工程保存成功！耗时:" + FormatGeneral(seconds), kCaption);
}

// ---- checks, reports, settings ----------------------------------------------------------

void MainController::RunCheck(int kind) {
  ProjectController* project = Project();
  if (project == nullptr) {
    ui_.ShowMessage(MsgKind::kInfo, "请首先打开工程项目，才能进行检查!", kCaption);
    return;
  }
  // The progress window is closed even when the check throws; otherwise it would stay up beneath
  // the error box that Guarded shows.
  Finally(
      [&] {
        ui_.ShowProgress("初始化相应配置...", 100, true);
        ui_.StepProgress(1);
        ui_.StepProgress(1);
        if (checkWindows_ != nullptr) checkWindows_->ShowCheckResult(*project, kind);
      },
      [&] { ui_.CloseProgress(); });
}

void MainController::SetEvaluate() {
  ProjectController* project = Project();
  if (project == nullptr) {
    ui_.ShowMessage(MsgKind::kInfo, "请首先打开工程项目，才能进行详细评审设置", kCaption);
    return;
  }
  // The dialog works on the database, so edits still held in the grids are stored first. If that
  // fails, it is not opened on outdated data.
  if (!project->StoreGrids()) return;
  if (checkWindows_ != nullptr) checkWindows_->ShowSetEvaluate(project->DataBase(), *project);
}

void MainController::ReportList() {
  ProjectController* project = Project();
  if (project == nullptr || !project->StoreGrids()) return;
  reportDialogs_.ShowReportList(*project, project->DataBase(), generatedCount_);
}

void MainController::RunReportItem(ReportMenu menu, const std::string& name) {
  // Report items are named by files and do not come through Run with a menu entry, so the guard
  // and the busy rule are applied here.
  Guarded(true, [&] {
    ProjectController* project = Project();
    if (project == nullptr || !project->StoreGrids()) return;
    if (menu == ReportMenu::kTender)
      RunTenderReport(project, &project->DataBase(), name, 0, -1);
    else
      RunBidReport(project, &project->DataBase(), name, 0, -1);
  });
}

void MainController::MenuSettings() {
  if (RequireConfigMode(SettingsCommand::kMenuSettings)) settingsDialogs_.ShowMenuSet();
}

void MainController::TabSettings() {
  ProjectController* project = Project();
  if (project == nullptr || !RequireConfigMode(SettingsCommand::kTabSettings)) return;
  if (settingsDialogs_.ShowSetTabSheet(*project)) project->ApplyWindowSettings();
}

void MainController::ColumnSettings() {
  ProjectController* project = Project();
  if (project == nullptr || !RequireConfigMode(SettingsCommand::kColumnSettings)) return;
  // Read once before the dialog opens, so the columns are applied to the grid that was configured
  // even if another one has become active meanwhile.
  const std::string grid = project->ActiveGrid();
  if (settingsDialogs_.ShowSetColumns(*project, grid))
    project->ApplyGridColumns(grid, g_ConfigMode, TenderSide());
}

// ---- help -------------------------------------------------------------------------------

void MainController::OpenHelp() {
  const std::string help = g_AppPath + "help.chm";
  if (!Exists(help)) {
    ui_.ShowMessage(MsgKind::kInfo, "帮助文件[" + help + "]不存在！", kCaption);
    return;
  }
  ui_.OpenLocalFile(help);
}

void MainController::OpenWebPage(std::string_view item, const std::string& url) {
  if (url.empty()) {
    ui_.ShowMessage(MsgKind::kInfo, "未设置[" + ItemCaption(item) + "]的网址。", kCaption);
    return;
  }
  ui_.OpenUrl(url);
}

// ---- menus and status -------------------------------------------------------------------

void MainController::ApplyMenuProfile(int state, MenuSide side) {
  // The plan is computed from the current menu_ and then replaces it entry by entry, so each call
  // builds on the state the one before it left. The view is told after each entry, which keeps
  // menu_ and the screen the same.
  const MenuPlan plan = ComputeMenuPlan(g_AppPath + "MenuSet.ini", state, side, menu_);
  // Without an open project the request to rebuild is dropped, so callers apply the project-open
  // profile only after OpenWindow has succeeded.
  if (plan.rebuild_report_menus && Project() != nullptr) BuildReportMenus();
  const std::span<const MenuEntry* const> entries = ProfileEntries();
  for (std::size_t i = 0; i < entries.size() && i < plan.items.size(); ++i) {
    menu_[i] = plan.items[i];
    view_.ShowMenuItem(entries[i]->name, menu_[i].caption, menu_[i].visible, menu_[i].enabled);
  }
  if (plan.show_all_others) view_.ShowUnnamedItems();
}

void MainController::BuildReportMenus() {
  // The tender side gets both report menus, the bid side only the second.
  if (TenderSide())
    view_.SetReportItems(ReportMenu::kTender, ReportMenuNames(g_AppPath + "招标报表/"));
  view_.SetReportItems(ReportMenu::kBid, ReportMenuNames(g_AppPath + "投标报表/"));
}

std::string MainController::ItemCaption(std::string_view item) const {
  const std::span<const MenuEntry* const> entries = ProfileEntries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i]->name == item) return menu_[i].caption;
  // An unknown item gives an empty caption, not an error.
  return {};
}

void MainController::SetItemCaption(std::string_view item, const std::string& caption) {
  const std::span<const MenuEntry* const> entries = ProfileEntries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i]->name != item) continue;
    // menu_ is changed together with the view, so ItemCaption returns what the user sees and the
    // next plan starts from the new caption.
    menu_[i].caption = caption;
    view_.ShowMenuItem(item, caption, menu_[i].visible, menu_[i].enabled);
  }
}

void MainController::SetStatusPath(const std::string& path) {
  view_.SetStatusText(2, path);
  // The side is written along with every path, so calling this with an empty path still refreshes
  // it.
  view_.SetStatusText(3, TenderSide() ? "当前状态：【招标】" : "当前状态：【投标】");
}

// Called by a hand-over command that already runs inside Guarded, so it goes straight to the view:
// a second Guarded would drop the call.
void MainController::RunBidLetterDialog() { view_.RunBidLetterDialog(); }

}  // namespace morvex
