// The main window's menu bar and toolbar as one table in menu order: every submenu, item,
// separator and toolbar button with its component name, parent, caption, shortcut and command.
// The main window builds its menus and toolbar from it; the menu profiles, the "MenuSet.ini"
// lint and the golden list of object names check against it.
#pragma once

#include <span>
#include <string_view>

namespace morvex {

// The component names of the menu bar and the toolbar, the parents of their top-level entries.
inline constexpr std::string_view kMenuBarName = "stbMenu";
inline constexpr std::string_view kToolbarName = "stbTopMenu";

enum class MenuKind {
  kSubmenu,           // a menu of the menu bar or a submenu of one (report submenus included)
  kItem,              // a menu item
  kMenuSeparator,     // a separator in a menu; it has no name
  kToolbarButton,     // a button of the toolbar
  kToolbarSeparator,  // a separator of the toolbar; it has a name and takes a profile
};

// What an entry does when it is chosen. Items that share a command run the same operation.
enum class MenuCommand {
  kNone,              // submenus, separators and the hidden items that do nothing
  kNew,               // TbxNew, TspNew
  kOpen,              // TbxOpen, TspOpen
  kMenuSet,           // TbxMeunSet: the menu settings dialog
  kFrmSet,            // TbxFrmSet: the tab settings dialog
  kRowSet,            // TbxRowSet: the column settings dialog
  kSave,              // TbxSave, TbxSaveF, TspSave
  kClose,             // TbxClose, TspColse
  kGenerateBid,       // TBXBS: bid-file generation
  kExportBid,         // TbxExport: bid-file export
  kImportBid,         // TbxImport: "导入标书"
  kExit,              // TbxExit, TspExit
  kBurn,              // TbxWrite, TspKL
  kCascade,           // Tbxcascade
  kTileHorizontal,    // TbxHorizontal
  kTileVertical,      // TbxVertical
  kHelp,              // TbxHelp
  kHomePage,          // TbxHomePage
  kUpdate,            // TbxUpdate
  kAbout,             // bx6
  kNavigation,        // TspDH: the project window's navigation panel shown or hidden
  kImportFile,        // TspImport: the tender-bill or pricing-file import
  kExportTenderBill,  // TspExport
  kSetEvaluate,       // TspSetPS: the evaluation-items dialog
  kCalCheck,          // TspCalCheck: the calculation check
  kCheck,             // TspCheck: the conformity check
  kReport,            // TspReport: the report list dialog
};

struct MenuEntry {
  std::string_view name;  // component name; empty for a menu separator
  MenuKind kind;
  std::string_view parent;    // kMenuBarName, kToolbarName or the name of a submenu
  std::string_view caption;   // the caption as built; empty for separators and for TspImport,
                              // whose caption is set by side when the main window is made
  std::string_view shortcut;  // in QKeySequence's portable form ("Ctrl+N"), empty for none
  MenuCommand command;
  bool hidden;  // hidden as built (before the first menu profile)
};

// Every entry of the menu bar, depth first in menu order (a submenu comes before its
// entries), then every entry of the toolbar in order. The report items added at run time
// are not in it.
std::span<const MenuEntry> MainMenuEntries();

// The entry of that component name (compared exactly), or nullptr. Menu separators have no
// name and are never found.
const MenuEntry* FindMenuEntry(std::string_view name);

// True for the entries a menu profile sets: every named entry (submenus, items, toolbar
// buttons and toolbar separators), that is every entry but the menu separators.
constexpr bool IsProfileCovered(const MenuEntry& entry) {
  return entry.kind != MenuKind::kMenuSeparator;
}

}  // namespace morvex
