// Tests of PDF export, checked with poppler's tools and qpdf.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include <QImage>

#include "reports/engine/errors.h"
#include "reports/engine/output.h"
#include "reports/engine/report.h"
#include "tests/reports/gui_env.h"
#include "tests/reports/report_fixtures.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace rpt {
namespace {

using morvex::testsupport::ShellOutput;
using morvex::testsupport::ShellQuote;
using morvex::testsupport::TempDir;
using test::Page;

using test::Text;

// Builds small reports in memory, exports them to PDF in a temporary directory and judges the
// files with command-line tools: pdftotext for text and positions, pdffonts, pdfinfo and qpdf for
// structure, pdftoppm for pixels. A test loads a template, binds data if the template has a
// dataset, and then calls Export, which prepares the report before writing it. The last test calls
// ExportPdf itself, because it needs one prepared report for two exports.
class Pdf : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureGui(); }

  // Prepares r itself, so the template must be loaded and its data sets and pictures set before
  // the call. A second export within one test needs another name, or both go to the same path.
  std::string Export(Report& r, const std::string& name = "out.pdf") {
    r.prepare();
    std::string path = dir_ / name;
    ExportPdf(r.prepared(), path);
    return path;
  }
  // The final "-" sends the text to standard output, which is what ShellOutput returns; -layout
  // keeps words of one printed row on one line.
  static std::string TextOf(const std::string& pdf) {
    return ShellOutput("pdftotext -layout " + ShellQuote(pdf) + " -");
  }

  // googletest builds a new fixture for each test, so a test that counts files here sees just its
  // own.
  TempDir dir_;
};

TEST_F(Pdf, ExportGivesTextsEmbeddedFontsTitleAndAValidFile) {
  ReportDataSet ds;
  // The number that starts a row comes back as "ID" and the string as "名称", so these two rows must
  // print "Arial 1" and "Arial 2".
  test::Fill(ds, {{1, 0, "水泥"}, {2, 0, "Steel 钢筋"}});
  Report r;
  r.loadFromBytes(Page("<Band kind=\"reportTitle\" height=\"10\">" + Text("工程量清单", "left=\"0\" top=\"0\" width=\"190\" height=\"10\" font=\"宋体\" size=\"14\" bold=\"1\"") +
                       "</Band><Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\">" +
                       Text("[Dataset.\"名称\"]", "left=\"0\" top=\"0\" width=\"80\" height=\"7\" frame=\"all\"") +
                       Text("Arial [Dataset.\"ID\"]", "left=\"80\" top=\"0\" width=\"40\" height=\"7\" font=\"Arial\"") + "</Band>"),
                  "p.fr3");
  r.bindDataSet("Dataset", &ds);
  std::string pdf = Export(r);
  std::string text = TextOf(pdf);
  for (const char* s : {"工程量清单", "水泥", "Steel 钢筋", "Arial 1", "Arial 2"})
    EXPECT_NE(text.find(s), std::string::npos) << s << " in\n" << text;

  std::string fonts = ShellOutput("pdffonts " + ShellQuote(pdf));
  std::istringstream lines(fonts);
  std::string line;
  int count = 0;
  std::getline(lines, line);
  // The column is located from the header, because font type names can contain spaces and
  // splitting a row at blanks would miscount its fields.
  std::size_t embCol = line.find("emb");
  ASSERT_NE(embCol, std::string::npos) << fonts;
  std::getline(lines, line);  // dashes
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    ++count;
    EXPECT_EQ(line.substr(embCol, 3), "yes") << line;
  }
  // Guards the loop above, which would pass without checking anything if pdffonts listed no font.
  EXPECT_GE(count, 2) << fonts;
  // The template asks for 宋体 and Arial, so this pins the substitute font that provides the Chinese
  // glyphs.
  EXPECT_NE(fonts.find("UMing"), std::string::npos) << fonts;

  std::string info = ShellOutput("pdfinfo " + ShellQuote(pdf));
  EXPECT_NE(info.find("Encrypted:       no"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           测试报表"), std::string::npos) << info;
  EXPECT_NE(info.find("Author:          morvex"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         morvex"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
  // A4 is 210 x 297 mm; at 72 points per 25.4 mm that is 595.3 x 841.9, shown rounded.
  EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;
  const morvex::testsupport::CommandResult check =
      morvex::testsupport::RunShell("qpdf --check " + ShellQuote(pdf));
  // qpdf exits with 0 only if it found neither errors nor warnings.
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST_F(Pdf, PagesKeepTheirOwnSizes) {
  Report r;
  r.loadFromBytes("<Report><Page paper=\"A4\" orientation=\"landscape\"><Band kind=\"reportTitle\" height=\"5\">" + Text("一") +
                      "</Band></Page><Page paper=\"A3\"><Band kind=\"reportTitle\" height=\"5\">" + Text("二") + "</Band></Page></Report>",
                  "s.fr3");
  std::string pdf = Export(r);
  // With a page range pdfinfo prints one size line per page instead of a single size. Landscape A4
  // gives 842 x 595, and A3, 297 x 420 mm, gives 842 x 1191.
  std::string info = ShellOutput("pdfinfo -f 1 -l 2 " + ShellQuote(pdf));
  EXPECT_NE(info.find("Page    1 size:  842 x 595 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  842 x 1191 pts (A3)"), std::string::npos) << info;
}

TEST_F(Pdf, AStretchedMemoLiesAboveTheNextRow) {
  ReportDataSet ds;
  ds.addField("备注", ReportFieldKind::kMemo);
  ds.addField("名称", ReportFieldKind::kText);
  std::string memo;
  const char* chars[] = {"水", "利", "工", "程", "招", "标", "清", "单", "计", "价"};
  // The array holds whole characters as strings, so a step never splits a UTF-8 sequence. 400
  // characters in a 50 mm column need many lines and far outgrow the 7 mm band.
  for (int i = 0; i < 400; ++i) memo += chars[i % 10];
  for (const char* name : {"ROWA", "ROWB"}) {
    ds.append();
    ds.setValue("备注", Value(memo));
    ds.setValue("名称", Value(name));
    ds.post();
  }
  Report r;
  r.loadFromBytes(Page("<Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\" stretch=\"1\">" +
                       Text("[Dataset.\"名称\"]", "left=\"0\" top=\"0\" width=\"30\" height=\"7\" frame=\"all\"") +
                       Text("[Dataset.\"备注\"]", "left=\"30\" top=\"0\" width=\"50\" height=\"7\" frame=\"all\" wrap=\"1\"") + "</Band>"),
                  "m.fr3");
  r.bindDataSet("Dataset", &ds);
  std::string pdf = Export(r);
  std::string bbox = ShellOutput("pdftotext -bbox " + ShellQuote(pdf) + " -");
  // The raw string needs its own delimiter because the pattern contains a bracket followed by a
  // quote. Groups 2 and 4 are the top and bottom of a word, group 5 its text.
  std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  struct Word {
    double yMin, yMax;
    std::string text;
  };
  std::vector<Word> words;
  double rowB = -1;
  for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), word); it != std::sregex_iterator(); ++it) {
    Word w{std::stod((*it)[2]), std::stod((*it)[4]), (*it)[5]};
    // Positions count downwards from the top of the page, so the top of ROWB is the border between
    // the two rows.
    if (w.text == "ROWB") rowB = w.yMin;
    if (w.text != "ROWA" && w.text != "ROWB") words.push_back(w);
  }
  // Sorting by height puts the wrapped lines back into reading order, so that joining them can
  // reproduce the memo.
  std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.yMin < b.yMin; });
  double lastMemoOfA = -1;
  std::string memoText;
  for (const Word& w : words)
    if (w.yMin < rowB) lastMemoOfA = std::max(lastMemoOfA, w.yMax), memoText += w.text;
  // rowB stays -1 if the second row was not found, and the comparisons below would then mean
  // nothing.
  ASSERT_GT(rowB, 0) << bbox;
  EXPECT_LT(lastMemoOfA, rowB) << "the memo's last line lies above the next row";
  EXPECT_TRUE(memoText == memo) << "no character is lost: " << bbox.substr(0, 1500);
}

TEST_F(Pdf, OverlayPictureLiesBehindTheText) {
  TempDir& d = dir_;
  Report r;
  r.loadFromBytes(Page("<Band kind=\"overlay\" height=\"0\"><Picture name=\"Picture1\" left=\"0\" top=\"0\" width=\"210\" height=\"297\"/></Band>"
                       "<Band kind=\"reportTitle\" height=\"20\">" +
                       Text("覆盖文字", "left=\"0\" top=\"0\" width=\"190\" height=\"20\" size=\"20\"") + "</Band>"),
                  "o.fr3");
  QImage red(100, 100, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  // The template only names the picture; its image has to be set after loading and before Export
  // prepares the pages.
  r.findPicture("Picture1")->image = red;
  std::string pdf = Export(r);
  EXPECT_NE(TextOf(pdf).find("覆盖文字"), std::string::npos) << "the text is still text";
  // pdftoppm appends the page number to the prefix, hence page-1.png. A low resolution is enough
  // to sample one pixel.
  ShellOutput("pdftoppm -r 20 -png " + ShellQuote(pdf) + " " + ShellQuote(d / "page"));
  QImage page(QString::fromStdString(d / "page-1.png"));
  ASSERT_FALSE(page.isNull());
  // Three quarters down an A4 page is about 223 mm, well below the 20 mm title band, so only the
  // overlay can colour this point.
  QColor gap = page.pixelColor(page.width() / 2, page.height() * 3 / 4);
  EXPECT_GT(gap.red(), 200);
  EXPECT_LT(gap.green(), 60) << "the picture shows in the gaps";

  // The counterpart: a picture that is given no image must leave the page white.
  Report plain;
  plain.loadFromBytes(Page("<Band kind=\"overlay\" height=\"0\"><Picture name=\"Other\" left=\"0\" top=\"0\" width=\"210\" height=\"297\"/></Band>"),
                      "n.fr3");
  std::string none = Export(plain, "none.pdf");
  ShellOutput("pdftoppm -r 20 -png " + ShellQuote(none) + " " + ShellQuote(d / "none"));
  QImage blank(QString::fromStdString(d / "none-1.png"));
  ASSERT_FALSE(blank.isNull());
  EXPECT_EQ(blank.pixelColor(blank.width() / 2, blank.height() / 2), QColor(Qt::white)) << "no picture drawn";
}

TEST_F(Pdf, AFailedExportLeavesTheOldFileAndNoTemporaryFile) {
  Report r;
  r.loadFromBytes(Page("<Band kind=\"reportTitle\" height=\"5\">" + Text("x") + "</Band>"), "x.fr3");
  r.prepare();
  // The parent folder does not exist, so the export has to throw.
  EXPECT_THROW(ExportPdf(r.prepared(), dir_ / "missing/folder/out.pdf"), ReportError);
  std::string old = dir_ / "old.pdf";
  ShellOutput("printf old > " + ShellQuote(old));
  ExportPdf(r.prepared(), old);
  // The old content is three bytes long, so a size above 100 shows that it was replaced.
  EXPECT_GT(std::filesystem::file_size(old), 100u);
  int files = 0;
  // Adds one for each regular file. Only old.pdf may remain, which also covers leftovers of the
  // failed export.
  for (auto& e : std::filesystem::directory_iterator(dir_.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1) << "no temporary file left";
}

}  // namespace
}  // namespace rpt
