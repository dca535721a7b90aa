// The fee-rate page without its window: the three choices that classify the project
// (nature, category, region), their lists from the program's "费率设置.ini", the rates a
// choice puts into the fee grid and the project's saved choices of "FLSZ.ini".
//
// "费率设置.ini" (program folder, read only):
//
//   [FlszItems]        "工程性质", "工程类别", "计税施工地区": the items of each choice, each
//                      followed by a comma; text after the last comma is not an item
//   [管理费] [规费] [利润]  费率ID = the rate of the column of that caption
//   [<nature>(上)] [<nature>(下)]  费率ID = the upper and lower limit of the measures fee
//   [<region>]         费率ID = the tax rate
//
// "FLSZ.ini" (working folder): [费率设置] "工程性质", "工程类别", "施工地区", the three texts.
//
// The page finds its columns in the fee grid by their shown captions ("费率ID",
// "措施费（上限）", "措施费（下限）", "管理费", "规费", "利润", "税金") when it writes, and writes
// rates as cell texts, as a person types them: the table takes them at the next store.
// A row's 费率ID is the text its cell shows. Without a "费率ID" column no rate is set;
// without a target column its section is skipped.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvex {

class GridModel;
class IniFile;

// The three texts of the fee-rate page.
struct FeeSelections {
  std::string nature;    // 工程性质
  std::string category;  // 工程类别
  std::string region;    // 计税施工地区, stored as "施工地区"

  bool operator==(const FeeSelections&) const = default;
};

class FeePage {
 public:
  // The page over the fee grid `grid` (which must outlive it), reading its lists and
  // rates from `settingsFile` ("费率设置.ini" of the program folder) and the project's
  // choices from `selectionsFile` ("FLSZ.ini" of the working folder). Lists and texts
  // start empty; the choices start enabled.
  FeePage(GridModel& grid, std::string settingsFile, std::string selectionsFile);

  // What a project does with the settings when its window is made. When the settings
  // file exists: appends the items of its three lists to the choices' lists, sets the
  // "管理费", "规费" and "利润" cells of every fee row from the sections of those names
  // (empty where the section has no key for the row's 费率ID), and, when `restore`, sets
  // the three texts to the saved ones of the selections file (empty when it or a key is
  // missing). Restoring runs no handler: the limits and tax rates stay as saved. When
  // the settings file is missing nothing changes.
  void FillFeeSelections(bool restore);

  // A person picks `text` in a choice. A text other than the current one becomes the
  // text; when it is not empty, the nature's sets "措施费（上限）" and "措施费（下限）" of
  // every fee row from the sections nature + "(上)" and nature + "(下)", the region's
  // sets "税金" from the region's section (empty where a key is missing, also when the
  // settings file is missing); the category sets no cell. The same text again does
  // nothing.
  void PickNature(std::string_view text);
  void PickCategory(std::string_view text);
  void PickRegion(std::string_view text);

  // The choices may be changed in configuration mode and on the tender side; on the bid
  // side outside configuration mode they are disabled.
  void ApplyEnabled(bool configMode, bool tenderSide);
  bool Enabled() const { return enabled_; }

  const std::vector<std::string>& NatureItems() const { return natureItems_; }
  const std::vector<std::string>& CategoryItems() const { return categoryItems_; }
  const std::vector<std::string>& RegionItems() const { return regionItems_; }
  const FeeSelections& Selections() const { return selections_; }

  // Called after every change of the lists, the texts or the enabled state, so that a
  // view can show them again.
  void SetChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  // The items of a list in the form of "FlszItems": the text up to each comma, in order;
  // text after the last comma is not an item.
  static std::vector<std::string> SplitItems(std::string_view list);

 private:
  // Sets the column captioned `caption` of every fee row to the value of the row's
  // 费率ID in `section` of `settings`, in one update of the grid.
  void FillColumn(const IniFile& settings, std::string_view section, std::string_view caption);
  void Changed() const;

  GridModel& grid_;
  std::string settingsFile_;
  std::string selectionsFile_;
  std::vector<std::string> natureItems_, categoryItems_, regionItems_;
  FeeSelections selections_;
  bool enabled_ = true;
  std::function<void()> changed_;
};

}  // namespace morvex
