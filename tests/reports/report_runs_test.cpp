// The report runs by a listed name: the folder, the key of the side file, the printer-done
// flag, and the name's files on a case-sensitive file system.
#include "reports/print_all/report_runs.h"
#include "reports/runtime/ut_reportfactory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/ut_Global.h"
#include "tests/reports/report_fixtures.h"
#include "tests/reports/runtime_fixture.h"

namespace morvex::test {
namespace {

namespace fs = std::filesystem;

class ReportRuns : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    reports::initialise();
    ReportFactory()->RegisterReport(
        "TEST", [] { return std::make_unique<TestReport>(); }, "测试");
    fs::create_directories(g_AppPath + "招标报表");
    g_PdfPrinting = false;
  }
  // Writes `text` as `file` of `folder` in the program folder.
  void Write(const std::string& folder, const std::string& file, const std::string& text) {
    testsupport::WriteBytes(g_AppPath + folder + file, text);
  }
  static std::string Template() {
    return rpt::test::Page("<Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\">" +
                           rpt::test::Text("[Dataset.\"名称\"]") + "</Band>");
  }
};

TEST_F(ReportRuns, BidReportSetsTheFlagAndPreviewsWithTheSideFilesKey) {
  Write("投标报表/", "表01 x.fr3", Template());
  Write("投标报表/", "表01 x.rpm", "[DataSet]\r\nToken=test\r\n");
  RunBidReport(nullptr, db_.get(), "表01 x", 0, -1);
  EXPECT_EQ(TestReport::created, 1);
  EXPECT_EQ(preview_.runs, 1);
  EXPECT_TRUE(g_PdfPrinting);
  EXPECT_TRUE(ui_->Calls().empty());
}

TEST_F(ReportRuns, TenderReportRunsFromItsOwnFolder) {
  Write("招标报表/", "a.fr3", Template());
  Write("招标报表/", "a.rpm", "[DataSet]\r\nToken=TEST\r\n");
  RunBidReport(nullptr, db_.get(), "a", 0, -1);  // not in "投标报表/"
  EXPECT_EQ(TestReport::created, 0);
  RunTenderReport(nullptr, db_.get(), "a", 0, -1);
  EXPECT_EQ(TestReport::created, 1);
  EXPECT_EQ(preview_.runs, 1);
}

// No key: nothing runs and nothing is said; the bid run has set the flag all the same, the
// tender run has not.
TEST_F(ReportRuns, AnEmptyKeyRunsNothing) {
  const std::string sides[] = {"", "[DataSet]\r\nToken=\r\n", "[Token]\r\nDataSet=TEST\r\n",
                               "[DataSet]\r\nKey=TEST\r\n"};
  for (const std::string& side : sides) {
    SCOPED_TRACE(side);
    for (const char* folder : {"招标报表/", "投标报表/"}) {
      Write(folder, "r.fr3", Template());
      if (side.empty())
        fs::remove(g_AppPath + folder + "r.rpm");
      else
        Write(folder, "r.rpm", side);
    }
    g_PdfPrinting = false;
    RunTenderReport(nullptr, db_.get(), "r", 0, -1);
    EXPECT_FALSE(g_PdfPrinting);
    RunBidReport(nullptr, db_.get(), "r", 0, -1);
    EXPECT_TRUE(g_PdfPrinting);
  }
  EXPECT_EQ(TestReport::created, 0);
  EXPECT_TRUE(ui_->Calls().empty());
}

// "d.FR3" is listed as "d" and runs with the key of "d.RPM"; an exact "name.fr3" comes first;
// among other spellings the first in byte order. A broken template shows which one ran.
TEST_F(ReportRuns, ListedNamesFindTheirFilesInAnyCase) {
  Write("投标报表/", "d.FR3", Template());
  Write("投标报表/", "d.RPM", "[DataSet]\r\nToken=TEST\r\n");
  RunBidReport(nullptr, db_.get(), "d", 0, -1);
  EXPECT_EQ(TestReport::created, 1);

  Write("投标报表/", "e.fr3", Template());
  Write("投标报表/", "e.FR3", "broken");
  Write("投标报表/", "e.rpm", "[DataSet]\r\nToken=TEST\r\n");
  Write("投标报表/", "e.Rpm", "[DataSet]\r\nToken=\r\n");
  EXPECT_NO_THROW(RunBidReport(nullptr, db_.get(), "e", 0, -1));
  EXPECT_EQ(TestReport::created, 2);
  // The broken template would have failed.
  EXPECT_ANY_THROW(RunReport(nullptr, db_.get(), 0, -1, g_AppPath + "投标报表/e.FR3", "TEST"));

  Write("投标报表/", "f.fR3", "broken");
  Write("投标报表/", "f.Fr3", Template());
  Write("投标报表/", "f.rPm", "[DataSet]\r\nToken=TEST\r\n");
  EXPECT_NO_THROW(RunBidReport(nullptr, db_.get(), "f", 0, -1));
  EXPECT_EQ(TestReport::created, 4);
  EXPECT_EQ(preview_.runs, 3);
}

TEST_F(ReportRuns, FileOfAName) {
  const std::string folder = g_AppPath + "投标报表/";
  for (const char* file : {"g.FR3", "g.Fr3", "gg.fr3", "g.fr3x", "h.fr3", "H.fr3"})
    Write("投标报表/", file, "");
  fs::create_directories(folder + "i.fr3");
  const struct {
    std::string name, extension, file;
  } cases[] = {{"g", "fr3", "g.FR3"}, {"g", "rpm", "g.rpm"}, {"h", "fr3", "h.fr3"},
               {"H", "fr3", "H.fr3"}, {"G", "fr3", "G.fr3"}, {"x", "fr3", "x.fr3"},
               {"i", "fr3", "i.fr3"}};
  for (const auto& c : cases)
    EXPECT_EQ(ReportFileOf(folder, c.name, c.extension), folder + c.file) << c.name;
  EXPECT_EQ(ReportFileOf("/nonexistent/", "a", "fr3"), "/nonexistent/a.fr3");
}

}  // namespace
}  // namespace morvex::test
