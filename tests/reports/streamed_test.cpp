// Tests of the outputs that lay pages out while painting them: the same PDF pages as
// the pages a preparation keeps, the page count in place, one page held at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include <QImage>
#include <QPrinter>

#include "reports/engine/output.h"
#include "reports/engine/report.h"
#include "tests/reports/gui_env.h"
#include "tests/reports/report_fixtures.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace rpt {
namespace {

using morvex::testsupport::RunShell;
using morvex::testsupport::ShellOutput;
using morvex::testsupport::ShellQuote;
using test::Page;
using test::Text;

// Each dataset row prints one band 7 high, so the 300 rows of the fixture need 2100 of height in
// all. Even a full A4 height of 297 holds no more than 42 rows, so the rows run over several
// pages.
const std::string kRows =
    "<Band kind=\"pageHeader\" height=\"8\">" + Text("表头") +
    "</Band><Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\">" +
    Text("R[Dataset.\"ID\"]", "left=\"0\" top=\"0\" width=\"50\" height=\"7\" frame=\"all\"") +
    "</Band>";

std::string Footer(const std::string& content) {
  return "<Band kind=\"pageFooter\" height=\"8\">" +
         Text(content, "left=\"0\" top=\"0\" width=\"190\" height=\"8\" align=\"center\"") +
         "</Band>";
}

// A title band far taller than a page once its wrapped text stretches it.
std::string LongTitle() {
  std::string words;
  // The phrase is six characters and a space, so 900 turns give 6300 characters to wrap.
  for (int i = 0; i < 900; ++i) words += "水利工程清单 ";
  return "<Band kind=\"reportTitle\" height=\"10\" stretch=\"1\">" +
         Text(words, "left=\"0\" top=\"0\" width=\"190\" height=\"10\" wrap=\"1\"") + "</Band>";
}

struct Case {
  const char* what;
  std::string tpl;
  // The footer page `page` (from 1) of `pages` shows; null when there is none.
  std::function<std::string(int page, int pages)> footer;
};

std::vector<Case> Cases() {
  // For page 2 of 9 this gives "第2页 共9页".
  auto marks = [](int p, int n) {
    return "第" + std::to_string(p) + "页 共" + std::to_string(n) + "页";
  };
  // For page 2 of 9 this gives "余7页". The template subtracts the page number from the count, so
  // the count must be known as a number when the expression is evaluated.
  auto computed = [](int p, int n) {
    return "第" + std::to_string(p) + "页 余" + std::to_string(n - p) + "页";
  };
  // The last case has a null footer, which skips the footer check only; the comparisons with the
  // kept pages still run.
  return {
      {"the page count filled in", Page(kRows + Footer("第[Page]页 共[TotalPages]页")), marks},
      {"the page count computed with", Page(kRows + Footer("第[Page]页 余[TotalPages - Page]页")),
       computed},
      {"a band over several pages",
       Page(LongTitle() + kRows + Footer("第[Page]页 共[TotalPages]页")), marks},
      {"pages of two sizes",
       "<Report title=\"两种纸\" font=\"宋体\" fontSize=\"10\"><Page paper=\"A4\">" + kRows +
           Footer("第[Page]页 共[TotalPages]页") +
           "</Page><Page paper=\"A3\" orientation=\"landscape\"><Band kind=\"reportTitle\" "
           "height=\"8\">" +
           Text("附页") + "</Band>" + Footer("第[Page]页 共[TotalPages]页") + "</Page></Report>",
       marks},
      {"no page count", Page(kRows), nullptr},
  };
}

class Streamed : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureGui();
    std::vector<test::Row> rows;
    // The first value differs from row to row, 0 to 299.
    for (int i = 0; i < 300; ++i) rows.push_back({i, 0, ""});
    test::Fill(ds_, rows);
  }

  // The pages of a PDF as pdftotext gives them, one text a page.
  static std::vector<std::string> PageTexts(const std::string& pdf) {
    std::string all = ShellOutput("pdftotext -layout " + ShellQuote(pdf) + " -");
    std::vector<std::string> pages;
    std::size_t start = 0;
    // pdftotext ends each page with a form feed, so "a\fb\f" gives "a" and "b". A blank page still
    // gives an entry, and whatever follows the last form feed is dropped.
    for (std::size_t ff; (ff = all.find('\f', start)) != std::string::npos; start = ff + 1)
      pages.push_back(all.substr(start, ff - start));
    return pages;
  }

  // The pages of a PDF drawn at a low resolution.
  std::vector<QImage> Pictures(const std::string& pdf, const std::string& stem) {
    // At 24 dots per inch an A4 page is only about 198 by 281 pixels, which keeps comparing many
    // pages cheap.
    ShellOutput("pdftoppm -r 24 -png " + ShellQuote(pdf) + " " + ShellQuote(dir_ / stem));
    std::vector<QImage> out;
    // The number of pages isn't passed in: the loop ends at the first number that has no file.
    for (int i = 1;; ++i) {
      // pdftoppm pads the number to the width of the page count, so page 1 is "-1" in a document
      // of 9 pages and "-01" in one of 12. The two forms tried here cover up to 99 pages.
      std::string file = dir_ / (stem + "-" + (i < 10 ? "0" : "") + std::to_string(i) + ".png");
      if (!std::filesystem::exists(file)) file = dir_ / (stem + "-" + std::to_string(i) + ".png");
      if (!std::filesystem::exists(file)) break;
      out.emplace_back(QString::fromStdString(file));
    }
    return out;
  }

  static std::string PageSizes(const std::string& pdf, int pages) {
    std::string info = ShellOutput("pdfinfo -f 1 -l " + std::to_string(pages) + " " + ShellQuote(pdf));
    std::string sizes;
    std::istringstream lines(info);
    // With a page range pdfinfo prints a size line for each page. The "Page " prefix with its
    // space keeps out the "Pages:" line.
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("Page ", 0) == 0 && line.find("size:") != std::string::npos)
        sizes += line + "\n";
    return sizes;
  }

  // The reports get a pointer to this set. They are locals of the test bodies, so they are gone
  // before the fixture is.
  ReportDataSet ds_;
  morvex::testsupport::TempDir dir_;
};

TEST_F(Streamed, ExportGivesThePagesAPreparationKeepsHoldingOnePageAtATime) {
  int index = 0;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    Report r;
    r.loadFromBytes(c.tpl, "s.fr3");
    r.bindDataSet("Dataset", &ds_);
    // All cases share one directory, so the index keeps their files apart. The picture stems need
    // it too, or pages left by a longer document would be counted as pages of a shorter one.
    std::string streamed = dir_ / ("streamed" + std::to_string(index) + ".pdf");
    std::string kept = dir_ / ("kept" + std::to_string(index) + ".pdf");
    ++index;

    // The peak is judged against this count, taken before anything is laid out. The streamed
    // export must run before prepare(), whose kept pages would otherwise be alive during the
    // measurement.
    const int before = LivePages::now();
    LivePages::resetPeak();
    StreamedPages pages(r);
    ExportPdf(pages, streamed);
    EXPECT_LE(LivePages::peak() - before, 1) << "one page in hand at a time";

    LivePages::resetPeak();
    r.prepare();
    const int n = static_cast<int>(r.prepared().pages.size());
    // With fewer pages the two peaks would hardly differ, and the limit of one page would prove
    // little.
    ASSERT_GE(n, 5);
    EXPECT_GE(LivePages::peak() - before, n) << "a preparation keeps every page";
    EXPECT_EQ(pages.pageCount(), n);
    ExportPdf(r.prepared(), kept);

    std::vector<std::string> texts = PageTexts(streamed);
    // This stops the test on a mismatch, because the footer loop indexes the texts by page number.
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(texts, PageTexts(kept));
    if (c.footer) {
      for (int p = 1; p <= n; ++p)
        EXPECT_NE(texts[p - 1].find(c.footer(p, n)), std::string::npos) << "page " << p << ":\n"
                                                                        << texts[p - 1];
    }
    EXPECT_EQ(PageSizes(streamed, n), PageSizes(kept, n));
    // Pictures catch what the extracted text can't show, such as frames, fonts and exact
    // positions.
    std::vector<QImage> a = Pictures(streamed, "s" + std::to_string(index)),
                        b = Pictures(kept, "k" + std::to_string(index));
    ASSERT_EQ(a.size(), static_cast<std::size_t>(n));
    ASSERT_EQ(b.size(), a.size());
    for (int p = 0; p < n; ++p) EXPECT_TRUE(a[p] == b[p]) << "page " << p + 1 << " looks the same";
    std::string info = ShellOutput("pdfinfo " + ShellQuote(streamed));
    EXPECT_NE(info.find("Author:          morvex"), std::string::npos) << info;
    // qpdf exits with 0 only when it finds neither errors nor warnings.
    EXPECT_EQ(RunShell("qpdf --check " + ShellQuote(streamed)).exitCode, 0);
  }
}

TEST_F(Streamed, PrintingGivesThePagesAPreparationKeepsHoldingOnePageAtATime) {
  Report r;
  r.loadFromBytes(Page(kRows + Footer("第[Page]页 共[TotalPages]页")), "p.fr3");
  r.bindDataSet("Dataset", &ds_);
  // Both kinds of pages go through the same PageSource interface, so only the source differs
  // between the two files. ASSERT_TRUE needs a function returning void and, on failure, leaves
  // just this lambda.
  auto printTo = [&](const PageSource& pages, const std::string& file) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    ASSERT_TRUE(Print(pages, {}, &printer));
  };
  const int before = LivePages::now();
  LivePages::resetPeak();
  // The temporary lives until the end of the full expression, so it outlasts the printing. As in
  // the export test, this comes before prepare().
  printTo(StreamedPages(r), dir_ / "streamed.pdf");
  EXPECT_LE(LivePages::peak() - before, 1);
  r.prepare();
  printTo(r.prepared(), dir_ / "kept.pdf");
  std::vector<std::string> texts = PageTexts(dir_ / "streamed.pdf");
  EXPECT_EQ(texts.size(), r.prepared().pages.size());
  EXPECT_EQ(texts, PageTexts(dir_ / "kept.pdf"));
}

}  // namespace
}  // namespace rpt
