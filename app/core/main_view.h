// IMainView: what the main window's controller asks of the window that shows it — the
// menus and toolbar, the report submenus, the status panels, the title, the background,
// the small dialogs, the project window, the arrangement of the windows and closing.
// The Qt main window implements it; tests use a fake that records every call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvex {

class ProjectController;
struct ProjectSetup;
struct TPrjAttri;

// The two report submenus of "报表".
enum class ReportMenu {
  kTender,  // `SpTBXSubmenuItem1` "招标报表": its items run tender reports
  kBid,     // `SpTBXSubmenuItem2` "投标报表": its items run bid reports
};

// How the command of the "窗口" menu arranges the windows of the MDI area.
enum class WindowArrangement {
  kCascade,         // `Tbxcascade`
  kTileHorizontal,  // `TbxHorizontal`
  kTileVertical,    // `TbxVertical`
};

class IMainView {
 public:
  // ---- menus and toolbar ----------------------------------------------------------------

  // Shows the entry named `item` (a named entry of MainMenuEntries: a submenu, an item, a
  // toolbar button or a toolbar separator) with `caption` (ignored for a separator),
  // shown or hidden and enabled or disabled. A hidden or disabled entry's shortcut does
  // nothing.
  virtual void ShowMenuItem(std::string_view item, const std::string& caption, bool visible,
                            bool enabled) = 0;
  // Shows and enables every entry that has no name: the menu separators and the report
  // items.
  virtual void ShowUnnamedItems() = 0;
  // Replaces the items of the report submenu `menu` by one unnamed item per name of
  // `names`, in that order, each captioned with its name; choosing one calls the
  // controller's RunReportItem(menu, name).
  virtual void SetReportItems(ReportMenu menu, const std::vector<std::string>& names) = 0;

  // ---- status bar, title, background ----------------------------------------------------

  // Sets the text of status panel `panel` (0 to 3: the version, an empty panel, the path
  // of the package or of the file chosen last, the state).
  virtual void SetStatusText(int panel, const std::string& text) = 0;
  // Sets the main window's caption.
  virtual void SetTitle(const std::string& title) = 0;
  // Draws the picture of the file `path` centred on the MDI area, not tiled.
  virtual void ShowBackground(const std::string& path) = 0;

  // ---- dialogs ----------------------------------------------------------------------------

  // The project attributes dialog "新建工程属性" centred on the main window: true on OK with
  // `attributes` filled, false on Cancel with `attributes` unchanged.
  virtual bool RunProjectAttributesDialog(TPrjAttri& attributes) = 0;
  // The about box, modal.
  virtual void RunAboutBox() = 0;
  // The bid-letter dialog (the one made at start-up), modal, centred on the main window.
  virtual void RunBidLetterDialog() = 0;

  // ---- the project window -----------------------------------------------------------------

  // Makes the project window of `setup` in the MDI area (the project through
  // CreateProjectController, shown by a view attached to it) and returns its project,
  // which the window owns; nullptr when none was made (after its message). Errors of the
  // opening (morvex::Error "文件数据已损坏！" of a damaged "ATemp.dat") pass to the caller,
  // and no window is left.
  virtual ProjectController* OpenProjectWindow(const ProjectSetup& setup) = 0;
  // The project of the project window; nullptr when none is open.
  virtual ProjectController* Project() const = 0;
  // Asks the project window to close: its project's CloseQuery asks about saving, and the
  // window is freed when it agrees (Project() then gives nullptr). Nothing without one.
  virtual void CloseProjectWindow() = 0;
  // Shows the project window's navigation panel when it is hidden, hides it when shown.
  virtual void ToggleNavigation() = 0;
  // Arranges the windows of the MDI area.
  virtual void ArrangeWindows(WindowArrangement arrangement) = 0;

  // ---- closing ----------------------------------------------------------------------------

  // Closes the main window and so ends the program once the current event is handled,
  // asking nothing more: the controller has already agreed (MainController::CloseQuery).
  virtual void CloseMainWindow() = 0;

 protected:
  ~IMainView() = default;
};

}  // namespace morvex
