// The tab and button settings of the project window.
#include "app/core/tab_settings.h"

#include <array>
#include <map>
#include <vector>

#include "platform/ini/ini_file.h"

namespace morvex {
namespace {

// Holds the tab settings as a tree of rows, one top row with the main pages under it and inner
// pages under theirs. The constructor fills the rows from the page table, the window's layout and
// the config; Rows hands them out for editing, Warning looks for repeated captions and Save writes
// them all back. The two tables here run in parallel: section i belongs to column kFirstFlag + i,
// so a change to the order or length of one needs the same change in the other.
constexpr std::array<std::string_view, 14> kSections = {
    "ZbVisibel", "TbVisibel", "ZbAdd", "ZbInsert", "ZbDel", "ZbDelALL", "ZbImport",
    "ZbExport",  "TbAdd",     "TbInsert", "TbDel", "TbDelALL", "TbImport", "TbExport"};

using K = SettingsCellKind;
// The first two columns stand at kTitle and kName, so the flags start at index 2: section 6,
// "ZbImport", is column 8, "CxTLCZbImport".
constexpr std::array<SettingsColumn, 16> kColumns = {{
    {"CxTLCtip", "插页属性", "插页标题", K::kText},
    {"CxTLCName", "插页属性", "插页名称", K::kLabel},
    {"CxTLCZb", "插页属性", "招标显示", K::kTriState},
    {"CxTLCTb", "插页属性", "投标显示", K::kTriState},
    {"CxTLCAdd", "招标", "增加", K::kTriState},
    {"CxTLCInsert", "招标", "插入", K::kTriState},
    {"CxTLCDel", "招标", "删除", K::kTriState},
    {"CxTLCDelAll", "招标", "删除全部", K::kTriState},
    {"CxTLCZbImport", "招标", "导入", K::kTriState},
    {"CxTLCExport", "招标", "导出", K::kTriState},
    {"CxTLCTAdd", "投标", "增加", K::kTriState},
    {"CxTLCTInsert", "投标", "插入", K::kTriState},
    {"CxTLCTDel", "投标", "删除", K::kTriState},
    {"CxTLCTDelAll", "投标", "删除全部", K::kTriState},
    {"CxTLCTImport", "投标", "导入", K::kTriState},
    {"CxTLCTExport", "投标", "导出", K::kTriState},
}};

constexpr std::string_view kCaptionSection = "TabCaption";

}  // namespace

std::span<const SettingsColumn> TabSettingsEditor::Columns() { return kColumns; }
std::span<const std::string_view> TabSettingsEditor::FlagSections() { return kSections; }

TabSettingsEditor::TabSettingsEditor(std::span<const PageDesign> pages, const WindowLayout& shown,
                                     const IniFile& config)
    : rows_(kColumns) {
  // Parent -1 makes this a root row; Warning takes the first root row as the parent of the main
  // pages.
  const int top = rows_.AddRow(-1);
  rows_.SetText(top, kTitle, std::string(kTabTopTitle));
  rows_.SetText(top, kName, std::string(kTabTopName));
  AddPages(top, pages, shown, config);
}

void TabSettingsEditor::AddPages(int parent, std::span<const PageDesign> pages,
                                 const WindowLayout& shown, const IniFile& config) {
  for (const PageDesign& page : pages) {
    const int row = rows_.AddRow(parent);
    const PageLayout* layout = shown.FindPage(page.name);
    rows_.SetText(row, kTitle, layout != nullptr ? layout->caption : std::string(page.caption));
    rows_.SetText(row, kName, std::string(page.name));
    for (std::size_t i = 0; i < kSections.size(); ++i)
      rows_.SetChecked(row, kFirstFlag + static_cast<int>(i),
                       config.ReadBool(kSections[i], page.name, true));
    // The new row becomes the parent of the inner pages; the recursion ends at a page whose inner
    // span is empty.
    AddPages(row, page.inner, shown, config);
  }
}

std::string TabSettingsEditor::Warning() const {
  // The main pages are the top row's children; captions in the order they first appear.
  std::vector<std::string> captions;
  // The map sorts by caption, so the order of first appearance has to be kept apart in `captions`.
  std::map<std::string, std::vector<std::string>> names;
  // Only direct children of the top row are compared, so an inner page may repeat a caption
  // without a warning.
  for (const int row : rows_.Children(rows_.Children(-1).front())) {
    const std::string& caption = rows_.Text(row, kTitle);
    auto& list = names[caption];
    // An empty list means operator[] has just made it, so a repeated caption enters `captions`
    // once.
    if (list.empty()) captions.push_back(caption);
    list.push_back(rows_.Text(row, kName));
  }
  std::string text;
  for (const std::string& caption : captions) {
    const std::vector<std::string>& list = names[caption];
    if (list.size() < 2) continue;
    text += "\n" + caption + "：";
    // Pages "a" and "b" that share the caption "X" add the line "X：a、b".
    for (std::size_t i = 0; i < list.size(); ++i) text += (i == 0 ? "" : "、") + list[i];
  }
  return SaveAnywayWarning("以下插页标题重复，项目导航栏将无法区分：", text);
}

void TabSettingsEditor::Save(const std::string& path) const {
  RewriteIniFile(path, [this](IniFile& ini) {
    // Every flag of a row is written, so one that was missing from the config and read as true
    // becomes an explicit entry.
    for (const int row : rows_.DepthFirst()) {
      const std::string& name = rows_.Text(row, kName);
      ini.WriteString(kCaptionSection, name, rows_.Text(row, kTitle));
      for (std::size_t i = 0; i < kSections.size(); ++i)
        ini.WriteBool(kSections[i], name, rows_.Checked(row, kFirstFlag + static_cast<int>(i)));
    }
  });
}

}  // namespace morvex
