// Tests of the project controller: a new project from the shipped templates, an opened
// package, the operations other parts of the program reach it through, the editing
// locks and closing.
#include "app/core/project_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/attributes_file.h"
#include "app/core/evaluation_items.h"
#include "app/core/password_digest.h"
#include "app/grid/field_keys.h"
#include "app/grid/grid_template.h"
#include "data/mx_errors.h"
#include "platform/error.h"
#include "platform/ini/ini_file.h"
#include "tests/app/core/project_fixture.h"
#include "tests/support/fake_machine_info.h"
#include "tests/support/fake_project_view.h"
#include "tests/support/project_builder.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testsupport::FakeProjectView;
using testsupport::ProjectTest;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
using Strings = std::vector<std::string>;

// The grids a new project fills from its templates, with their rows.
const std::pair<std::string_view, int> kTemplateGrids[] = {
    {"DataViewjbxx", 9}, {"DataViewflsz", 8}, {"DataViewgchz", 8},
    {"DataViewqtxm", 4}, {"DataViewlxxm", 4}};

// Saved fee choices for an opened project: nature, category and region, in the order in which a
// save writes them to FLSZ.ini.
constexpr const char* kSelections =
    "[费率设置]\r\n工程性质=引水工程\r\n工程类别=二类工程\r\n施工地区=县城镇\r\n";

// ---- new project ----------------------------------------------------------------------

TEST_F(ProjectTest, ANewProjectStartsFromTheTemplatesAndTheFeeRates) {
  // Both sides start from the same templates and rates. They differ in two points: only the tender
  // side has the project name filled in, and only there can the fee choices be used.
  for (bool tender : {true, false}) {
    SCOPED_TRACE(tender ? "tender" : "bid");
    SetSide(tender);
    const auto project = Make();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->Caption(), "工程A");
    ProjectGrids& grids = project->Grids();
    for (const DataView& v : DataViews()) {
      // A grid that is not listed in kTemplateGrids keeps the 0 and so must be empty.
      int rows = 0;
      for (const auto& [grid, count] : kTemplateGrids)
        if (grid == v.grid) rows = count;
      EXPECT_EQ(grids.Model(v.grid)->RowCount(), rows) << v.grid;
    }
    const GridModel& jbxx = *grids.Model("DataViewjbxx");
    const Strings names = Cells(jbxx, "CxTLCName"), contents = Cells(jbxx, "CxTLCContent");
    // Counts the rows found, since the check inside the loop would pass unnoticed if no row named
    // the project.
    int named = 0;
    for (std::size_t r = 0; r < names.size(); ++r)
      if (names[r].find("工程名称") != std::string::npos) {
        ++named;
        EXPECT_EQ(contents[r], tender ? "工程A" : "") << r;
      }
    EXPECT_EQ(named, 1);
    EXPECT_EQ(project->GetProjectName(), tender ? "工程A" : "");

    const GridModel& fees = *grids.Model("DataViewflsz");
    // These rates come from the fee ini and stand there before any choice is made. When that file
    // is missing the GLF cells are blank.
    EXPECT_EQ(Cells(fees, "CxTLCFLSZ_GLF"),
              (Strings{"8.5", "12.5", "5", "9.5", "9.5", "10.5", "10.5", "10.5"}));
    EXPECT_EQ(Cells(fees, "CxTLCFLSZ_GF"), Strings(8, "1.2"));
    EXPECT_EQ(Cells(fees, "CxTLCFLSZ_LR"), Strings(8, "7"));
    EXPECT_EQ(Cells(fees, "CxTLCFLSZ_SJ"), Strings(8, ""));
    EXPECT_EQ(project->Fees().NatureItems(), (Strings{"枢纽工程", "引水工程", "河道工程"}));
    EXPECT_EQ(project->Fees().CategoryItems(), (Strings{"一类工程", "二类工程", "三类工程"}));
    EXPECT_EQ(project->Fees().RegionItems(), (Strings{"市区", "县城镇", "其他地区"}));
    EXPECT_EQ(project->GetProjectNature(), "");
    EXPECT_EQ(project->GetProjectCategory(), "");
    EXPECT_EQ(project->GetProjectRegion(), "");
    EXPECT_EQ(project->Fees().Enabled(), tender);

    // The notes are the template's bytes unchanged, not a document written anew from them.
    EXPECT_EQ(project->GetTenderNotes(false), ReadBytes(Program("模板数据/招标说明.rtf")));
    EXPECT_EQ(project->GetBidNotes(true), "");
    EXPECT_TRUE(Shown().empty());
  }
}

// A new project must not inherit anything from the one worked on before: its tables, exported data
// and notes are all gone, and the one file left is a fresh ATemp.dat.
TEST_F(ProjectTest, ANewProjectEmptiesTheWorkingFolderFirst) {
  fs::create_directories(WorkFolder());
  {
    // The inner block destroys this database object before Make() clears the folder that holds its
    // file.
    TMXDataBase db(WorkFolder() + "ATemp.dat");
    testsupport::BuildCleanSample(db);
    db.SaveAll();
  }
  WriteBytes(WorkFolder() + "ZB.xml", "<old/>");
  WriteBytes(WorkFolder() + "ATemp.tb", "old notes");
  const auto project = Make();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->DataBase().JZGC().Count(), 0);
  EXPECT_EQ(project->Grids().Model("DataViewJZGC")->RowCount(), 0);
  EXPECT_EQ(dir.Entries().count("我的工程"), 1u);
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(WorkFolder())) left.insert(e.path().filename());
  EXPECT_EQ(left, std::set<std::string>{"ATemp.dat"});
}

// The column settings are tested before the working folder is emptied, so a refusal costs the user
// nothing: the left-over file still has its bytes.
TEST_F(ProjectTest, WithoutColumnSettingsNoProjectIsMade) {
  fs::remove(Program("GridColumns.ini"));
  fs::create_directories(WorkFolder());
  WriteBytes(WorkFolder() + "ATemp.dat", "left over");
  EXPECT_EQ(Make(), nullptr);
  EXPECT_EQ(Shown(), Strings{"提示|列配置文件不存在,无法打开...."});
  EXPECT_EQ(ReadBytes(WorkFolder() + "ATemp.dat"), "left over");
}

// A template that cannot be read costs only its own grid. The message names the file, the basic
// information stays empty, and the fee grid still gets its eight rows.
TEST_F(ProjectTest, AMalformedTemplateIsToldAndTheRestOpens) {
  const std::string path = Program("模板数据/基本信息.JBXX");
  WriteBytes(path, "MorvexGridTemplate\t2\tDataViewjbxx\r\nCxTLCName\r\n");
  auto project = Make();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(Shown(), Strings{"提示|" + MalformedTemplateMessage(path)});
  EXPECT_EQ(project->Grids().Model("DataViewjbxx")->RowCount(), 0);
  EXPECT_EQ(project->Grids().Model("DataViewflsz")->RowCount(), 8);
  // The name is read from the basic information grid, which has no rows here, so it is empty
  // although the attributes hold one.
  EXPECT_EQ(project->GetProjectName(), "");

  // A missing template and missing fee rates are skipped without a word.
  ui.ClearCalls();
  fs::remove(path);
  fs::remove(Program("费率设置.ini"));
  // The first project has to go before the second is made, since both work in the same folder.
  project.reset();
  const auto second = Make();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Cells(*second->Grids().Model("DataViewflsz"), "CxTLCFLSZ_GLF"), Strings(8, ""));
  EXPECT_TRUE(second->Fees().NatureItems().empty());
}

// ---- opened project -------------------------------------------------------------------

TEST_F(ProjectTest, AnOpenedProjectShowsItsTablesNotesAndSavedChoices) {
  // The choices go into the saved project beside its tables, so both the tables and the fee page
  // can be compared with what was stored.
  WriteOpenedSample(kSelections);
  const auto project = Open();
  ASSERT_NE(project, nullptr);
  TMXDataBase& db = project->DataBase();
  // The lists are held by reference, so each count is read from the project's own database and not
  // from a copy.
  const struct {
    std::string_view grid;
    TDataList& list;
  } tables[] = {{"DataViewflsz", db.FLSZ()}, {"DataViewgchz", db.GCHZ()},
                {"DataViewqtxm", db.QTXM()}, {"DataViewlxxm", db.LXXM()}, {"DataViewJZGC", db.JZGC()},
                {"DataViewJDGC", db.JDGC()}, {"DataViewCSXM", db.CSXM()},
                {"DataViewRcjzycl", db.ZYCL()}};
  for (const auto& t : tables) {
    EXPECT_EQ(project->Grids().Model(t.grid)->RowCount(), t.list.Count()) << t.grid;
    // Without this an empty table beside an empty grid would pass as a match.
    EXPECT_GT(t.list.Count(), 0) << t.grid;
  }
  EXPECT_EQ(Cells(*project->Grids().Model("DataViewJZGC"), "CxTLCJzgc_Code")[3], "500101001001");

  EXPECT_EQ(project->GetTenderNotes(false), ReadBytes(WorkFolder() + "ATemp.zb"));
  EXPECT_EQ(project->GetBidNotes(true), "");

  // The three choices come back from the saved settings, although opening them runs none of the
  // handlers a user's pick would.
  EXPECT_EQ(project->GetProjectNature(), "引水工程");
  EXPECT_EQ(project->GetProjectCategory(), "二类工程");
  EXPECT_EQ(project->GetProjectRegion(), "县城镇");
  const GridModel& fees = *project->Grids().Model("DataViewflsz");
  EXPECT_EQ(Cells(fees, "CxTLCFLSZ_FLID"), (Strings{"1", "2"}));
  EXPECT_EQ(Cells(fees, "CxTLCFLSZ_CSFS"), (Strings{"12", "12"}));  // as saved: no handler ran
  EXPECT_EQ(Cells(fees, "CxTLCFLSZ_CSFX"), (Strings{"8", "8"}));
  EXPECT_EQ(Cells(fees, "CxTLCFLSZ_SJ"), (Strings{"3", "3"}));
  EXPECT_EQ(Cells(fees, "CxTLCFLSZ_GLF"), (Strings{"8.5", "12.5"}));  // saved 5, from the ini
  // Only the grid shows the rate of the ini. The table keeps the saved 5 until the grids are
  // stored.
  EXPECT_EQ(db.FLSZ().Items(0)->GetNumber("GLF"), 5);
  EXPECT_TRUE(Shown().empty());
}

// Half a database file makes the load fail. The error passes through the opening to the caller,
// and the menus are not switched for a project that never opened.
TEST_F(ProjectTest, ADamagedDatabaseReachesTheCaller) {
  WriteOpenedSample();
  const std::string bytes = ReadBytes(WorkFolder() + "ATemp.dat");
  WriteBytes(WorkFolder() + "ATemp.dat", bytes.substr(0, bytes.size() / 2));
  try {
    Open();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "文件数据已损坏！");
  }
  EXPECT_TRUE(menuCalls.empty());
}

// A second load on the same controller is a programming error and throws. The nine rows show that
// the refusal leaves the loaded grids alone.
TEST_F(ProjectTest, TheDatabaseIsOpenedOnce) {
  const auto project = Make();
  EXPECT_THROW(project->OpenProjectData(""), std::logic_error);
  EXPECT_EQ(project->Grids().Model("DataViewjbxx")->RowCount(), 9);
}

// ---- IChildD ----------------------------------------------------------------------------

TEST_F(ProjectTest, StoringWritesTheGridsAndTheOpenEditorsIntoTheDatabase) {
  // Three kinds of edit must reach the file: one typed into the bill grid, one in the detail grid
  // of the focused row, and one still sitting in an open editor when the store begins.
  WriteOpenedSample();
  const auto project = Open();
  FakeProjectView view;
  project->AttachView(&view);
  GridModel& bills = *project->Grids().Model("DataViewJZGC");
  GridModel& charges = *project->Grids().Model("DataViewJZ_DEQF");
  bills.SetCellText(3, Col(bills, "CxTLCJzgc_Quantity"), "2000");
  // Focusing the row fills the detail grid, so it has to happen before a charge can be edited.
  bills.SetFocusedRow(4);  // the quota row 10001 with its four charges
  ASSERT_EQ(charges.RowCount(), 4);
  charges.SetCellText(0, Col(charges, "CxTLCJzDeqf_Rate"), "11");
  // An editor still open on the bill grid is handed over first.
  view.OnCommit([&] { bills.SetCellText(3, Col(bills, "CxTLCJzgc_Name"), "开挖（已改）"); });

  // The callback's position counts from 1 and its maximum stays at the number of tables.
  std::vector<std::tuple<int, int, std::string>> progress;
  project->StoreGridsToProject(
      [&](int pos, int max, const std::string& text) { progress.emplace_back(pos, max, text); });
  // One step is reported for each of the 22 tables, in the order TableOrder gives. The position n
  // belongs to entry n - 1 of both lists.
  ASSERT_EQ(progress.size(), 22u);
  const auto order = TMXDataBase::TableOrder();
  for (int n = 1; n <= 22; ++n)
    EXPECT_EQ(progress[n - 1], std::make_tuple(n, 22, std::string(order[n - 1].progressText))) << n;
  // The first call comes from attaching the view, which is told the state of the notes at once.
  // The store itself asks only for the pending edits.
  EXPECT_EQ(view.Calls(), Strings({"SetNotesReadOnly 0", "CommitPendingEdits"}));

  // A second database object reads the file, so values that got no further than the open project's
  // memory would fail here.
  TMXDataBase fresh(WorkFolder() + "ATemp.dat");
  fresh.LoadAll();
  EXPECT_EQ(fresh.JZGC().Items(3)->GetNumber("Quantity"), 2000);
  EXPECT_EQ(fresh.JZGC().Items(3)->GetText("Name"), "开挖（已改）");
  EXPECT_EQ(fresh.JZGC().Items(4)->DEQF().Items(0)->GetNumber("Rate"), 11);
}

// A cell that cannot be stored is both shown to the user and thrown to the caller, and the file
// keeps its old bytes: nothing is half written.
TEST_F(ProjectTest, AStoreThatIsRefusedRaisesAndLeavesTheFile) {
  WriteOpenedSample();
  const auto project = Open();
  const std::string before = ReadBytes(WorkFolder() + "ATemp.dat");
  GridModel& bills = *project->Grids().Model("DataViewJZGC");
  // The message counts rows from 1, so index 1 appears in it as row 2.
  bills.SetCellText(1, Col(bills, "CxTLCJzgc_Rate"), "abc");
  const std::string message = "[建筑工程]第2行[建安单价]：“abc”不是有效的数值";
  try {
    project->StoreGridsToProject({});
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), message);
  }
  EXPECT_EQ(Shown(), Strings{"提示|" + message});
  EXPECT_EQ(ReadBytes(WorkFolder() + "ATemp.dat"), before);

  // An editor whose text its grid refused stops the store the same way.
  bills.SetCellText(1, Col(bills, "CxTLCJzgc_Rate"), "12");
  FakeProjectView view;
  // The cell holds a valid number again, so only the view's refusal can cause the next throw.
  view.commitResult = false;
  project->AttachView(&view);
  EXPECT_THROW(project->StoreGridsToProject({}), Error);
  EXPECT_EQ(ReadBytes(WorkFolder() + "ATemp.dat"), before);
  // The same controller stores once the editor gives way, so a refused store leaves nothing behind
  // that blocks the next.
  view.commitResult = true;
  project->StoreGridsToProject({});
  EXPECT_NE(ReadBytes(WorkFolder() + "ATemp.dat"), before);
}

// The tables win over the grids on a reload: an unsaved name is lost, and changes made directly to
// the tables appear.
TEST_F(ProjectTest, ReloadingShowsTheTablesAndDropsUnsavedEdits) {
  WriteOpenedSample();
  const auto project = Open();
  GridModel& bills = *project->Grids().Model("DataViewJZGC");
  GridModel& charges = *project->Grids().Model("DataViewJZ_DEQF");
  const int name = Col(bills, "CxTLCJzgc_Name");
  bills.SetCellText(0, name, "unsaved");
  bills.SetFocusedRow(4);
  ASSERT_EQ(charges.RowCount(), 4);
  // The repair of a check run changes the tables behind the grids.
  TFBFXDataList& list = project->DataBase().JZGC();
  list.Items(4)->DEQF().Clear();
  // Removing the second record leaves 12 of 13 rows and moves the later ones up, so the quota row
  // goes from index 4 to 3.
  list.Delete(1);
  project->ReloadGrids();
  EXPECT_EQ(bills.RowCount(), 12);
  EXPECT_EQ(bills.CellText(0, name), "建筑工程");
  EXPECT_EQ(bills.CellText(1, name), "土方开挖");
  EXPECT_EQ(charges.RowCount(), 0);  // no row focused: no detail shown
  bills.SetFocusedRow(3);  // the same quota row, one up
  EXPECT_EQ(bills.CellText(3, name), "一般土方开挖");
  // The charges were cleared in the table. Rows shown here would mean that the detail grid kept
  // those it had before the reload.
  EXPECT_EQ(charges.RowCount(), 0);
}

// The notes can be had in their stored form or as plain text, and reading them must not change
// them: a second read gives the same bytes.
TEST_F(ProjectTest, NotesComeAsRtfOrAsText) {
  const auto project = Make();
  const std::string rtf = project->GetTenderNotes(false);
  // Searching backwards from position 0 can only match at the start, so this tests the prefix.
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_EQ(project->GetTenderNotes(false), rtf);
  EXPECT_EQ(project->GetTenderNotes(true),
            "招标说明\r\n一、工程概况：\r\n二、招标范围：\r\n三、投标报价要求：\r\n四、其他说明：");
  // A paragraph break set as a single line feed comes out as carriage return and line feed.
  project->BidNotes().document().setPlainText("第一段\n第二段");
  EXPECT_EQ(project->GetBidNotes(true), "第一段\r\n第二段");
  EXPECT_EQ(project->GetBidNotes(false).rfind("{\\rtf1", 0), 0u);
}

// The names are matched by contained text, so "投标人名称（联合体）" counts as a bidder row. The last row,
// "其他", does not, which shows that the value is not simply taken from the end of the grid.
TEST_F(ProjectTest, TheLastMatchingBasicInformationRowGivesTheName) {
  const auto project = Make();
  GridModel& jbxx = *project->Grids().Model("DataViewjbxx");
  const int name = Col(jbxx, "CxTLCName"), content = Col(jbxx, "CxTLCContent");
  EXPECT_EQ(project->GetBidderName(), "");
  // The template gives nine rows, so the two added ones stand at 9 and 10.
  jbxx.InsertRows(jbxx.RowCount(), 2);
  jbxx.SetCellText(9, name, "投标人名称（联合体）");
  jbxx.SetCellText(9, content, "乙公司");
  jbxx.SetCellText(10, name, "其他");
  jbxx.SetCellText(10, content, "丙");
  EXPECT_EQ(project->GetBidderName(), "乙公司");
  EXPECT_EQ(project->GetProjectName(), "工程A");
  // Found by component, whatever the caption shows.
  std::vector<GridColumn> columns;
  // The columns are copied and set again with one caption changed, the component name staying as
  // it was.
  for (int c = 0; c < jbxx.ColumnCount(); ++c) columns.push_back(jbxx.Column(c));
  columns[name].caption = "项目";
  jbxx.SetColumns(columns);
  EXPECT_EQ(project->GetBidderName(), "乙公司");
  // An empty grid gives empty names and no error.
  jbxx.Clear();
  EXPECT_EQ(project->GetBidderName(), "");
  EXPECT_EQ(project->GetProjectName(), "");
}

// Row numbers in findings count from 1: row 3 focuses index 2. Row 0 or a row past the end still
// shows the page but focuses nothing.
TEST_F(ProjectTest, LocateRowShowsThePageAndFocusesTheRow) {
  WriteOpenedSample();
  const auto project = Open();
  FakeProjectView view;
  project->AttachView(&view);
  // The order of the cases matters. A key that is not known shows no page yet selects the
  // navigation node of the last known key again: "XYZ" after "LSBF" gives 措施项目, and "jzbf", which
  // differs in case, gives the node of "ZYCL". An empty key does nothing at all.
  const struct {
    std::string key;
    int row;
    Strings calls;
    int focused;  // of the grid named in the calls, -1: unchanged
  } cases[] = {
      {"JZBF", 3,
       {"ShowPage CxTSfbfx CxTSfbfxjzgc", "FocusGrid DataViewJZGC", "SelectNavNode 分类分项"}, 2},
      {"JZBF", 13,
       {"ShowPage CxTSfbfx CxTSfbfxjzgc", "FocusGrid DataViewJZGC", "SelectNavNode 分类分项"}, 12},
      {"LSBF", 0, {"ShowPage CxTCSXM ", "FocusGrid DataViewCSXM", "SelectNavNode 措施项目"}, -1},
      {"LSBF", 5, {"ShowPage CxTCSXM ", "FocusGrid DataViewCSXM", "SelectNavNode 措施项目"}, -1},
      {"XYZ", 1, {"SelectNavNode 措施项目"}, -1},
      {"", 1, {}, -1},
      {"LXGZ", 1, {"ShowPage CxTSlxxm ", "FocusGrid DataViewlxxm", "SelectNavNode 零星工作"}, 0},
      {"JRG", 2, {"ShowPage CxTSlxxm ", "FocusGrid DataViewlxxm", "SelectNavNode 零星工作"}, 1},
      {"ZYCL", 2,
       {"ShowPage CxTSrcj CxTSrcjzycl", "FocusGrid DataViewRcjzycl", "SelectNavNode 工料分析"}, 1},
      {"jzbf", 1, {"SelectNavNode 工料分析"}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " " + std::to_string(c.row));
    view.ClearCalls();
    std::string grid;
    // The grid to look at is read from the expected calls, and a case without such a call has no
    // grid to test.
    for (const std::string& call : c.calls)
      if (call.rfind("FocusGrid ", 0) == 0) grid = call.substr(10);
    GridModel* model = grid.empty() ? nullptr : project->Grids().Model(grid);
    // Clears the focus left by an earlier case, so that -1 afterwards means the call focused
    // nothing.
    if (model != nullptr) model->SetFocusedRow(-1);
    project->LocateRow(c.key, c.row);
    EXPECT_EQ(view.Calls(), c.calls);
    if (model != nullptr) {
      EXPECT_EQ(model->FocusedRow(), c.focused);
    }
  }
  // Without a view the row is focused all the same.
  project->AttachView(nullptr);
  project->LocateRow("JDBF", 3);
  EXPECT_EQ(project->Grids().Model("DataViewJDGC")->FocusedRow(), 2);
}

// A row is marked only when both its key and its kind fit. Section rows of kind 1 or 2 are passed
// over, and the search then goes on to a later row with the same key.
TEST_F(ProjectTest, MarkingSetsTheFlagOfTheFirstRowOfItsKindAndTheStoreTakesIt) {
  WriteOpenedSample();
  const auto project = Open();
  ProjectGrids& grids = project->Grids();
  // Row keys of our own: the row number, and row 2 of 建筑工程 also on its bill row 4.
  const auto key = [](int n) {
    // The key takes 38 characters and a terminator, which fits the 40 bytes for numbers of up to
    // twelve digits.
    char text[40];
    std::snprintf(text, sizeof text, "{00000000-0000-0000-0000-%012d}", n);
    return std::string(text);
  };
  // The grid DataViewJSGC is left out because the sample has no rows in it.
  for (std::string_view name : {"DataViewJZGC", "DataViewJDGC", "DataViewCSXM", "DataViewRcjzycl"}) {
    GridModel& g = *grids.Model(name);
    const int uid = g.FindColumnByCaption("UID");
    for (int r = 0; r < g.RowCount(); ++r) g.SetCellText(r, uid, key(r + 1));
  }
  GridModel& jz = *grids.Model("DataViewJZGC");
  jz.SetCellText(3, jz.FindColumnByCaption("UID"), key(2));
  const int mainFlag = jz.FindColumnByCaption("主要清单");
  // Reads the flag of every row, so a mark on a wrong row shows as well as one on the expected
  // row.
  const auto flags = [&](const GridModel& g, std::string_view caption) {
    Strings cells;
    for (int r = 0; r < g.RowCount(); ++r) cells.push_back(g.CellText(r, g.FindColumnByCaption(caption)));
    return cells;
  };
  const Strings before = flags(jz, "主要清单");

  project->SetJZGCMainBills(key(1), true);   // kind 1: passed over
  project->SetJZGCMainBills(key(99), true);  // no such row
  EXPECT_EQ(flags(jz, "主要清单"), before);
  project->SetJZGCMainBills(key(2), true);   // row 2 is kind 2, row 4 with that key a bill
  EXPECT_EQ(jz.CellText(1, mainFlag), before[1]);
  EXPECT_EQ(jz.CellText(3, mainFlag), "True");
  project->SetJZGCMainBills(key(13), true);  // the bill-fee row, kind 9
  EXPECT_EQ(jz.CellText(12, mainFlag), "True");
  project->SetJZGCMainBills(key(13), false);
  EXPECT_EQ(jz.CellText(12, mainFlag), "False");

  // Each setter reaches the grid of its own table. Row keys repeat between the grids, so a setter
  // bound to the wrong grid would leave these cells unmarked.
  project->SetJDGCMainBills(key(3), true);
  project->SetCSXMMainBills(key(4), true);
  project->SetJSGCMainBills(key(1), true);  // an empty grid
  project->SetZYCLEvaluateItems(key(2), true);  // no kind to test
  EXPECT_EQ(flags(*grids.Model("DataViewJDGC"), "主要清单")[2], "True");
  EXPECT_EQ(flags(*grids.Model("DataViewCSXM"), "主要清单")[3], "True");
  EXPECT_EQ(flags(*grids.Model("DataViewRcjzycl"), "评审项")[1], "True");

  jz.SetCellText(3, jz.FindColumnByCaption("UID"), key(4));  // every row its own key again
  project->StoreGridsToProject({});
  TMXDataBase fresh(WorkFolder() + "ATemp.dat");
  fresh.LoadAll();
  // The file holds the last state of each row: index 3 was marked, while index 12 was marked and
  // then cleared again.
  EXPECT_TRUE(fresh.JZGC().Items(3)->GetFlag("Mainflag"));
  EXPECT_FALSE(fresh.JZGC().Items(12)->GetFlag("Mainflag"));
  EXPECT_TRUE(fresh.JDGC().Items(2)->GetFlag("Mainflag"));
  EXPECT_TRUE(fresh.CSXM().Items(3)->GetFlag("Mainflag"));
  EXPECT_TRUE(fresh.ZYCL().Items(1)->GetFlag("PS"));
  EXPECT_FALSE(fresh.ZYCL().Items(0)->GetFlag("PS"));

  // Without a "类别" column nothing is marked.
  std::vector<GridColumn> columns;
  // The kind column is found by its caption, unlike the columns of the basic information, so a new
  // caption alone is enough to stop the marking. Index 12 was last set to False, and a mark would
  // therefore be seen.
  for (int c = 0; c < jz.ColumnCount(); ++c) columns.push_back(jz.Column(c));
  columns[jz.FindColumnByCaption("类别")].caption = "种类";
  jz.SetColumns(columns);
  project->SetJZGCMainBills(key(13), true);
  EXPECT_EQ(jz.CellText(12, mainFlag), "False");
}

// Follows the flags from the evaluation lists through the project's grids into the file. The kind
// of a bill may be a number or the text "清", and both must be accepted as a bill row.
TEST_F(ProjectTest, EvaluationHandOverMarksTheGridsAndTheStoreTakesTheFlags) {
  // The sample with a JZGC bill row whose kind is the text "清", as a spreadsheet import
  // writes it; no row marked yet.
  WriteOpenedSample("", [](TMXDataBase& db) {
    testsupport::AddSampleRow(db.JZGC(), {.type = "清", .code = "500199001001", .name = "导入清单"});
    // Clearing the flags first means that each True found later was put there by the handover.
    for (TFBFXDataList* list : {&db.JZGC(), &db.JDGC(), &db.JSGC(), &db.CSXM()})
      for (int i = 0; i < list->Count(); ++i) list->Items(i)->Data()->Mainflag.Set(false);
    for (int i = 0; i < db.ZYCL().Count(); ++i) db.ZYCL().Items(i)->Data()->PS.Set(false);
  });
  const auto project = Open();
  TFBFXDataList& jzList = project->DataBase().JZGC();
  // The imported row was appended, so it is the last one of the table.
  const int imported = jzList.Count() - 1;
  const int bill = 3;  // 一般土方开挖, kind "8"

  EvaluationLists lists = BuildEvaluationLists(project->DataBase());
  // In the first list cell 6 holds the row's key. Flags are set by comparing keys, since a
  // position in the list need not be a position in the table.
  for (EvaluationRow& row : lists[0].rows)
    row.flag = row.cells[6] == GuidToString(jzList.Items(bill)->Data()->UID) ||
               row.cells[6] == GuidToString(jzList.Items(imported)->Data()->UID);
  // The fifth list belongs to the materials table, whose flag is the 评审项 column.
  lists[4].rows[1].flag = true;
  HandOverEvaluation(lists, *project);

  GridModel& jz = *project->Grids().Model("DataViewJZGC");
  GridModel& zycl = *project->Grids().Model("DataViewRcjzycl");
  const int mainFlag = jz.FindColumnByCaption("主要清单");
  const int ps = zycl.FindColumnByCaption("评审项");
  EXPECT_EQ(jz.CellText(bill, mainFlag), "True");
  EXPECT_EQ(jz.CellText(imported, mainFlag), "True");
  EXPECT_EQ(zycl.CellText(1, ps), "True");
  EXPECT_EQ(zycl.CellText(0, ps), "False");

  // A section's key, or a key of no row, changes nothing.
  const std::string sectionKey = GuidToString(jzList.Items(1)->Data()->UID);
  const auto cells = [&] {
    Strings texts;
    for (int r = 0; r < jz.RowCount(); ++r) texts.push_back(jz.CellText(r, mainFlag));
    return texts;
  };
  // Taken after the handover, so the comparison also proves that the two marks already made are
  // not cleared.
  const Strings before = cells();
  project->SetJZGCMainBills(sectionKey, true);
  project->SetJZGCMainBills("{00000000-0000-0000-0000-000000000099}", true);
  EXPECT_EQ(cells(), before);

  project->StoreGridsToProject({});
  TMXDataBase fresh(WorkFolder() + "ATemp.dat");
  fresh.LoadAll();
  // Walks all rows, so a flag stored for a row that was not chosen fails too.
  for (int i = 0; i < fresh.JZGC().Count(); ++i)
    EXPECT_EQ(fresh.JZGC().Items(i)->GetFlag("Mainflag"), i == bill || i == imported) << i;
  for (int i = 0; i < fresh.ZYCL().Count(); ++i)
    EXPECT_EQ(fresh.ZYCL().Items(i)->GetFlag("PS"), i == 1) << i;
}

// Marking goes by key and not by a remembered position, so it must still find its row after rows
// are inserted, removed, moved or given another key, and after a reload.
TEST_F(ProjectTest, MarkingFindsItsRowAfterTheGridsRowsChange) {
  WriteOpenedSample();
  const auto project = Open();
  GridModel& jz = *project->Grids().Model("DataViewJZGC");
  const int uid = jz.FindColumnByCaption("UID");
  const int mainFlag = jz.FindColumnByCaption("主要清单");
  // Taken before any change, so the same key can be looked for wherever its row moves.
  const std::string key = jz.CellText(3, uid);  // a bill row
  project->SetJZGCMainBills(key, true);
  EXPECT_EQ(jz.CellText(3, mainFlag), "True");

  // Two rows in front take the bill row from index 3 to 5.
  jz.InsertRows(0, 2);  // the bill row now stands at 5
  project->SetJZGCMainBills(key, false);
  EXPECT_EQ(jz.CellText(5, mainFlag), "False");
  // Removing one row brings the bill row to 4. The move that follows shifts only indexes 0 to 3,
  // so it stays there.
  jz.RemoveRow(0);
  jz.MoveRow(0, 3);  // rows 1 to 3 one up, the empty row to 3: the bill row at 4
  project->SetJZGCMainBills(key, true);
  EXPECT_EQ(jz.CellText(4, mainFlag), "True");

  const std::string other = "{00000000-0000-0000-0000-000000000007}";
  // A key typed into a cell must be found at once, without a reload in between.
  jz.SetCellText(8, uid, other);  // the bill row 一般石方开挖 given a key of its own
  project->SetJZGCMainBills(other, true);
  EXPECT_EQ(jz.CellText(8, mainFlag), "True");

  // A reload refills the grid from the table: the key's row is 3 again.
  project->ReloadGrids();
  project->SetJZGCMainBills(key, true);
  EXPECT_EQ(jz.CellText(3, mainFlag), "True");
}

// ---- editing locks ----------------------------------------------------------------------

TEST_F(ProjectTest, EditLocksFollowTheGeneratedMarkAndTheMode) {
  // These three grids are locked in a project that has not been generated, unless configuration
  // mode is on.
  const std::set<std::string_view> summaries = {"DataViewqtxm", "DataViewlxxm", "DataViewgchz"};
  // The blanks around "True" are part of the test: a mark written that way must still count as
  // generated.
  const struct {
    const char* mark;
    bool configMode;
  } cases[] = {{" True ", false}, {" True ", true}, {"", false}, {"", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("[") + c.mark + "] " + (c.configMode ? "mode" : ""));
    attributes.GeneratedMark = c.mark;
    g_ConfigMode = c.configMode;
    const auto project = Make();
    FakeProjectView view;
    project->AttachView(&view);
    const bool generated = *c.mark != '\0';
    for (const DataView& v : DataViews()) {
      // Configuration mode opens every grid. Without it a generated project leaves only the basic
      // information editable, and any other project all but the three summaries.
      bool editable = true;
      if (!c.configMode)
        editable = generated ? v.grid == "DataViewjbxx" : summaries.count(v.grid) == 0;
      EXPECT_EQ(project->Grids().Model(v.grid)->Editable(), editable) << v.grid;
    }
    // The notes are locked only for a generated project outside configuration mode, and the view
    // has to be told the same as the controller says.
    EXPECT_EQ(project->NotesReadOnly(), generated && !c.configMode);
    EXPECT_EQ(view.notesReadOnly, generated && !c.configMode);

    // Leaving or entering configuration mode applies them again.
    g_ConfigMode = !c.configMode;
    // The mode is a plain global, so the locks are applied by an explicit call after it changes.
    project->ApplyEditLocks();
    // This grid is locked outside configuration mode with or without the mark, so its state
    // follows the mode alone.
    EXPECT_EQ(project->Grids().Model("DataViewgchz")->Editable(), g_ConfigMode);
    EXPECT_EQ(view.notesReadOnly, generated && !g_ConfigMode);
  }
}

// ---- what the exchange module reads -----------------------------------------------------

TEST_F(ProjectTest, BillGridsOfferColumnsInOrderAndCellsInRowOrder) {
  // The position, caption and visibility of each bill column must agree with the column settings,
  // because a reader of the grid goes by that order.
  WriteOpenedSample();
  const auto project = Open();
  const GridModel& bills = *project->Grids().Model("DataViewJZGC");
  const IniFile ini(Program("GridColumns.ini"));
  for (int c = 0; c < bills.ColumnCount(); ++c) {
    const GridColumn& column = bills.Column(c);
    // A missing entry reads as -1, which is no column index, so it fails and does not pass by
    // default.
    EXPECT_EQ(ini.ReadInteger("DataViewJZGC", column.name + "_Order", -1), c) << column.name;
    EXPECT_EQ(column.caption, ini.ReadString("DataViewJZGC", column.name + "_Caption", ""));
    EXPECT_EQ(column.visible, ini.ReadBool("DataViewJZGC", column.name + "_ZBVisibled", true))
        << column.name;
  }
  EXPECT_EQ(bills.Column(0).caption, "序号");
  const Strings codes = Cells(bills, "CxTLCJzgc_Code");
  // Indexes 3 and 4 hold a bill and the quota below it, which shows that the cells come in the
  // order of the rows.
  EXPECT_EQ(Strings(codes.begin() + 3, codes.begin() + 5), (Strings{"500101001001", "10001"}));

  // The binding refills the grid from a changed table.
  project->DataBase().JZGC().Delete(0);
  project->Grids().Binding("DataViewJZGC")->LoadToGrid();
  // With the first record gone the bill moves from index 3 to 2. The reference still sees it
  // because the same model is refilled.
  EXPECT_EQ(Cells(bills, "CxTLCJzgc_Code")[2], "500101001001");
}

// ---- closing ----------------------------------------------------------------------------

TEST_F(ProjectTest, ClosingAsksAndNoClosesWithoutSaving) {
  // Cancel changes nothing and leaves the project open for a second question. No closes it,
  // removes the working folder without saving, and switches the menus back for the side in use.
  for (bool tender : {true, false}) {
    SCOPED_TRACE(tender ? "tender" : "bid");
    SetSide(tender);
    menuCalls.clear();
    WriteOpenedSample(kSelections);
    const auto project = Open();
    // Kept for comparison after Cancel, which must not write the database.
    const std::string data = ReadBytes(WorkFolder() + "ATemp.dat");

    ui.ClearCalls();
    ui.Answer(kIdCancel);
    EXPECT_FALSE(project->CloseQuery());
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].msgKind, MsgKind::kYesNoCancel);
    EXPECT_EQ(Shown(), Strings{"提示|是否保存 [工程A] 工程？"});
    EXPECT_TRUE(menuCalls.empty());
    EXPECT_EQ(ReadBytes(WorkFolder() + "ATemp.dat"), data);

    // The same project is asked again, so the cancelled attempt must not have put it into a state
    // that blocks closing.
    ui.Answer(kIdNo);
    EXPECT_TRUE(project->CloseQuery());
    EXPECT_FALSE(fs::exists(WorkFolder()));
    EXPECT_EQ(menuCalls, (std::vector<std::pair<int, MenuSide>>{
                             {0, tender ? MenuSide::kTender : MenuSide::kBid}}));
  }
}

// While a run excludes user input, or the busy flag is set, closing is refused before the
// question, so the user sees nothing.
TEST_F(ProjectTest, ClosingIsRefusedWhileTheProjectIsInUse) {
  const auto project = Make();
  {
    // The block ends this scope before the second attempt, which is then refused because of the
    // busy flag alone.
    const ExcludeUserInputScope checkRun;
    EXPECT_FALSE(project->CloseQuery());
  }
  g_Busy = true;
  EXPECT_FALSE(project->CloseQuery());
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_TRUE(menuCalls.empty());
  EXPECT_TRUE(fs::exists(WorkFolder() + "ATemp.dat"));
}

// The name is tested after the user says Yes but before the save. The required rows are still
// empty here, and yet no message about them appears.
TEST_F(ProjectTest, ANameThatCannotNameAFileKeepsTheProjectOpen) {
  for (const char* name : {"a/b", "", "工程?"}) {
    attributes.ProjectName = "工程A";
    const auto project = Make();
    // Changed only after the project is made. The question still shows the caption 工程A, while the
    // file name test uses the name now in the attributes.
    attributes.ProjectName = name;
    ui.ClearCalls();
    ui.Answer(kIdYes);
    EXPECT_FALSE(project->CloseQuery()) << name;
    EXPECT_EQ(Shown(), (Strings{"提示|是否保存 [工程A] 工程？",
                                std::string("提示|工程名称[") + name +
                                    "]不能作为文件名，请修改后再保存。"}));
    EXPECT_TRUE(fs::exists(WorkFolder() + "ATemp.dat"));
  }
  EXPECT_TRUE(menuCalls.empty());
}

// ---- saving ----------------------------------------------------------------------------

// Fills the required tender rows of a new project's basic information.
void FillRequiredRows(ProjectController& project) {
  GridModel& jbxx = *project.Grids().Model("DataViewjbxx");
  const int name = jbxx.FindColumnByName("CxTLCName");
  const int content = jbxx.FindColumnByName("CxTLCContent");
  // Rows are found by their name, so the template may order them as it likes.
  for (int r = 0; r < jbxx.RowCount(); ++r)
    if (jbxx.CellText(r, name) == "招标人") jbxx.SetCellText(r, content, "甲单位");
}

// A refused save must leave the password in clear. A successful one replaces it in the attributes
// with the digest that was written to the file, so that later saves have the same text to write.
TEST_F(ProjectTest, ASaveWritesTheProjectAndTakesTheStoredPasswords) {
  attributes.ProjectPassword = "Secret 1";
  const auto project = Make();
  EXPECT_FALSE(project->SaveProject());  // 招标人 is required on the tender side
  EXPECT_EQ(Shown(), Strings{"提示|必须填写[招标人]！"});
  EXPECT_EQ(attributes.ProjectPassword, "Secret 1");

  FillRequiredRows(*project);
  // Only the category is picked, so the settings file must hold the other two choices as empty
  // entries.
  project->Fees().PickCategory("二类工程");
  ASSERT_TRUE(project->SaveProject());
  // The digest has a random part, so its exact text cannot be expected. Its form is tested here
  // and its meaning by the match that follows.
  EXPECT_TRUE(std::regex_match(attributes.ProjectPassword,
                               std::regex(R"(^\*100000\*[0-9a-f]{32}\*[0-9a-f]{64}$)")));
  EXPECT_TRUE(PasswordMatches(attributes.ProjectPassword, "Secret 1"));
  // The settings file is stored in GBK and has to be converted before the comparison.
  EXPECT_EQ(FromGbk(ReadBytes(WorkFolder() + "FLSZ.ini")),
            "[费率设置]\r\n工程性质=\r\n工程类别=二类工程\r\n施工地区=\r\n");
  EXPECT_EQ(ReadBytes(WorkFolder() + "ATemp.zb"), ReadBytes(Program("模板数据/招标说明.rtf")));
  EXPECT_TRUE(fs::exists(g_ProjectDir + "ATemp.vip"));
  TMXDataBase fresh(WorkFolder() + "ATemp.dat");
  fresh.LoadAll();
  EXPECT_EQ(fresh.JBXX().Count(), 9);
  // The second rate came from the fee ini into the grid, and the save carries it into the table.
  EXPECT_EQ(fresh.FLSZ().Items(1)->GetNumber("GLF"), 12.5);

  EXPECT_EQ(ReadAttributesFile(WorkFolder() + "ATemp.arr").projectPassword,
            attributes.ProjectPassword);

  // The next save writes the same password text.
  const std::string stored = attributes.ProjectPassword;
  // A digest must not be digested again. If it were, the second save would write a file that
  // "Secret 1" no longer opens.
  ASSERT_TRUE(project->SaveProject());
  EXPECT_EQ(attributes.ProjectPassword, stored);
  EXPECT_EQ(ReadAttributesFile(WorkFolder() + "ATemp.arr").projectPassword, stored);
  EXPECT_FALSE(fs::exists(Program("Log.txt")));  // the tender side logs no identifiers
}

// A bid side save joins the software code and the four identifiers of the machine, then puts the
// same text into the attributes file, the attributes in memory and the log.
TEST_F(ProjectTest, ABidSideSaveRecordsTheMachineIdentifiers) {
  testsupport::FakeMachineInfo machine;
  machine.UseSampleMachine();
  // The fixture takes a plain pointer. The object is declared before the project, so it outlives
  // it.
  machineInfo = &machine;
  SetSide(false);
  g_ConfigMode = true;
  attributes.SoftCode = "SC01";
  const auto project = Make();
  GridModel& jbxx = *project->Grids().Model("DataViewjbxx");
  for (int r = 0; r < jbxx.RowCount(); ++r)
    if (jbxx.CellText(r, Col(jbxx, "CxTLCName")) == "投标人名称")
      jbxx.SetCellText(r, Col(jbxx, "CxTLCContent"), "乙公司");
  ASSERT_TRUE(project->SaveProject());
  // Five parts parted by semicolons, with the software code first.
  const std::string ids = "SC01;BFEBFBFF000906EA;BSN-42;WD-WCC4N1234567;AA:BB:CC:DD:EE:FF";
  EXPECT_EQ(ReadAttributesFile(WorkFolder() + "ATemp.arr").machineIds, ids);
  EXPECT_EQ(attributes.MachineIds, ids);
  const std::vector<std::string> log = testsupport::ReadLines(Program("Log.txt"));
  ASSERT_EQ(log.size(), 1u);
  const std::string line = FromGbk(log[0]);
  // Only the end of the line is compared, since what stands before it is not fixed here. The 5
  // covers the four characters before the identifiers and the carriage return after them.
  EXPECT_EQ(line.substr(line.size() - ids.size() - 5), "  : " + ids + "\r");
}

// A save lets pending events run, so the user may try to close in the middle of it. The attempt
// must be refused without a question, and the save must still finish.
TEST_F(ProjectTest, AClosePromptedDuringASaveDoesNothing) {
  const auto project = Make();
  FillRequiredRows(*project);
  // Starts as true, so the test also fails if the event callback is never run.
  bool closed = true;
  ui.OnProcessEvents(1, [&] { closed = project->CloseQuery(); });
  ASSERT_TRUE(project->SaveProject());
  EXPECT_FALSE(closed);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(menuCalls.empty());
  EXPECT_TRUE(fs::exists(WorkFolder() + "ATemp.dat"));
}

// Yes runs the whole chain: save, copy the package under the project's name, report success, clean
// up and switch the menus.
TEST_F(ProjectTest, YesSavesCopiesThePackageAndCloses) {
  const auto project = Make();
  FillRequiredRows(*project);
  ui.Answer(kIdYes);
  ASSERT_TRUE(project->CloseQuery());
  EXPECT_EQ(Shown(), (Strings{"提示|是否保存 [工程A] 工程？", "提示|工程保存成功！"}));
  const std::string target = Program("招标文件/工程A.SL");
  ASSERT_TRUE(fs::exists(target));
  // The package is first built as ATemp.vip in the project folder and must be gone once its copy
  // is in place.
  EXPECT_FALSE(fs::exists(g_ProjectDir + "ATemp.vip"));
  EXPECT_FALSE(fs::exists(WorkFolder()));
  EXPECT_EQ(menuCalls, (std::vector<std::pair<int, MenuSide>>{{0, MenuSide::kTender}}));

  // The package holds the project: unpacked, it opens with the template rows.
  ASSERT_TRUE(UnpackProject(target, WorkFolder(), ""));
  // Closing removed the working folder, so whatever is opened now can only come from the package.
  const auto opened = Open();
  EXPECT_EQ(opened->GetProjectName(), "工程A");
  EXPECT_EQ(opened->Grids().Model("DataViewflsz")->RowCount(), 8);
}

// The project may close only after its package has reached the target. Each failed step keeps the
// project open with its files, and the same project can be closed later.
TEST_F(ProjectTest, AFailedSaveOrCopyKeepsTheProjectOpen) {
  const auto project = Make();
  // A required row left empty: the save refuses.
  ui.Answer(kIdYes);
  EXPECT_FALSE(project->CloseQuery());
  EXPECT_EQ(Shown().back(), "提示|必须填写[招标人]！");

  // A target that cannot be replaced (a folder holding a file): the copy refuses.
  FillRequiredRows(*project);
  const std::string target = Program("招标文件/工程A.SL");
  // A folder that holds a file cannot be overwritten by the package, which makes the copy fail
  // after a successful save.
  fs::create_directories(target);
  WriteBytes(target + "/keep", "kept");
  ui.ClearCalls();
  ui.Answer(kIdYes);
  EXPECT_FALSE(project->CloseQuery());
  // The question and one error are all that is shown, so success is not reported as well.
  ASSERT_EQ(Shown().size(), 2u);
  // Only the beginning is compared, because the reason after the colon is not fixed by the test.
  EXPECT_EQ(Shown()[1].rfind("提示|无法保存工程文件“" + target + "”：", 0), 0u) << Shown()[1];
  EXPECT_EQ(ReadBytes(target + "/keep"), "kept");
  // The finished package and the working data both stay after the failed copy, so nothing that was
  // saved is lost.
  EXPECT_TRUE(fs::exists(g_ProjectDir + "ATemp.vip"));
  EXPECT_TRUE(fs::exists(WorkFolder() + "ATemp.dat"));
  EXPECT_TRUE(menuCalls.empty());

  // The bid side's target is "投标文件/".
  fs::remove_all(target);
  // The side is changed on the open project, which shows that the target folder is chosen when
  // closing and not when the project is made.
  SetSide(false);
  ui.ClearCalls();
  ui.Answer(kIdYes);
  GridModel& jbxx = *project->Grids().Model("DataViewjbxx");
  for (int r = 0; r < jbxx.RowCount(); ++r)
    if (jbxx.CellText(r, Col(jbxx, "CxTLCName")) == "投标人名称")
      jbxx.SetCellText(r, Col(jbxx, "CxTLCContent"), "乙公司");
  EXPECT_TRUE(project->CloseQuery());
  EXPECT_TRUE(fs::exists(Program("投标文件/工程A.SL")));
  EXPECT_EQ(menuCalls, (std::vector<std::pair<int, MenuSide>>{{0, MenuSide::kBid}}));
}

}  // namespace
}  // namespace morvex
