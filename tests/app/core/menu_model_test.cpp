// The main window's menu table: its tree, its names and the entries a profile covers.
#include "app/core/menu_model.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace morvex {
namespace {

// Scans the whole table and keeps the entries whose parent matches, in table order, so a
// comparison with a list checks order as well as membership. Only direct children are found: an
// item of a submenu is listed under that submenu's name, not under the bar's. An unnamed entry
// becomes "-", which lets a menu separator hold its place in the list.
std::vector<std::string> NamesUnder(std::string_view parent) {
  std::vector<std::string> names;
  for (const MenuEntry& entry : MainMenuEntries())
    if (entry.parent == parent) names.emplace_back(entry.name.empty() ? "-" : entry.name);
  return names;
}

TEST(MenuModel, MenusAndToolbarHoldTheirEntriesInOrder) {
  using V = std::vector<std::string>;
  EXPECT_EQ(NamesUnder(kMenuBarName),
            (V{"SpTFile", "SpTBurn", "SpTReport", "SpTWindow", "SpTHelp"}));
  EXPECT_EQ(NamesUnder("SpTFile"),
            (V{"TbxNew", "TbxOpen", "TbxMeunSet", "TbxFrmSet", "TbxStyle", "TbxRowSet", "TbxLock",
               "-", "TbxSave", "TbxClose", "-", "TBXBS", "-", "TbxSaveF", "TbxExport", "TbxImport",
               "-", "TbxExit"}));
  EXPECT_EQ(NamesUnder("SpTBurn"), (V{"TbxWrite"}));
  EXPECT_EQ(NamesUnder("SpTReport"), (V{"SpTBXSubmenuItem1", "SpTBXSubmenuItem2"}));
  // An empty list is also what an unknown parent gives, so this line alone does not show that the
  // submenu exists; the SpTReport list just before it does.
  EXPECT_EQ(NamesUnder("SpTBXSubmenuItem1"), V{});
  EXPECT_EQ(NamesUnder("SpTWindow"), (V{"Tbxcascade", "TbxHorizontal", "TbxVertical"}));
  EXPECT_EQ(NamesUnder("SpTHelp"), (V{"TbxHelp", "-", "TbxHomePage", "TbxUpdate", "bx6"}));
  // Toolbar separators have names of their own, so they appear here by name and not as "-".
  EXPECT_EQ(
      NamesUnder(kToolbarName),
      (V{"TspNew", "TspOpen", "TspSave", "TspColse", "sptbxsprtrtm10", "TspDH", "sptbxsprtrtm5",
         "TspImport", "TspExport", "sptbxsprtrtm6", "TspSetPS", "sptbxsprtrtm9", "TspCalCheck",
         "TspCheck", "sptbxsprtrtm7", "TspKL", "TspReport", "sptbxsprtrtm8", "TspExit"}));
}

// Depth first: every parent comes before its entries, is a submenu (or the bar itself), and
// the toolbar's entries follow the whole menu bar; names are unique; kinds fit their place.
TEST(MenuModel, TableIsAWellFormedTreeInMenuOrder) {
  // Holds the names of the entries already passed. An entry's own name goes in at the end of its
  // turn, so a lookup before that sees earlier entries only.
  std::set<std::string_view> seen;
  bool in_toolbar = false;
  for (const MenuEntry& entry : MainMenuEntries()) {
    SCOPED_TRACE(std::string(entry.name));
    const bool toolbar_entry = entry.parent == kToolbarName;
    // Tested before the flag is updated. The flag stays true from the first toolbar entry on, so a
    // single menu entry after that point fails here.
    EXPECT_FALSE(in_toolbar && !toolbar_entry) << "menu entry after the toolbar";
    in_toolbar = in_toolbar || toolbar_entry;
    // Comparing the two conditions for equality checks both directions: an entry under the toolbar
    // must have a toolbar kind, and a toolbar kind must not turn up inside a menu.
    EXPECT_EQ(toolbar_entry,
              entry.kind == MenuKind::kToolbarButton || entry.kind == MenuKind::kToolbarSeparator);
    if (entry.parent != kMenuBarName && !toolbar_entry) {
      const MenuEntry* parent = FindMenuEntry(entry.parent);
      // An assertion that ends the test, because the following lines dereference the parent.
      ASSERT_NE(parent, nullptr);
      EXPECT_EQ(parent->kind, MenuKind::kSubmenu);
      // Since the current name is not in the set yet, an entry that named itself as its parent
      // would fail as well.
      EXPECT_TRUE(seen.contains(parent->name)) << "parent after its entry";
    } else if (entry.parent == kMenuBarName) {
      EXPECT_EQ(entry.kind, MenuKind::kSubmenu);
    }
    // Again both directions: a menu separator must be unnamed, and nothing else may be.
    EXPECT_EQ(entry.name.empty(), entry.kind == MenuKind::kMenuSeparator);
    // Several separators share the empty name, so they cannot take part in the uniqueness and
    // lookup checks below.
    if (entry.name.empty()) continue;
    EXPECT_TRUE(seen.insert(entry.name).second) << "name twice";
    // Compares addresses, not contents: the lookup must return the element of the table itself,
    // and the table must stay in the same storage from one call to the next.
    EXPECT_EQ(FindMenuEntry(entry.name), &entry);
  }
  // The menu separators do have empty names, yet looking up an empty name must not return one of
  // them.
  EXPECT_EQ(FindMenuEntry(""), nullptr);
  EXPECT_EQ(FindMenuEntry("tbxnew"), nullptr);  // names compare exactly
}

// The 48 entries a profile sets, in the order a profile applies them.
TEST(MenuModel, ProfilesCoverEveryNamedEntry) {
  // The 48 names are 29 from the menu bar and 19 from the toolbar. Toolbar separators count
  // because they are named; the "-" entries of the menus do not.
  std::vector<std::string_view> covered;
  for (const MenuEntry& entry : MainMenuEntries())
    if (IsProfileCovered(entry)) covered.push_back(entry.name);
  const std::vector<std::string_view> expected = {"SpTFile",
                                                  "TbxNew",
                                                  "TbxOpen",
                                                  "TbxMeunSet",
                                                  "TbxFrmSet",
                                                  "TbxStyle",
                                                  "TbxRowSet",
                                                  "TbxLock",
                                                  "TbxSave",
                                                  "TbxClose",
                                                  "TBXBS",
                                                  "TbxSaveF",
                                                  "TbxExport",
                                                  "TbxImport",
                                                  "TbxExit",
                                                  "SpTBurn",
                                                  "TbxWrite",
                                                  "SpTReport",
                                                  "SpTBXSubmenuItem1",
                                                  "SpTBXSubmenuItem2",
                                                  "SpTWindow",
                                                  "Tbxcascade",
                                                  "TbxHorizontal",
                                                  "TbxVertical",
                                                  "SpTHelp",
                                                  "TbxHelp",
                                                  "TbxHomePage",
                                                  "TbxUpdate",
                                                  "bx6",
                                                  "TspNew",
                                                  "TspOpen",
                                                  "TspSave",
                                                  "TspColse",
                                                  "sptbxsprtrtm10",
                                                  "TspDH",
                                                  "sptbxsprtrtm5",
                                                  "TspImport",
                                                  "TspExport",
                                                  "sptbxsprtrtm6",
                                                  "TspSetPS",
                                                  "sptbxsprtrtm9",
                                                  "TspCalCheck",
                                                  "TspCheck",
                                                  "sptbxsprtrtm7",
                                                  "TspKL",
                                                  "TspReport",
                                                  "sptbxsprtrtm8",
                                                  "TspExit"};
  // Comparing vectors makes the order part of the check, so moving an entry in the table fails
  // here even when the set of names stays the same.
  EXPECT_EQ(covered, expected);
}

// Items that share an operation carry one command; the shortcuts; the items hidden as built.
TEST(MenuModel, CommandsShortcutsAndHiddenItems) {
  // TbxSave stands in two pairs, which ties TbxSave, TspSave and TbxSaveF to one command. A name
  // added here must exist in the table, as the lookup result is dereferenced directly.
  const struct {
    std::string_view a, b;
  } shared[] = {{"TbxNew", "TspNew"},    {"TbxOpen", "TspOpen"},   {"TbxSave", "TspSave"},
                {"TbxSave", "TbxSaveF"}, {"TbxClose", "TspColse"}, {"TbxExit", "TspExit"},
                {"TbxWrite", "TspKL"}};
  for (const auto& [a, b] : shared) {
    SCOPED_TRACE(std::string(a) + " " + std::string(b));
    EXPECT_EQ(FindMenuEntry(a)->command, FindMenuEntry(b)->command);
  }
  // A set, so that a command shared by a menu item and a toolbar button counts once.
  std::set<MenuCommand> commands;
  std::vector<std::string> shortcuts, hidden;
  for (const MenuEntry& entry : MainMenuEntries()) {
    if (!entry.shortcut.empty())
      shortcuts.push_back(std::string(entry.name) + "=" + std::string(entry.shortcut));
    if (entry.hidden) hidden.emplace_back(entry.name);
    // kNone is left out so that the size can be compared with the numeric value of kReport below.
    // That value equals the number of real commands only while kNone is 0, the values have no gaps
    // and kReport comes last; a command added after kReport needs that comparison changed.
    if (entry.command != MenuCommand::kNone) commands.insert(entry.command);
  }
  // Each text names the owner too, so this also pins that toolbar buttons such as TspNew carry no
  // shortcut, although they share a command with a menu item that does.
  EXPECT_EQ(shortcuts, (std::vector<std::string>{"TbxNew=Ctrl+N", "TbxOpen=Ctrl+O",
                                                 "TbxSave=Ctrl+S", "TbxExit=Ctrl+Q", "TbxHelp=F1",
                                                 "TbxHomePage=Ctrl+H", "bx6=Ctrl+A"}));
  EXPECT_EQ(hidden, (std::vector<std::string>{"TbxStyle", "TbxLock", "TbxSaveF"}));
  // Every command but kNone is reached by some entry.
  EXPECT_EQ(commands.size(), static_cast<std::size_t>(MenuCommand::kReport));
  EXPECT_EQ(FindMenuEntry("TbxStyle")->command, MenuCommand::kNone);
  EXPECT_EQ(FindMenuEntry("TbxLock")->command, MenuCommand::kNone);
  EXPECT_EQ(FindMenuEntry("TspImport")->caption, "");
}

}  // namespace
}  // namespace morvex
