// The menu profile engine over "MenuSet.ini".
#include "app/core/menu_profile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "data/ut_Global.h"
#include "platform/error.h"
#include "platform/ini/ini_file.h"
#include "platform/text/number_format.h"

namespace morvex {
namespace {

constexpr std::array<std::string_view, 6> kFixedSet = {"TspSave",  "TspImport", "TspCalCheck",
                                                       "TspCheck", "TbxExport", "TbxSave"};

// Filters the menu table once, on the first call, and keeps the result for the run. A position in
// this list is the index that ties an entry to its MenuItemState: 48 of the 53 rows remain.
const std::vector<const MenuEntry*>& CoveredEntries() {
  static const std::vector<const MenuEntry*> covered = [] {
    std::vector<const MenuEntry*> entries;
    for (const MenuEntry& entry : MainMenuEntries())
      if (IsProfileCovered(entry)) entries.push_back(&entry);
    return entries;
  }();
  return covered;
}

// The section of the profile a message chooses, or nothing when it chooses none.
std::optional<std::string_view> ProfileSection(int state, MenuSide side) {
  const bool initial = state == kMenuStateInitial || state == 2;
  const bool open = state == kMenuStateProjectOpen;
  if (side == MenuSide::kTender) {
    if (initial) return "Zb_initialize";
    if (open) return "Zb_New";
  } else if (side == MenuSide::kBid) {
    if (initial) return "Tb_initialize";
    if (open) return "tb_new";
  }
  // Reached by a state without a section and by sides other than tender and bid; ComputeMenuPlan
  // then shows and enables every entry.
  return std::nullopt;
}

bool HexValue(std::string_view digits, std::uint32_t& value) {
  if (digits.empty()) return false;
  std::uint64_t v = 0;
  for (const char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    v = v * 16 + static_cast<std::uint64_t>(d);
    // Checking after each digit keeps v within 32 bits before the next multiplication, so the
    // 64-bit sum can't overflow: "FFFFFFFF" passes, "100000000" fails at its ninth digit.
    if (v > 0xFFFFFFFFu) return false;
  }
  value = static_cast<std::uint32_t>(v);
  return true;
}

}  // namespace

std::span<const MenuEntry* const> ProfileEntries() { return CoveredEntries(); }

bool InFixedSet(std::string_view name) {
  return std::find(kFixedSet.begin(), kFixedSet.end(), name) != kFixedSet.end();
}

bool MenuFlagValue(std::string_view text) {
  if (std::int32_t decimal = 0; TryStrToInt(text, decimal)) return decimal != 0;
  // Tried only when the decimal reading fails. The prefix must be a lower-case "0x", though the
  // digits may be of either case.
  if (std::uint32_t hex = 0; text.starts_with("0x") && HexValue(text.substr(2), hex))
    return hex != 0;
  return false;
}

MenuPlan ComputeMenuPlan(const std::string& menu_set_path, int state, MenuSide side,
                         std::span<const MenuItemState> current) {
  const std::vector<const MenuEntry*>& entries = CoveredEntries();
  // States and entries are paired by index alone, so a different length is refused before anything
  // is indexed.
  if (current.size() != entries.size())
    throw std::invalid_argument("ComputeMenuPlan: one current state per profile entry");

  MenuPlan plan;
  plan.items.assign(current.begin(), current.end());

  // Only the enabled flag of the fixed set changes; captions, visibility and all other entries
  // keep their current state.
  if (side == MenuSide::kFixedSet) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (InFixedSet(entries[i]->name)) plan.items[i].enabled = false;
    return plan;
  }

  const std::optional<std::string_view> section = ProfileSection(state, side);
  // Configuration mode rebuilds in any state, the tender and bid sides only when a project is
  // open.
  plan.rebuild_report_menus =
      side == MenuSide::kConfigMode || (section && state == kMenuStateProjectOpen);
  if (!section) {
    for (MenuItemState& item : plan.items) item.visible = item.enabled = true;
    plan.show_all_others = true;
    return plan;
  }

  const IniFile ini(menu_set_path);
  // A missing file doesn't stop the plan, and neither does an Error from writing the log.
  if (!ini.Existed()) {
    try {
      WriteLog("缺少菜单配置文件[" + menu_set_path + "]");
    } catch (const Error&) {
      // The log is a help for the maintainer; the menus do not depend on it.
    }
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string name(entries[i]->name);
    MenuItemState& item = plan.items[i];
    // The caption falls back to the current one, but the two flags don't. With a project open on
    // the tender side, TbxSave reads "TbxSaveCaption" from "_Caption" and "TbxSaveVisible" and
    // "TbxSaveEnabled" from "Zb_New".
    item.caption = ini.ReadString("_Caption", name + "Caption", item.caption);
    item.visible = MenuFlagValue(ini.ReadString(*section, name + "Visible", ""));
    item.enabled = MenuFlagValue(ini.ReadString(*section, name + "Enabled", ""));
  }
  return plan;
}

}  // namespace morvex
