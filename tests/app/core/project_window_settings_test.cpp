// Tests of the project controller's part in the window's settings and events: the
// layout of "Config.ini" read anew for the side and the mode, the columns, the row and
// template buttons on their bindings, ActiveGrid, the basic-information edit handler
// and the configuration hot key.
#include "app/core/project_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/config_mode.h"
#include "app/core/password_digest.h"
#include "app/grid/data_control.h"
#include "app/grid/grid_template.h"
#include "platform/ini/ini_file.h"
#include "tests/app/core/project_fixture.h"
#include "tests/support/fake_project_view.h"

namespace morvex {
namespace {

using testsupport::FakeProjectView;
using testsupport::ProjectTest;
using testsupport::ScriptedUi;
using testsupport::WriteBytes;
using Strings = std::vector<std::string>;

class WindowSettingsTest : public ProjectTest {
 protected:
  // The first column of `grid` that the shipped settings hide on the tender side outside
  // the mode.
  static int HiddenColumn(const GridModel& grid) {
    for (int c = 0; c < grid.ColumnCount(); ++c)
      if (!grid.Column(c).visible) return c;
    return -1;
  }
  int JbxxRow(GridModel& jbxx, std::string_view reference) {
    const std::vector<std::string> refs = Cells(jbxx, "CxTLCYyh");
    for (std::size_t r = 0; r < refs.size(); ++r)
      if (refs[r] == reference) return static_cast<int>(r);
    ADD_FAILURE() << "no row " << reference;
    return 0;
  }
};

// The layout is that of "Config.ini" as it is now, for the side and the mode; it goes to
// the view, sets the fee page's enabled state, and a second run gives the same; in the
// mode every column is shown.
TEST_F(WindowSettingsTest, ApplyWindowSettingsReadsConfigAnewForTheSideAndTheMode) {
  const struct {
    bool tender;
    bool mode;
  } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tender ? "tender" : "bid") + (c.mode ? " mode" : ""));
    SetSide(c.tender);
    g_ConfigMode = false;
    const auto project = Make();
    ASSERT_NE(project, nullptr);
    FakeProjectView view;
    project->AttachView(&view);
    GridModel& jbxx = *project->Grids().Model("DataViewjbxx");
    const int hidden = HiddenColumn(jbxx);
    ASSERT_GE(hidden, 0);

    g_ConfigMode = c.mode;
    const WindowLayout& layout = project->ApplyWindowSettings();
    EXPECT_EQ(layout, ComputeWindowLayout(IniFile(Program("Config.ini")), c.tender, c.mode));
    EXPECT_EQ(view.layouts, 1);
    EXPECT_EQ(view.layout, layout);
    EXPECT_EQ(project->Fees().Enabled(), c.tender || c.mode);
    EXPECT_EQ(jbxx.Column(hidden).visible, c.mode);
    const WindowLayout first = layout;
    EXPECT_EQ(project->ApplyWindowSettings(), first);

    WriteBytes(Program("Config.ini"), ToGbk("[TabCaption]\r\nCxTSgchz=汇总表\r\n"));
    EXPECT_EQ(project->ApplyWindowSettings().FindPage("CxTSgchz")->caption, "汇总表");
    EXPECT_EQ(view.layout.FindPage("CxTSgchz")->caption, "汇总表");
    std::filesystem::copy_file(std::string(MORVEX_PROGRAM_DIR) + "Config.ini",
                               Program("Config.ini"),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// The column settings of one grid for the given mode and side.
TEST_F(WindowSettingsTest, ApplyGridColumnsSetsOneGrid) {
  const auto project = Make();
  GridModel& jbxx = *project->Grids().Model("DataViewjbxx");
  GridModel& fees = *project->Grids().Model("DataViewflsz");
  const int hidden = HiddenColumn(jbxx);
  const int feeHidden = HiddenColumn(fees);
  ASSERT_GE(hidden, 0);
  ASSERT_GE(feeHidden, 0);
  project->ApplyGridColumns("DataViewjbxx", true, true);
  EXPECT_TRUE(jbxx.Column(hidden).visible);
  EXPECT_FALSE(fees.Column(feeHidden).visible);
  project->ApplyGridColumns("DataViewjbxx", false, true);
  EXPECT_FALSE(jbxx.Column(hidden).visible);
  project->ApplyGridColumns("NoGrid", true, true);
}

// The buttons call their binding's operations and the template flows with the panel's
// extension.
TEST_F(WindowSettingsTest, ButtonsCallTheirBindingsOperations) {
  {
    const auto project = Make();
    GridModel& jbxx = *project->Grids().Model("DataViewjbxx");
    const int rows = jbxx.RowCount();
    project->RunButton("CxTSjbxx_Add");
    ASSERT_EQ(jbxx.RowCount(), rows + 1);
    EXPECT_EQ(Cells(jbxx, "CxTLCFlagLock").back(), "6");
    jbxx.SetFocusedRow(0);
    project->RunButton("CxTSjbxx_Insert");
    EXPECT_EQ(jbxx.RowCount(), rows + 2);
    EXPECT_EQ(Cells(jbxx, "CxTLCFlagLock").front(), "6");

    // The wind prices' panel acts on DataViewFDJ with the extension "FDJ".
    GridModel& fdj = *project->Grids().Model("DataViewFDJ");
    project->RunButton("CxTFDJ_Add");
    EXPECT_EQ(fdj.RowCount(), 1);
    ui.AnswerCancel();
    project->RunButton("CxTFDJ_ExportTpl");
    ui.AnswerCancel();
    project->RunButton("CxTFDJ_ImportTpl");
    const std::vector<ScriptedUi::Call> saves = ui.CallsOf(ScriptedUi::Call::kSaveFile);
    const std::vector<ScriptedUi::Call> opens = ui.CallsOf(ScriptedUi::Call::kOpenFile);
    ASSERT_EQ(saves.size(), 1u);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(saves[0].file.filter, "*.FDJ|*.FDJ");
    EXPECT_EQ(saves[0].file.initialFolder, Program("模板数据"));
    EXPECT_EQ(opens[0].file.filter, "*.FDJ|*.FDJ");
    ui.ClearCalls();
    project->RunButton("NoButton");
    EXPECT_TRUE(ui.Calls().empty());
  }

  // The bid side's delete-all asks first; No keeps the rows, Yes deletes its own.
  SetSide(false);
  WriteOpenedSample();
  const auto project = Open();
  GridModel& phb = *project->Grids().Model("DataViewRcjphb");
  project->RunButton("CxTSrcjphb_Add");
  project->RunButton("CxTSrcjphb_Add");
  ASSERT_EQ(phb.RowCount(), 2);
  ui.Answer(kIdNo);
  project->RunButton("CxTSrcjphb_DelAll");
  EXPECT_EQ(Shown(), Strings{"确认删除|确定删除全部数据吗？"});
  EXPECT_EQ(phb.RowCount(), 2);
  ui.Answer(kIdYes);
  project->RunButton("CxTSrcjphb_DelAll");
  EXPECT_EQ(phb.RowCount(), 0);

  // A detail panel's button adds to its detail grid.
  g_ConfigMode = true;
  GridModel& bills = *project->Grids().Model("DataViewJZGC");
  GridModel& contents = *project->Grids().Model("DataViewJZ_DEHL");
  bills.SetFocusedRow(0);
  const int before = contents.RowCount();
  project->RunButton("DataViewJZ_DEHL_Add");
  EXPECT_EQ(contents.RowCount(), before + 1);
}

// LocateRow makes its grid ActiveGrid; the view sets and resets it.
TEST_F(WindowSettingsTest, ActiveGrid) {
  WriteOpenedSample();
  const auto project = Open();
  EXPECT_EQ(project->ActiveGrid(), "");
  FakeProjectView view;
  project->AttachView(&view);
  project->LocateRow("JZBF", 3);
  EXPECT_EQ(project->ActiveGrid(), "DataViewJZGC");
  project->SetActiveGrid("");
  project->LocateRow("XYZ", 1);
  EXPECT_EQ(project->ActiveGrid(), "");
}

// A person's edit of the project-name row renames the project and the tree's root, but
// not with a name that cannot name a file; in the total row a text that is no number is
// emptied; a template or a load renames nothing.
TEST_F(WindowSettingsTest, BasicInformationEdits) {
  const auto project = Make();
  FakeProjectView view;
  project->AttachView(&view);
  GridModel& jbxx = *project->Grids().Model("DataViewjbxx");
  TDataControl& binding = *project->Grids().Binding("DataViewjbxx");
  const int content = Col(jbxx, "CxTLCContent");
  const int nameRow = JbxxRow(jbxx, "JBXX_GCSX_GCMC");
  const int totalRow = JbxxRow(jbxx, "YSST_GCHZ_HJ");
  g_ConfigMode = true;  // every cell may be edited

  view.ClearCalls();
  ASSERT_TRUE(binding.EditCell(nameRow, content, "工程B"));
  EXPECT_EQ(attributes.ProjectName, "工程B");
  EXPECT_EQ(view.Calls(), Strings{"ShowProjectName 工程B"});
  EXPECT_EQ(project->Caption(), "工程A");

  view.ClearCalls();
  ASSERT_TRUE(binding.EditCell(nameRow, content, "a/b"));
  EXPECT_EQ(attributes.ProjectName, "工程B");
  EXPECT_EQ(jbxx.CellText(nameRow, content), "a/b");
  EXPECT_EQ(Shown(), Strings{"提示|工程名称不能包含如下特殊字符,\r\n\\/\":?<>*|[]"});
  EXPECT_TRUE(view.Calls().empty());

  // Another cell edited while the name is bad: no message, the name stays.
  ui.ClearCalls();
  const int remark = Col(jbxx, "CxTLCRemark");
  ASSERT_TRUE(binding.EditCell(0, remark, "备注"));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(attributes.ProjectName, "工程B");

  const struct {
    const char* typed;
    const char* kept;
  } totals[] = {{"abc", ""}, {"12.5", "12.5"}, {"", ""}, {"12a", ""}, {"-3", "-3"}};
  for (const auto& t : totals) {
    ASSERT_TRUE(binding.EditCell(totalRow, content, t.typed));
    EXPECT_EQ(jbxx.CellText(totalRow, content), t.kept) << t.typed;
  }

  ASSERT_TRUE(binding.EditCell(nameRow, content, "工程C"));
  EXPECT_EQ(attributes.ProjectName, "工程C");
  const std::string path = dir / "jbxx.JBXX";
  jbxx.SetCellText(nameRow, content, "工程D");
  ExportGridTemplate(path, jbxx);
  ASSERT_EQ(ImportGridTemplate(path, jbxx), GridTemplateImport::kLoaded);
  project->ReloadGrids();
  EXPECT_EQ(attributes.ProjectName, "工程C");
}

// The hot key with the password: the mode on, then the edit locks, the menu profile and
// the window settings in that order; the next switch tells the side's profile.
TEST_F(WindowSettingsTest, ConfigHotKeySwitchesTheMode) {
  IniFile setting(Program("Setting.ini"));
  setting.WriteString("Set", "ConfigPassword", MakePasswordDigest("abc123"));
  for (bool tender : {true, false}) {
    SetSide(tender);
    const auto project = Make();
    FakeProjectView view;
    project->AttachView(&view);
    view.ClearCalls();
    menuCalls.clear();
    ui.AnswerText("  abc123\t");
    ASSERT_TRUE(project->OnConfigHotKey());
    EXPECT_TRUE(g_ConfigMode);
    EXPECT_EQ(view.Calls(), (Strings{"SetNotesReadOnly 0", "ApplyLayout"}));
    EXPECT_EQ(menuCalls, (std::vector<std::pair<int, MenuSide>>{{0, MenuSide::kConfigMode}}));
    EXPECT_TRUE(view.layout.FindPanel("CxTFDJ_Buttons")->visible);

    ui.AnswerText("ABC123");
    EXPECT_FALSE(project->OnConfigHotKey());
    EXPECT_TRUE(g_ConfigMode);
    ui.AnswerText("abc123");
    ASSERT_TRUE(project->OnConfigHotKey());
    EXPECT_FALSE(g_ConfigMode);
    EXPECT_EQ(menuCalls.back(),
              (std::pair<int, MenuSide>{1, tender ? MenuSide::kTender : MenuSide::kBid}));
    EXPECT_FALSE(view.layout.FindPanel("CxTFDJ_Buttons")->visible);
  }
}

}  // namespace
}  // namespace morvex
