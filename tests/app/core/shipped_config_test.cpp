// Tests of the shipped "Config.ini" as the build writes it into the program folder: the
// row buttons it gives each side, and the form of its sections.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/core/window_layout.h"
#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "tests/support/files.h"

namespace morvex {
namespace {

const std::string kConfig = std::string(MORVEX_PROGRAM_DIR) + "Config.ini";

// Each shown panel as "name: caption caption …", in table order.
std::vector<std::string> Snapshot(const WindowLayout& layout) {
  // The layout carries names and visibility but the captions come from ButtonPanels(), so the two
  // tables must run parallel: panel i and button b are the same in both. A shown panel without a
  // visible button would give just "name:".
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < layout.panels.size(); ++i) {
    const PanelLayout& panel = layout.panels[i];
    if (!panel.visible) continue;
    std::string line = panel.name + ":";
    for (std::size_t b = 0; b < panel.buttons.size(); ++b)
      if (panel.buttons[b].visible) line += " " + ButtonPanels()[i].buttons[b].caption;
    lines.push_back(line);
  }
  return lines;
}

TEST(ShippedConfigTest, EachSideGetsItsButtonPolicy) {
  const IniFile config(kConfig);
  ASSERT_TRUE(config.Existed());
  // Both lists start with a space because they are appended straight after the colon or after one
  // another.
  const std::string rows = " 增加 插入 删除 删除全部";
  const std::string sheets = " 导出EXCEL 导入EXCEL";
  EXPECT_EQ(Snapshot(ComputeWindowLayout(config, true, false)),
            (std::vector<std::string>{
                "CxTSjbxx_Buttons:" + rows + " 导出取费表 导入取费表",
                "CxTSflsz_Buttons:" + rows + " 导出费率 导入费率",
                "CxTSfbfxjzgc_Buttons:" + rows + sheets,
                "CxTSfbfxjdgc_Buttons:" + rows + sheets,
                "CxTSfbfxjsgc_Buttons:" + rows + sheets,
                "CxTCSXM_Buttons:" + rows + sheets,
                "CxTSrcjzycl_Buttons:" + rows,
                "CxTSrcjjgcl_Buttons:" + rows,
                "CxTSrcjjgjx_Buttons:" + rows,
            }));
  // The bid side keeps only the export on the four bill pages, and has the row buttons on three
  // panels that the tender side does not show at all.
  EXPECT_EQ(Snapshot(ComputeWindowLayout(config, false, false)),
            (std::vector<std::string>{
                "CxTSfbfxjzgc_Buttons: 导出EXCEL",
                "CxTSfbfxjdgc_Buttons: 导出EXCEL",
                "CxTSfbfxjsgc_Buttons: 导出EXCEL",
                "CxTCSXM_Buttons: 导出EXCEL",
                "CxTSrcjcjhz_Buttons:" + rows,
                "CxTSrcjphb_Buttons:" + rows,
                "CxTSrcjjxtb_Buttons:" + rows,
            }));
  for (const bool tender : {true, false})
    for (const PageLayout& page : ComputeWindowLayout(config, tender, false).pages)
      EXPECT_TRUE(page.visible) << page.name;
}

std::string Folded(std::string text) {
  // Only ASCII letters are folded, "[TabCaption]" to "tabcaption"; the bytes of Chinese text stay
  // as they are.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

TEST(ShippedConfigTest, SectionsHoldEveryGovernedKeyOnceAsATruthValue) {
  // The sections and keys as they stand in the file, duplicates and all.
  std::vector<std::string> sections;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> entries;
  for (std::string line : testsupport::ReadLines(kConfig)) {
    // Converted before the line is taken apart, since the second byte of a GBK character can equal
    // an ASCII sign such as ']'.
    line = FromGbk(line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[') {
      ASSERT_EQ(line.back(), ']') << line;
      sections.push_back(line.substr(1, line.size() - 2));
      continue;
    }
    const std::size_t eq = line.find('=');
    ASSERT_NE(eq, std::string::npos) << line;
    // A key above the first section header belongs to none, and sections.back() below needs at
    // least one.
    ASSERT_FALSE(sections.empty()) << line;
    // A repeated section adds to the same folded entry, while `sections` keeps every header, so
    // the repeat can still be counted.
    entries[Folded(sections.back())].push_back({line.substr(0, eq), line.substr(eq + 1)});
  }

  std::vector<std::string> governedKeys;
  std::map<std::string, std::set<std::string>> kinds;  // folded section -> keys with a button
  for (const ButtonPanelDesign& panel : ButtonPanels()) {
    // A panel is governed when at least one of its buttons has a section on either side; an empty
    // section name means that "Config.ini" has no say over that button there. The key is added
    // once per panel, in table order.
    bool governed = false;
    for (const ButtonDesign& button : panel.buttons)
      for (const bool tender : {true, false}) {
        const std::string section(ButtonSection(button.tag, tender));
        if (section.empty()) continue;
        governed = true;
        kinds[Folded(section)].insert(panel.key);
      }
    if (governed) governedKeys.push_back(panel.key);
  }
  // These counts stop the test if the tables shrink or come back empty, which would leave the
  // loops below with little or nothing to check. A new governed panel or section has to be counted
  // here.
  ASSERT_EQ(governedKeys.size(), 15u);
  ASSERT_EQ(kinds.size(), 12u);

  std::set<std::string> pageNames;
  // The lambda takes itself as `self` because it cannot call itself by name; the recursion
  // collects the pages nested at any depth.
  const auto walk = [&](auto&& self, std::span<const PageDesign> pages) -> void {
    for (const PageDesign& page : pages) {
      pageNames.insert(std::string(page.name));
      self(self, page.inner);
    }
  };
  walk(walk, MainPages());

  std::map<std::string, int> seen;
  for (const std::string& section : sections) ++seen[Folded(section)];
  for (const auto& [section, count] : seen) {
    EXPECT_EQ(count, 1) << "[" << section << "] more than once";
    if (kinds.contains(section)) {
      std::vector<std::string> keys;
      for (const auto& [key, value] : entries[section]) {
        keys.push_back(key);
        EXPECT_TRUE(value == "0" || value == "1") << "[" << section << "] " << key << "=" << value;
        // A "0" may stand for a button that the panel lacks, but a "1" would switch on something
        // that is not there.
        if (value == "1") {
          EXPECT_TRUE(kinds[section].contains(key))
              << "[" << section << "] " << key << ": the panel has no such button";
        }
      }
      // Comparing whole lists catches a missing key, a repeated key and a changed order at once:
      // the file must follow the order of ButtonPanels().
      EXPECT_EQ(keys, governedKeys) << "[" << section << "]";
    } else if (section == "tabcaption" || section == "zbvisibel" || section == "tbvisibel") {
      for (const auto& [key, value] : entries[section])
        EXPECT_TRUE(pageNames.contains(key)) << "[" << section << "] " << key;
    } else {
      // These two sections may be present, but their keys are not checked here; a section of any
      // other name fails, which catches misspelt headers.
      EXPECT_TRUE(section == "moban" || section == "other") << "[" << section << "]";
    }
  }
  // The loop above sees only sections that are in the file, so absent ones need this pass from the
  // other direction.
  for (const auto& [section, keys] : kinds)
    EXPECT_TRUE(seen.contains(section)) << "[" << section << "] missing";
}

}  // namespace
}  // namespace morvex
