// The fee-rate page: lists and rates of "费率设置.ini", the saved choices of "FLSZ.ini".
#include "app/core/fee_page.h"

#include <utility>

#include "app/grid/grid_model.h"
#include "platform/ini/ini_file.h"

namespace morvex {
namespace {

constexpr std::string_view kItemsSection = "FlszItems";
constexpr std::string_view kSelectionsSection = "费率设置";
// The caption of the column whose cell text becomes the key looked up in each rate section.
constexpr std::string_view kIdCaption = "费率ID";

// The rate sections that every creation of the window applies, each into the column of
// the same caption.
constexpr std::string_view kFeeSections[] = {"管理费", "规费", "利润"};

}  // namespace

FeePage::FeePage(GridModel& grid, std::string settingsFile, std::string selectionsFile)
    : grid_(grid), settingsFile_(std::move(settingsFile)), selectionsFile_(std::move(selectionsFile)) {}

// Each round cuts the text before the next comma and then drops that comma too. "A,,B,C" gives
// "A", "" and "B": the empty piece between two commas is kept, and "C" is lost because no comma
// follows it.
std::vector<std::string> FeePage::SplitItems(std::string_view list) {
  std::vector<std::string> items;
  for (std::size_t comma; (comma = list.find(',')) != std::string_view::npos;
       list.remove_prefix(comma + 1))
    items.emplace_back(list.substr(0, comma));
  return items;
}

void FeePage::FillColumn(const IniFile& settings, std::string_view section,
                         std::string_view caption) {
  // The columns are looked up by caption on every call, so a moved column is still found. A
  // negative index means the caption is absent, and nothing is written.
  const int id = grid_.FindColumnByCaption(kIdCaption);
  const int column = grid_.FindColumnByCaption(caption);
  if (id < 0 || column < 0) return;
  for (int r = 0; r < grid_.RowCount(); ++r)
    grid_.SetCellText(r, column, settings.ReadString(section, grid_.CellText(r, id), ""));
}

void FeePage::FillFeeSelections(bool restore) {
  const IniFile settings(settingsFile_);
  if (!settings.Existed()) return;
  // Adds to the end of a list and does not clear it, so items from an earlier fill stay in front.
  const auto append = [&](std::vector<std::string>& items, std::string_view key) {
    for (std::string& item : SplitItems(settings.ReadString(kItemsSection, key, "")))
      items.push_back(std::move(item));
  };
  append(natureItems_, "工程性质");
  append(categoryItems_, "工程类别");
  append(regionItems_, "计税施工地区");
  {
    // One update scope spans the three fills and closes before the handler runs. Section and
    // column share one name here, unlike in the picks below.
    const GridUpdateScope update(grid_);
    for (std::string_view section : kFeeSections) FillColumn(settings, section, section);
  }
  if (restore) {
    // The texts are assigned directly, not through the Pick methods, which would overwrite the fee
    // cells from the settings.
    const IniFile saved(selectionsFile_);
    selections_.nature = saved.ReadString(kSelectionsSection, "工程性质", "");
    selections_.category = saved.ReadString(kSelectionsSection, "工程类别", "");
    selections_.region = saved.ReadString(kSelectionsSection, "施工地区", "");
  }
  Changed();
}

// An empty text clears the choice but leaves both limit columns as they are. For the nature "河道"
// the sections read are "河道(上)" and "河道(下)".
void FeePage::PickNature(std::string_view text) {
  if (text == selections_.nature) return;
  selections_.nature = text;
  if (!text.empty()) {
    const IniFile settings(settingsFile_);
    const GridUpdateScope update(grid_);
    FillColumn(settings, selections_.nature + "(上)", "措施费（上限）");
    FillColumn(settings, selections_.nature + "(下)", "措施费（下限）");
  }
  Changed();
}

void FeePage::PickCategory(std::string_view text) {
  if (text == selections_.category) return;
  selections_.category = text;
  Changed();
}

// Works like PickNature, but the section name is the region text itself, with nothing added.
void FeePage::PickRegion(std::string_view text) {
  if (text == selections_.region) return;
  selections_.region = text;
  if (!text.empty()) {
    const IniFile settings(settingsFile_);
    const GridUpdateScope update(grid_);
    FillColumn(settings, selections_.region, "税金");
  }
  Changed();
}

void FeePage::ApplyEnabled(bool configMode, bool tenderSide) {
  const bool enabled = configMode || tenderSide;
  // A call that leaves the state as it was does not reach the handler.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed();
}

void FeePage::Changed() const {
  if (changed_) changed_();
}

}  // namespace morvex
