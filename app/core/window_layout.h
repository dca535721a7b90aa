// The project window's pages, row-button panels and detail areas as one table, and the
// layout that "Config.ini", the side and the configuration mode give them.
//
// "Config.ini" (program folder) sections read here; section and key names compare without
// regard to ASCII case, truth values are integers, 0 false and any other true:
//
//   [TabCaption]  page name = the page's caption (default: the designed caption)
//   [ZbVisibel]   page name = whether the tender side shows the page (default true)
//   [TbVisibel]   page name = whether the bid side shows the page (default true)
//   [ZbAdd] [ZbInsert] [ZbDel] [ZbDelAll] [ZbExport] [ZbImport] and the "Tb…" twins:
//                 panel key = whether that side gets the panel's buttons of that kind
//                 (default false)
//
// The window builds its panels and buttons from the table and applies a computed
// `WindowLayout` to them; the tab and button settings dialog reads the page tree from it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvex {

class IniFile;

// The name of the main page control, a page stack without tabs.
inline constexpr std::string_view kMainPageControl = "CxPCMain";

// A page of `CxPCMain` or of one of the page controls placed directly on such a page.
struct PageDesign {
  std::string_view name;     // component name, the key of the page sections ("CxTSfbfx")
  std::string_view caption;  // designed caption ("分类分项")
  // The page control placed directly on the page ("CxPCfbfx") and its pages; empty for
  // a page without one. The bill pages' detail page controls are no such control.
  std::string_view innerControl = {};
  std::span<const PageDesign> inner = {};
};

// The pages of `CxPCMain` in page order, each with its inner page control.
std::span<const PageDesign> MainPages();

// What a button calls on its panel's binding (or template and spreadsheet flows).
enum class ButtonAction {
  kAppendRow,           // "增加"
  kInsertRow,           // "插入"
  kDeleteSelectedRows,  // "删除"
  kDeleteAllRows,       // "删除全部"
  kExportSheet,         // "导出EXCEL": the bill grid to a spreadsheet
  kImportSheet,         // "导入EXCEL": bill rows from a spreadsheet
  kExportTemplate,      // the grid to a template file of the panel's extension
  kImportTemplate,      // a template file of the panel's extension into the grid
};

// The kinds of button a "Config.ini" section governs, by tag. Any other tag (0: none)
// leaves a button to the configuration mode alone.
enum ButtonTag : int {
  kTagNone = 0,
  kTagAdd = 101,
  kTagInsert = 102,
  kTagDelete = 103,
  kTagDeleteAll = 104,
  kTagExportSheet = 201,
  kTagImportSheet = 202,
  kTagExportTemplate = 301,
  kTagImportTemplate = 302,
};

// The "Config.ini" section that governs buttons of `tag` on a side: "ZbAdd" … "ZbImport"
// on the tender side, "TbAdd" … "TbImport" on the bid side; empty for an ungoverned tag.
// The export tags 201 and 301 share "…Export", the import tags 202 and 302 "…Import".
std::string_view ButtonSection(int tag, bool tenderSide);

struct ButtonDesign {
  std::string name;     // object name ("CxTSjbxx_Add", "btnJZeXPORT")
  std::string caption;  // "增加"
  int tag = kTagNone;
  ButtonAction action = ButtonAction::kAppendRow;
};

// A panel of buttons under one grid.
struct ButtonPanelDesign {
  std::string name;  // object name: `key` + "_Buttons", or the detail grid's + "_Buttons"
  // The page that holds the panel: the key of the button sections for a governed panel,
  // the bill page for a detail panel.
  std::string key;
  std::string grid;               // the grid whose binding the buttons act on
  std::string templateExtension;  // of the template buttons ("JBXX"); empty without them
  // A governed panel is hidden outside the configuration mode when this many of its
  // buttons are hidden (4 on the pages of "工料分析", else 6); 0 for a detail panel,
  // which follows the side and the mode instead.
  int hideCount = 0;
  std::vector<ButtonDesign> buttons;
};

// The 16 row-button panels, in the order of the pages that hold them: the 15 that
// "Config.ini" governs, then the panel of `CxTFDJ`, whose six buttons carry no tag.
const std::vector<ButtonPanelDesign>& ButtonPanels();

// A bill page's detail area: the pane of its splitter below the bill grid that holds
// the tabs "定额含量" and "定额取费" of the two detail grids.
struct DetailAreaDesign {
  std::string_view page;      // the bill page ("CxTSfbfxjzgc")
  std::string_view billGrid;  // "DataViewJZGC"
  std::string_view contents;  // the quota-content grid ("DataViewJZ_DEHL")
  std::string_view charges;   // the quota-charge grid ("DataViewJZ_DEQF")
};

// The four bill pages' detail areas, in page order.
std::span<const DetailAreaDesign> DetailAreas();

// The eight four-button panels of the detail grids, in the order of `DetailAreas`, the
// contents' panel before the charges'.
const std::vector<ButtonPanelDesign>& DetailPanels();

// ---- the layout ------------------------------------------------------------------------

struct PageLayout {
  std::string control;  // the page control that holds the page ("CxPCMain", "CxPCfbfx")
  std::string name;
  std::string caption;
  bool visible = true;

  bool operator==(const PageLayout&) const = default;
};

struct ButtonLayout {
  std::string name;
  bool visible = false;

  bool operator==(const ButtonLayout&) const = default;
};

struct PanelLayout {
  std::string name;
  bool visible = false;
  std::vector<ButtonLayout> buttons;  // in the panel's order

  bool operator==(const PanelLayout&) const = default;
};

struct DetailAreaLayout {
  std::string page;  // the bill page
  bool visible = false;

  bool operator==(const DetailAreaLayout&) const = default;
};

// What the window shows: every page's caption and visibility, every panel and button,
// detail area and detail panel, and whether the fee-rate choices can be changed.
struct WindowLayout {
  // The pages of `CxPCMain` in order, each followed by the pages of its inner control.
  std::vector<PageLayout> pages;
  std::vector<PanelLayout> panels;            // in the order of ButtonPanels()
  std::vector<DetailAreaLayout> detailAreas;  // in the order of DetailAreas()
  std::vector<PanelLayout> detailPanels;      // in the order of DetailPanels()
  bool feeChoicesEnabled = false;

  // The page, panel (button or detail panel) or button of that object name; nullptr
  // for a name that is none.
  const PageLayout* FindPage(std::string_view name) const;
  const PanelLayout* FindPanel(std::string_view name) const;
  const ButtonLayout* FindButton(std::string_view name) const;

  bool operator==(const WindowLayout&) const = default;
};

// The layout of the window on the tender side (`tenderSide`: `MakSide` is not 0) or the
// bid side, in the configuration mode or outside it, under the settings `config`:
//
//   - every page: caption "TabCaption"[name], default the designed caption; visible
//     "ZbVisibel"[name] on the tender side, "TbVisibel"[name] on the bid side, default
//     true;
//   - a button of a governed tag: shown in the mode, else when its section of the side
//     holds true for its panel's key (default false); any other button: in the mode only;
//   - a button panel: shown in the mode, else when fewer than its hide count of its
//     buttons are hidden;
//   - detail areas: hidden on the tender side outside the mode, else shown;
//   - detail panels (every button shown): shown in the mode and on the tender side,
//     hidden on the bid side outside it;
//   - the fee-rate choices: enabled in the mode and on the tender side, else disabled.
//
// A missing file reads as empty: designed captions, every page shown and, outside the
// mode, every governed button and panel hidden. The result depends on nothing but the
// arguments, so applying it twice gives the same window.
WindowLayout ComputeWindowLayout(const IniFile& config, bool tenderSide, bool configMode);

}  // namespace morvex
