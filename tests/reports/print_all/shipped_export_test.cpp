// The export of every shipped bid report over the template tests' fixture project into
// one file, against the reports exported one by one.
#include <gtest/gtest.h>

#include <filesystem>

#include "reports/runtime/part_files.h"
#include "tests/reports/kinds/fixture_project.h"
#include "tests/reports/kinds/template_fixture.h"
#include "tests/reports/print_all/print_all_fixture.h"

namespace morvex::test {
namespace {

namespace fs = std::filesystem;
using testsupport::ShellOutput;
using testsupport::ShellQuote;
using Names = std::vector<std::string>;

// pdftotext keeps no blanks of a title reliably: they are dropped on both sides.
std::string Squeeze(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\n') out += c;
  return out;
}

class ShippedExport : public PrintAllTest {
 protected:
  void SetUp() override {
    PrintAllTest::SetUp();
    fs::copy(std::string(MORVEX_PROGRAM_DIR) + "投标报表", g_AppPath + "投标报表",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    kindstest::FillFixtureProject(*db_);
  }
  kindstest::NotesWindow child_;
};

TEST_F(ShippedExport, EveryBidReportInOneFileInListOrder) {
  BindLibrary();
  TPrintReport dialog(&child_, db_.get(), 0, ui_.ui());
  dialog.FormShow();
  const ReportList& list = dialog.List(ReportPage::kBid);
  ASSERT_EQ(list.items.size(), 26u);
  ASSERT_EQ(list.CheckedCount(), 26);

  // Each report alone, as the menus export it.
  std::vector<int> pages;
  for (std::size_t k = 0; k < list.items.size(); ++k) {
    dialog.RunBidReport(list.items[k], 2, static_cast<int>(k));
    pages.push_back(PdfPages(PartFile(static_cast<int>(k))));
    ASSERT_GT(pages.back(), 0) << list.items[k];
  }
  ASSERT_TRUE(RemoveRecordedPartFiles());

  const std::string out = dir_.path() + "全部.PDF";
  dialog.ExportReportsToPdf(out, 26);
  ASSERT_EQ(ui_->Messages(), Names{"PDF文件导出成功！"});
  EXPECT_TRUE(QpdfCheck(out));
  Names expected;
  int first = 1;
  for (std::size_t k = 0; k < list.items.size(); ++k) {
    expected.push_back(list.items[k] + "@" + std::to_string(first));
    first += pages[k];
  }
  EXPECT_EQ(PdfPages(out), first - 1) << "the sum of the single exports";
  ASSERT_EQ(Outlines(out), expected) << OutlinesJson(out);

  // Each outline's page shows its report: the form number and the title before any
  // bracketed part.
  first = 1;
  for (std::size_t k = 0; k < list.items.size(); ++k) {
    const std::string& name = list.items[k];
    SCOPED_TRACE(name);
    const std::string at = std::to_string(first);
    const std::string text =
        Squeeze(ShellOutput("pdftotext -layout -f " + at + " -l " + at + " " + ShellQuote(out) + " -"));
    const std::size_t blank = name.find(' ');
    const std::string number = name.substr(0, blank);
    const std::string title = name.substr(blank + 1, name.find("（") - blank - 1);
    EXPECT_NE(text.find(number), std::string::npos) << number;
    EXPECT_NE(text.find(Squeeze(title)), std::string::npos) << title;
    first += pages[k];
  }
  EXPECT_TRUE(RecordedPartFiles().empty());
}

}  // namespace
}  // namespace morvex::test
