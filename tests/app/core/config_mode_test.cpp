// Tests of the configuration mode: the hot key's password with its trimming and case, the
// order of what a switch does, the menu sides, the setting read anew and refused when
// missing or malformed, the busy flag, and the settings-command gate.
#include "app/core/config_mode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/password_digest.h"
#include "data/ut_Global.h"
#include "platform/text/gbk.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::ReadBytesIfAny;
using testsupport::ScriptedUi;
using testsupport::TempDir;
using testsupport::WriteBytes;

// The digest of "abc123", made once: every digest costs the full iteration count.
const std::string& Abc123Digest() {
  // Built on the first call and shared by later tests, so a test that stores it pays for no digest
  // of its own.
  static const std::string digest = MakePasswordDigest("abc123");
  return digest;
}

// gtest makes a new fixture for each test, so the folder and the recorded calls start empty; the
// globals are shared by the whole program and have to be set and put back by hand.
class ConfigModeTest : public testsupport::ScriptedUiTest {
 protected:
  void SetUp() override {
    // The controller is given no path, so the temp folder has to reach it through the globals.
    // This also comes before the write through g_SetInfo below.
    InitGlobals(dir_.path());
    g_SetInfo->MakSide = 1;
    WriteSetting("ConfigPassword=" + Abc123Digest() + "\r\n");
  }
  // The flag outlives the test: the last test ends with it on, and a failed ASSERT can leave any
  // test halfway through a switch.
  void TearDown() override { g_ConfigMode = false; }

  // Replaces the whole file. The lines go in raw at the end of [Set], so a case can open another
  // section with them.
  void WriteSetting(const std::string& setLines) const {
    WriteBytes(dir_ / "Setting.ini", ToGbk("[Set]\r\nHDOnly=0\r\n" + setLines));
  }
  // A controller whose hooks record what they were called with, in order.
  ConfigModeController Controller() {
    // The hooks capture this fixture, so a controller must not outlive the test. The lock hook
    // reads the flag when it is called: "locks on" shows that the mode had already changed by
    // then.
    return ConfigModeController({
        .applyEditLocks = [this] { calls_.push_back(g_ConfigMode ? "locks on" : "locks off"); },
        .menuState =
            [this](int state, MenuSide side) {
              calls_.push_back("menu " + std::to_string(state) + "," +
                               std::to_string(static_cast<int>(side)));
            },
        .applyWindowSettings = [this] { calls_.push_back("settings"); },
    });
  }
  std::optional<std::string> Log() const { return ReadBytesIfAny(dir_ / "Log.txt"); }

  TempDir dir_;
  std::vector<std::string> calls_;
};

TEST_F(ConfigModeTest, OnlyTheTrimmedPasswordInItsOwnCaseSwitches) {
  // Trimming takes blanks, tabs, line ends and the control character \x01 from both ends, but the
  // inner blank of "abc 123" stays and fails the match.
  struct Case {
    std::optional<std::string> typed;  // nothing: Cancel
    bool switches;
  } const cases[] = {
      {"abc123", true},   {"  abc123\t", true}, {"\r\nabc123\x01 ", true}, {"ABC123", false},
      {"abc12", false},   {"abc 123", false},   {"", false},               {std::nullopt, false},
  };
  for (const Case& c : cases) {
    const std::string what = c.typed ? "\"" + *c.typed + "\"" : "Cancel";
    // The right password toggles the mode, so a flag left on by the first row would make the
    // second one switch off.
    g_ConfigMode = false;
    calls_.clear();
    ui.ClearCalls();
    if (c.typed) ui.AnswerText(*c.typed);
    else ui.AnswerCancel();

    EXPECT_EQ(Controller().OnHotKey(), c.switches) << what;
    EXPECT_EQ(g_ConfigMode, c.switches) << what;
    const std::vector<std::string> expected =
        c.switches ? std::vector<std::string>{"locks on", "menu 0,2", "settings"}
                   : std::vector<std::string>{};
    EXPECT_EQ(calls_, expected) << what;
    EXPECT_TRUE(ui.Messages().empty()) << what;
    const auto prompts = ui.CallsOf(ScriptedUi::Call::kPromptPassword);
    // ASSERT stops here if no prompt was recorded, as prompts[0] would then be out of range.
    ASSERT_EQ(prompts.size(), 1u) << what;
    EXPECT_EQ(prompts[0].prompt, (TextPrompt{.title = "提示", .label = "请输入密码："})) << what;
  }
}

TEST_F(ConfigModeTest, SwitchingOffSendsTheSidesProfile) {
  // Switching on sends "menu 0,2" whatever the side; only switching off depends on MakSide, where
  // 1 and 2 give side 0, and 0 gives side 1.
  struct Case {
    std::uint8_t makSide;
    const char* off;
  } const cases[] = {{1, "menu 1,0"}, {2, "menu 1,0"}, {0, "menu 1,1"}};
  for (const Case& c : cases) {
    g_SetInfo->MakSide = c.makSide;
    calls_.clear();
    ConfigModeController controller = Controller();
    ui.AnswerText("abc123");
    ui.AnswerText(" abc123 ");
    // True means that a switch happened, in either direction, so the flag is checked separately
    // after each call.
    ASSERT_TRUE(controller.OnHotKey());
    EXPECT_TRUE(g_ConfigMode);
    ASSERT_TRUE(controller.OnHotKey());
    EXPECT_FALSE(g_ConfigMode);
    EXPECT_EQ(calls_, (std::vector<std::string>{"locks on", "menu 0,2", "settings", "locks off",
                                                c.off, "settings"}))
        << int{c.makSide};
  }
}

TEST_F(ConfigModeTest, TheModeOutlivesItsController) {
  ui.AnswerText("abc123");
  ASSERT_TRUE(Controller().OnHotKey());
  // The next window's controller switches the same flag off.
  ui.AnswerText("abc123");
  // This controller has no hooks at all, and the switch must still go through.
  ASSERT_TRUE(ConfigModeController({}).OnHotKey());
  EXPECT_FALSE(g_ConfigMode);
}

TEST_F(ConfigModeTest, TheSettingIsReadAnewAtEveryHotKey) {
  ConfigModeController controller = Controller();
  ui.AnswerText("abc123");
  ASSERT_TRUE(controller.OnHotKey());
  // The file changes under a living controller while the mode is on. A digest kept from the first
  // call would still accept "abc123"; the refusal leaves the mode on, so "other" then switches it
  // off.
  WriteSetting("ConfigPassword=" + MakePasswordDigest("other") + "\r\n");
  ui.AnswerText("abc123");
  EXPECT_FALSE(controller.OnHotKey());
  ui.AnswerText("other");
  EXPECT_TRUE(controller.OnHotKey());
  EXPECT_FALSE(g_ConfigMode);
}

TEST_F(ConfigModeTest, AMissingOrMalformedSettingNeverMatches) {
  struct Case {
    const char* what;
    std::optional<std::string> setLines;  // nothing: no Setting.ini
    std::string typed;
    // Only a value that is present but no digest is logged. A missing file, a missing key and an
    // empty value are refused silently, even when the typed text is empty too.
    bool logged;
  } const cases[] = {
      {"no file", std::nullopt, "abc123", false},
      {"no key", "", "abc123", false},
      {"an empty value", "ConfigPassword=\r\n", "", false},
      {"a clear password", "ConfigPassword=abc123\r\n", "abc123", true},
      {"a cut digest", "ConfigPassword=" + Abc123Digest().substr(1) + "\r\n", "abc123", true},
      {"the key in another section", "[Other]\r\nConfigPassword=" + Abc123Digest() + "\r\n",
       "abc123", false},
  };
  for (const Case& c : cases) {
    std::remove((dir_ / "Setting.ini").c_str());
    // A log left by an earlier row would make a silent row look logged.
    std::remove((dir_ / "Log.txt").c_str());
    if (c.setLines) WriteSetting(*c.setLines);
    calls_.clear();
    ui.ClearCalls();
    ui.AnswerText(c.typed);
    EXPECT_FALSE(Controller().OnHotKey()) << c.what;
    EXPECT_FALSE(g_ConfigMode) << c.what;
    EXPECT_TRUE(calls_.empty()) << c.what;
    EXPECT_TRUE(ui.Messages().empty()) << c.what;
    const std::optional<std::string> log = Log();
    EXPECT_EQ(log.has_value(), c.logged) << c.what;
    if (log) {
      EXPECT_NE(FromGbk(*log).find("配置模式密码设置[Setting.ini [Set] ConfigPassword]无效\r\n"),
                std::string::npos)
          << c.what;
    }
  }
}

TEST_F(ConfigModeTest, NothingHappensWhileBusy) {
  g_Busy = true;
  EXPECT_FALSE(Controller().OnHotKey());
  // Put back before the checks, since TearDown resets only the mode flag.
  g_Busy = false;
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_TRUE(calls_.empty());
  EXPECT_FALSE(g_ConfigMode);
}

TEST_F(ConfigModeTest, TheSettingsCommandsNeedTheMode) {
  const std::string columns = "不处于二次开发状态下，不能进行列设置！";
  const std::string menus = "不处于二次开发状态下，不能进行菜单设置！";
  EXPECT_FALSE(RequireConfigMode(SettingsCommand::kTabSettings));
  EXPECT_FALSE(RequireConfigMode(SettingsCommand::kColumnSettings));
  EXPECT_FALSE(RequireConfigMode(SettingsCommand::kMenuSettings));
  // Tab settings share the column message, hence columns twice.
  EXPECT_EQ(ui.Messages(), (std::vector<std::string>{columns, columns, menus}));
  for (const auto& call : ui.CallsOf(ScriptedUi::Call::kMessage)) {
    EXPECT_EQ(call.caption, "提示");
    EXPECT_EQ(call.msgKind, MsgKind::kInfo);
  }

  // Drops the three refusals above, so the empty list at the end proves that an allowed command
  // shows nothing.
  ui.ClearCalls();
  g_ConfigMode = true;
  EXPECT_TRUE(RequireConfigMode(SettingsCommand::kTabSettings));
  EXPECT_TRUE(RequireConfigMode(SettingsCommand::kColumnSettings));
  EXPECT_TRUE(RequireConfigMode(SettingsCommand::kMenuSettings));
  EXPECT_TRUE(ui.Calls().empty());
}

}  // namespace
}  // namespace morvex
