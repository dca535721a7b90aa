// The spreadsheet buttons of the four bill pages: their names and tags, the import into
// one bill table from the stored grids, the export of a grid as shown, and both refused
// while the program is busy.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/core/project_controller.h"
#include "app/core/window_layout.h"
#include "app/grid/data_control.h"
#include "data/mx_database.h"
#include "import/spreadsheet/import_data.h"
#include "tests/app/core/project_fixture.h"
#include "tests/support/fake_project_view.h"
#include "tests/support/sheets/sheet_files.h"

namespace morvex {
namespace {

using testsupport::FakeProjectView;
using testsupport::ProjectTest;
using testsupport::ScriptedUi;

class SheetButtonsTest : public ProjectTest {
 protected:
  // Runs before each test body, so Open() there finds the bid side chosen and the sample already
  // written.
  SheetButtonsTest() {
    SetSide(false);
    WriteOpenedSample();
  }
  // The runners capture `this` and one test leaves g_Busy true; clearing both here keeps a test's
  // state from reaching the next one.
  ~SheetButtonsTest() override {
    SetImportDataRunner({});
    g_Busy = false;
  }

  // A runner that opens `file`, maps A to G, takes bills from row 1 and confirms; counts
  // its runs.
  void RunnerImporting(const std::string& file) {
    // `file` is captured by value because the lambda runs later, from RunButton, when the caller's
    // temporary path string is gone.
    SetImportDataRunner([this, file](ImportDataLogic& logic) {
      ++runs;
      EXPECT_TRUE(logic.OpenPath(file));
      for (int m = 0; m < ImportDataLogic::kMappings; ++m)
        logic.mapping[m] = std::string(1, static_cast<char>('A' + m));
      // The sheets written here have no heading row, so the very first row is already a bill.
      logic.startText = "1";
      logic.takeBills = true;
      return logic.Confirm();
    });
  }

  // A missing column is recorded as a failure but does not stop the test: the function returns a
  // value, so it cannot use ASSERT, and the caller gets -1.
  static int NameColumn(const GridModel& grid) {
    const int c = grid.FindColumnByCaption("项目名称");
    EXPECT_GE(c, 0);
    return c;
  }
  static std::vector<std::string> Names(const GridModel& grid) {
    std::vector<std::string> names;
    for (int r = 0; r < grid.RowCount(); ++r) names.push_back(grid.CellText(r, NameColumn(grid)));
    return names;
  }

  // Tells a button that was refused (0) from one whose import ran but changed nothing (1).
  int runs = 0;
};

TEST_F(SheetButtonsTest, EightButtonsWithTheirTags) {
  std::set<std::string> exports, imports;
  for (const ButtonPanelDesign& panel : ButtonPanels())
    for (const ButtonDesign& b : panel.buttons) {
      // Buttons are picked by action, not by name or tag, so one with a wrong tag still gets here
      // and fails the check.
      if (b.action == ButtonAction::kExportSheet) {
        exports.insert(panel.grid + ":" + b.name);
        EXPECT_EQ(b.caption, "导出EXCEL");
        EXPECT_EQ(b.tag, 201);
      } else if (b.action == ButtonAction::kImportSheet) {
        imports.insert(panel.grid + ":" + b.name);
        EXPECT_EQ(b.caption, "导入EXCEL");
        EXPECT_EQ(b.tag, 202);
      }
    }
  // Each entry joins grid and button, so a button on the wrong panel fails too. The spelling
  // counts letter by letter: "btnJZeXPORT" is the name that RunButton is given below.
  EXPECT_EQ(exports, (std::set<std::string>{"DataViewJZGC:btnJZeXPORT", "DataViewJDGC:btnJDExport",
                                            "DataViewJSGC:btnJSExport", "DataViewCSXM:btnFDJCSExport"}));
  EXPECT_EQ(imports, (std::set<std::string>{"DataViewJZGC:btnJZImport", "DataViewJDGC:btnJDImport",
                                            "DataViewJSGC:btnJSImport", "DataViewCSXM:btnFDJCSImport"}));
}

TEST_F(SheetButtonsTest, AnImportReplacesOnlyItsPagesTable) {
  const auto project = Open();
  // Copied before the import for the comparison at the end; an empty list would let that
  // comparison prove nothing.
  const std::vector<std::string> buildings = Names(*project->Grids().Model("DataViewJZGC"));
  ASSERT_FALSE(buildings.empty());
  // Seven cells per row, for the mappings A to G; the name is the third, so column C must supply
  // the two names expected below.
  testsupport::WriteSheet(dir / "jd.xlsx", {{"500201001001", "8", "水泵", "", "台", "#2", ""},
                                            {"500201002001", "8", "电机", "", "台", "#3", ""}});
  RunnerImporting(dir / "jd.xlsx");
  project->RunButton("btnJDImport");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Names(*project->Grids().Model("DataViewJDGC")), (std::vector<std::string>{"水泵", "电机"}));
  EXPECT_EQ(Names(*project->Grids().Model("DataViewJZGC")), buildings);
  ASSERT_EQ(project->DataBase().JDGC().Count(), 2);
  EXPECT_EQ(project->DataBase().JDGC().Items(0)->GetText("Name"), "水泵");
}

TEST_F(SheetButtonsTest, ACancelledImportLeavesTheFileRewrittenWithTheGrids) {
  const auto project = Open();
  GridModel& bills = *project->Grids().Model("DataViewJZGC");
  // The edit is made in the grid alone, so it can be in "ATemp.dat" afterwards only if the button
  // stores the grids, even though the import is then cancelled.
  bills.SetCellText(0, NameColumn(bills), "改过的名称");
  SetImportDataRunner([this](ImportDataLogic&) {
    ++runs;
    return false;
  });
  project->RunButton("btnJZImport");
  EXPECT_EQ(runs, 1);
  // A second database object reads the file from disk, so the check does not rest on what the
  // project holds in memory.
  TMXDataBase stored(WorkFolder() + "ATemp.dat");
  stored.LoadAll();
  EXPECT_EQ(stored.JZGC().Items(0)->GetText("Name"), "改过的名称");
  EXPECT_EQ(Names(bills)[0], "改过的名称");
}

TEST_F(SheetButtonsTest, AnExportCarriesUnsavedEditsAndAnOpenEditor) {
  const auto project = Open();
  FakeProjectView view;
  project->AttachView(&view);
  GridModel& bills = *project->Grids().Model("DataViewJZGC");
  const int name = NameColumn(bills);
  bills.SetCellText(0, name, "未保存的编辑");
  // Plays an editor still open on row 1: its text enters the grid only when the view is told to
  // commit. Finding it in the sheet shows that the commit came before the grid was read.
  view.OnCommit([&] { bills.SetCellText(1, name, "编辑框中的文字"); });
  // The answer has no extension, yet the file is read back as "jz.xlsx": the export has to add it.
  ui.AnswerText(dir / "jz");
  project->RunButton("btnJZeXPORT");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Excel导出|数据导出成功！"});
  const std::string cells = testsupport::DumpCellsWithOpenpyxl(dir / "jz.xlsx");
  EXPECT_NE(cells.find("'未保存的编辑'"), std::string::npos) << cells;
  EXPECT_NE(cells.find("'编辑框中的文字'"), std::string::npos) << cells;
  TMXDataBase stored(WorkFolder() + "ATemp.dat");
  stored.LoadAll();
  // Unlike the import, the export must not write the grids to the stored file.
  EXPECT_NE(stored.JZGC().Items(0)->GetText("Name"), "未保存的编辑") << "nothing stored";
}

TEST_F(SheetButtonsTest, BothRefuseWhileBusy) {
  const auto project = Open();
  // The file is never written, as the runner must not be reached; if it were, `runs` would leave
  // 0.
  RunnerImporting(dir / "none.xlsx");
  // Set only after Open(), so that just the buttons meet the busy state.
  g_Busy = true;
  for (const char* button : {"btnJZeXPORT", "btnJZImport", "btnFDJCSExport", "btnFDJCSImport"})
    project->RunButton(button);
  EXPECT_EQ(runs, 0);
  // The refusal is silent: neither a message nor a file dialog comes up.
  EXPECT_TRUE(ui.Calls().empty());
}

}  // namespace
}  // namespace morvex
