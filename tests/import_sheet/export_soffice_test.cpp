// The exported workbook converted by LibreOffice, when it is installed (it is never
// required): the same cells come out as CSV.
#include <gtest/gtest.h>

#include <string>

#include "import/spreadsheet/import_data.h"
#include "tests/import_sheet/five_columns.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::FiveColumns;

class ExportGridTest : public testsupport::ScriptedUiTest {
 protected:
  testsupport::TempDir dir;
};

TEST_F(ExportGridTest, LibreOfficeConvertsTheFileToTheSameCells) {
  if (testsupport::RunShell("command -v soffice", testsupport::StandardError::kDropped).exitCode != 0)
    GTEST_SKIP() << "no soffice on the PATH";
  auto grid = FiveColumns();
  ui.AnswerText(dir / "out");
  ExportGridToExcel(*grid, ui);
  const auto r = testsupport::RunShell("cd " + testsupport::ShellQuote(dir.path()) +
                                       " && soffice --headless --convert-to csv out.xlsx");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(testsupport::ReadBytes(dir / "out.csv"),
            "编码,,数量,名称,备注\n500101001001,,12.5,=1+1,_x0041_\n2,,约10,名,\n,,,,ab\n");
}

}  // namespace
}  // namespace morvex
