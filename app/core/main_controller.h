// The main window without its widgets: the one open project, the start file, the count
// of generated bid files, the menu state, the status texts and the title, and every
// command of the menus and the toolbar as one operation run through one guard.
//
// It reaches a person only through IUi and its window only through IMainView; the parts
// of commands that later work carries out go through the interfaces of later_commands.h.
// Everything runs on the user-interface thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/later_commands.h"
#include "app/core/main_view.h"
#include "app/core/menu_side.h"
#include "platform/ui/iui.h"

namespace morvex {

class HandOverCommands;
class IMachineInfoSource;
class ProjectController;
enum class MenuCommand;
struct MenuItemState;

// What a main controller is made with besides its view. Every pointer may be null: the
// controller then uses its own HandOverCommands (burning through ShowBurnCD), the installed
// IUi, a steady clock, or this computer's machine identifiers; without check windows the
// check commands end after their own steps, without report dialogs the report list
// command ends after storing the grids, and without settings dialogs the settings
// commands open nothing (their dialogs give false).
struct MainSetup {
  IHandOverCommands* handOver = nullptr;
  ICheckWindows* checkWindows = nullptr;
  IReportDialogs* reportDialogs = nullptr;
  ISettingsDialogs* settingsDialogs = nullptr;
  // How a person is reached; the installed one (CurrentUi()) when null. Not owned.
  IUi* ui = nullptr;
  // The time a save measures, in milliseconds from any fixed point.
  std::function<std::chrono::milliseconds()> clock;
  // Where the project windows' bid-side saves read the machine identifiers
  // (ProjectSetup::machineInfo). Not owned.
  const IMachineInfoSource* machineInfo = nullptr;
};

class MainController {
 public:
  // `view` must outlive the controller; so must the interfaces of `setup`.
  explicit MainController(IMainView& view, MainSetup setup = {});
  // Empties "我的工程/" as MainWindowClosed does, when that did not run.
  ~MainController();
  MainController(const MainController&) = delete;
  MainController& operator=(const MainController&) = delete;

  // ---- the window's life ----------------------------------------------------------------

  // The main window is made (after LoadIniSettings): the menu profile (0, the edition's
  // side); the background "工程资源/backpic.bmp" of the program folder when it exists; on
  // the bid side the start file (FindStartTenderFile); the caption of `TspImport`
  // ("导入招标清单" on the tender side, "导入组价文件" on the bid side); panel 0 "版本： " +
  // the version and the state panel.
  void Create();
  // The main window is first shown: when StartFile names an existing file it is opened
  // (OpenBidFile), and when that fails the program ends (the main window closes, "我的工程/"
  // emptied) and the result is false. Otherwise g_Busy is cleared, the caption becomes
  // `title` and the result is true.
  bool FirstShow(const std::string& title);
  // The close box (and the program's end by the desktop): refused silently (false) while
  // busy or while a command is under way; else the project window is asked to close
  // (its save question) and the result is false when it stays. True: the main window may
  // close; "我的工程/" has been emptied (MainWindowClosed).
  bool CloseQuery();
  // Empties the project folder "我的工程/" (files and sub-folders; the folder stays). Every
  // end of the main window runs it once; later calls do nothing.
  void MainWindowClosed();

  // ---- commands -----------------------------------------------------------------------------

  // Runs the command of the named menu entry (`TbxNew`, `TspSave`, ... of
  // MainMenuEntries) through the guard: refused silently while another command of the
  // main window is under way (one reached from its event pump) and, for the commands that
  // refuse while busy, while g_Busy is set or a check run is under way. An error that
  // leaves a command ends the busy cursor and shows the unhandled-error box. Names of no
  // entry and entries without a command do nothing.
  void Run(std::string_view item);
  // The report item `name` of the report submenu `menu` was chosen: with a project open
  // and not while busy, the grids are stored into the project and the report is run
  // (RunTenderReport or RunBidReport, mode 0, index -1).
  void RunReportItem(ReportMenu menu, const std::string& name);

  // The project window's menu message (state 0 initial, 1 project open, 2 as 0; the
  // side): the plan of ComputeMenuPlan over "MenuSet.ini" of the program folder, the
  // report submenus rebuilt first when the plan says so and a project is open, then
  // every named entry shown as planned.
  void ApplyMenuProfile(int state, MenuSide side);

  // `OpenBidFile`: opens the package `file` as the bid side does ("导入标书" and the start
  // file): g_PrjAttri a new record, the working folder emptied, the package unpacked into
  // it (a failed unpack shows "无法打开工程文件[" + file + "]，文件已损坏或不是工程文件！" and
  // gives false); when "ATemp.arr" exists there and the project password is typed, the
  // project window of "ATemp.dat" is made, the menu profile (1, kBid) applied and the
  // status path set to `file`, and the result is true (also when no window was made).
  // Otherwise false. An empty name gives false.
  bool OpenBidFile(const std::string& file);

  // ---- what the window and the later commands read -------------------------------------

  // The project window's project; nullptr when none is open.
  ProjectController* Project() const;
  // The start file: on the bid side the copy of the newest tender file in "投标文件/", set
  // by Create; empty otherwise.
  const std::string& StartFile() const { return startFile_; }
  // Bid-file generations since the program started.
  int GeneratedCount() const { return generatedCount_; }
  void RaiseGeneratedCount() { ++generatedCount_; }
  // `SetStatusPath`: panel 2 shows `path`, panel 3 "当前状态：【招标】" or "当前状态：【投标】".
  void SetStatusPath(const std::string& path);
  // The bid-letter dialog, through the view.
  void RunBidLetterDialog();
  // The caption the named entry shows now; empty for a name of no entry.
  std::string ItemCaption(std::string_view item) const;
  IUi& Ui() const { return ui_; }
  IMainView& View() const { return view_; }

 private:
  // The guard every command runs in; `refusedWhileBusy` as the command's entry says.
  void Guarded(bool refusedWhileBusy, const std::function<void()>& command);
  // True while g_Busy is set or a check run is under way.
  static bool Busy();
  // The command of the entry named `item`, inside the guard.
  void RunCommand(MenuCommand command, std::string_view item);

  // The commands (the entries' operations).
  void NewProject();
  void OpenProject();
  void SaveCurrentProject();
  void ImportBidFile();
  void RunCheck(int kind);
  void SetEvaluate();
  void ReportList();
  void MenuSettings();
  void TabSettings();
  void ColumnSettings();
  void OpenHelp();
  // Opens the web page `url` of the entry `item`, or says that it is not set.
  void OpenWebPage(std::string_view item, const std::string& url);

  // The steps they share.
  // True when no project is open; else shows `message` (caption "提示").
  bool NoProjectOpen(const char* message);
  // Asks the open project's window to close; true when none is left open.
  bool CloseProject();
  // The open steps after the package `chosen` was picked.
  void OpenChosenPackage(const std::string& chosen);
  // Unpacks `package` into the working folder; false after the damaged-package message,
  // which names `chosen`, the file the person chose.
  bool UnpackIntoWorkingFolder(const std::string& package, const std::string& chosen);
  // The project window of g_PrjAttri and `dataFile` (empty: a new project), with the menu
  // message wired to ApplyMenuProfile; nullptr when none was made, also after the message
  // of the program's own error raised while it opened.
  ProjectController* OpenWindow(const std::string& dataFile);
  // The report submenus of the side filled from "招标报表/" and "投标报表/".
  void BuildReportMenus();
  // Sets the caption of the named entry and shows it.
  void SetItemCaption(std::string_view item, const std::string& caption);

  IMainView& view_;
  IUi& ui_;
  std::unique_ptr<HandOverCommands> ownHandOver_;
  IHandOverCommands& handOver_;
  ICheckWindows* checkWindows_;  // may be null
  IReportDialogs& reportDialogs_;
  ISettingsDialogs& settingsDialogs_;
  std::function<std::chrono::milliseconds()> clock_;
  const IMachineInfoSource* machineInfo_;
  // The state of each entry of ProfileEntries() (menu_profile.h), in that order, as the
  // last menu message left it.
  std::vector<MenuItemState> menu_;
  std::string startFile_;
  int generatedCount_ = 0;
  bool commandUnderWay_ = false;
  bool closed_ = false;
};

}  // namespace morvex
