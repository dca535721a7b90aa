// The table of the project window's pages, panels and detail areas, and their layout.
#include "app/core/window_layout.h"

#include <initializer_list>

#include "platform/ini/ini_file.h"

namespace morvex {

namespace {

// Describes the project window as constant tables and computes from them what is shown. The page
// tables give the tree of pages, and the panel and detail tables are expanded once into button
// panels with a name, a tag and an action for each button. ComputeWindowLayout then combines these
// designs with the config, the side (tender or bid) and the config mode into a WindowLayout, whose
// Find methods look items up by name. The tag links a button to its ini section through
// ButtonSection, and the page name is the key inside that section.
constexpr PageDesign kBillPages[] = {
    {"CxTSfbfxjzgc", "建筑工程"},
    {"CxTSfbfxjdgc", "机电设备及安装工程"},
    {"CxTSfbfxjsgc", "金属结构及安装工程"},
};

constexpr PageDesign kResourcePages[] = {
    {"CxTSrcjzycl", "主要材料"},      {"CxTSrcjcjhz", "人材机汇总"},
    {"CxTSrcjjgcl", "甲供材料"},      {"CxTSrcjjgjx", "甲供机械"},
    {"CxTSrcjphb", "混凝土砂浆配合比"}, {"CxTSrcjjxtb", "施工机械台班"},
};

constexpr PageDesign kPricePages[] = {
    {"CxTFDJ", "风单价"}, {"CxTSDJ", "水单价"},         {"CxTDDJ", "电单价"},
    {"CxTSSL", "砂石料"}, {"CxSSLGX", "砂石料工序"},
};

// The first text is the page's key in the ini sections, so renaming it cuts the page off from its
// stored caption and flags. A page with inner pages also names the control that holds them.
constexpr PageDesign kPages[] = {
    {"CxTSzbsm", "招标说明"},
    {"CxTStbsm", "填表须知"},
    {"CxTSjbxx", "基本信息"},
    {"CxTSflsz", "费率设置"},
    {"CxTSfbfx", "分类分项", "CxPCfbfx", kBillPages},
    {"CxTCSXM", "措施项目"},
    {"CxTSqtxm", "其他项目"},
    {"CxTSlxxm", "零星工作"},
    {"CxTSgchz", "工程汇总"},
    {"CxTSrcj", "工料分析", "CxPCrcj", kResourcePages},
    {"CxTSFB", "风水电", "CxPCXZ", kPricePages},
};

// Each row yields two detail panels, one for its contents grid and one for its charges grid, so
// the four rows give eight.
constexpr DetailAreaDesign kDetailAreas[] = {
    {"CxTSfbfxjzgc", "DataViewJZGC", "DataViewJZ_DEHL", "DataViewJZ_DEQF"},
    {"CxTSfbfxjdgc", "DataViewJDGC", "DataViewJD_DEHL", "DataViewJD_DEQF"},
    {"CxTSfbfxjsgc", "DataViewJSGC", "DataViewJS_DEHL", "DataViewJS_DEQF"},
    {"CxTCSXM", "DataViewCSXM", "DataViewCS_DEHL", "DataViewCS_DEQF"},
};

// The fifth and sixth buttons of a panel, after its four row buttons.
struct TransferButtons {
  // kUntaggedTemplates makes the same two buttons as kTemplates but with kTagNone on all six
  // buttons of the panel. The default kNone lets `{}` in the panel table stand for a panel with
  // row buttons only.
  enum Kind { kNone, kTemplates, kSheets, kUntaggedTemplates } kind = kNone;
  const char* exportText = "";  // kTemplates: the export caption; kSheets: the export name
  // Plays the same part as exportText: a caption for templates, a button name for sheets.
  const char* importText = "";
};

// One row of the panel table.
struct PanelRow {
  // The page's name, used three ways: as the key in the button sections, as the prefix of the
  // panel's name and as the prefix of its row buttons' names.
  const char* key;
  const char* grid;
  const char* extension;  // of the template buttons
  // The panel is hidden once this many of its buttons are hidden.
  int hideCount;
  TransferButtons transfer;
};

constexpr TransferButtons Templates(const char* exportCaption, const char* importCaption) {
  return {TransferButtons::kTemplates, exportCaption, importCaption};
}
constexpr TransferButtons UntaggedTemplates(const char* exportCaption,
                                           const char* importCaption) {
  return {TransferButtons::kUntaggedTemplates, exportCaption, importCaption};
}
// Takes button names, not captions as the template helpers do; MakePanel gives sheet buttons fixed
// captions.
constexpr TransferButtons Sheets(const char* exportName, const char* importName) {
  return {TransferButtons::kSheets, exportName, importName};
}

// In each row hideCount equals the number of buttons, 6 with transfer buttons and 4 without, so a
// panel disappears only when its last button does. Adding or removing a button means adjusting the
// count too. ButtonPanels keeps this order.
constexpr PanelRow kPanelRows[] = {
    {"CxTSjbxx", "DataViewjbxx", "JBXX", 6, Templates("导出取费表", "导入取费表")},
    {"CxTSflsz", "DataViewflsz", "FL", 6, Templates("导出费率", "导入费率")},
    {"CxTSfbfxjzgc", "DataViewJZGC", "", 6, Sheets("btnJZeXPORT", "btnJZImport")},
    {"CxTSfbfxjdgc", "DataViewJDGC", "", 6, Sheets("btnJDExport", "btnJDImport")},
    {"CxTSfbfxjsgc", "DataViewJSGC", "", 6, Sheets("btnJSExport", "btnJSImport")},
    {"CxTCSXM", "DataViewCSXM", "", 6, Sheets("btnFDJCSExport", "btnFDJCSImport")},
    {"CxTSqtxm", "DataViewqtxm", "QTXM", 6, Templates("导出其他", "导入其他")},
    {"CxTSlxxm", "DataViewlxxm", "LXXM", 6, Templates("导出零星", "导入零星")},
    {"CxTSgchz", "DataViewgchz", "GCHZ", 6, Templates("导出汇总", "导入汇总")},
    {"CxTSrcjzycl", "DataViewRcjzycl", "", 4, {}},
    {"CxTSrcjcjhz", "DataViewRcjhz", "", 4, {}},
    {"CxTSrcjjgcl", "DataViewRcjjgcl", "", 4, {}},
    {"CxTSrcjjgjx", "DataViewRcjjgjx", "", 4, {}},
    {"CxTSrcjphb", "DataViewRcjphb", "", 4, {}},
    {"CxTSrcjjxtb", "DataViewRcjjxtb", "", 4, {}},
    {"CxTFDJ", "DataViewFDJ", "FDJ", 6, UntaggedTemplates("导出模板", "导入模板")},
};

// The four row buttons named after `owner`, tagged or not.
void AddRowButtons(std::vector<ButtonDesign>& buttons, const std::string& owner, bool tagged) {
  struct Row {
    const char* suffix;
    const char* caption;
    int tag;
    ButtonAction action;
  };
  // The suffix completes the button's name: owner "CxTSflsz" gives "CxTSflsz_Add",
  // "CxTSflsz_Insert" and so on, in this order.
  static constexpr Row kRows[] = {
      {"_Add", "增加", kTagAdd, ButtonAction::kAppendRow},
      {"_Insert", "插入", kTagInsert, ButtonAction::kInsertRow},
      {"_Del", "删除", kTagDelete, ButtonAction::kDeleteSelectedRows},
      {"_DelAll", "删除全部", kTagDeleteAll, ButtonAction::kDeleteAllRows},
  };
  for (const Row& row : kRows)
    buttons.push_back({owner + row.suffix, row.caption, tagged ? row.tag : kTagNone, row.action});
}

ButtonPanelDesign MakePanel(const PanelRow& row) {
  ButtonPanelDesign panel{
      std::string(row.key) + "_Buttons", row.key, row.grid, row.extension, row.hideCount, {}};
  const TransferButtons& t = row.transfer;
  // The row buttons must lose their tags together with the template buttons, or ButtonSection
  // would put them under an ini section again.
  AddRowButtons(panel.buttons, panel.key, t.kind != TransferButtons::kUntaggedTemplates);
  switch (t.kind) {
    case TransferButtons::kNone: break;
    case TransferButtons::kTemplates:
    case TransferButtons::kUntaggedTemplates: {
      const bool tagged = t.kind == TransferButtons::kTemplates;
      panel.buttons.push_back({panel.key + "_ExportTpl", t.exportText,
                               tagged ? kTagExportTemplate : kTagNone,
                               ButtonAction::kExportTemplate});
      panel.buttons.push_back({panel.key + "_ImportTpl", t.importText,
                               tagged ? kTagImportTemplate : kTagNone,
                               ButtonAction::kImportTemplate});
      break;
    }
    case TransferButtons::kSheets:
      // The name comes from the table as it is written, with its odd letter case, and has no panel
      // prefix; FindButton compares names exactly.
      panel.buttons.push_back(
          {t.exportText, "导出EXCEL", kTagExportSheet, ButtonAction::kExportSheet});
      panel.buttons.push_back(
          {t.importText, "导入EXCEL", kTagImportSheet, ButtonAction::kImportSheet});
      break;
  }
  return panel;
}

ButtonPanelDesign MakeDetailPanel(std::string_view page, std::string_view grid) {
  ButtonPanelDesign panel{
      std::string(grid) + "_Buttons", std::string(page), std::string(grid), "", 0, {}};
  // Buttons are named after the grid, not the page: a page has two detail panels and a main panel
  // whose buttons already use the page's name. The grid "DataViewJZ_DEHL" gives
  // "DataViewJZ_DEHL_Add".
  AddRowButtons(panel.buttons, panel.grid, false);
  return panel;
}

// Appends the layout of `pages` of `control` (and of their inner pages, each after its
// page) to `out`.
void LayPages(std::string_view control, std::span<const PageDesign> pages, const IniFile& config,
              std::string_view visibleSection, std::vector<PageLayout>& out) {
  for (const PageDesign& page : pages) {
    // A page without an entry keeps its designed caption and is visible. Each page is judged by
    // its own flag alone, so an inner page can be marked visible under a hidden one.
    out.push_back({std::string(control), std::string(page.name),
                   config.ReadString("TabCaption", page.name, page.caption),
                   config.ReadBool(visibleSection, page.name, true)});
    // Inner pages follow their page directly in `out`, which gives one flat list in depth-first
    // order; an empty span ends the recursion.
    LayPages(page.innerControl, page.inner, config, visibleSection, out);
  }
}

// The layout of one button panel: governed buttons follow their sections, the panel its
// count of hidden buttons.
PanelLayout LayPanel(const ButtonPanelDesign& design, const IniFile& config, bool tenderSide,
                     bool configMode) {
  // In config mode the panel starts out visible and stays so; otherwise this false is replaced
  // after the buttons are counted.
  PanelLayout panel{design.name, configMode, {}};
  int hidden = 0;
  for (const ButtonDesign& button : design.buttons) {
    // On the bid side the add button of page "CxTSflsz" is looked up as [TbAdd] "CxTSflsz". An
    // untagged button gets an empty section and so is hidden outside config mode.
    const std::string_view section = ButtonSection(button.tag, tenderSide);
    const bool visible =
        configMode || (!section.empty() && config.ReadBool(section, design.key, false));
    if (!visible) ++hidden;
    panel.buttons.push_back({button.name, visible});
  }
  // With a hideCount of 6, five hidden buttons leave the panel visible and six hide it. The panel
  // of "CxTFDJ" has six untagged buttons, so it shows in config mode only.
  if (!configMode) panel.visible = hidden < design.hideCount;
  return panel;
}

template <typename T>
const T* FindNamed(const std::vector<T>& items, std::string_view name) {
  // The result points into `items`, so it is valid only until that vector changes or is destroyed.
  for (const T& item : items)
    if (item.name == name) return &item;
  return nullptr;
}

}  // namespace

std::span<const PageDesign> MainPages() { return kPages; }

std::span<const DetailAreaDesign> DetailAreas() { return kDetailAreas; }

const std::vector<ButtonPanelDesign>& ButtonPanels() {
  // Built on the first call and constant afterwards, so callers may keep references to the panels;
  // the language makes this first initialisation thread-safe.
  static const std::vector<ButtonPanelDesign> panels = [] {
    std::vector<ButtonPanelDesign> made;
    for (const PanelRow& row : kPanelRows) made.push_back(MakePanel(row));
    return made;
  }();
  return panels;
}

const std::vector<ButtonPanelDesign>& DetailPanels() {
  static const std::vector<ButtonPanelDesign> panels = [] {
    std::vector<ButtonPanelDesign> made;
    for (const DetailAreaDesign& area : kDetailAreas) {
      // Contents come before charges for each area, so the panels of area i are at 2 * i and 2 * i
      // + 1.
      made.push_back(MakeDetailPanel(area.page, area.contents));
      made.push_back(MakeDetailPanel(area.page, area.charges));
    }
    return made;
  }();
  return panels;
}

std::string_view ButtonSection(int tag, bool tenderSide) {
  switch (tag) {
    case kTagAdd: return tenderSide ? "ZbAdd" : "TbAdd";
    case kTagInsert: return tenderSide ? "ZbInsert" : "TbInsert";
    case kTagDelete: return tenderSide ? "ZbDel" : "TbDel";
    case kTagDeleteAll: return tenderSide ? "ZbDelAll" : "TbDelAll";
    // Sheet and template buttons share one section, so a single flag per page and side governs
    // whichever kind its panel has.
    case kTagExportSheet:
    case kTagExportTemplate: return tenderSide ? "ZbExport" : "TbExport";
    case kTagImportSheet:
    case kTagImportTemplate: return tenderSide ? "ZbImport" : "TbImport";
    // kTagNone ends here, and LayPanel reads the empty section as a button that no setting can
    // show.
    default: return {};
  }
}

const PageLayout* WindowLayout::FindPage(std::string_view name) const {
  return FindNamed(pages, name);
}

const PanelLayout* WindowLayout::FindPanel(std::string_view name) const {
  const PanelLayout* panel = FindNamed(panels, name);
  // Main panels are searched first, so they would win if a detail panel had the same name.
  return panel != nullptr ? panel : FindNamed(detailPanels, name);
}

const ButtonLayout* WindowLayout::FindButton(std::string_view name) const {
  // The list holds pointers so that the two vectors are searched without being copied.
  for (const auto* list : {&panels, &detailPanels})
    for (const PanelLayout& panel : *list)
      if (const ButtonLayout* button = FindNamed(panel.buttons, name)) return button;
  return nullptr;
}

WindowLayout ComputeWindowLayout(const IniFile& config, bool tenderSide, bool configMode) {
  WindowLayout layout;
  // configMode is not passed on: hidden pages stay marked hidden in config mode, unlike buttons
  // and panels.
  LayPages(kMainPageControl, kPages, config, tenderSide ? "ZbVisibel" : "TbVisibel",
           layout.pages);
  for (const ButtonPanelDesign& design : ButtonPanels())
    layout.panels.push_back(LayPanel(design, config, tenderSide, configMode));
  const bool detailAreasShown = configMode || !tenderSide;
  for (const DetailAreaDesign& area : kDetailAreas)
    layout.detailAreas.push_back({std::string(area.page), detailAreasShown});
  const bool detailPanelsShown = configMode || tenderSide;
  for (const ButtonPanelDesign& design : DetailPanels()) {
    PanelLayout panel{design.name, detailPanelsShown, {}};
    // Detail buttons carry no tags, so LayPanel would hide them outside config mode; they are
    // marked visible here directly, and only the panel's own flag depends on side and mode.
    for (const ButtonDesign& button : design.buttons) panel.buttons.push_back({button.name, true});
    layout.detailPanels.push_back(std::move(panel));
  }
  layout.feeChoicesEnabled = configMode || tenderSide;
  return layout;
}

}  // namespace morvex
