// The program's main window "frmMain": the menu bar, the toolbar and the status bar over
// the MDI area that holds the project window. A thin view: every command goes to the
// MainController it holds, which reaches the window only through IMainView.
#pragma once

#include <QMainWindow>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/main_controller.h"
#include "app/core/main_view.h"
#include "checks/cgs_keywords.h"

class QLabel;
class QMenu;
class QToolBar;

namespace morvex {

class CheckWindows;
class PictureMdiArea;
class ProjectSubWindow;
class QtSettingsDialogs;
class ReportDialogs;
class TForm1;

// The window is built from the menu table (menu_model.h): the menu bar `stbMenu` of
// QMenus, each named like its entry and its menuAction() too, with named QActions for
// the items (menu separators unnamed); the toolbar `stbTopMenu`, pictures above the
// captions, of named QActions for its buttons and its six separators. An item's
// triggered signal runs its command on the controller. The status bar `SBState` holds
// four QLabel panels of 250, 150, 750 and 150 pixels, the last right-aligned.
// Maximised, 1024 × 565 when restored, "宋体" 9 pt.
class TfrmMain : public QMainWindow, public IMainView {
  Q_OBJECT
 public:
  // Loads the global settings first (LoadIniSettings), then builds the window and its
  // controller over `setup` and runs the controller's Create: the start profile, the
  // background, the start file, the captions and the status panels. Without check
  // windows in `setup` the window's own CheckWindows serve the check commands, without
  // report dialogs its own ReportDialogs the report list, without settings dialogs its
  // own QtSettingsDialogs.
  explicit TfrmMain(MainSetup setup = {}, QWidget* parent = nullptr);
  ~TfrmMain() override;

  MainController& Controller() const { return *controller_; }
  // The bid-letter dialog made at start-up, which RunBidLetterDialog shows; without one
  // the dialog is made the first time it is needed. Not owned; it must outlive the window
  // or be set back to nullptr first.
  void SetBidLetterForm(TForm1* form) { bidLetter_ = form; }

  PictureMdiArea& MdiArea() const { return *area_; }
  // The project window; nullptr when no project is open.
  ProjectSubWindow* ProjectWindow() const;

  // The item, submenu (its menuAction()) or toolbar separator of that component name;
  // nullptr for a name the menu table does not hold.
  QAction* Item(std::string_view name) const;
  // The submenu of that name; nullptr for a name that is no submenu's.
  QMenu* Submenu(std::string_view name) const;
  QToolBar& Toolbar() const { return *toolbar_; }
  // The status panels 0 to 3.
  QLabel& StatusPanel(int index) const { return *panels_[index]; }

  // ---- IMainView --------------------------------------------------------------------
  // A submenu's caption, visibility and enabled state are its menuAction()'s.
  void ShowMenuItem(std::string_view item, const std::string& caption, bool visible,
                    bool enabled) override;
  void ShowUnnamedItems() override;
  void SetReportItems(ReportMenu menu, const std::vector<std::string>& names) override;
  void SetStatusText(int panel, const std::string& text) override;
  void SetTitle(const std::string& title) override;
  // A file Qt cannot read as a picture draws none.
  void ShowBackground(const std::string& path) override;
  bool RunProjectAttributesDialog(TPrjAttri& attributes) override;
  void RunAboutBox() override;
  void RunBidLetterDialog() override;
  // Through CreateProjectWindow on the MDI area: one maximised subwindow.
  ProjectController* OpenProjectWindow(const ProjectSetup& setup) override;
  ProjectController* Project() const override;
  void CloseProjectWindow() override;
  void ToggleNavigation() override;
  // Cascade as QMdiArea cascades; the two tilings give each window the full width and an
  // equal share of the height one above the other (horizontal), or the full height and
  // an equal share of the width side by side (vertical).
  void ArrangeWindows(WindowArrangement arrangement) override;
  // Closes the window once the current event is handled, asking nothing.
  void CloseMainWindow() override;

 protected:
  // The first show runs the controller's FirstShow with the application title.
  void showEvent(QShowEvent* event) override;
  // Closing asks the controller (CloseQuery) unless it already agreed.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildStatusBar();

  PictureMdiArea* area_;
  QToolBar* toolbar_ = nullptr;
  QLabel* panels_[4] = {};
  std::map<std::string, QAction*, std::less<>> items_;
  std::map<std::string, QMenu*, std::less<>> submenus_;
  TForm1* bidLetter_ = nullptr;
  std::unique_ptr<TForm1> ownBidLetter_;  // made when no form was set
  bool firstShown_ = false;
  bool closeAgreed_ = false;
  std::unique_ptr<CheckWindows> checkWindows_;  // made when `setup` gave none
  std::unique_ptr<ReportDialogs> reportDialogs_;  // likewise
  // Made last and freed first: it calls back into the window.
  // The keyword component of the window: it has no settings or operations.
  TCGSAvg CGSAvg1;
  std::unique_ptr<QtSettingsDialogs> settingsDialogs_;  // when `setup` gave none
  std::unique_ptr<MainController> controller_;
};

}  // namespace morvex
