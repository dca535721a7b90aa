// The import dialog's logic: opening, the preview, the mapping, the checks and the rows
// taken into the bill table.
#include "import/spreadsheet/import_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/mx_lists.h"
#include "platform/text/gbk.h"
#include "tests/import_sheet/sheet_fixture.h"

namespace morvex {
namespace {

using testsupport::SheetTest;
using testsupport::WriteSheet;

using Rows = std::vector<std::vector<std::string>>;

// Ten rows of bills: code, kind "8", name "rN", feature, unit, quantity, remark.
Rows TenBills() {
  Rows rows;
  // The remainder keeps each code at 12 digits: row 9 ends in 9 and row 10 in 0, where the plain
  // number would give row 10 a 13th digit.
  for (int i = 1; i <= 10; ++i)
    rows.push_back({"50010100100" + std::to_string(i % 10), "8", "r" + std::to_string(i), "特征",
                    "m3", "#" + std::to_string(i), "备" + std::to_string(i)});
  return rows;
}

// Maps the seven fields to columns A to G.
void MapAToG(ImportDataLogic& d) {
  // The index runs from 0 to 6, which gives the letters A to G.
  for (int m = 0; m < ImportDataLogic::kMappings; ++m) d.mapping[m] = std::string(1, static_cast<char>('A' + m));
}

// Each test starts with an open project that is not a tender. Opened writes a sheet, opens it and
// maps the columns, so a test has only to set the rows and the boxes before Confirm, which writes
// to `db` and the grid.
class ImportDataTest : public SheetTest {
 protected:
  ImportDataTest() { OpenProject(false); }

  // The dialog over a sheet of `rows` at "in.xlsx", mapped A to G.
  std::unique_ptr<ImportDataLogic> Opened(const Rows& rows, int kind = 0) {
    WriteSheet(dir / "in.xlsx", rows);
    auto d = Dialog(kind);
    EXPECT_TRUE(d->OpenPath(dir / "in.xlsx"));
    // The mapping is set after the workbook is open; a test that needs another mapping changes it
    // on the returned dialog.
    MapAToG(*d);
    return d;
  }
};

TEST_F(ImportDataTest, StartAndEndChooseTheCandidateRows) {
  // The start counts from the top and the end from the bottom. With ten rows, an end of 2 or less
  // keeps the last row, and a larger end n stops at row 12 - n: "3" gives r9 and "5" gives r7.
  const struct {
    const char* start;
    const char* end;
    int first, last;  // names r<first> … r<last>
  } cases[] = {
      {"2", "0", 2, 10}, {"2", "1", 2, 10}, {"2", "2", 2, 10},
      {"2", "3", 2, 9},  {"2", "5", 2, 7},  {"1", "0", 1, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + "/" + c.end);
    auto d = Opened(TenBills());
    EXPECT_EQ(d->Preview().RowCount(), 10);
    d->takeBills = true;
    d->startText = c.start;
    d->endText = c.end;
    ASSERT_TRUE(d->Confirm());
    std::vector<std::string> expected;
    for (int i = c.first; i <= c.last; ++i) expected.push_back("r" + std::to_string(i));
    // The cases share one project, so an exact match also shows that each Confirm replaces the
    // rows of the case before.
    EXPECT_EQ(Texts(db->JZGC(), "Name"), expected);
    EXPECT_EQ(Grid("DataViewJZGC").RowCount(), static_cast<int>(expected.size())) << "the grid reloaded";
  }
}

TEST_F(ImportDataTest, TheTwoBoxesChooseTheKindsOfRows) {
  // With both boxes on, the code counts as well as the kind: "8" is taken with 9 or 12 digits but
  // not with 10, and "部" is taken with "5001" but not with a 12-digit code. With bills alone, the
  // kind decides, so "x" with "清" passes. "08" is accepted with both boxes on but not with bills
  // alone.
  const struct {
    const char* code;
    const char* kind;
    bool sections, bills, taken;
  } cases[] = {
      {"500101001001", "8", true, true, true},    {"500101001001", "部", true, true, false},
      {"5001", "3", true, true, true},            {"500101001", "8", true, true, true},
      {"5001010010", "8", true, true, false},     {"500101001001", "08", true, true, true},
      {"500101001001", " 8 ", true, true, true},  {"500101001001", "清", true, true, true},
      {"5001", "部", true, true, true},           {"5001", "7", true, true, false},
      {"500101001001", "08", false, true, false}, {"500101001001", "8", false, true, true},
      {"x", "清", false, true, true},             {"5001", "1", true, false, true},
      {"5001", "部", true, false, true},          {"5001", "7", true, false, false},
      {"500101001001", "8", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " kind " + c.kind + (c.sections ? " 分部" : "") +
                 (c.bills ? " 清单" : ""));
    auto d = Opened({{c.code, c.kind, "名"}});
    // The single row is row 1, so the start must be "1" to include it.
    d->startText = "1";
    d->takeSections = c.sections;
    d->takeBills = c.bills;
    ASSERT_TRUE(d->Confirm());
    EXPECT_EQ(db->JZGC().Count(), c.taken ? 1 : 0);
  }
}

TEST_F(ImportDataTest, FillsTheFieldsOfNewBillItems) {
  // This character takes three bytes in UTF-8 and two in GBK, so the loop ends at 3,150 bytes
  // here, which is 2,100 in GBK and over the limit of 2047.
  std::string longName;
  while (longName.size() < 2100 * 3 / 2) longName += "工";  // 1,050 characters, 2,100 GBK bytes
  for (bool tender : {false, true}) {
    SCOPED_TRACE(tender ? "tender" : "bid");
    // This replaces the project opened by the constructor, so the list is fetched from `db` again
    // further down. Both kinds of project are run because FlagLock depends on it: 8 for a tender,
    // 11 otherwise.
    OpenProject(tender);
    auto d = Opened({{"500101001001", "8", longName, "特征", "m3", "#12.5", "备注一"},
                     {"500101001002", "8", "二", "", "t", "约10", ""}});
    d->startText = "1";
    d->takeBills = true;
    ASSERT_TRUE(d->Confirm());
    TFBFXDataList& list = db->JZGC();
    ASSERT_EQ(list.Count(), 2);
    TDataItem& first = *list.Items(0);
    EXPECT_EQ(first.GetText("Code"), "500101001001");
    EXPECT_EQ(first.GetText("Type"), "8");
    // 2047 is odd and each character takes two GBK bytes, so 1,023 characters fit. That is 2,046
    // bytes in GBK and 3,069 in the UTF-8 text compared here.
    EXPECT_EQ(first.GetText("Name"), longName.substr(0, 1023 * 3)) << "cut within 2047 bytes at a whole character";
    EXPECT_EQ(GbkLength(first.GetText("Name")), 2046u);
    EXPECT_EQ(first.GetText("Attr"), "特征");
    EXPECT_EQ(first.GetText("Unit"), "m3");
    EXPECT_EQ(first.GetNumber("Quantity"), 12.5);
    EXPECT_EQ(first.GetText("Remark"), "备注一");
    EXPECT_EQ(list.Items(1)->GetNumber("Quantity"), 0) << "约10 is no number";
    for (int i = 0; i < 2; ++i) {
      TDataItem& item = *list.Items(i);
      EXPECT_EQ(item.GetNumber("FlagLock"), tender ? 8 : 11);
      // The sheet has no column for these fields, so a new item must hold zero in them.
      for (const char* f : {"Ratio", "Rate", "Total", "EquipmentRate", "EquipmentTotal", "Labor", "Machine",
                            "Material", "Other", "Measures", "Overhead", "Fees", "Profit", "Materialreserve",
                            "Taxes", "RatePrivilege", "LaborReserve", "DEID", "RateClass"})
        EXPECT_EQ(item.GetNumber(f), 0) << f;
      auto& bill = static_cast<TFBFXDataItem&>(item);
      EXPECT_EQ(bill.DEQF().Count(), 0);
      EXPECT_EQ(bill.DEHL().Count(), 0);
    }
    EXPECT_NE(list.Items(0)->GetText("UID"), list.Items(1)->GetText("UID"));
  }
}

TEST_F(ImportDataTest, RefusalsComeInOrderAndChangeNothing) {
  // No workbook is open yet, so the first Confirm stops at the missing sheet. Each later step
  // repairs the last refusal and runs into the next check.
  auto d = Dialog();
  const int before = db->JZGC().Count();
  EXPECT_FALSE(d->Confirm());
  WriteSheet(dir / "in.xlsx", TenBills());
  ASSERT_TRUE(d->OpenPath(dir / "in.xlsx"));
  d->startText = "";
  EXPECT_FALSE(d->Confirm());
  d->startText = "2";
  d->endText = "";
  EXPECT_FALSE(d->Confirm());
  d->endText = "0";
  EXPECT_FALSE(d->Confirm()) << "项目编码 unmapped";
  MapAToG(*d);
  d->mapping[1] = "";
  EXPECT_FALSE(d->Confirm()) << "类别 unmapped";
  // A column that the preview lacks is refused like an empty one. Index 3 is cleared too, to show
  // that the mappings are checked in order and the first bad one is reported.
  d->mapping[1] = "ZZ";
  d->mapping[3] = "";
  EXPECT_FALSE(d->Confirm()) << "类别 names no preview column, before 项目特征";
  MapAToG(*d);
  EXPECT_FALSE(d->Confirm()) << "no kind of row";
  // Seven calls give seven messages, so each refusal stops at its first problem.
  EXPECT_EQ(ui.Messages(), (std::vector<std::string>{
                               "请指定工作表!", "请指定起始行", "请指定末尾行", "请指定【项目编码】对应的列！",
                               "请指定【类别】对应的列！", "请指定【类别】对应的列！", "当前参数设置为空,请选择！"}));
  for (const auto& c : ui.CallsOf(testsupport::ScriptedUi::Call::kMessage)) EXPECT_EQ(c.caption, "提示");
  EXPECT_EQ(db->JZGC().Count(), before);
}

TEST_F(ImportDataTest, MappingTextsAreTrimmedAndUpperCased) {
  auto d = Opened({{"5001", "1", "名"}});
  // These replace the "A" and "C" set by Opened, so the row is read correctly only if " a " and
  // "c" are normalised.
  d->mapping[0] = " a ";
  d->mapping[2] = "c";
  d->startText = "1";
  d->takeSections = true;
  ASSERT_TRUE(d->Confirm());
  EXPECT_EQ(Texts(db->JZGC(), "Name"), std::vector<std::string>{"名"});
}

TEST_F(ImportDataTest, NoRowTakenEmptiesTheTableAndTheGrid) {
  auto seed = Opened(TenBills());
  seed->takeBills = true;
  ASSERT_TRUE(seed->Confirm());
  ASSERT_GT(db->JZGC().Count(), 0);
  // The second import finds no matching row but still succeeds, and the rows of the first are
  // cleared instead of kept.
  auto d = Opened(TenBills());
  d->takeSections = true;  // kind 8 is no section
  ASSERT_TRUE(d->Confirm());
  EXPECT_EQ(db->JZGC().Count(), 0);
  EXPECT_EQ(Grid("DataViewJZGC").RowCount(), 0);
}

TEST_F(ImportDataTest, AClickOnThePreviewFillsTheFocusedMappingRow) {
  auto d = Dialog();
  d->PreviewClicked(3);
  EXPECT_EQ(d->mapping, (std::array<std::string, 7>{})) << "no focused row";
  d->focusedMapping = 2;
  d->PreviewClicked(3);
  EXPECT_EQ(d->mapping[2], "C");
  d->PreviewClicked(0);
  EXPECT_EQ(d->mapping[2], "C") << "the row-number column does nothing";
  d->focusedMapping = 6;
  // Past the 26 letters, a caption is "A" with the column less 26: 27 gives "A1" and 34 gives
  // "A8", unlike the "AA" and "AH" of a spreadsheet.
  d->PreviewClicked(27);
  EXPECT_EQ(d->mapping[6], "A1");
  d->PreviewClicked(34);
  EXPECT_EQ(d->mapping[6], "A8");
}

TEST_F(ImportDataTest, RowNumberTexts) {
  // Up to nine digits are accepted, which keeps the value within a 32-bit int. An empty text
  // passes here, although Confirm refuses it.
  for (const char* ok : {"", "0", "2", "123456789"}) EXPECT_TRUE(ImportDataLogic::IsRowNumberText(ok)) << ok;
  for (const char* bad : {"1234567890", "a", "-1", " 2", "1.5"})
    EXPECT_FALSE(ImportDataLogic::IsRowNumberText(bad)) << bad;
}

TEST_F(ImportDataTest, AWorkbookRefusedLeavesTheDialogAsItWas) {
  auto d = Opened(TenBills());
  const std::vector<std::string> sheets = d->Sheets();
  // The first file is plain text and is not recognised as a workbook. The second keeps the first
  // 100 bytes of a real one, so it is recognised but reported as damaged.
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"text.xlsx", "项目编码\t名称\n", "不是Excel文件"},
      {"cut.xlsx", testsupport::ReadBytes(dir / "in.xlsx").substr(0, 100), "文件已损坏"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.ClearCalls();
    testsupport::WriteBytes(dir / c.name, c.bytes);
    EXPECT_FALSE(d->OpenPath(dir / c.name));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"无法读取Excel文件“" + (dir / c.name) + "”：" + c.reason});
    EXPECT_EQ(ui.CallsOf(testsupport::ScriptedUi::Call::kMessage).at(0).caption, "提示");
    EXPECT_EQ(d->Path(), dir / "in.xlsx");
    EXPECT_EQ(d->Sheets(), sheets);
    EXPECT_EQ(d->Preview().RowCount(), 10);
    EXPECT_EQ(d->Preview().Text(0, 3), "r1");
  }
}

TEST_F(ImportDataTest, ASheetThatCannotBeReadKeepsTheOneShown) {
  auto parts = testsupport::OneSheetParts(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
  // Replacing zero characters inserts the text before the closing tag. The second sheet needs
  // three matching pieces: this entry, the relationship rId9 and the worksheet part it points to.
  parts["xl/workbook.xml"].replace(parts["xl/workbook.xml"].find("</sheets>"), 0,
                                   R"(<sheet name="坏" sheetId="2" r:id="rId9"/>)");
  std::string& rels = parts["xl/_rels/workbook.xml.rels"];
  rels.replace(rels.find("</Relationships>"), 0,
               R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/bad.xml"/>)");
  // XFE is one column past XFD, the last column of an .xlsx sheet, so this sheet cannot be read.
  parts["xl/worksheets/bad.xml"] = R"(<worksheet><sheetData><row r="1"><c r="XFE1"><v>1</v></c></row></sheetData></worksheet>)";
  testsupport::WriteBytes(dir / "two.xlsx", testsupport::ZipParts(parts));
  auto d = Dialog();
  // Opening succeeds because the first sheet is readable; the bad one fails only when it is
  // chosen.
  ASSERT_TRUE(d->OpenPath(dir / "two.xlsx"));
  EXPECT_EQ(d->Sheets(), (std::vector<std::string>{"Sheet1", "坏"}));
  EXPECT_FALSE(d->ChooseSheet(1));
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"无法读取Excel文件“" + (dir / "two.xlsx") + "”：文件已损坏"});
  EXPECT_EQ(d->SheetIndex(), 0);
  EXPECT_EQ(d->Preview().Text(0, 1), "1");
}

TEST_F(ImportDataTest, TheOpenRequestAndItsAnswers) {
  WriteSheet(dir / "in.xlsx", TenBills());
  auto d = Dialog();
  // A cancelled request shows nothing, while an empty path is answered with a message. The single
  // message expected below covers both.
  ui.AnswerCancel();
  d->Open();
  EXPECT_TRUE(d->Path().empty());
  ui.AnswerText("");
  d->Open();
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"请指定文件路径"});
  ui.AnswerText(dir / "in.xlsx");
  d->Open();
  EXPECT_EQ(d->Path(), dir / "in.xlsx");
  const auto requests = ui.CallsOf(testsupport::ScriptedUi::Call::kOpenFile);
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].file.title, "打开Excel");
  EXPECT_EQ(requests[0].file.filter, "Excel(*.xls)|*.xls|Excel(*.xlsx)|*.xlsx");
}

TEST_F(ImportDataTest, ManyRowsShowTheProgressWindow) {
  // 6,500 rows produce six progress steps, which fits one step for each full thousand rows.
  Rows rows(6500, std::vector<std::string>{"5001", "1", "名"});
  WriteSheet(dir / "many.xlsx", rows);
  auto d = Dialog();
  ASSERT_TRUE(d->OpenPath(dir / "many.xlsx"));
  const auto shown = ui.CallsOf(testsupport::ScriptedUi::Call::kShowProgress);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "正在读取Excel文件......");
  EXPECT_EQ(ui.CallsOf(testsupport::ScriptedUi::Call::kStepProgress).size(), 6u);
  EXPECT_EQ(ui.CallsOf(testsupport::ScriptedUi::Call::kCloseProgress).size(), 1u);
}

TEST_F(ImportDataTest, ACancelledDialogChangesNothing) {
  auto seed = Opened(TenBills());
  seed->takeBills = true;
  ASSERT_TRUE(seed->Confirm());
  const std::vector<std::string> names = Texts(db->JZGC(), "Name");
  // The runner stands in for showing the dialog, and false means it was cancelled.
  // ImportBillFromExcel is then run as a whole, not just its logic.
  SetImportDataRunner([](ImportDataLogic& logic) { return false; });
  ImportBillFromExcel(Grid("DataViewJZGC"), Binding("DataViewJZGC"), *db, 0, ui);
  // The runner outlives this test, so it is reset here to keep later imports from being cancelled
  // too.
  SetImportDataRunner({});
  EXPECT_EQ(Texts(db->JZGC(), "Name"), names);
  EXPECT_EQ(Grid("DataViewJZGC").RowCount(), static_cast<int>(names.size()));
}

}  // namespace
}  // namespace morvex
