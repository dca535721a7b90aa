// The menu profile engine over small "MenuSet.ini" files, and the lint of the shipped file.
#include "app/core/menu_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/ut_Global.h"
#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::TempDir;

// The file name is appended to this directly, so the directory set by the build must end with a
// separator.
const std::string kProgram = MORVEX_PROGRAM_DIR;

// A current state that differs from item to item, so that a kept state is told from a set one.
std::vector<MenuItemState> Current() {
  std::vector<MenuItemState> states;
  int i = 0;
  for (const MenuEntry* entry : ProfileEntries()) {
    // The fields are caption, visible and enabled. Visible holds for even positions and enabled
    // for multiples of three, so positions 0 to 3 already give all four combinations: both,
    // neither, visible only, enabled only.
    states.push_back({"cap-" + std::string(entry->name), i % 2 == 0, i % 3 == 0});
    ++i;
  }
  return states;
}

std::size_t IndexOf(std::string_view name) {
  const auto entries = ProfileEntries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i]->name == name) return i;
  ADD_FAILURE() << "no profile entry " << name;
  return 0;
}

class MenuProfileTest : public ::testing::Test {
 protected:
  // Points the global program path at this test's own folder, where LogLines() looks for the log.
  // It is cleared afterwards because the global outlives the fixture.
  void SetUp() override { g_AppPath = dir_.path(); }
  void TearDown() override { g_AppPath.clear(); }

  // The file holds GBK bytes, so text is converted before it is written.
  void Write(std::string_view text) { testsupport::WriteBytes(path_, ToGbk(text)); }
  // Takes the side as a plain integer so that tests can also pass values for which no profile is
  // chosen, such as 4 or 9.
  MenuPlan Plan(int state, int side) const {
    return ComputeMenuPlan(path_, state, static_cast<MenuSide>(side), Current());
  }
  // Returns only lines closed by CR LF: "a\r\nb" would give just "a". A missing log gives an empty
  // list, the same as an empty log.
  std::vector<std::string> LogLines() const {
    const auto log = testsupport::ReadBytesIfAny(dir_ / "Log.txt");
    std::vector<std::string> lines;
    if (!log) return lines;
    for (std::size_t at = 0, end; (end = log->find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(log->substr(at, end - at));
    return lines;
  }

  // Must be declared before path_, whose initializer uses it; members are initialized in
  // declaration order.
  TempDir dir_;
  std::string path_ = dir_ / "MenuSet.ini";
};

TEST_F(MenuProfileTest, OnlyOneVisibleKeyShowsThatItemDisabledAndHidesTheRest) {
  // No other key is present, not even TspSaveEnabled. A missing key counts as 0 and does not keep
  // the current state, so items that Current() makes visible or enabled must come out hidden and
  // disabled.
  Write("[Zb_initialize]\nTspSaveVisible=1\n");
  const MenuPlan plan = Plan(0, 0);
  const std::vector<MenuItemState> current = Current();
  ASSERT_EQ(plan.items.size(), 48u);
  for (std::size_t i = 0; i < plan.items.size(); ++i) {
    SCOPED_TRACE(std::string(ProfileEntries()[i]->name));
    EXPECT_EQ(plan.items[i].caption, current[i].caption);
    EXPECT_EQ(plan.items[i].visible, i == IndexOf("TspSave"));
    EXPECT_FALSE(plan.items[i].enabled);
  }
  EXPECT_FALSE(plan.rebuild_report_menus);
  EXPECT_FALSE(plan.show_all_others);
  // State 2 is state 0.
  EXPECT_EQ(Plan(2, 0).items, plan.items);
  EXPECT_TRUE(LogLines().empty());
}

// Which profile each message chooses, and whether it rebuilds the report menus first.
TEST_F(MenuProfileTest, MessageChoosesProfileAndRebuild) {
  // Each section sets one flag that no other section sets, so the result tells which one was read:
  // bx6 visible or enabled for side 0, TbxNew visible or enabled for side 1. The odd letter case
  // of the section names shows that case does not matter.
  Write(
      "[zb_initialize]\nbx6Visible=1\n[ZB_NEW]\nbx6Enabled=1\n"
      "[Tb_Initialize]\nTbxNewVisible=1\n[tb_new]\nTbxNewEnabled=1\n");
  const struct {
    int state, side;
    std::string_view shown, enabled;  // the one item the profile shows or enables; "*" all
    bool rebuild;
  } cases[] = {
      {0, 0, "bx6", "", false},    {2, 0, "bx6", "", false},    {1, 0, "", "bx6", true},
      {0, 1, "TbxNew", "", false}, {2, 1, "TbxNew", "", false}, {1, 1, "", "TbxNew", true},
      {0, 2, "*", "*", true},      {1, 2, "*", "*", true},      {7, 2, "*", "*", true},
      {5, 0, "*", "*", false},     {-1, 1, "*", "*", false},    {3, 0, "*", "*", false},
      {0, 4, "*", "*", false},     {1, 9, "*", "*", false},
  };
  // For sides 0 and 1, states 0 and 2 read the initialize section, and state 1 reads the new
  // section and asks for a rebuild. Side 2 shows everything and rebuilds whatever the state. The
  // remaining pairs, such as (5, 0), show everything without a rebuild.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.state << ", " << c.side << ")");
    const MenuPlan plan = Plan(c.state, c.side);
    EXPECT_EQ(plan.rebuild_report_menus, c.rebuild);
    EXPECT_EQ(plan.show_all_others, c.shown == "*");
    for (std::size_t i = 0; i < plan.items.size(); ++i) {
      const std::string_view name = ProfileEntries()[i]->name;
      EXPECT_EQ(plan.items[i].visible, c.shown == "*" || c.shown == name) << name;
      EXPECT_EQ(plan.items[i].enabled, c.enabled == "*" || c.enabled == name) << name;
      EXPECT_EQ(plan.items[i].caption, Current()[i].caption) << name;
    }
  }
}

TEST_F(MenuProfileTest, SideThreeDisablesTheFixedSetAndReadsNoFile) {
  // The file would hide everything and rename TspSave if it were read, so unchanged captions and
  // visibility show that it was not.
  Write("[Zb_initialize]\n[_Caption]\nTspSaveCaption=x\n");
  const std::vector<MenuItemState> current = Current();
  const MenuPlan plan = Plan(0, 3);
  EXPECT_FALSE(plan.rebuild_report_menus);
  EXPECT_FALSE(plan.show_all_others);
  std::set<std::string_view> disabled;
  for (std::size_t i = 0; i < plan.items.size(); ++i) {
    const std::string_view name = ProfileEntries()[i]->name;
    EXPECT_EQ(plan.items[i].caption, current[i].caption) << name;
    EXPECT_EQ(plan.items[i].visible, current[i].visible) << name;
    // This side can only take the enabled flag away. TbxNew, at position 1, is outside the set and
    // starts disabled, and it stays disabled.
    EXPECT_EQ(plan.items[i].enabled, current[i].enabled && !InFixedSet(name)) << name;
    if (InFixedSet(name)) disabled.insert(name);
  }
  EXPECT_EQ(disabled, (std::set<std::string_view>{"TspSave", "TspImport", "TspCalCheck", "TspCheck",
                                                  "TbxExport", "TbxSave"}));
  // No file read: a missing file writes no log line either.
  std::filesystem::remove(path_);
  // The plan itself is dropped; only the log matters, since a profile message with the file
  // missing does write a line.
  Plan(1, 3);
  EXPECT_TRUE(LogLines().empty());
}

TEST(MenuFlagValue, DecimalOrHexadecimalIntegers) {
  // Any nonzero number is true, but the whole text must parse. A leading blank passes and a
  // trailing one does not; the hexadecimal prefix needs a small x; 0xFFFFFFFF still fits and
  // 0x100000000 does not.
  const struct {
    std::string_view text;
    bool value;
  } cases[] = {{"1", true},     {"0", false},   {"-1", true},           {" 1", true},
               {"+2", true},    {"0x1", true},  {"0xff", true},         {"0xFFFFFFFF", true},
               {"0x0", false},  {"0X1", false}, {"0x", false},          {"0x1g", false},
               {"abc", false},  {"", false},    {"0x100000000", false}, {"1 ", false},
               {"True", false}, {"$1", false},  {"99999999999", false}};
  for (const auto& c : cases) EXPECT_EQ(MenuFlagValue(c.text), c.value) << "[" << c.text << "]";
}

// Values as the file gives them: outer blanks go, so " 1 " is 1.
TEST_F(MenuProfileTest, FlagTextsOfTheFile) {
  // TbxNewEnabled ends in a blank, which MenuFlagValue alone would refuse; it counts as 1 because
  // the blanks are gone by the time the value is judged. The empty TbxCloseVisible gives false.
  Write(
      "[tb_new]\nTbxNewVisible=0x1\nTbxNewEnabled= 1 \nTbxOpenVisible=-1\nTbxOpenEnabled=0x0\n"
      "TbxSaveVisible=0X1\nTbxSaveEnabled=abc\nTbxCloseVisible=\ntbxcloseENABLED=1\n");
  const MenuPlan plan = Plan(1, 1);
  const auto state = [&](std::string_view name) { return plan.items[IndexOf(name)]; };
  EXPECT_EQ(state("TbxNew"), (MenuItemState{"cap-TbxNew", true, true}));
  EXPECT_EQ(state("TbxOpen"), (MenuItemState{"cap-TbxOpen", true, false}));
  EXPECT_EQ(state("TbxSave"), (MenuItemState{"cap-TbxSave", false, false}));
  // Key names compare without regard to case.
  EXPECT_EQ(state("TbxClose"), (MenuItemState{"cap-TbxClose", false, true}));
}

TEST_F(MenuProfileTest, MissingFileHidesEverythingKeepsCaptionsAndLogsOnce) {
  // Nothing has been written yet, so the file does not exist. The rebuild flag follows from the
  // message alone and is still set.
  const MenuPlan plan = Plan(1, 1);
  EXPECT_TRUE(plan.rebuild_report_menus);
  EXPECT_FALSE(plan.show_all_others);
  for (std::size_t i = 0; i < plan.items.size(); ++i)
    EXPECT_EQ(plan.items[i], (MenuItemState{Current()[i].caption, false, false}));
  const std::vector<std::string> log = LogLines();
  // Ends the test unless there is exactly one line, as log[0] is read next.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].ends_with(ToGbk("  : 缺少菜单配置文件[" + path_ + "]"))) << log[0];

  // A log that cannot be written changes nothing: a folder takes the log's place.
  std::filesystem::remove(dir_ / "Log.txt");
  // A folder of that name cannot be opened for writing as a file. The different message used
  // afterwards does not matter, because without the file both profiles give the same hidden,
  // disabled items.
  std::filesystem::create_directory(dir_ / "Log.txt");
  EXPECT_EQ(Plan(0, 0).items, plan.items);
}

TEST_F(MenuProfileTest, CaptionsComeFromTheCaptionSectionAndTheFileIsReadAtEveryMessage) {
  Write("[_caption]\nTbxNewCaption=新的\n[Zb_initialize]\nTbxNewVisible=1\n");
  // The caption equals the text given to Write(), so the GBK conversion is undone on reading.
  EXPECT_EQ(Plan(0, 0).items[IndexOf("TbxNew")], (MenuItemState{"新的", true, false}));
  EXPECT_EQ(Plan(0, 0).items[IndexOf("TbxOpen")].caption, "cap-TbxOpen");
  // Without a profile the current captions stay.
  EXPECT_EQ(Plan(0, 2).items[IndexOf("TbxNew")].caption, "cap-TbxNew");

  // The new text has neither the caption nor the visible key. The old caption and visibility must
  // both disappear, which would fail if anything were kept from the earlier reads.
  Write("[Zb_initialize]\nTbxNewEnabled=1\n");
  EXPECT_EQ(Plan(0, 0).items[IndexOf("TbxNew")], (MenuItemState{"cap-TbxNew", false, true}));
}

TEST_F(MenuProfileTest, CurrentStatesMustMatchTheEntries) {
  // One state short of the 48 entries: states are matched by position, so a wrong count is refused
  // with an exception.
  EXPECT_THROW(ComputeMenuPlan(path_, 0, MenuSide::kTender, std::vector<MenuItemState>(47)),
               std::invalid_argument);
}

// The shipped "MenuSet.ini": four sections, 48 items with both keys each, "0" or "1" only,
// every key an item of the menu table, and the profiles it gives.
TEST(ShippedMenuSet, LintAndProfiles) {
  const std::string path = kProgram + "MenuSet.ini";
  const IniDocument doc = IniDocument::Parse(testsupport::ReadBytes(path));
  const std::vector<std::string> sections = {"Zb_initialize", "Zb_New", "Tb_initialize", "tb_new"};
  // Compares spelling and order, which is stricter than the profile lookup, where letter case does
  // not matter.
  EXPECT_EQ(doc.Sections(), sections);  // spelled exactly, no "_Caption"
  std::set<std::string> expected_keys;
  for (const MenuEntry* entry : ProfileEntries()) {
    expected_keys.insert(std::string(entry->name) + "Visible");
    expected_keys.insert(std::string(entry->name) + "Enabled");
  }
  for (const std::string& section : sections) {
    SCOPED_TRACE(section);
    const std::vector<std::string> keys = doc.Keys(section);
    // 48 items with two keys each. The count is checked apart from the set comparison because a
    // set cannot show a repeated key.
    EXPECT_EQ(keys.size(), 96u);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expected_keys);
    for (const std::string& key : keys) {
      // A key without a value becomes "?", which then fails the check for "0" or "1".
      const std::string value = doc.Value(section, key).value_or("?");
      EXPECT_TRUE(value == "0" || value == "1") << key << "=" << value;
    }
  }

  // Visible and enabled per profile, in the order Zb_initialize, Zb_New, Tb_initialize, tb_new.
  const std::map<std::string_view, std::string_view> rows = {
      {"11 11 11 11",
       "SpTFile SpTWindow SpTHelp TbxExit TspExit Tbxcascade TbxHorizontal "
       "TbxVertical TbxHelp TbxHomePage TbxUpdate bx6 sptbxsprtrtm10 sptbxsprtrtm5 "
       "sptbxsprtrtm6 sptbxsprtrtm9 sptbxsprtrtm7 sptbxsprtrtm8"},
      {"11 10 00 00", "TbxNew TspNew"},
      {"11 10 11 10", "TbxOpen TspOpen"},
      {"00 00 11 10", "TbxImport"},
      {"10 11 10 11",
       "TbxSave TspSave TbxClose TspColse TBXBS TbxExport TspImport TspExport "
       "TspSetPS TspCalCheck TspCheck TspDH TspReport SpTBurn TbxWrite TspKL "
       "SpTReport SpTBXSubmenuItem2"},
      {"10 11 00 00", "SpTBXSubmenuItem1"},
      {"00 00 00 00", "TbxMeunSet TbxFrmSet TbxRowSet TbxStyle TbxLock TbxSaveF"},
  };
  // Turns the table round, from flags with many names to one entry per name, so that it can be
  // compared with the applied result in one step.
  std::map<std::string, std::string> expected;  // name -> the four profiles' flags
  for (const auto& [flags, names] : rows)
    for (std::size_t at = 0; at < names.size();) {
      // For the last name find() returns npos, and min() cuts that to the length. With "TbxNew
      // TspNew" the ends are 6 and 13; the next start is then 14, past the end, and the loop
      // stops.
      const std::size_t end = std::min(names.find(' ', at), names.size());
      expected[std::string(names.substr(at, end - at))] = std::string(flags);
      at = end + 1;
    }
  // The rows hold 18, 2, 2, 1, 18, 1 and 6 names. A name put in two rows would collapse into one
  // entry and leave fewer than 48.
  ASSERT_EQ(expected.size(), 48u);

  const std::vector<MenuItemState> current(ProfileEntries().size());
  // The order must match the flag columns of the rows above, because the flags are appended
  // message by message.
  const struct {
    int state;
    MenuSide side;
  } messages[] = {
      {0, MenuSide::kTender}, {1, MenuSide::kTender}, {0, MenuSide::kBid}, {1, MenuSide::kBid}};
  std::map<std::string, std::string> applied;
  for (const auto& m : messages) {
    const MenuPlan plan = ComputeMenuPlan(path, m.state, m.side, current);
    for (std::size_t i = 0; i < plan.items.size(); ++i) {
      // The first message finds an empty string, and later ones add a blank first. TbxOpen grows
      // from "11" to "11 10", "11 10 11" and finally "11 10 11 10".
      std::string& flags = applied[std::string(ProfileEntries()[i]->name)];
      if (!flags.empty()) flags += ' ';
      flags += plan.items[i].visible ? '1' : '0';
      flags += plan.items[i].enabled ? '1' : '0';
    }
  }
  EXPECT_EQ(applied, expected);
}

}  // namespace
}  // namespace morvex
