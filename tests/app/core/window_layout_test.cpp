// Tests of the project window's layout table and of the layout "Config.ini", the side and
// the configuration mode give it.
#include "app/core/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::TempDir;
using Names = std::set<std::string>;

// "Every one": stands for all names of its kind in a case.
const Names kAll = {"*"};

// Walks ButtonPanels() only, so the buttons of the detail panels are left out, just as Describe
// leaves them out of `buttons`. The test swaps this full set in where a row says kAll, so a button
// added to the table needs no change in those rows.
Names AllButtons() {
  Names names;
  for (const ButtonPanelDesign& panel : ButtonPanels())
    for (const ButtonDesign& button : panel.buttons) names.insert(button.name);
  return names;
}

Names AllPanels() {
  Names names;
  for (const ButtonPanelDesign& panel : ButtonPanels()) names.insert(panel.name);
  return names;
}

// What a layout shows, in the terms of a case.
struct Shown {
  // Holds a button whose own flag is set, whether or not its panel is shown; `panels` records the
  // panel's flag separately.
  Names buttons;  // shown buttons of the 16 button panels
  Names panels;   // shown button panels
  // Pages that differ from the designed window: "name=caption" for a caption, "name hidden".
  Names pages;
  // Also nothing when the layout lists no areas at all, because AllSame has no first item to
  // compare with.
  std::optional<bool> detailAreas;   // every detail area shown (nothing when they differ)
  std::optional<bool> detailPanels;  // every detail panel shown, every button of them too
  bool feeChoices = false;
};

// Compares each item's `visible` with the first one's. Flags true, true, false give nullopt at the
// third item, and so does an empty list. An empty optional equals neither true nor false, so a
// mixed layout fails a row whichever value it expects.
template <typename T>
std::optional<bool> AllSame(const std::vector<T>& items) {
  if (items.empty()) return std::nullopt;
  for (const T& item : items)
    if (item.visible != items.front().visible) return std::nullopt;
  return items.front().visible;
}

// Reduces a layout to what a case can state: names of visible things, deviations from the designed
// pages, and one answer for each detail group. Anything it does not copy into Shown goes unchecked
// by the table of cases.
Shown Describe(const WindowLayout& layout) {
  Shown shown;
  for (const PanelLayout& panel : layout.panels) {
    if (panel.visible) shown.panels.insert(panel.name);
    for (const ButtonLayout& button : panel.buttons)
      if (button.visible) shown.buttons.insert(button.name);
  }
  // The designed captions by page name. The table nests pages inside pages while the layout lists
  // them flat, so flattening the table first lets each layout page be looked up directly.
  std::map<std::string, std::string> designed;
  // A lambda cannot name itself, so it receives itself as `self` to recurse. The written return
  // type is required: without it the recursive call would need a type that is still being deduced.
  const auto collect = [&](auto&& self, std::span<const PageDesign> pages) -> void {
    for (const PageDesign& page : pages) {
      designed[std::string(page.name)] = page.caption;
      self(self, page.inner);
    }
  };
  collect(collect, MainPages());
  for (const PageLayout& page : layout.pages) {
    // `at` throws for a page the table does not know, which fails the test instead of comparing
    // with an empty caption. A page both renamed and hidden yields two entries, one from each
    // check.
    if (page.caption != designed.at(page.name)) shown.pages.insert(page.name + "=" + page.caption);
    if (!page.visible) shown.pages.insert(page.name + " hidden");
  }
  shown.detailAreas = AllSame(layout.detailAreas);
  shown.detailPanels = AllSame(layout.detailPanels);
  // One hidden button clears the answer even when all panels agree. A row that expects false
  // therefore also demands that the buttons keep their own visible flag while their panels are
  // hidden.
  for (const PanelLayout& panel : layout.detailPanels)
    for (const ButtonLayout& button : panel.buttons)
      if (!button.visible) shown.detailPanels = std::nullopt;
  shown.feeChoices = layout.feeChoicesEnabled;
  return shown;
}

// A set iterates in sorted order, so equal sets give equal strings, and a failed comparison prints
// one readable line for each side. {"b", "a"} becomes "a b".
std::string Join(const Names& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

// Names for the two adjacent bool columns of the cases. Swapped plain literals would still
// compile, so the names are what keeps a row readable.
constexpr bool kTender = true;
constexpr bool kBid = false;
constexpr bool kMode = true;
constexpr bool kNoMode = false;

// Each row writes one settings file, computes the layout for a side and mode, and compares its
// description with the expected columns. With no file, the governed buttons stay hidden unless the
// mode is on. A panel goes once its hidden buttons reach its hide count: CxTSrcjcjhz has four
// buttons and a count of 4, so with Add=1 three are hidden and it stays, and with Add=0 all four
// are hidden and it goes.
TEST(WindowLayoutTest, SettingsSideAndModeGiveTheLayout) {
  const struct {
    const char* what;
    const char* config;  // nullptr: no "Config.ini"
    bool tender;
    bool mode;
    // Expected names. kAll may stand in `buttons` and `panels` only; `pages` is compared
    // literally, in the "name=caption" and "name hidden" forms that Describe writes.
    Names buttons, panels, pages;
    // In these rows the three follow the side and mode alone, whatever the file says: the areas
    // show on the bid side or in the mode, the panels and fee choices on the tender side or in the
    // mode.
    bool detailAreas, detailPanels, fee;
  } cases[] = {
      {"no file, tender side", nullptr, kTender, kNoMode, {}, {}, {}, false, true, true},
      {"no file, bid side", nullptr, kBid, kNoMode, {}, {}, {}, true, false, false},
      {"no file, tender side, mode", nullptr, kTender, kMode, kAll, kAll, {}, true, true, true},
      {"no file, bid side, mode", nullptr, kBid, kMode, kAll, kAll, {}, true, true, true},
      {"the mode shows what the file hides", "[TbAdd]\nCxTSjbxx=0\n", kBid, kMode, kAll, kAll,
       {}, true, true, true},
      {"one add button, tender side", "[ZbAdd]\nCxTSfbfxjzgc=1\n", kTender, kNoMode,
       {"CxTSfbfxjzgc_Add"}, {"CxTSfbfxjzgc_Buttons"}, {}, false, true, true},
      {"one add button, bid side", "[ZbAdd]\nCxTSfbfxjzgc=1\n", kBid, kNoMode, {}, {}, {}, true,
       false, false},
      {"the bid side's own sections", "[TbAdd]\nCxTSjbxx=1\n[TbImport]\nCxTSfbfxjzgc=1\n", kBid,
       kNoMode, {"CxTSjbxx_Add", "btnJZImport"}, {"CxTSjbxx_Buttons", "CxTSfbfxjzgc_Buttons"},
       {}, true, false, false},
      {"the bid side's sections on the tender side", "[TbAdd]\nCxTSjbxx=1\n", kTender, kNoMode,
       {}, {}, {}, false, true, true},
      {"a resource panel with three of four hidden stays", "[ZbAdd]\nCxTSrcjcjhz=1\n", kTender,
       kNoMode, {"CxTSrcjcjhz_Add"}, {"CxTSrcjcjhz_Buttons"}, {}, false, true, true},
      {"a resource panel with four hidden goes", "[ZbAdd]\nCxTSrcjcjhz=0\n", kTender, kNoMode, {},
       {}, {}, false, true, true},
      {"integers other than 0 are true, others false",
       "[ZbAdd]\nCxTSjbxx=2\nCxTSflsz=True\nCxTSqtxm=\nCxTSlxxm=-1\nCxTSgchz=0\n", kTender,
       kNoMode, {"CxTSjbxx_Add", "CxTSlxxm_Add"}, {"CxTSjbxx_Buttons", "CxTSlxxm_Buttons"}, {},
       false, true, true},
      {"section names in any case", "[zbdelall]\nCxTSjbxx=1\n[ZbDelALL]\nCxTSflsz=1\n", kTender,
       kNoMode, {"CxTSjbxx_DelAll"}, {"CxTSjbxx_Buttons"}, {}, false, true, true},
      {"\"ZbDelALL\" alone", "[ZbDelALL]\nCxTSflsz=1\n", kTender, kNoMode, {"CxTSflsz_DelAll"},
       {"CxTSflsz_Buttons"}, {}, false, true, true},
      {"export and import govern templates and spreadsheets",
       "[ZbExport]\nCxTSjbxx=1\nCxTCSXM=1\n[ZbImport]\nCxTSgchz=1\nCxTSfbfxjdgc=1\n", kTender,
       kNoMode, {"CxTSjbxx_ExportTpl", "btnFDJCSExport", "CxTSgchz_ImportTpl", "btnJDImport"},
       {"CxTSjbxx_Buttons", "CxTCSXM_Buttons", "CxTSgchz_Buttons", "CxTSfbfxjdgc_Buttons"}, {},
       false, true, true},
      {"wind prices are no governed panel",
       "[ZbAdd]\nCxTFDJ=1\n[ZbExport]\nCxTFDJ=1\n[ZbImport]\nCxTFDJ=1\n", kTender, kNoMode, {},
       {}, {}, false, true, true},
      {"a caption", "[TabCaption]\nCxTSgchz=汇总表\nCxTSfbfxjzgc=房建\n", kBid, kNoMode, {}, {},
       {"CxTSgchz=汇总表", "CxTSfbfxjzgc=房建"}, true, false, false},
      {"a page hidden on the tender side", "[ZbVisibel]\nCxTSgchz=0\nCxTSjbxx=True\n", kTender,
       kNoMode, {}, {}, {"CxTSgchz hidden"}, false, true, true},
      {"... and in the mode", "[ZbVisibel]\nCxTSgchz=0\n", kTender, kMode, kAll, kAll,
       {"CxTSgchz hidden"}, true, true, true},
      {"... not on the bid side", "[ZbVisibel]\nCxTSgchz=0\n", kBid, kNoMode, {}, {}, {}, true,
       false, false},
      {"a tab hidden on the bid side", "[TbVisibel]\nCxTSrcjphb=0\n", kBid, kNoMode, {}, {},
       {"CxTSrcjphb hidden"}, true, false, false},
      {"... not on the tender side", "[TbVisibel]\nCxTSrcjphb=0\n", kTender, kNoMode, {}, {}, {},
       false, true, true},
  };
  for (const auto& c : cases) {
    // Puts the row's description into every failure message below, as the expectations themselves
    // do not say which row they belong to.
    SCOPED_TRACE(c.what);
    // A fresh folder for each row, so a "Config.ini" written for one row cannot be read by a later
    // row that wants none.
    TempDir dir;
    // With nullptr nothing is written and the path below names no file, which is how the "no file"
    // rows arise. The text goes out as GBK bytes, which matters for the rows with Chinese
    // captions.
    if (c.config != nullptr) testsupport::WriteBytes(dir / "Config.ini", ToGbk(c.config));
    const IniFile config(dir / "Config.ini");
    const WindowLayout layout = ComputeWindowLayout(config, c.tender, c.mode);
    const Shown shown = Describe(layout);
    EXPECT_EQ(Join(shown.buttons), Join(c.buttons == kAll ? AllButtons() : c.buttons));
    EXPECT_EQ(Join(shown.panels), Join(c.panels == kAll ? AllPanels() : c.panels));
    EXPECT_EQ(Join(shown.pages), Join(c.pages));
    EXPECT_EQ(shown.detailAreas, c.detailAreas);
    EXPECT_EQ(shown.detailPanels, c.detailPanels);
    EXPECT_EQ(shown.feeChoices, c.fee);
    // Computing again from the same config object must give an equal layout, so the first run may
    // not leave anything behind that alters the next.
    EXPECT_EQ(ComputeWindowLayout(config, c.tender, c.mode), layout) << "a second run";
  }
}

TEST(WindowLayoutTest, LayoutListsEveryPageAndPanelOfTheTableInOrder) {
  // A path with no file behind it, so that the order checked here comes from the table and not
  // from any setting.
  const IniFile none("/nonexistent/Config.ini");
  const WindowLayout layout = ComputeWindowLayout(none, kTender, kNoMode);
  std::vector<std::string> pages;
  for (const PageLayout& page : layout.pages) pages.push_back(page.control + "/" + page.name);
  // The order is depth first: a page is followed by the pages of its inner control before its next
  // sibling. CxTSfbfx is thus followed by the three pages of CxPCfbfx, and only then by CxTCSXM.
  EXPECT_EQ(pages, (std::vector<std::string>{
                       "CxPCMain/CxTSzbsm",        "CxPCMain/CxTStbsm",
                       "CxPCMain/CxTSjbxx",        "CxPCMain/CxTSflsz",
                       "CxPCMain/CxTSfbfx",        "CxPCfbfx/CxTSfbfxjzgc",
                       "CxPCfbfx/CxTSfbfxjdgc",    "CxPCfbfx/CxTSfbfxjsgc",
                       "CxPCMain/CxTCSXM",         "CxPCMain/CxTSqtxm",
                       "CxPCMain/CxTSlxxm",        "CxPCMain/CxTSgchz",
                       "CxPCMain/CxTSrcj",         "CxPCrcj/CxTSrcjzycl",
                       "CxPCrcj/CxTSrcjcjhz",      "CxPCrcj/CxTSrcjjgcl",
                       "CxPCrcj/CxTSrcjjgjx",      "CxPCrcj/CxTSrcjphb",
                       "CxPCrcj/CxTSrcjjxtb",      "CxPCMain/CxTSFB",
                       "CxPCXZ/CxTFDJ",            "CxPCXZ/CxTSDJ",
                       "CxPCXZ/CxTDDJ",            "CxPCXZ/CxTSSL",
                       "CxPCXZ/CxSSLGX",
                   }));
  // The sizes are asserted, not just expected, because the loops index the table by the layout's
  // positions and would read past its end if the layout were longer.
  ASSERT_EQ(layout.panels.size(), ButtonPanels().size());
  for (std::size_t i = 0; i < layout.panels.size(); ++i) {
    EXPECT_EQ(layout.panels[i].name, ButtonPanels()[i].name);
    ASSERT_EQ(layout.panels[i].buttons.size(), ButtonPanels()[i].buttons.size());
    for (std::size_t b = 0; b < layout.panels[i].buttons.size(); ++b)
      EXPECT_EQ(layout.panels[i].buttons[b].name, ButtonPanels()[i].buttons[b].name);
  }
  ASSERT_EQ(layout.detailPanels.size(), DetailPanels().size());
  for (std::size_t i = 0; i < layout.detailPanels.size(); ++i)
    EXPECT_EQ(layout.detailPanels[i].name, DetailPanels()[i].name);
  // The lookups are compared by address where possible: a result must point into the layout
  // itself, not at a copy. FindPanel has to search the detail panels as well as the button panels.
  ASSERT_NE(layout.FindButton("btnJZeXPORT"), nullptr);
  EXPECT_EQ(layout.FindPanel("DataViewCS_DEQF_Buttons"), &layout.detailPanels.back());
  EXPECT_EQ(layout.FindPage("CxSSLGX"), &layout.pages.back());
  // A grid's name is no page and a panel's name is no button, so both lookups give null; the kinds
  // of name are kept apart.
  EXPECT_EQ(layout.FindPage("DataViewJZGC"), nullptr);
  EXPECT_EQ(layout.FindButton("CxTSjbxx_Buttons"), nullptr);
}

// One panel as a line: name, key, grid, extension, hide count, then each button as
// name "caption" tag action.
std::string PanelLine(const ButtonPanelDesign& panel) {
  // Indexed by the numeric value of the button's action without a range check, so the order must
  // match the enumeration and a new action needs its name added at the same position.
  static const char* const kActions[] = {"append", "insert", "delete", "deleteAll",
                                         "exportSheet", "importSheet", "exportTpl", "importTpl"};
  std::ostringstream line;
  // The dot is printed even when the panel has no template extension, which is why the expected
  // lines of such panels hold a lone "." before the hide count.
  line << panel.name << " " << panel.key << " " << panel.grid << " ." << panel.templateExtension
       << " " << panel.hideCount << ":";
  for (const ButtonDesign& b : panel.buttons)
    line << " " << b.name << " \"" << b.caption << "\" " << b.tag << " "
         << kActions[static_cast<int>(b.action)];
  return line.str();
}

// The four row buttons in PanelLine's format, starting with the space that follows the colon.
// Tagged, they carry 101 to 104; untagged, all four carry 0, so Row4("CxTFDJ", false) starts with
// CxTFDJ_Add, its caption, 0 and append.
std::string Row4(const std::string& owner, bool tagged) {
  const auto tag = [&](int t) { return std::to_string(tagged ? t : 0); };
  return " " + owner + "_Add \"增加\" " + tag(101) + " append " + owner + "_Insert \"插入\" " +
         tag(102) + " insert " + owner + "_Del \"删除\" " + tag(103) + " delete " + owner +
         "_DelAll \"删除全部\" " + tag(104) + " deleteAll";
}

TEST(WindowLayoutTest, PanelTableHoldsTheDesignedButtons) {
  std::vector<std::string> lines;
  for (const ButtonPanelDesign& panel : ButtonPanels()) lines.push_back(PanelLine(panel));
  // `ext` carries the grid and the extension together, as they stand side by side in the line:
  // "DataViewflsz .FL" gives "CxTSflsz_Buttons CxTSflsz DataViewflsz .FL 6:" and then the six
  // buttons.
  const auto tpl = [](const std::string& key, const char* ext, const char* out, const char* in) {
    return key + "_Buttons " + key + " " + ext + " 6:" + Row4(key, true) + " " + key +
           "_ExportTpl \"" + out + "\" 301 exportTpl " + key + "_ImportTpl \"" + in +
           "\" 302 importTpl";
  };
  // The export and import names are passed whole because they do not derive from the key, and
  // their spelling is not uniform either: btnJZeXPORT stands beside btnJZImport. The lone dot is
  // the empty extension.
  const auto bill = [](const std::string& key, const char* grid, const char* out,
                       const char* in) {
    return key + "_Buttons " + key + " " + grid + " . 6:" + Row4(key, true) + " " + out +
           " \"导出EXCEL\" 201 exportSheet " + in + " \"导入EXCEL\" 202 importSheet";
  };
  // Only the four row buttons, with a hide count of 4 to match.
  const auto rcj = [](const std::string& key, const char* grid) {
    return key + "_Buttons " + key + " " + grid + " . 4:" + Row4(key, true);
  };
  // Vector equality also fixes the order of the panels. The last panel is spelled out because its
  // six buttons all have tag 0, which none of the three helpers produces.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       tpl("CxTSjbxx", "DataViewjbxx .JBXX", "导出取费表", "导入取费表"),
                       tpl("CxTSflsz", "DataViewflsz .FL", "导出费率", "导入费率"),
                       bill("CxTSfbfxjzgc", "DataViewJZGC", "btnJZeXPORT", "btnJZImport"),
                       bill("CxTSfbfxjdgc", "DataViewJDGC", "btnJDExport", "btnJDImport"),
                       bill("CxTSfbfxjsgc", "DataViewJSGC", "btnJSExport", "btnJSImport"),
                       bill("CxTCSXM", "DataViewCSXM", "btnFDJCSExport", "btnFDJCSImport"),
                       tpl("CxTSqtxm", "DataViewqtxm .QTXM", "导出其他", "导入其他"),
                       tpl("CxTSlxxm", "DataViewlxxm .LXXM", "导出零星", "导入零星"),
                       tpl("CxTSgchz", "DataViewgchz .GCHZ", "导出汇总", "导入汇总"),
                       rcj("CxTSrcjzycl", "DataViewRcjzycl"),
                       rcj("CxTSrcjcjhz", "DataViewRcjhz"),
                       rcj("CxTSrcjjgcl", "DataViewRcjjgcl"),
                       rcj("CxTSrcjjgjx", "DataViewRcjjgjx"),
                       rcj("CxTSrcjphb", "DataViewRcjphb"),
                       rcj("CxTSrcjjxtb", "DataViewRcjjxtb"),
                       "CxTFDJ_Buttons CxTFDJ DataViewFDJ .FDJ 6:" + Row4("CxTFDJ", false) +
                           " CxTFDJ_ExportTpl \"导出模板\" 0 exportTpl CxTFDJ_ImportTpl "
                           "\"导入模板\" 0 importTpl",
                   }));

  lines.clear();
  for (const ButtonPanelDesign& panel : DetailPanels()) lines.push_back(PanelLine(panel));
  std::vector<std::string> details;
  const struct {
    const char* prefix;
    const char* page;
  } bills[] = {{"JZ", "CxTSfbfxjzgc"}, {"JD", "CxTSfbfxjdgc"}, {"JS", "CxTSfbfxjsgc"},
               {"CS", "CxTCSXM"}};
  // Each bill page has two detail panels, _DEHL before _DEQF, sharing the page as key. The grid's
  // name is the stem of the rest: JZ and _DEHL give DataViewJZ_DEHL, its panel
  // DataViewJZ_DEHL_Buttons and its button DataViewJZ_DEHL_Add, all untagged and with a hide count
  // of 0.
  for (const auto& bill : bills)
    for (const char* kind : {"_DEHL", "_DEQF"}) {
      const std::string grid = std::string("DataView") + bill.prefix + kind;
      details.push_back(grid + "_Buttons " + bill.page + " " + grid + " . 0:" + Row4(grid, false));
    }
  EXPECT_EQ(lines, details);
}

TEST(WindowLayoutTest, ObjectNamesAreUniqueAndTheDetailAreasAreTheBillPages) {
  // One set for panels, buttons, pages and page controls together, so a name may not recur even
  // between different kinds. `insert` reports false in `second` for a name already present.
  std::set<std::string> names;
  for (const auto* panels : {&ButtonPanels(), &DetailPanels()})
    for (const ButtonPanelDesign& panel : *panels) {
      EXPECT_TRUE(names.insert(panel.name).second) << panel.name;
      for (const ButtonDesign& button : panel.buttons)
        EXPECT_TRUE(names.insert(button.name).second) << button.name;
    }
  const auto walk = [&](auto&& self, std::span<const PageDesign> pages) -> void {
    for (const PageDesign& page : pages) {
      EXPECT_TRUE(names.insert(std::string(page.name)).second) << page.name;
      // A page without an inner control has an empty name there. Inserting it would count the
      // second such page as a duplicate.
      if (!page.innerControl.empty()) {
        EXPECT_TRUE(names.insert(std::string(page.innerControl)).second) << page.innerControl;
      }
      self(self, page.inner);
    }
  };
  walk(walk, MainPages());

  std::vector<std::string> areas;
  for (const DetailAreaDesign& a : DetailAreas())
    areas.push_back(std::string(a.page) + " " + std::string(a.billGrid) + " " +
                    std::string(a.contents) + " " + std::string(a.charges));
  EXPECT_EQ(areas, (std::vector<std::string>{
                       "CxTSfbfxjzgc DataViewJZGC DataViewJZ_DEHL DataViewJZ_DEQF",
                       "CxTSfbfxjdgc DataViewJDGC DataViewJD_DEHL DataViewJD_DEQF",
                       "CxTSfbfxjsgc DataViewJSGC DataViewJS_DEHL DataViewJS_DEQF",
                       "CxTCSXM DataViewCSXM DataViewCS_DEHL DataViewCS_DEQF",
                   }));
}

// The window's component names, each under its parent, in tree order: the golden list
// that the window's widget test holds it to.
std::vector<std::string> GoldenNames() {
  // Blank lines and lines starting with "#" are dropped; each line kept is a parent's name, a tab
  // and the component's name.
  std::vector<std::string> lines;
  for (const std::string& line :
       testsupport::ReadLines(std::string(MORVEX_FIXTURES_DIR) + "app/object_names.txt"))
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

TEST(WindowLayoutTest, TableAgreesWithTheWindowsComponentNames) {
  const std::vector<std::string> golden = GoldenNames();
  // The pages under their controls, in order, and each control under its page.
  std::vector<std::string> pages, expected;
  // Keeps the children of the page controls and of the three pages that hold an inner control. The
  // tab in the longer prefixes ends the parent's name, so "CxTSfbfx" does not also match the
  // children of CxTSfbfxjzgc.
  for (const std::string& line : golden)
    if (line.starts_with("CxPC") || line.starts_with("CxTSfbfx\t") ||
        line.starts_with("CxTSrcj\t") || line.starts_with("CxTSFB\t"))
      pages.push_back(line);
  // Rebuilds the same lines from the table, passing down the name of the control the pages stand
  // in. CxTSfbfx gives itself under CxPCMain, then CxPCfbfx under CxTSfbfx, then CxTSfbfxjzgc
  // under CxPCfbfx.
  const auto walk = [&](auto&& self, std::string_view control,
                        std::span<const PageDesign> inner) -> void {
    for (const PageDesign& page : inner) {
      expected.push_back(std::string(control) + "\t" + std::string(page.name));
      if (!page.innerControl.empty())
        expected.push_back(std::string(page.name) + "\t" + std::string(page.innerControl));
      self(self, page.innerControl, page.inner);
    }
  };
  walk(walk, kMainPageControl, MainPages());
  // Order counts here: moving a page in the table or in the golden list without the other fails.
  EXPECT_EQ(pages, expected);

  // Every grid a panel or detail area names stands on that panel's page.
  const auto has = [&](std::string_view parent, std::string_view name) {
    // Matches a whole line, so the grid must be listed directly under the page, not deeper inside
    // another component.
    return std::find(golden.begin(), golden.end(),
                     std::string(parent) + "\t" + std::string(name)) != golden.end();
  };
  for (const auto* panels : {&ButtonPanels(), &DetailPanels()})
    for (const ButtonPanelDesign& panel : *panels)
      EXPECT_TRUE(has(panel.key, panel.grid)) << panel.name;
  for (const DetailAreaDesign& area : DetailAreas())
    for (std::string_view grid : {area.billGrid, area.contents, area.charges})
      EXPECT_TRUE(has(area.page, grid)) << area.page << " " << grid;
}

TEST(WindowLayoutTest, ButtonSectionsByTagAndSide) {
  // Spreadsheet and template buttons share sections: 201 and 301 both read the export section, 202
  // and 302 the import one. Tag 0 and numbers outside the known ones, such as 105, 203 and -101,
  // give an empty name on either side.
  const struct {
    int tag;
    const char* tender;
    const char* bid;
  } cases[] = {
      {101, "ZbAdd", "TbAdd"},       {102, "ZbInsert", "TbInsert"}, {103, "ZbDel", "TbDel"},
      {104, "ZbDelAll", "TbDelAll"}, {201, "ZbExport", "TbExport"}, {202, "ZbImport", "TbImport"},
      {301, "ZbExport", "TbExport"}, {302, "ZbImport", "TbImport"}, {0, "", ""},
      {105, "", ""},                 {203, "", ""},                 {-101, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ButtonSection(c.tag, true), c.tender) << c.tag;
    EXPECT_EQ(ButtonSection(c.tag, false), c.bid) << c.tag;
  }
}

}  // namespace
}  // namespace morvex
