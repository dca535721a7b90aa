// Tests of the template buttons' export and import with their dialogs and messages: the
// exact bytes of a small grid, a JBXX round trip through the files, the overwrite
// question, every refusal of a bad file with its message and the grid unchanged, and a new
// project's template.
#include "app/grid/grid_template.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/fs/atomic_file.h"
#include "platform/guid.h"
#include "platform/text/gbk.h"
#include "tests/app/grid/template_text.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::TemplateText;

using testsupport::Exists;
using testsupport::ReadBytes;
using testsupport::ScriptedUi;
using testsupport::TempDir;
using testsupport::WriteBytes;
using Rows = std::vector<std::vector<std::string>>;

// Runs the export and import of grid templates with answers queued beforehand in a scripted user
// interface, then checks the files, the dialogs, the messages and the grid. An answer has to be
// queued before the call that asks for it, and the recorded calls are cleared between steps so
// that counts start afresh. Grids are compared through their shown texts, hidden columns included.
// With a file suffix the functions ask for a file in a dialog; with an empty suffix, import takes
// its path argument as the file itself and opens no dialog.
Rows Cells(const GridModel& grid) {
  Rows cells(static_cast<std::size_t>(grid.RowCount()));
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColumnCount(); ++c) cells[r].push_back(grid.CellText(r, c));
  return cells;
}

// A basic-information grid whose cells hold TAB, LF, CR, backslashes, Chinese and empty
// texts, with keys and ownership codes in its (hidden) UID and FlagLock columns.
std::unique_ptr<GridModel> AwkwardJbxx() {
  auto grid = MakeGridModel("DataViewjbxx");
  // The texts contain the characters that the format uses itself, TAB, line ends and the
  // backslash, beside a literal backslash followed by n, which must not come back as a line feed.
  const Rows rows = {
      {"1", "工程名称", "", "甲\t乙\n丙\r丁\\", "", "JBXX_GCSX_GCMC", "招标"},
      {"2", "", "元", "", "C:\\路径\\n", "", ""},
      {"", "末行", "", "\r\n", "\\\\", "YSST_GCHZ_HJ", "投标"},
  };
  // In the order of the seven texts of a row above; the loop below pairs them by index.
  const char* columns[] = {"CxTLCXh",     "CxTLCName", "CxTLCUnit", "CxTLCContent",
                           "CxTLCRemark", "CxTLCYyh",  "CxTLCBtx"};
  grid->InsertRows(0, static_cast<int>(rows.size()));
  for (int r = 0; r < grid->RowCount(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      grid->SetCellText(r, grid->FindColumnByName(columns[c]), rows[r][c]);
    // The keys are new on each call, so two of these grids never share one. Equal UID cells after
    // an import can only have come from the file.
    grid->SetCellText(r, grid->FindColumnByName("CxTLCUID"), GuidToString(NewGuid()));
    // The three rows get 6, 7 and 8, so a mixed-up row order would show in this column too.
    grid->SetCellText(r, grid->FindColumnByName("CxTLCFlagLock"), std::to_string(6 + r));
  }
  // SetColumns needs the full number of columns, so they are copied, two are hidden, and the whole
  // list is set again.
  std::vector<GridColumn> columnsNow;
  for (int c = 0; c < grid->ColumnCount(); ++c) columnsNow.push_back(grid->Column(c));
  for (GridColumn& column : columnsNow)
    if (column.name == "CxTLCUID" || column.name == "CxTLCFlagLock") column.visible = false;
  grid->SetColumns(std::move(columnsNow));
  return grid;
}


class GridTemplateButtonsTest : public testsupport::ScriptedUiTest {
 protected:
  TempDir dir_;
  // Built from dir_, which therefore has to be declared first. The folder itself is not created
  // here; the tests check whether the export or import makes it.
  const std::string folder_ = dir_ / "模板数据";
};

TEST(GridTemplateFormatTest, ASmallGridIsWrittenExactly) {
  GridModel grid("TestGrid", {{.name = "A"}, {.name = "B"}, {.name = "C"}});
  grid.InsertRows(0, 2);
  // Covers an empty first cell, which makes its line begin with a TAB, and the three escapes for
  // TAB, backslash and line feed.
  const Rows rows = {{"1", "a\tb", "工程"}, {"", "x\\y", "line1\nline2"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) grid.SetCellText(r, c, rows[r][c]);
  // A head line with the format's name, version 1 and the grid's name, then the column names, then
  // a line per row. Real TABs separate cells and CR LF ends the lines, so these characters must be
  // escaped inside a cell.
  EXPECT_EQ(WriteGridTemplate(grid),
            ToGbk("MorvexGridTemplate\t1\tTestGrid\r\nA\tB\tC\r\n1\ta\\tb\t工程\r\n\tx\\\\y\tline1\\nline2\r\n"));
  // Pins the GBK bytes themselves; the comparison above uses ToGbk on its expected side and could
  // not show a wrong conversion.
  EXPECT_EQ(ToGbk("工程"), "\xB9\xA4\xB3\xCC");
}

TEST_F(GridTemplateButtonsTest, ExportThenImportGivesEveryCellAndTheRowOrderBack) {
  const auto source = AwkwardJbxx();
  ASSERT_FALSE(Exists(folder_));
  ui.AnswerText(folder_ + "/基本信息.JBXX");
  EXPECT_TRUE(ExportGridTemplate(*source, folder_, "JBXX", ui));
  EXPECT_TRUE(Exists(folder_));  // made for the dialog
  EXPECT_EQ(ReadBytes(folder_ + "/基本信息.JBXX"), WriteGridTemplate(*source));
  const auto saves = ui.CallsOf(ScriptedUi::Call::kSaveFile);
  ASSERT_EQ(saves.size(), 1u);
  // The whole request is compared, so a field not named here has to keep its default.
  EXPECT_EQ(saves[0].file, (FileRequest{.filter = "*.JBXX|*.JBXX",
                                        .initialFolder = folder_,
                                        .defaultSuffix = "JBXX"}));
  EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"导出模板成功！"}));

  auto target = AwkwardJbxx();
  // Emptied so that the rows found after the import can only come from the file; the columns stay,
  // with the same two hidden.
  target->Clear();
  ui.ClearCalls();
  ui.AnswerText(folder_ + "/基本信息.JBXX");
  EXPECT_TRUE(ImportGridTemplate(*target, folder_, "JBXX", ui));
  // Includes the hidden UID and FlagLock columns: hiding a column does not keep it out of the
  // template.
  EXPECT_EQ(Cells(*target), Cells(*source));
  const auto opens = ui.CallsOf(ScriptedUi::Call::kOpenFile);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].file, (FileRequest{.title = "请选择要打开的模板...",
                                        .filter = "*.JBXX|*.JBXX",
                                        .initialFolder = folder_,
                                        .mustExist = true}));
  EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"模板导入成功"}));
  for (const auto& m : ui.CallsOf(ScriptedUi::Call::kMessage)) EXPECT_EQ(m.caption, "提示");
}

TEST_F(GridTemplateButtonsTest, AnEmptyGridOpensNoDialog) {
  auto grid = MakeGridModel("DataViewjbxx");
  // Returns before the folder is made and before anything is asked, so no answer is queued.
  EXPECT_FALSE(ExportGridTemplate(*grid, folder_, "JBXX", ui));
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_FALSE(Exists(folder_));
}

TEST_F(GridTemplateButtonsTest, OverAnExistingFileOnlyYesWrites) {
  const auto grid = AwkwardJbxx();
  WriteBytes(dir_ / "old.JBXX", "old bytes");
  // The order of the cases matters, as they share one file: the two that must leave "old bytes"
  // come first, and only the last replaces it.
  struct Case {
    const char* what;
    bool cancel;
    int answer;  // to the question
    bool written;
  } const cases[] = {
      {"Cancel", true, 0, false},
      {"No", false, kIdNo, false},
      {"Yes", false, kIdYes, true},
  };
  for (const Case& c : cases) {
    ui.ClearCalls();
    if (c.cancel) {
      ui.AnswerCancel();
    } else {
      ui.AnswerText(dir_ / "old.JBXX");
      // The answer to the overwrite question. The cancelled case queues none, because the question
      // is not reached without a file name.
      ui.Answer(c.answer);
    }
    EXPECT_EQ(ExportGridTemplate(*grid, dir_.path(), "JBXX", ui), c.written) << c.what;
    const auto messages = ui.CallsOf(ScriptedUi::Call::kMessage);
    if (c.cancel) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(ReadBytes(dir_ / "old.JBXX"), "old bytes");
      continue;
    }
    ASSERT_GE(messages.size(), 1u) << c.what;
    EXPECT_EQ(messages[0].text, "文件已存在，要覆盖吗？");
    EXPECT_EQ(messages[0].caption, "提示");
    // "No" is the default button, so confirming without reading does not overwrite a file.
    EXPECT_EQ(messages[0].msgKind, MsgKind::kYesNoDefaultNo);
    if (c.written) {
      ASSERT_EQ(messages.size(), 2u);
      EXPECT_EQ(messages[1].text, "导出模板成功！");
      EXPECT_EQ(ReadBytes(dir_ / "old.JBXX"), WriteGridTemplate(*grid));
    } else {
      EXPECT_EQ(messages.size(), 1u) << c.what;
      EXPECT_EQ(ReadBytes(dir_ / "old.JBXX"), "old bytes") << c.what;
    }
  }
}

TEST_F(GridTemplateButtonsTest, AFailedWriteShowsTheWritersMessageAndKeepsTheOldFile) {
  const auto grid = AwkwardJbxx();
  WriteBytes(dir_ / "old.JBXX", "old bytes");
  ui.AnswerText(dir_ / "old.JBXX");
  ui.Answer(kIdYes);
  testing::SetAtomicWriteFailAfter(10);
  const bool written = ExportGridTemplate(*grid, dir_.path(), "JBXX", ui);
  // Taken back straight after the export, before the checks, so that no later write meets the
  // forced failure.
  testing::SetAtomicWriteFailAfter(std::nullopt);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadBytes(dir_ / "old.JBXX"), "old bytes");
  EXPECT_EQ(ui.Messages().back(),
            "导出模板失败：无法写入文件“" + (dir_ / "old.JBXX") + "”：" + std::strerror(EIO));
  // The old file is the only entry: the failed write leaves no partial file behind.
  EXPECT_EQ(dir_.Entries(), (std::set<std::string>{"old.JBXX"}));
}

TEST_F(GridTemplateButtonsTest, BadFilesAreRefusedWithTheirReasonAndChangeNothing) {
  const std::string cols = "CxTLCXh\tCxTLCName";
  std::string manyRows = "MorvexGridTemplate\t1\tDataViewjbxx\r\nCxTLCXh\r\n";
  for (int i = 0; i <= kGridTemplateMaxRows; ++i) manyRows += "1\r\n";
  std::string manyColumns;
  // Names C0 to C100, which is 101 columns where 100 are allowed.
  for (int i = 0; i <= kGridTemplateMaxColumns; ++i) manyColumns += (i ? "\tC" : "C") + std::to_string(i);
  std::string huge = TemplateText("DataViewjbxx", cols, {});
  // 17 shifted by 20 bits is 17 MB, just above the 16 MB limit. The head is valid, so the size
  // alone is the reason for the refusal.
  huge.resize(std::size_t{17} << 20, 'x');
  struct Case {
    const char* file;
    std::string bytes;
    std::string reason;  // after "文件[" + path + "]"
  } const cases[] = {
      {"notes.rtf", "{\\rtf1\\ansi\\ansicpg936 \\'b9\\'a4\\'b3\\'cc\\par}", "不是本软件的模板文件"},
      {"binary.JBXX", std::string("\xFF\xFE\x00\x01", 4), "不是本软件的模板文件"},
      {"v2.JBXX", ToGbk("MorvexGridTemplate\t2\tDataViewjbxx\r\nCxTLCXh\r\n"),
       "的模板格式版本[2]高于本软件支持的版本"},
      {"qtxm.QTXM", TemplateText("DataViewqtxm", "CxTLCQtxm_Name", {"预留金"}),
       "是表格[DataViewqtxm]的模板，不能导入表格[DataViewjbxx]"},
      {"cells.JBXX", TemplateText("DataViewjbxx", cols, {"1\t2", "1\t2\t3"}), "第4行格式错误：列数多于标题行"},
      {"escape.JBXX", TemplateText("DataViewjbxx", cols, {"1\ta", "2\t\\x"}), "第4行格式错误：转义字符无效"},
      {"name escape.JBXX", TemplateText("Data\\qViewjbxx", cols, {}), "第1行格式错误：转义字符无效"},
      {"repeated.JBXX", TemplateText("DataViewjbxx", "CxTLCXh\tCxTLCXh", {}), "第2行格式错误：列名为空或重复"},
      {"empty name.JBXX", TemplateText("DataViewjbxx", "CxTLCXh\t", {}), "第2行格式错误：列名为空或重复"},
      {"gbk.JBXX", TemplateText("DataViewjbxx", cols, {"1\t工程", "2\t名称"}) + "3\t\x81\x20\r\n",
       "第5行格式错误：含有无效的GBK字符"},
      {"columns.JBXX", TemplateText("DataViewjbxx", manyColumns, {}), "第2行格式错误：列数超过100"},
      {"rows.JBXX", manyRows, "第100003行格式错误：行数超过100000"},
      {"huge.JBXX", huge, "过大（超过16MB）"},
  };
  for (const Case& c : cases) {
    const std::string path = dir_ / c.file;
    WriteBytes(path, c.bytes);
    // A fresh grid with rows of its own, so that a partial import or an early clearing would show
    // in the comparison.
    auto grid = AwkwardJbxx();
    const Rows before = Cells(*grid);
    ui.ClearCalls();
    ui.AnswerText(path);
    EXPECT_FALSE(ImportGridTemplate(*grid, dir_.path(), "JBXX", ui)) << c.file;
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"模板导入失败：文件[" + path + "]" + c.reason}))
        << c.file;
    // In the cases with a good first row, such as cells.JBXX, this proves that the file is checked
    // to its end before the grid is touched.
    EXPECT_EQ(Cells(*grid), before) << c.file;
  }
}

TEST_F(GridTemplateButtonsTest, CancelAMissingFileAndAnUnreadableOne) {
  auto grid = AwkwardJbxx();
  const Rows before = Cells(*grid);
  // No choice stands for Cancel, which shows no message. A missing file gets the bare failure
  // text. The path ending in "." names the folder itself, which cannot be read as a file, so the
  // system's reason is added.
  struct Case {
    std::optional<std::string> chosen;
    std::vector<std::string> messages;
  } const cases[] = {
      {std::nullopt, {}},
      {dir_ / "gone.JBXX", {"模板导入失败"}},
      {dir_.path() + ".", {"模板导入失败：无法读取文件[" + dir_.path() + ".]：" + std::strerror(EISDIR)}},
  };
  for (const Case& c : cases) {
    ui.ClearCalls();
    if (c.chosen) ui.AnswerText(*c.chosen);
    else ui.AnswerCancel();
    EXPECT_FALSE(ImportGridTemplate(*grid, folder_, "JBXX", ui));
    EXPECT_EQ(ui.Messages(), c.messages) << c.chosen.value_or("Cancel");
    EXPECT_EQ(Cells(*grid), before);
  }
  EXPECT_TRUE(Exists(folder_));  // made for the dialog
}

TEST_F(GridTemplateButtonsTest, UnknownColumnsAreIgnoredMissingOnesEmptyAndBadKeysReplaced) {
  const std::string key = "{0A1B2C3D-0000-4000-8000-000000000001}";
  // The second row repeats the first row's key and the third has a text that is no key, so both
  // need a new one. The first column does not exist in the grid.
  WriteBytes(dir_ / "t.JBXX", TemplateText("DataViewjbxx", "Unknown\tCxTLCName\tCxTLCUID\tCxTLCFlagLock",
                                       {"x\t甲\t" + key + "\t3", "y\t乙\t" + key + "\t", "z\t丙\tbad\t7"}));
  auto grid = AwkwardJbxx();
  ui.AnswerText(dir_ / "t.JBXX");
  ASSERT_TRUE(ImportGridTemplate(*grid, dir_.path(), "JBXX", ui));
  // The grid had three rows before; three and not six shows that an import replaces the rows
  // instead of adding to them.
  ASSERT_EQ(grid->RowCount(), 3);
  const int name = grid->FindColumnByName("CxTLCName"), uid = grid->FindColumnByName("CxTLCUID");
  const int lock = grid->FindColumnByName("CxTLCFlagLock"), content = grid->FindColumnByName("CxTLCContent");
  EXPECT_EQ(grid->CellText(0, name), "甲");
  EXPECT_EQ(grid->CellText(2, name), "丙");
  EXPECT_EQ(grid->CellText(0, content), "");
  // The first row to use a key keeps it; the later duplicate gets the new one.
  EXPECT_EQ(grid->CellText(0, uid), key);
  std::set<std::string> keys;
  for (int r = 0; r < 3; ++r) {
    Guid g;
    EXPECT_TRUE(TryStringToGuid(grid->CellText(r, uid), g)) << r;
    EXPECT_EQ(grid->CellText(r, uid).front(), '{');
    keys.insert(grid->CellText(r, uid));
  }
  // Three different keys from a file with only one usable key: the set would be smaller if a
  // duplicate had been kept.
  EXPECT_EQ(keys.size(), 3u);
  // FlagLock cells are taken as they are.
  EXPECT_EQ(grid->CellText(0, lock), "3");
  EXPECT_EQ(grid->CellText(1, lock), "");
  EXPECT_EQ(grid->CellText(2, lock), "7");
}

TEST_F(GridTemplateButtonsTest, ANewProjectsTemplateIsSilentUnlessDamaged) {
  auto grid = MakeGridModel("DataViewjbxx");
  // Missing: skipped without a message or a dialog.
  EXPECT_FALSE(ImportGridTemplate(*grid, dir_ / "基本信息.JBXX", "", ui));
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_FALSE(Exists(dir_ / "基本信息.JBXX"));

  WriteBytes(dir_ / "基本信息.JBXX", TemplateText("DataViewjbxx", "CxTLCName", {"工程名称"}));
  EXPECT_TRUE(ImportGridTemplate(*grid, dir_ / "基本信息.JBXX", "", ui));
  // Success is silent as well here, unlike an import through the dialog, which reports it.
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_EQ(grid->RowCount(), 1);

  auto empty = MakeGridModel("DataViewjbxx");
  // A repeated column name makes the file damaged. Without a dialog the message names the file but
  // not the line or the reason.
  WriteBytes(dir_ / "基本信息.JBXX", TemplateText("DataViewjbxx", "CxTLCName\tCxTLCName", {}));
  EXPECT_FALSE(ImportGridTemplate(*empty, dir_ / "基本信息.JBXX", "", ui));
  EXPECT_EQ(ui.Messages(),
            (std::vector<std::string>{"模板文件[" + (dir_ / "基本信息.JBXX") + "]格式不正确，未载入。"}));
  EXPECT_EQ(empty->RowCount(), 0);
}

TEST_F(GridTemplateButtonsTest, TheShippedTemplatesLoadWithoutAMessage) {
  // Joined without a separator, so the program folder's path has to end with one.
  const std::string shipped = std::string(MORVEX_PROGRAM_DIR) + "模板数据/";
  const struct {
    const char* file;
    // Has to be the grid named in the file's head line, since a template of another grid is
    // refused.
    const char* grid;
  } files[] = {{"基本信息.JBXX", "DataViewjbxx"},
               {"费率设置.FL", "DataViewflsz"},
               {"工程汇总.GCHZ", "DataViewgchz"},
               {"其他项目.QTXM", "DataViewqtxm"},
               {"零星工作项目.LXXM", "DataViewlxxm"}};
  for (const auto& f : files) {
    auto grid = MakeGridModel(f.grid);
    EXPECT_TRUE(ImportGridTemplate(*grid, shipped + f.file, "", ui)) << f.file;
    // Loading without an error is not enough: a file with a head but no rows would fail here.
    EXPECT_GT(grid->RowCount(), 0) << f.file;
  }
  EXPECT_TRUE(ui.Calls().empty());
}

}  // namespace
}  // namespace morvex
