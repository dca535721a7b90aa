// The export of a grid to .xlsx, checked with openpyxl and read back by the import.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/grid/grid_model.h"
#include "import/spreadsheet/import_data.h"
#include "tests/import_sheet/five_columns.h"
#include "tests/import_sheet/sheet_fixture.h"
#include "tests/support/shell_command.h"

namespace morvex {
namespace {

using testsupport::DumpCellsWithOpenpyxl;
using testsupport::FiveColumns;
using testsupport::SheetTest;

// Runs ExportGridToExcel with the scripted `ui` in place of a person, then checks the messages
// shown and the files left in the temporary folder. The answers must be set before the call:
// AnswerText supplies the path for the save request, and Answer the reply to the question about
// replacing a file. Three tests export the grid of FiveColumns. The last one goes full circle,
// from bill list to grid to workbook and through the import dialog back into the list.
class ExportGridTest : public SheetTest {};

TEST_F(ExportGridTest, WritesCaptionsAndCellsWhereTheyBelong) {
  auto grid = FiveColumns();
  ui.AnswerText(dir / "out");
  EXPECT_TRUE(ExportGridToExcel(*grid, ui));
  const auto requests = ui.CallsOf(testsupport::ScriptedUi::Call::kSaveFile);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].file.title, "保存Excel");
  EXPECT_EQ(requests[0].file.filter, "Excel(*.xlsx)|*.xlsx");
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"数据导出成功！"});
  EXPECT_EQ(ui.CallsOf(testsupport::ScriptedUi::Call::kMessage)[0].caption, "Excel导出");
  // The hidden second column leaves B empty instead of moving the later columns left. In the
  // column typed 2, "12.5" becomes a number while "约10" stays text; the "2" in the first column
  // stays text too. "=1+1" is written as a string, not a formula, "_x0041_" reads back literally,
  // and the control character between a and b is dropped.
  EXPECT_EQ(DumpCellsWithOpenpyxl(dir / "out.xlsx"),
            "Sheet1\n"
            "A1\ts\t'编码'\nC1\ts\t'数量'\nD1\ts\t'名称'\nE1\ts\t'备注'\n"
            "A2\ts\t'500101001001'\nC2\tn\t12.5\nD2\ts\t'=1+1'\nE2\ts\t'_x0041_'\n"
            "A3\ts\t'2'\nC3\ts\t'约10'\nD3\ts\t'名'\n"
            "E4\ts\t'ab'\n");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"out.xlsx"});
}

TEST_F(ExportGridTest, ExistingTargetsAskAndOnlyTheTargetIsTouched) {
  const struct {
    const char* chosen;
    int answer;  // 0: no question
    bool replaced;
  } cases[] = {
      {"out", kIdOk, true}, {"out", kIdCancel, false}, {"out.xls", kIdOk, true},
      {"out.xlsx", kIdCancel, false}, {"new", 0, true},
  };
  auto grid = FiveColumns();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + " " + std::to_string(c.answer));
    // Both files are written anew for each case, because an earlier case may have replaced
    // out.xlsx.
    testsupport::WriteBytes(dir / "out.xlsx", "old");
    testsupport::WriteBytes(dir / "out.xls", "old xls");
    ::unlink((dir / "new.xlsx").c_str());
    ui.ClearCalls();
    ui.AnswerText(dir / c.chosen);
    if (c.answer != 0) ui.Answer(c.answer);
    ExportGridToExcel(*grid, ui);
    const std::string target = dir / (std::string(c.chosen) == "new" ? "new.xlsx" : "out.xlsx");
    // A successful export shows a message as well, so the first message must be the question
    // itself to count as asked.
    const bool asked = !ui.CallsOf(testsupport::ScriptedUi::Call::kMessage).empty() &&
                       ui.Messages()[0] == "文件已存在，是否要履盖?";
    EXPECT_EQ(asked, c.answer != 0);
    EXPECT_EQ(testsupport::ReadBytes(target) != "old", c.replaced);
    EXPECT_EQ(testsupport::ReadBytes(dir / "out.xls"), "old xls") << "never touched";
  }
  EXPECT_EQ(ExportTarget("a.XLS"), "a.xlsx");
  EXPECT_EQ(ExportTarget("a.XLSX"), "a.XLSX");
  EXPECT_EQ(ExportTarget("a.xlsx"), "a.xlsx");
  EXPECT_EQ(ExportTarget("a.csv"), "a.csv.xlsx");
}

TEST_F(ExportGridTest, AFolderThatTakesNoFileShowsTheReasonAndLeavesNothing) {
  // Each path fails differently: "file" is no folder, "missing" does not exist, and "ro" has no
  // write permission.
  testsupport::WriteBytes(dir / "file", "x");
  ASSERT_EQ(::mkdir((dir / "ro").c_str(), 0555), 0);
  std::vector<std::string> chosen = {"file/out", "missing/out"};
  if (::geteuid() != 0) chosen.push_back("ro/out");  // root writes there
  auto grid = FiveColumns();
  for (const std::string& name : chosen) {
    SCOPED_TRACE(name);
    ui.ClearCalls();
    ui.AnswerText(dir / name);
    // The result is true although no file was written; the failure shows in the message alone.
    EXPECT_TRUE(ExportGridToExcel(*grid, ui));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].rfind("无法写入文件“" + (dir / (name + ".xlsx")) + "”：", 0), 0u) << ui.Messages()[0];
    // The reason comes after the fixed prefix, so a longer message proves there is one without
    // fixing its wording.
    EXPECT_GT(ui.Messages()[0].size(), ("无法写入文件“" + (dir / (name + ".xlsx")) + "”：").size()) << "a reason";
  }
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"file", "ro"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "ro")) << "no file, no temporary";
  ::chmod((dir / "ro").c_str(), 0755);
}

TEST_F(ExportGridTest, AnExportedBillGridImportsBack) {
  OpenProject(false);
  TFBFXDataList& list = db->JZGC();
  const struct {
    const char *code, *kind, *name, *attr, *unit;
    double quantity;
    const char* remark;
  } bills[] = {
      {"500101", "1", "土方工程", "", "", 0, "分部"},
      {"500101001001", "8", "土方开挖", "一类土\n深2m", "m3", 12.5, ""},
      {"500101002001", "8", "土方回填", "夯实", "m3", 3, "备注"},
  };
  for (const auto& b : bills) {
    TDataItem& item = *list.Items(list.Add());
    item.SetText("Code", b.code);
    item.SetText("Type", b.kind);
    item.SetText("Name", b.name);
    item.SetText("Attr", b.attr);
    item.SetText("Unit", b.unit);
    item.SetNumber("Quantity", b.quantity);
    item.SetText("Remark", b.remark);
  }
  // The export reads the grid, not the list, so the new items must be loaded into the grid first.
  Binding("DataViewJZGC").LoadToGrid();
  ui.AnswerText(dir / "bills.xlsx");
  ExportGridToExcel(Grid("DataViewJZGC"), ui);

  auto d = Dialog();
  ASSERT_TRUE(d->OpenPath(dir / "bills.xlsx"));
  for (int m = 0; m < ImportDataLogic::kMappings; ++m) {
    const std::string caption = ImportDataLogic::kMappingNames[m];
    // Row 0 of the preview holds the exported captions. Columns count from 1 because column 0 is
    // the row number, and Caption turns a match into the column text that the mapping expects,
    // such as "C" for 3.
    for (int c = 1; c <= SheetPreview::kColumns; ++c)
      if (d->Preview().Text(0, c) == caption) d->mapping[m] = SheetPreview::Caption(c);
    ASSERT_FALSE(d->mapping[m].empty()) << caption << " is a caption of the exported grid";
  }
  d->takeSections = d->takeBills = true;
  ASSERT_TRUE(d->Confirm());
  // The count is 3 and not 6 because the confirmed rows replace the items already in the list.
  ASSERT_EQ(list.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(bills[i].name);
    TDataItem& item = *list.Items(i);
    EXPECT_EQ(item.GetText("Code"), bills[i].code);
    EXPECT_EQ(item.GetText("Type"), bills[i].kind);
    EXPECT_EQ(item.GetText("Name"), bills[i].name);
    EXPECT_EQ(item.GetText("Attr"), bills[i].attr);
    EXPECT_EQ(item.GetText("Unit"), bills[i].unit);
    EXPECT_EQ(item.GetNumber("Quantity"), bills[i].quantity);
    EXPECT_EQ(item.GetText("Remark"), bills[i].remark);
  }
}

}  // namespace
}  // namespace morvex
