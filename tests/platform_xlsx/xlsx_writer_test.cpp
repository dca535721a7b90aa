// The .xlsx writer, checked with openpyxl and with our reader.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/text/number_format.h"
#include "platform/xlsx/workbook_reader.h"
#include "platform/xlsx/xlsx_writer.h"
#include "tests/support/sheets/sheet_files.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::TempDir;

// Checks the text escaping on its own, then takes the writer through Begin, the Write calls and
// Commit, in that order. Until Commit the target keeps its old bytes; the temporary file is gone
// after a commit and also when an uncommitted writer is destroyed. The finished workbook is read
// by openpyxl as well as by our reader, so a mistake that our writer and reader share still shows.
TEST(XlsxWriter, CellTexts) {
  // _xHHHH_ is an escape in this format, so the underscore of a literal _x0041_ is itself written
  // as _x005F_; _x00zz_ is not hex and stays. Length 10 takes in the literal's closing NUL, which
  // is dropped along with \x01 and \x1F, while tab, line feed and carriage return stay.
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"_x0041_", "_x005F_x0041_"},
      {"a_x00zz_b_x005F_", "a_x00zz_b_x005F_x005F_"},
      {std::string("a\x01\tb\nc\rd\x1F", 10), "a\tb\nc\rd"},
      {"=1+1", "=1+1"},
      {"工程\xFF量", "工程\xEF\xBF\xBD量"},
  };
  for (const auto& c : cases) EXPECT_EQ(XlsxCellText(c.in), c.out) << c.in;
}

TEST(XlsxWriter, WritesWhatOpenpyxlAndOurReaderReadBack) {
  TempDir dir;
  const std::string target = dir / "out.xlsx";
  testsupport::WriteBytes(target, "old");
  XlsxSheetWriter writer(target);
  std::string reason;
  ASSERT_TRUE(writer.Begin(reason)) << reason;
  // Rows and columns count from zero: (0, 2) is C1.
  writer.WriteText(0, 0, "编码");
  writer.WriteText(0, 2, "数量");
  writer.WriteText(1, 0, "_x0041_");
  writer.WriteNumber(1, 2, 12.5);
  writer.WriteText(2, 0, "=1+1");
  writer.WriteText(2, 1, std::string("\x02", 1));  // nothing left: no cell
  writer.WriteNumber(2, 2, 500101001001);
  EXPECT_EQ(testsupport::ReadBytes(target), "old") << "unchanged until the commit";
  ASSERT_TRUE(writer.Commit(reason)) << reason;
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"out.xlsx"}) << "no temporary left";

  EXPECT_EQ(testsupport::DumpCellsWithOpenpyxl(target),
            "Sheet1\n"
            "A1\ts\t'编码'\nC1\ts\t'数量'\n"
            "A2\ts\t'_x0041_'\nC2\tn\t12.5\n"
            "A3\ts\t'=1+1'\nC3\tn\t500101001001\n");

  WorkbookFailure failure;
  std::unique_ptr<Workbook> book = OpenWorkbook(target, failure);
  ASSERT_TRUE(book) << failure.detail;
  std::vector<SheetCell> cells;
  ASSERT_TRUE(book->ReadSheet(0, cells, failure)) << failure.detail;
  // Row by row without the gaps: A1, C1, A2, C2, A3, C3. Index 2 is therefore A2, and index 5 is
  // C3.
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[2].text, "_x0041_");
  EXPECT_EQ(cells[4].text, "=1+1");
  EXPECT_TRUE(cells[5].isNumber);
  EXPECT_EQ(FormatGeneral(cells[5].number), "500101001001");
}

TEST(XlsxWriter, AFolderThatTakesNoFileLeavesNothing) {
  TempDir dir;
  testsupport::WriteBytes(dir / "file", "x");
  ASSERT_EQ(::mkdir((dir / "ro").c_str(), 0555), 0);
  // One parent is a regular file, the other does not exist.
  std::vector<std::string> targets = {dir / "file/out.xlsx", dir / "missing/out.xlsx"};
  if (::geteuid() != 0) targets.push_back(dir / "ro/out.xlsx");  // root writes there
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    XlsxSheetWriter writer(target);
    std::string reason;
    EXPECT_FALSE(writer.Begin(reason));
    EXPECT_FALSE(reason.empty());
    // Commit has to fail as well when Begin did.
    EXPECT_FALSE(writer.Commit(reason));
  }
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"file", "ro"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "ro"));
  ::chmod((dir / "ro").c_str(), 0755);
}

TEST(XlsxWriter, AnAbandonedWriterRemovesItsTemporaryFile) {
  TempDir dir;
  std::string temp;
  {
    XlsxSheetWriter writer(dir / "out.xlsx");
    std::string reason;
    ASSERT_TRUE(writer.Begin(reason)) << reason;
    writer.WriteNumber(0, 0, 1);
    // Copied out now, because the path is still needed after the block has destroyed the writer.
    temp = writer.TemporaryPath();
    EXPECT_TRUE(testsupport::Exists(temp));
  }
  EXPECT_FALSE(testsupport::Exists(temp));
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace morvex
