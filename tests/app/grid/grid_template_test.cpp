// Tests of the grid templates: a round trip of awkward cells, every malformed case, the
// row-key rules, the files, and the templates the program folder ships.
#include "app/grid/grid_template.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/guid.h"
#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "tests/app/grid/template_text.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::TemplateText;

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Every cell's text, row by row.
std::vector<std::vector<std::string>> Cells(const GridModel& grid) {
  // One inner vector per row is made up front, so a grid without rows gives an empty result and
  // the loop can index by row. Comparing two results therefore checks the row count, the column
  // count and the texts together.
  std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(grid.RowCount()));
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColumnCount(); ++c) cells[r].push_back(grid.CellText(r, c));
  return cells;
}

// A mistyped column name throws here with that name, so the test fails at its cause instead of
// handing -1 to CellText as a column.
std::string Cell(const GridModel& grid, int row, std::string_view column) {
  const int c = grid.FindColumnByName(column);
  if (c < 0) throw std::invalid_argument("no column " + std::string(column));
  return grid.CellText(row, c);
}

// A JBXX grid of two rows whose cells hold every character the format escapes.
std::unique_ptr<GridModel> AwkwardJbxx() {
  // Both UIDs are new on each call, so two grids made here differ. A test that needs equality has
  // to compare with the same grid, or with bytes written from it earlier.
  auto grid = MakeGridModel("DataViewjbxx");
  grid->InsertRows(0, 2);
  const int uid = grid->FindColumnByName("CxTLCUID");
  const int lock = grid->FindColumnByName("CxTLCFlagLock");
  // Row 0 gets its key and its lock value through the typed setters, row 1 as plain text, so the
  // round trip covers cells filled either way.
  grid->FillRowKey(0, uid, NewGuid());
  grid->SetCellText(1, uid, GuidToString(NewGuid()));
  grid->FillInteger(0, lock, 1);
  grid->SetCellText(1, lock, "11");
  // The cell holds a real TAB, then a backslash followed by the letter n, and ends in a backslash.
  // If the writer left backslashes alone, the pair would come back as a line break.
  grid->SetCellText(0, grid->FindColumnByName("CxTLCName"), "工程\t名称\\n不是换行\\");
  // This one mixes a CR LF, a bare LF and two backslashes before a t. The two kinds of line break
  // must stay distinct, and the t must not turn into a TAB.
  grid->SetCellText(0, grid->FindColumnByName("CxTLCContent"), "第一行\r\n第二行\n\\\\t");
  grid->SetCellText(1, grid->FindColumnByName("CxTLCRemark"), "\t\t\\");
  // The spaces around the 2 must survive, so neither writing nor reading may trim a cell.
  grid->SetCellText(1, grid->FindColumnByName("CxTLCXh"), " 2 ");
  return grid;
}


TEST(GridTemplateTest, RoundTripKeepsEveryCell) {
  const auto source = AwkwardJbxx();
  const std::string bytes = WriteGridTemplate(*source);
  const std::string head =
      "MorvexGridTemplate\t1\tDataViewjbxx\r\n"
      "CxTLCXh\tCxTLCName\tCxTLCUnit\tCxTLCContent\tCxTLCRemark\tCxTLCYyh\tCxTLCBtx\tCxTLCUID\t"
      "CxTLCFlagLock\r\n";
  // Comparing the exact bytes fixes the tag line, the order of the columns and the CR LF ends,
  // which a round trip alone would not notice if writer and reader changed together.
  EXPECT_EQ(bytes.substr(0, head.size()), head);
  // Three lines after the header lines: every line break inside a cell is escaped.
  int lines = 0;
  // Each comparison adds 1 for an LF. The tag line, the column line and the two rows make 4, while
  // the line breaks inside CxTLCContent add nothing because they are escaped.
  for (char c : bytes) lines += c == '\n';
  EXPECT_EQ(lines, 4);

  // The target starts with other keys and is then emptied, so equal cells afterwards can only have
  // come from the bytes.
  auto target = AwkwardJbxx();
  target->Clear();
  ASSERT_EQ(ReadGridTemplate(bytes, *target), GridTemplateStatus::kLoaded);
  EXPECT_EQ(Cells(*target), Cells(*source));
  EXPECT_EQ(WriteGridTemplate(*target), bytes);
}

TEST(GridTemplateTest, ReadingReplacesTheRowsInOneReset) {
  auto grid = MakeGridModel("DataViewjbxx");
  // These rows must be gone after the read: the grid ends with 3 rows, not 8. They are inserted
  // before the listener is added, so they don't count as notifications.
  grid->InsertRows(0, 5);
  struct Listener : GridModelListener {
    // `other` counts row and cell notifications. It stays 0 only if the new rows are put in place
    // within the reset and not announced one by one.
    int aboutToReset = 0, reset = 0, other = 0;
    void OnAboutToReset() override { ++aboutToReset; }
    void OnReset() override { ++reset; }
    void OnRowsInserted(int, int) override { ++other; }
    void OnCellsChanged(int, int, int) override { ++other; }
  } listener;
  grid->AddListener(&listener);
  // Unknown columns are ignored, missing ones stay empty, short rows end in empty cells,
  // and bare LF line ends are read.
  const std::string file =
      "MorvexGridTemplate\t1\tDataViewjbxx\n"
      "CxTLCName\tUnknown\tCxTLCUnit\n"
      "名称一\tignored\t元\n"
      "名称二\n"
      "\n";
  ASSERT_EQ(ReadGridTemplate(ToGbk(file), *grid), GridTemplateStatus::kLoaded);
  // The listener is a local declared after the grid and is destroyed before it, so its pointer is
  // taken back here.
  grid->RemoveListener(&listener);
  EXPECT_EQ(listener.aboutToReset, 1);
  EXPECT_EQ(listener.reset, 1);
  EXPECT_EQ(listener.other, 0);
  // Two named lines and the empty one make 3 rows; the LF that ends the last line does not start a
  // fourth.
  ASSERT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(Cell(*grid, 0, "CxTLCName"), "名称一");
  EXPECT_EQ(Cell(*grid, 0, "CxTLCUnit"), "元");
  EXPECT_EQ(Cell(*grid, 1, "CxTLCName"), "名称二");
  EXPECT_EQ(Cell(*grid, 1, "CxTLCUnit"), "");
  EXPECT_EQ(Cell(*grid, 2, "CxTLCName"), "");  // an empty line is a row of empty cells
  EXPECT_EQ(Cell(*grid, 0, "CxTLCContent"), "");
  // A cell filled from a template counts as changed, even though the listener saw nothing but a
  // reset.
  EXPECT_TRUE(grid->IsCellChanged(0, grid->FindColumnByName("CxTLCName")));
}

TEST(GridTemplateTest, MalformedFilesChangeNothing) {
  const std::string cols = "CxTLCXh\tCxTLCName";
  std::string manyColumns, manyRows = "MorvexGridTemplate\t1\tDataViewjbxx\r\nCxTLCXh\r\n";
  // The loop runs up to and including the limit, so it makes one name too many: C0 to C followed
  // by the limit itself, with a TAB before all but the first. The rows below go one over in the
  // same way.
  for (int i = 0; i <= kGridTemplateMaxColumns; ++i) manyColumns += (i ? "\tC" : "C") + std::to_string(i);
  for (int i = 0; i <= kGridTemplateMaxRows; ++i) manyRows += "1\r\n";
  std::string huge = TemplateText("DataViewjbxx", cols, {});
  // Padding to exactly one byte over the limit tests the boundary itself; the header in front is a
  // valid one.
  huge.resize(kGridTemplateMaxBytes + 1, 'x');
  // Each case gives the exact status, so a file stopped by the wrong check fails too. Bad GBK
  // bytes are appended after TemplateText has converted its text, since they are not text that
  // could be converted. A trailing TAB on the tag line already makes a fourth, empty field. With
  // two columns, "1\t2" fits and "1\t2\t3" is one cell too many, so that case fails only after a
  // good row.
  struct Row {
    const char* what;
    std::string bytes;
    GridTemplateStatus status;
  } rows[] = {
      {"empty file", "", GridTemplateStatus::kNotATemplate},
      {"no column line", ToGbk("MorvexGridTemplate\t1\tDataViewjbxx\r\n"), GridTemplateStatus::kNotATemplate},
      {"another tag", TemplateText("DataViewjbxx", cols, {}).replace(0, 6, "Other_"), GridTemplateStatus::kNotATemplate},
      {"a byte-order mark", "\xEF\xBB\xBF" + TemplateText("DataViewjbxx", cols, {}), GridTemplateStatus::kNotATemplate},
      {"four fields", ToGbk("MorvexGridTemplate\t1\tDataViewjbxx\t\r\nCxTLCXh\r\n"), GridTemplateStatus::kNotATemplate},
      {"version 0", ToGbk("MorvexGridTemplate\t0\tDataViewjbxx\r\nCxTLCXh\r\n"), GridTemplateStatus::kNotATemplate},
      {"version 1.0", ToGbk("MorvexGridTemplate\t1.0\tDataViewjbxx\r\nCxTLCXh\r\n"), GridTemplateStatus::kNotATemplate},
      {"version 2", ToGbk("MorvexGridTemplate\t2\tDataViewjbxx\r\nCxTLCXh\r\n"), GridTemplateStatus::kNewerVersion},
      {"another grid", TemplateText("DataViewflsz", cols, {}), GridTemplateStatus::kOtherGrid},
      {"grid name in another case", TemplateText("dataviewjbxx", cols, {}), GridTemplateStatus::kOtherGrid},
      {"empty column name", TemplateText("DataViewjbxx", "CxTLCXh\t\tCxTLCName", {}), GridTemplateStatus::kEmptyColumnName},
      {"empty column line", TemplateText("DataViewjbxx", "", {}), GridTemplateStatus::kEmptyColumnName},
      {"repeated column", TemplateText("DataViewjbxx", "CxTLCXh\tCxTLCXh", {}), GridTemplateStatus::kRepeatedColumn},
      {"too many columns", TemplateText("DataViewjbxx", manyColumns, {}), GridTemplateStatus::kTooManyColumns},
      {"too many cells", TemplateText("DataViewjbxx", cols, {"1\t2", "1\t2\t3"}), GridTemplateStatus::kTooManyCells},
      {"bad escape", TemplateText("DataViewjbxx", cols, {"1\t\\x"}), GridTemplateStatus::kBadEscape},
      {"lone backslash", TemplateText("DataViewjbxx", cols, {"1\ta\\"}), GridTemplateStatus::kBadEscape},
      {"bad escape in a name", TemplateText("DataViewjbxx", "CxTLCXh\\q", {}), GridTemplateStatus::kBadEscape},
      {"invalid GBK", TemplateText("DataViewjbxx", cols, {}) + "1\t\xFF\r\n", GridTemplateStatus::kInvalidGbk},
      {"unmapped GBK pair", TemplateText("DataViewjbxx", cols, {}) + "1\t\xA2\xA0\r\n", GridTemplateStatus::kInvalidGbk},
      {"cut GBK", TemplateText("DataViewjbxx", cols, {"1\t"}) + "\x81", GridTemplateStatus::kInvalidGbk},
      {"too many rows", manyRows, GridTemplateStatus::kTooManyRows},
      {"too large", huge, GridTemplateStatus::kTooLarge},
  };
  const auto original = AwkwardJbxx();
  for (const Row& r : rows) {
    // Each case gets its own filled grid, so a case that did change its grid cannot affect the
    // next one.
    auto grid = AwkwardJbxx();
    // The bytes are taken from this very grid because its keys are random. Comparing them after
    // the read shows a lost row, a half-loaded file or a replaced key.
    const std::string before = WriteGridTemplate(*grid);
    EXPECT_EQ(ReadGridTemplate(r.bytes, *grid), r.status) << r.what;
    EXPECT_EQ(WriteGridTemplate(*grid), before) << r.what;
  }
  // At the limits a file is still read.
  std::string fullRows = "MorvexGridTemplate\t1\tDataViewjbxx\r\nCxTLCXh\r\n";
  // Here the comparison is `<`, which gives exactly the permitted number of rows, one fewer than
  // in manyRows.
  for (int i = 0; i < kGridTemplateMaxRows; ++i) fullRows += "1\r\n";
  auto grid = MakeGridModel("DataViewjbxx");
  EXPECT_EQ(ReadGridTemplate(fullRows, *grid), GridTemplateStatus::kLoaded);
  EXPECT_EQ(grid->RowCount(), kGridTemplateMaxRows);
  // Cutting at the last TAB drops the one name too many and leaves exactly the limit. None of
  // these names belongs to the grid, yet the file loads, because unknown columns are ignored but
  // still count towards the limit.
  manyColumns.resize(manyColumns.rfind('\t'));
  EXPECT_EQ(ReadGridTemplate(TemplateText("DataViewjbxx", manyColumns, {"a"}), *grid),
            GridTemplateStatus::kLoaded);
}

TEST(GridTemplateTest, RowsWithoutAKeyOfTheirOwnGetNewDistinctKeys) {
  // The first key is in upper case and the second in lower case. Both must be kept exactly as
  // spelled, so reading may not normalise them.
  const std::string a = "{0A1B2C3D-0000-4000-8000-000000000001}";
  const std::string b = "{0a1b2c3d-0000-4000-8000-000000000002}";
  // Only rows 0 and 6 bring a usable key of their own. Row 5 has the GUID of row 0 in lower case
  // and counts as a repeat, so keys are compared as GUIDs and not as text. The last line ends
  // before the UID column, which leaves that cell empty.
  const std::string file = TemplateText("DataViewjbxx", "CxTLCName\tCxTLCUID",
                                    {"kept\t" + a, "empty\t", "invalid\tnot a key",
                                     "unbraced\t0A1B2C3D-0000-4000-8000-000000000003",
                                     "repeated\t" + a, "repeated in another case\t" + std::string(
                                         "{0a1b2c3d-0000-4000-8000-000000000001}"),
                                     "kept too\t" + b, "no cell"});
  auto grid = MakeGridModel("DataViewjbxx");
  ASSERT_EQ(ReadGridTemplate(file, *grid), GridTemplateStatus::kLoaded);
  ASSERT_EQ(grid->RowCount(), 8);
  EXPECT_EQ(Cell(*grid, 0, "CxTLCUID"), a);
  EXPECT_EQ(Cell(*grid, 6, "CxTLCUID"), b);
  // A set of Guid values treats two spellings of one key as equal, which a set of strings would
  // not.
  std::set<Guid> keys;
  for (int r = 0; r < grid->RowCount(); ++r) {
    Guid key;
    ASSERT_TRUE(TryStringToGuid(Cell(*grid, r, "CxTLCUID"), key)) << r;
    keys.insert(key);
  }
  // Eight distinct values for eight rows mean that the six new keys differ from each other and
  // from the two that were kept.
  EXPECT_EQ(keys.size(), 8u);

  // A file without the UID column gives every row a key too.
  ASSERT_EQ(ReadGridTemplate(TemplateText("DataViewjbxx", "CxTLCName", {"x", "y"}), *grid),
            GridTemplateStatus::kLoaded);
  EXPECT_NE(Cell(*grid, 0, "CxTLCUID"), Cell(*grid, 1, "CxTLCUID"));
  Guid key;
  EXPECT_TRUE(TryStringToGuid(Cell(*grid, 1, "CxTLCUID"), key));
}

TEST(GridTemplateTest, Files) {
  TempDir dir;
  const auto source = AwkwardJbxx();
  ExportGridTemplate(dir / "基本信息.JBXX", *source);
  // The exported file is exactly what WriteGridTemplate returns, with nothing added around it.
  EXPECT_EQ(ReadBytes(dir / "基本信息.JBXX"), WriteGridTemplate(*source));

  auto grid = MakeGridModel("DataViewjbxx");
  EXPECT_EQ(ImportGridTemplate(dir / "基本信息.JBXX", *grid), GridTemplateImport::kLoaded);
  EXPECT_EQ(Cells(*grid), Cells(*source));
  EXPECT_EQ(ImportGridTemplate(dir / "missing.JBXX", *grid), GridTemplateImport::kMissing);
  // A missing folder is reported like a missing file, whereas a path that exists but is a folder,
  // as in the next check, is malformed.
  EXPECT_EQ(ImportGridTemplate(dir / "missing/基本信息.JBXX", *grid), GridTemplateImport::kMissing);
  EXPECT_EQ(ImportGridTemplate(dir.path(), *grid), GridTemplateImport::kMalformed);
  // Version 9 is a newer version to ReadGridTemplate; the import reports it as kMalformed, like
  // its other unreadable files.
  WriteBytes(dir / "bad.JBXX", "MorvexGridTemplate\t9\tDataViewjbxx\r\nCxTLCXh\r\n");
  EXPECT_EQ(ImportGridTemplate(dir / "bad.JBXX", *grid), GridTemplateImport::kMalformed);
  WriteBytes(dir / "huge.JBXX", std::string(kGridTemplateMaxBytes + 1, '\n'));
  EXPECT_EQ(ImportGridTemplate(dir / "huge.JBXX", *grid), GridTemplateImport::kMalformed);
  // After five failed imports the grid still holds what the first one loaded.
  EXPECT_EQ(Cells(*grid), Cells(*source));

  EXPECT_EQ(MalformedTemplateMessage("/p/模板数据/基本信息.JBXX"),
            "模板文件[/p/模板数据/基本信息.JBXX]格式不正确，未载入。");
}

TEST(GridTemplateTest, ExportRefusesAGridNoImportWouldTake) {
  TempDir dir;
  auto grid = MakeGridModel("DataViewSSLGX");
  // One row over the limit: the import would answer such a file with kTooManyRows, so the export
  // must refuse to write it.
  grid->InsertRows(0, kGridTemplateMaxRows + 1);
  try {
    ExportGridTemplate(dir / "big.SSLGX", *grid);
    ADD_FAILURE() << "exported";
  } catch (const Error& e) {
    // The expected text spells out the limits, so a change to the figures in the message has to be
    // made here too.
    EXPECT_STREQ(e.what(), "表格[DataViewSSLGX]超出模板文件的限制（100000行、16 MiB），未保存。");
  }
  // The refusal must come before a file is created, or it would leave one behind that cannot be
  // imported.
  EXPECT_FALSE(testsupport::Exists(dir / "big.SSLGX"));
  // With one row removed the grid stands exactly at the limit, where export and import must both
  // succeed.
  grid->RemoveRow(0);
  ExportGridTemplate(dir / "big.SSLGX", *grid);
  auto back = MakeGridModel("DataViewSSLGX");
  EXPECT_EQ(ImportGridTemplate(dir / "big.SSLGX", *back), GridTemplateImport::kLoaded);
  EXPECT_EQ(back->RowCount(), kGridTemplateMaxRows);
}

// ---- the templates of the program folder ------------------------------------------------

const std::string kTemplates = std::string(MORVEX_PROGRAM_DIR) + "模板数据/";

// Every inner vector of `rows` needs as many entries as `columns`, because EachHoldsItsRows
// indexes it by column position. `columns` may leave columns out; their cells are then not
// compared.
struct ShippedTemplate {
  const char* file;
  const char* grid;
  std::vector<const char*> columns;       // the columns the rows below give, in order
  std::vector<std::vector<const char*>> rows;
};

// The table is built on first use and shared by the tests below. It repeats the contents of the
// shipped files by hand, so editing a template's listed cells, its row count or its row order
// means editing the entry here as well.
const std::vector<ShippedTemplate>& Shipped() {
  static const std::vector<ShippedTemplate> shipped = {
      {"基本信息.JBXX",
       "DataViewjbxx",
       {"CxTLCXh", "CxTLCName", "CxTLCUnit", "CxTLCYyh", "CxTLCBtx", "CxTLCFlagLock"},
       {{"1", "工程名称", "", "JBXX_GCSX_GCMC", "招标", "1"},
        {"2", "招标人", "", "JBXX_ZB_ZBR", "招标", "1"},
        {"3", "工程地点", "", "JBXX_GCSX_GCDD", "", "1"},
        {"4", "招标编号", "", "JBXX_ZB_ZBBH", "", "1"},
        {"5", "投标人名称", "", "JBXX_TB_TBR", "投标", "2"},
        {"6", "法定代表人", "", "JBXX_TB_FDDBR", "", "2"},
        {"7", "编制人", "", "JBXX_TB_BZR", "", "2"},
        {"8", "编制日期", "", "JBXX_TB_BZRQ", "", "2"},
        {"9", "投标总价", "元", "YSST_GCHZ_HJ", "", "2"}}},
      {"费率设置.FL",
       "DataViewflsz",
       {"CxTLCFLSZ_XH", "CxTLCFLSZ_Name", "CxTLCFLSZ_FLID", "CxTLCFLSZ_FlagLock", "CxTLCFLSZ_CSFS",
        "CxTLCFLSZ_CSFX", "CxTLCFLSZ_GLF", "CxTLCFLSZ_GF", "CxTLCFLSZ_LR", "CxTLCFLSZ_SJ"},
       {{"1", "土方工程", "1", "1", "", "", "", "", "", ""},
        {"2", "石方工程", "2", "1", "", "", "", "", "", ""},
        {"3", "砂石备料工程", "3", "1", "", "", "", "", "", ""},
        {"4", "模板工程", "4", "1", "", "", "", "", "", ""},
        {"5", "混凝土浇筑工程", "5", "1", "", "", "", "", "", ""},
        {"6", "钻孔灌浆及锚固工程", "6", "1", "", "", "", "", "", ""},
        {"7", "其他工程", "7", "1", "", "", "", "", "", ""},
        {"8", "设备安装工程", "8", "1", "", "", "", "", "", ""}}},
      {"工程汇总.GCHZ",
       "DataViewgchz",
       {"CxTLCGchz_OrdCode", "CxTLCGchz_Name", "CxTLCGchz_Unit", "CxTLCGchz_Variable",
        "CxTLCGchz_FlagLock", "CxTLCGchz_Level"},
       {{"1", "建筑工程", "元", "YSST_JZBF_HJ", "0", "1"},
        {"2", "机电设备及安装工程", "元", "YSST_JDBF_HJ", "0", "1"},
        {"3", "金属结构设备及安装工程", "元", "YSST_JSBF_HJ", "0", "1"},
        {"4", "措施项目", "元", "YSST_LSBF_HJ", "0", "1"},
        {"5", "其他项目", "元", "YSST_QTXM_HJ", "0", "1"},
        {"6", "零星工作项目", "元", "YSST_JRG_HJ", "0", "1"},
        {"", "合计", "元", "YSST_GCHZ_HJ", "0", "1"},
        {"", "其中：设备购置费", "元", "YSST_SBGZ_HJ", "0", "2"}}},
      {"其他项目.QTXM",
       "DataViewqtxm",
       {"CxTLCQtxm_OrdCode", "CxTLCQtxm_Name", "CxTLCQtxm_Unit", "CxTLCQtxm_Quantity",
        "CxTLCQtxm_Variable", "CxTLCQtxm_FlagLock", "CxTLCQtxm_Level"},
       {{"1", "预留金", "元", "", "YSST_QTXM_YLJ", "0", "1"},
        {"2", "安全施工费", "%", "JZBF.HJ", "YSST_QTXM_AQSGF", "0", "1"},
        {"3", "保险费", "%", "JZBF.HJ", "YSST_QTXM_BXF", "0", "1"},
        {"", "合计", "元", "", "YSST_QTXM_HH", "0", "1"}}},
      {"零星工作项目.LXXM",
       "DataViewlxxm",
       {"CxTLCLxxm_OrdCode", "CxTLCLxxm_Name", "CxTLCLxxm_Unit", "CxTLCLxxm_Variable",
        "CxTLCLxxm_FlagLock", "CxTLCLxxm_Level"},
       {{"1", "人工", "", "YSST_LXGZ_RG", "0", "1"},
        {"2", "材料", "", "YSST_LXGZ_CL", "0", "1"},
        {"3", "机械", "", "YSST_LXGZ_JX", "0", "1"},
        {"", "合计", "元", "YSST_LXGZ_HJ", "0", "1"}}},
  };
  return shipped;
}

// The lines of a template file, unescaped fields split at TAB.
std::vector<std::vector<std::string>> Fields(const std::string& gbk) {
  // Escapes are left as they stand in the file; the text is only split. For "a\tb\r\n" the line
  // end is found at 3, the fields are "a" and "b", and the next start is 5, the size of the text,
  // so the final line end adds no empty line.
  std::vector<std::vector<std::string>> lines;
  const std::string text = FromGbk(gbk);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    // A last line without CR LF is still taken; the start then moves past the end of the text and
    // the loop stops.
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> fields;
    std::string line = text.substr(start, end - start), field;
    for (char c : line) {
      if (c == '\t') {
        fields.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    // The last field has no TAB after it and is added here. An empty line thus gives one empty
    // field, and a trailing TAB gives an empty last field.
    fields.push_back(field);
    lines.push_back(fields);
    start = end + 2;
  }
  return lines;
}

TEST(ShippedTemplatesTest, EachNamesItsGridAndOnlyColumnsOfItsSection) {
  const IniFile columns(std::string(MORVEX_PROGRAM_DIR) + "GridColumns.ini");
  for (const ShippedTemplate& t : Shipped()) {
    const std::string bytes = ReadBytes(kTemplates + t.file);
    EXPECT_TRUE(HasGbkForm(FromGbk(bytes))) << t.file;
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << t.file;
    const auto lines = Fields(bytes);
    // The checks below index the first two lines, so the test must stop here if they are not
    // there.
    ASSERT_GE(lines.size(), 2u) << t.file;
    EXPECT_EQ(lines[0], (std::vector<std::string>{"MorvexGridTemplate", "1", t.grid})) << t.file;
    // The reader skips unknown columns without complaint, so a misspelt name in a shipped file
    // would load and merely leave its column empty. A name passes here only if the grid's section
    // has a non-empty _Order for it.
    for (const std::string& name : lines[1])
      EXPECT_TRUE(columns.ReadString(t.grid, name + "_Order", "").size() > 0)
          << t.file << ": " << name << " is no column of [" << t.grid << "]";
  }
}

TEST(ShippedTemplatesTest, EachHoldsItsRows) {
  for (const ShippedTemplate& t : Shipped()) {
    auto grid = MakeGridModel(t.grid);
    ASSERT_EQ(ImportGridTemplate(kTemplates + t.file, *grid), GridTemplateImport::kLoaded) << t.file;
    // This has to be an ASSERT, because the loop uses the grid's row numbers to index the expected
    // rows.
    ASSERT_EQ(grid->RowCount(), static_cast<int>(t.rows.size())) << t.file;
    std::set<std::string> keys;
    for (int r = 0; r < grid->RowCount(); ++r) {
      for (std::size_t c = 0; c < t.columns.size(); ++c)
        EXPECT_EQ(Cell(*grid, r, t.columns[c]), t.rows[r][c]) << t.file << " row " << r << " " << t.columns[c];
      // Shipped rows carry no key: each project makes its own.
      const std::string key = grid->CellText(r, grid->FindColumnByCaption("UID"));
      Guid g;
      EXPECT_TRUE(TryStringToGuid(key, g));
      keys.insert(key);
    }
    // As many distinct keys as rows means that no two rows of the grid share one.
    EXPECT_EQ(keys.size(), t.rows.size()) << t.file;
  }
  // The basic information names the project in one row and the bidder in one other.
  auto jbxx = MakeGridModel("DataViewjbxx");
  ImportGridTemplate(kTemplates + "基本信息.JBXX", *jbxx);
  int projectRows = 0, bidderRows = 0;
  for (int r = 0; r < jbxx->RowCount(); ++r) {
    const std::string name = Cell(*jbxx, r, "CxTLCName"), code = Cell(*jbxx, r, "CxTLCYyh");
    // The search is for a part of the name, so a second row that merely contains these words would
    // be counted and fail the test. The row 招标人 contains neither of the two searched texts.
    if (name.find("工程名称") != std::string::npos) {
      ++projectRows;
      EXPECT_EQ(code, "JBXX_GCSX_GCMC");
    }
    if (name.find("投标人名称") != std::string::npos) {
      ++bidderRows;
      EXPECT_EQ(code, "JBXX_TB_TBR");
    }
  }
  EXPECT_EQ(projectRows, 1);
  EXPECT_EQ(bidderRows, 1);
}

}  // namespace
}  // namespace morvex
