// Tests of the band layout: page breaks, stretching, master-detail, overlay,
// aggregates, rich text and errors at preparation.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>

#include "platform/text/number_format.h"
#include "reports/engine/errors.h"
#include "reports/engine/layout.h"
#include "reports/engine/report.h"
#include "tests/reports/gui_env.h"
#include "tests/reports/report_fixtures.h"

namespace rpt {
namespace {

using test::Fill;
using test::Joined;
using test::Page;
using test::Text;

// Runs small templates through the layout engine and compares the resulting display list with
// positions and texts worked out by hand. A test loads a template from a string, binds data sets
// by the names its bands use, calls prepare and reads prepared(). The data sets are handed over by
// address and declared before the report, so they outlive it. SetUp makes sure the Qt application
// exists, which font measuring needs. Joined gives the texts of a page with bars between them,
// which is enough where only order and content matter.
class Layout : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureGui(); }
};

// Heights in mm that the page counts below rest on: title 12, header 8, row 7, footer 8. Only the
// row cells have a frame and only their texts begin with R, which is how the tests tell rows from
// the other bands.
std::string RowsTemplate() {
  return Page(
      "<Band kind=\"reportTitle\" height=\"12\">" + Text("标题", "left=\"0\" top=\"0\" width=\"190\" height=\"12\"") +
      "</Band>"
      "<Band kind=\"pageHeader\" height=\"8\">" + Text("表头", "left=\"0\" top=\"0\" width=\"190\" height=\"8\"") +
      "</Band>"
      "<Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\">" +
      Text("R[Dataset.\"ID\"]", "left=\"0\" top=\"0\" width=\"50\" height=\"7\" frame=\"all\"") +
      "</Band>"
      "<Band kind=\"pageFooter\" height=\"8\">" +
      Text("第[Page]页 共[TotalPages]页", "left=\"0\" top=\"0\" width=\"190\" height=\"8\" align=\"center\"") +
      "</Band>");
}

TEST_F(Layout, PageBreaksPutWholeBandsOnPagesWithHeadersAndFooters) {
  ReportDataSet ds;
  std::vector<test::Row> rows;
  for (int i = 0; i < 100; ++i) rows.push_back({i, 0, ""});
  Fill(ds, rows);
  Report r;
  r.loadFromBytes(RowsTemplate(), "rows.fr3");
  r.bindDataSet("Dataset", &ds);
  r.prepare();
  const PreparedReport& p = r.prepared();
  ASSERT_EQ(p.pages.size(), 3u);
  // Of 297 mm of paper, 277 remain between margins of 10. Page 1 loses 12 + 8 + 8 to title, header
  // and footer, and 249 / 7 gives 35 whole rows. Page 2 has no title: 261 / 7 gives 37. The other
  // 28 rows go to page 3.
  int expected[] = {35, 37, 28};
  // Runs on across the pages, so a row lost or repeated at a page break fails the comparison of
  // the texts.
  int next = 0;
  for (int i = 0; i < 3; ++i) {
    std::vector<test::PlacedText> texts = test::Texts(p.pages[i]);
    // Display list order is painting order, not reading order; sorting by baseline puts the top
    // line first and the bottom line last.
    std::sort(texts.begin(), texts.end(), [](auto& a, auto& b) { return a.baseline < b.baseline; });
    EXPECT_EQ(texts.front().text, "表头") << "page " << i + 1 << " starts with the header";
    if (i == 0) {
      // On the first page the page header stands above the report title, although the template has
      // the title band first.
      EXPECT_EQ(texts[1].text, "标题");
    }
    int count = 0;
    double frameBottom = 0;
    for (const DLItem& item : p.pages[i].items) {
      if (const auto* t = std::get_if<DLText>(&item); t && t->text.startsWith('R')) {
        EXPECT_EQ(t->text.toStdString(), "R" + std::to_string(next)) << "rows stay in order";
        ++next, ++count;
      }
      if (const auto* f = std::get_if<DLFrame>(&item)) frameBottom = std::max(frameBottom, f->rect.bottom());
    }
    EXPECT_EQ(count, expected[i]) << "page " << i + 1;
    // The footer band starts at 297 - 10 - 8 = 279 mm from the top of the paper; the 0.01 only
    // absorbs rounding.
    EXPECT_LE(frameBottom, (297 - 10 - 8) * kUnitsPerMM + 0.01) << "no row runs into the footer";
    EXPECT_EQ(texts.back().text, "第" + std::to_string(i + 1) + "页 共3页");
  }
}

TEST_F(Layout, CenteredPageCountIsCenteredAfterFillingIn) {
  ReportDataSet ds;
  Fill(ds, {{1, 0, ""}});
  Report r;
  r.loadFromBytes(RowsTemplate(), "rows.fr3");
  r.bindDataSet("Dataset", &ds);
  r.prepare();
  for (const DLItem& item : r.prepared().pages[0].items) {
    const auto* t = std::get_if<DLText>(&item);
    if (!t || !t->text.startsWith(QString::fromUtf8("第"))) continue;
    // The page count is known only after the last page is laid out, so the text is completed
    // afterwards. The private-use character U+E000 must not be left in it.
    EXPECT_FALSE(t->text.contains(QChar(0xE000)));
    QFontMetricsF m(r.prepared().fonts[t->font]);
    // Measured again with the final text: if x had been kept from the text before filling in, the
    // line would sit off centre by half the difference in width.
    double center = t->x + m.horizontalAdvance(t->text) / 2;
    EXPECT_NEAR(center, (t->boxLeft + t->boxRight) / 2, 0.5);
  }
}

TEST_F(Layout, ArithmeticOnTotalPagesLaysOutTwice) {
  Report r;
  // A difference cannot be filled into finished text the way a bare page count can; the expression
  // needs the real total while it is evaluated. With one page it is 1 - 1 = 0.
  r.loadFromBytes(Page("<Band kind=\"pageFooter\" height=\"8\">" + Text("余[TotalPages - Page]页") + "</Band>"),
                  "t.fr3");
  r.prepare();
  EXPECT_EQ(Joined(r.prepared().pages[0]), "余0页");
}

TEST_F(Layout, StretchedRowGivesEveryFramedCellTheRowsHeight) {
  ReportDataSet ds;
  ds.addField("备注", ReportFieldKind::kMemo);
  ds.addField("名称", ReportFieldKind::kText, 20);
  std::string memo;
  // Two alternating characters, so a wrapped line may begin with either of them; the check at the
  // end looks for both.
  for (int i = 0; i < 400; ++i) memo += i % 2 ? "程" : "工";
  for (int i = 0; i < 2; ++i) {
    ds.append();
    ds.setValue("备注", Value(memo));
    ds.setValue("名称", Value("第" + std::to_string(i) + "行"));
    ds.post();
  }
  Report r;
  r.loadFromBytes(Page("<Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\" stretch=\"1\">" +
                       Text("[Dataset.\"名称\"]", "left=\"0\" top=\"0\" width=\"30\" height=\"7\" frame=\"all\"") +
                       Text("[Dataset.\"备注\"]", "left=\"30\" top=\"0\" width=\"50\" height=\"7\" frame=\"all\" wrap=\"1\"") +
                       Text("尾", "left=\"80\" top=\"0\" width=\"20\" height=\"7\" frame=\"l,r,b\"") + "</Band>"),
                  "stretch.fr3");
  r.bindDataSet("Dataset", &ds);
  r.prepare();
  const PreparedPage& page = r.prepared().pages.at(0);
  std::vector<QRectF> frames;
  for (const DLItem& item : page.items)
    if (const auto* f = std::get_if<DLFrame>(&item)) frames.push_back(f->rect);
  // Two rows of three framed cells. The cell with only the left, right and bottom sides gives one
  // frame item too, so cell c of a row is at index row * 3 + c.
  ASSERT_EQ(frames.size(), 6u);
  for (int row = 0; row < 2; ++row) {
    double top = frames[row * 3].top(), bottom = frames[row * 3].bottom();
    // More than five times the template's 7 mm, which only the wrapped memo can cause; the two
    // short cells beside it have to take over that height.
    EXPECT_GT(bottom - top, 7 * kUnitsPerMM * 5) << "the row grew";
    for (int c = 0; c < 3; ++c) {
      EXPECT_DOUBLE_EQ(frames[row * 3 + c].top(), top);
      EXPECT_DOUBLE_EQ(frames[row * 3 + c].bottom(), bottom);
    }
  }
  EXPECT_DOUBLE_EQ(frames[3].top(), frames[0].bottom()) << "the next row starts below";
  // No character is lost: the lines of the memo hold it whole.
  QString all;
  for (const DLItem& item : page.items)
    if (const auto* t = std::get_if<DLText>(&item); t && (t->text.startsWith(QString::fromUtf8("工")) || t->text.startsWith(QString::fromUtf8("程"))))
      all += t->text;
  // Both rows hold the 400 characters. The name cells start with 第 and the last cell with 尾, so
  // neither is counted.
  EXPECT_EQ(all.size(), 800);
}

TEST_F(Layout, WrappingKeepsWordsAndPunctuationTogether) {
  Report r;
  r.loadFromBytes(Page("<Band kind=\"reportTitle\" height=\"7\" stretch=\"1\">" +
                       Text("alpha beta gamma delta，工程量清单。", "left=\"0\" top=\"0\" width=\"25\" height=\"7\" wrap=\"1\"") +
                       "</Band>"),
                  "w.fr3");
  r.prepare();
  std::vector<test::PlacedText> t = test::Texts(r.prepared().pages[0]);
  ASSERT_GE(t.size(), 2u);
  for (const auto& line : t) {
    EXPECT_NE(line.text.rfind("，", 0), 0u) << "a comma never starts a line: " << line.text;
    EXPECT_NE(line.text.rfind("。", 0), 0u);
    // The words without their first letter: a line beginning with one of these would mean a break
    // right after that letter.
    for (const char* word : {"lpha", "eta", "amma", "elta"})
      EXPECT_NE(line.text.rfind(word, 0), 0u) << "words are not split: " << line.text;
  }
  std::string joined;
  for (const auto& line : t) joined += line.text + " ";
  // A blank may or may not survive at the end of a line, so all blanks are dropped before
  // comparing; what remains must be the whole text in its order.
  joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
  EXPECT_EQ(joined, "alphabetagammadelta，工程量清单。");
}

TEST_F(Layout, LineBreaksInsideATextBreakTheLine) {
  Report r;
  // Written as character references because an XML parser turns a literal carriage return and line
  // feed into a line feed alone. The pair must count as one break: two would put an empty line
  // between 一 and 二.
  r.loadFromBytes(Page("<Band kind=\"reportTitle\" height=\"30\">" +
                       Text("一&#13;&#10;二&#10;三", "left=\"0\" top=\"0\" width=\"100\" height=\"30\"") + "</Band>"),
                  "crlf.fr3");
  r.prepare();
  EXPECT_EQ(Joined(r.prepared().pages[0]), "一|二|三");
}

// The detail band sits inside the master band and shows the rows whose PID equals the master's ID.
// `extra` goes in behind it, still inside the master, for further detail bands.
std::string MasterDetail(const std::string& extra = "") {
  return Page("<Band kind=\"masterData\" height=\"6\" dataset=\"Dataset\">" + Text("M[Dataset.\"名称\"]") +
              "<Band kind=\"detailData\" height=\"6\" dataset=\"frxDatasetDeqf\" keyField=\"PID\" masterField=\"ID\">" +
              Text("D[frxDatasetDeqf.\"名称\"]") + "</Band>" + extra + "</Band>");
}

TEST_F(Layout, DetailsFollowTheirMaster) {
  ReportDataSet m, d;
  // The fixture rows are ID, PID and 名称. Master 0 gets a and b, master 1 has no details and still
  // prints, and master 2 gets c. An ID of 0 is an ordinary key, not a missing one.
  Fill(m, {{0, 0, "0"}, {1, 0, "1"}, {2, 0, "2"}});
  Fill(d, {{10, 0, "a"}, {11, 0, "b"}, {12, 2, "c"}});
  Report r;
  r.loadFromBytes(MasterDetail(), "md.fr3");
  r.bindDataSet("Dataset", &m);
  r.bindDataSet("frxDatasetDeqf", &d);
  r.prepare();
  EXPECT_EQ(Joined(r.prepared().pages[0]), "M0|Da|Db|M1|M2|Dc");
}

TEST_F(Layout, ANullMasterKeyShowsTheDetailsWithANullKey) {
  ReportDataSet m, d;
  // The rows with -2000 are the ones with a null key. Null matches null here, and the detail with
  // key 1 must not turn up under the null master.
  Fill(m, {{-2000, 0, "null"}, {1, 0, "1"}});
  Fill(d, {{10, -2000, "n1"}, {11, 1, "x"}, {12, -2000, "n2"}});
  Report r;
  r.loadFromBytes(MasterDetail(), "md.fr3");
  r.bindDataSet("Dataset", &m);
  r.bindDataSet("frxDatasetDeqf", &d);
  r.prepare();
  EXPECT_EQ(Joined(r.prepared().pages[0]), "Mnull|Dn1|Dn2|M1|Dx");
}

TEST_F(Layout, TwoDetailBandsFollowOneMaster) {
  ReportDataSet m, d, h;
  Fill(m, {{1, 0, "1"}, {2, 0, "2"}});
  Fill(d, {{10, 1, "a"}, {11, 2, "b"}});
  // The first detail band prints all its rows for a master before the second one starts. Matching
  // rows keep their data set order, so master 1 gets y and z although x, which belongs to master
  // 2, comes before them.
  Fill(h, {{20, 2, "x"}, {21, 1, "y"}, {22, 1, "z"}});
  Report r;
  r.loadFromBytes(MasterDetail("<Band kind=\"detailData\" height=\"6\" dataset=\"frxDatasetDehl\" keyField=\"PID\" "
                               "masterField=\"ID\">" + Text("H[frxDatasetDehl.\"名称\"]") + "</Band>"),
                  "md.fr3");
  r.bindDataSet("Dataset", &m);
  r.bindDataSet("frxDatasetDeqf", &d);
  r.bindDataSet("frxDatasetDehl", &h);
  r.prepare();
  EXPECT_EQ(Joined(r.prepared().pages[0]), "M1|Da|Hy|Hz|M2|Db|Hx");
}

TEST_F(Layout, IndependentMasterBandsPrintOneAfterTheOther) {
  ReportDataSet a, b;
  // The bands are siblings, not nested: the second starts when the first has run out of rows and
  // does not repeat for each of them.
  Fill(a, {{1, 0, "台班1"}, {2, 0, "台班2"}});
  Fill(b, {{1, 0, "配合比"}});
  Report r;
  r.loadFromBytes(Page("<Band kind=\"masterData\" height=\"6\" dataset=\"Dataset\">" + Text("[Dataset.\"名称\"]") +
                       "</Band><Band kind=\"masterData\" height=\"6\" dataset=\"frxDatasetPrice\">" +
                       Text("[frxDatasetPrice.\"名称\"]") + "</Band>"),
                  "two.fr3");
  r.bindDataSet("Dataset", &a);
  r.bindDataSet("frxDatasetPrice", &b);
  r.prepare();
  EXPECT_EQ(Joined(r.prepared().pages[0]), "台班1|台班2|配合比");
}

TEST_F(Layout, ADataSetWithoutFieldsPrintsNothing) {
  ReportDataSet empty, rows;
  Fill(rows, {{1, 0, "x"}});
  Report r;
  r.loadFromBytes(Page("<Band kind=\"masterData\" height=\"6\" dataset=\"Dataset\">" + Text("[Dataset.\"名称\"]") +
                       "<Band kind=\"footer\" height=\"6\">" + Text("脚[COUNT()]") + "</Band></Band>"
                       "<Band kind=\"reportSummary\" height=\"6\">" + Text("完") + "</Band>"),
                  "e.fr3");
  r.bindDataSet("Dataset", &empty);
  // The template names a field that this data set lacks. With no fields at all that is no error,
  // unlike the missing field in ErrorsAtPreparationNameTheObject; the band and its footer are left
  // out and only the summary prints.
  ASSERT_NO_THROW(r.prepare());
  EXPECT_EQ(Joined(r.prepared().pages[0]), "完");
  // The same report is prepared again without being loaded again. Nothing of the first result may
  // remain, so 完 appears once and the count starts from zero.
  r.bindDataSet("Dataset", &rows);
  r.prepare();
  EXPECT_EQ(Joined(r.prepared().pages[0]), "x|脚1|完") << "prepare starts anew";
}

TEST_F(Layout, AFilterHidesTheRowsItRejects) {
  ReportDataSet ds;
  // One row for each way to be rejected: the second has a null ID, the third the excluded name.
  // Both conditions must hold, which leaves rows 1 and 4.
  Fill(ds, {{1, 0, "keep"}, {-2000, 0, ""}, {3, 0, "主要清单"}, {4, 0, "also"}});
  Report r;
  r.loadFromBytes(Page("<Band kind=\"masterData\" height=\"6\" dataset=\"Dataset\" "
                       "filter=\"Dataset.&quot;ID&quot; &lt;&gt; Null and Dataset.&quot;名称&quot; &lt;&gt; '主要清单'\">" +
                       Text("[Dataset.\"名称\"]") + "</Band>"),
                  "f.fr3");
  r.bindDataSet("Dataset", &ds);
  r.prepare();
  EXPECT_EQ(Joined(r.prepared().pages[0]), "keep|also");
}

TEST_F(Layout, AggregatesSumPerRunPerPageAndOverTheReport) {
  ReportDataSet m, d;
  Fill(m, {{1, 0, "一"}, {2, 0, "二"}});
  Fill(d, {{5, 1, "a"}, {7, 1, "b"}, {9, 2, "c"}});
  Report r;
  // The footer inside the detail band closes one run of details, and its aggregates start again
  // for the next master: 5 + 7 = 12 over 2 rows, then 9 over 1.
  r.loadFromBytes(Page("<Band kind=\"masterData\" name=\"Master\" height=\"6\" dataset=\"Dataset\">" + Text("M[Dataset.\"名称\"]") +
                       "<Band kind=\"detailData\" name=\"Detail\" height=\"6\" dataset=\"D\" keyField=\"PID\" masterField=\"ID\">" +
                       Text("[D.\"ID\"]") + "<Band kind=\"footer\" height=\"6\">" + Text("小计[SUM(D.&quot;ID&quot;)]/[COUNT()]") +
                       "</Band></Band></Band>"
                       "<Band kind=\"reportSummary\" height=\"6\">" +
                       Text("总计[SUM(D.&quot;ID&quot;, 'Detail')] 主[COUNT('Master')] 默认[COUNT()]") + "</Band>"
                       "<Band kind=\"pageFooter\" height=\"6\">" + Text("页计[SUM(D.&quot;ID&quot;, 'Detail')]") + "</Band>"),
                  "agg.fr3");
  r.bindDataSet("Dataset", &m);
  r.bindDataSet("D", &d);
  r.prepare();
  EXPECT_EQ(Joined(r.prepared().pages[0]), "M一|5|7|小计12/2|M二|9|小计9/1|总计21 主2 默认2|页计21");
}

TEST_F(Layout, OverlayIsPaintedFirstOnEveryPage) {
  ReportDataSet ds;
  std::vector<test::Row> rows;
  // 60 rows of 7 mm need 420 mm and a page takes 277 / 7 = 39 of them, so there are two pages on
  // which the overlay has to appear.
  for (int i = 0; i < 60; ++i) rows.push_back({i, 0, "x"});
  Fill(ds, rows);
  Report r;
  r.loadFromBytes(Page("<Band kind=\"overlay\" height=\"0\"><Picture name=\"Picture1\" left=\"0\" top=\"0\" width=\"210\" height=\"297\"/></Band>"
                       "<Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\">" + Text("[Dataset.\"名称\"]") + "</Band>"),
                  "o.fr3");
  r.bindDataSet("Dataset", &ds);
  r.prepare();
  EXPECT_EQ(r.prepared().pages.size(), 2u);
  for (const PreparedPage& p : r.prepared().pages)
    for (const DLItem& item : p.items) EXPECT_FALSE(std::holds_alternative<DLImage>(item)) << "no picture set";
  QImage img(10, 10, QImage::Format_RGB32);
  img.fill(Qt::red);
  // The picture is set on the loaded template and shows only after another prepare; the pages made
  // before do not change.
  r.findPicture("Picture1")->image = img;
  r.prepare();
  for (const PreparedPage& p : r.prepared().pages) {
    ASSERT_FALSE(p.items.empty());
    // Items are painted in list order, so the first one lies beneath the rows.
    const auto* first = std::get_if<DLImage>(&p.items[0]);
    ASSERT_NE(first, nullptr) << "the picture comes first";
    EXPECT_DOUBLE_EQ(first->rect.width(), 210 * kUnitsPerMM);
    EXPECT_DOUBLE_EQ(first->rect.top(), 0) << "the overlay is placed from the paper's corner";
  }
}

TEST_F(Layout, RichTextSplitsOverPagesBetweenLines) {
  auto doc = std::make_shared<QTextDocument>();
  QTextCursor c(doc.get());
  // insertText starts a new block at each line feed, so the document ends with an empty block
  // after the 300 paragraphs.
  for (int i = 0; i < 300; ++i) c.insertText(QString::fromUtf8("第%1段招标说明。\n").arg(i));
  Report r;
  r.loadFromBytes(Page("<Band kind=\"reportTitle\" height=\"20\">" + Text("封面") + "</Band>"
                       "<Band kind=\"reportSummary\" height=\"10\"><RichText name=\"Rich1\" left=\"0\" top=\"0\" "
                       "width=\"190\" height=\"10\" split=\"1\"/></Band>"),
                  "rich.fr3");
  r.findRichText("Rich1")->document = doc;
  r.prepare();
  const PreparedReport& p = r.prepared();
  ASSERT_GE(p.pages.size(), 3u);
  // The document height shown so far. Each slice must start exactly where the one before ended,
  // which rules out gaps and repeated lines.
  double covered = 0;
  std::vector<double> bottoms;
  // Collects the bottom of each text line in document coordinates: block top plus the line's place
  // in the block plus its height. This has to follow prepare, because the line breaks depend on
  // the width the document was laid out with.
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    QRectF br = doc->documentLayout()->blockBoundingRect(b);
    for (int i = 0; i < b.layout()->lineCount(); ++i)
      bottoms.push_back(br.top() + b.layout()->lineAt(i).y() + b.layout()->lineAt(i).height());
  }
  for (std::size_t i = 0; i < p.pages.size(); ++i) {
    int slices = 0;
    for (const DLItem& item : p.pages[i].items) {
      const auto* rich = std::get_if<DLRichText>(&item);
      if (!rich) continue;
      ++slices;
      EXPECT_NEAR(rich->docTop, covered, 0.01) << "slices follow each other";
      covered = rich->docTop + rich->rect.height();
      EXPECT_LE(rich->rect.bottom(), (297 - 10) * kUnitsPerMM + 0.01);
      // A slice may end only at one of these bottoms. The last one may instead end at the full
      // document height, which can lie below the last line because of the document margin.
      bool atLine = std::any_of(bottoms.begin(), bottoms.end(), [&](double b) { return std::abs(b - covered) < 0.01; });
      EXPECT_TRUE(atLine || std::abs(covered - doc->size().height()) < 0.01) << "cut between lines";
    }
    // The text starts on page 1 below the cover title and goes on without skipping a page; no page
    // gets two pieces.
    EXPECT_EQ(slices, 1) << "page " << i;
  }
  EXPECT_NEAR(covered, doc->size().height(), 0.01) << "the whole document is shown";
}

TEST_F(Layout, ErrorsAtPreparationNameTheObject) {
  ReportDataSet ds;
  // The ID of 0 in the second row is there for the division case: 10 / 1 works for the first row
  // and 10 / 0 fails at the second.
  Fill(ds, {{1, 0, "x"}, {0, 0, "y"}});
  struct Case {
    std::string bands;
    // Part of the message only, found with a substring search; the comparison with CheckTemplate
    // further down uses the full text.
    const char* expected;
  } cases[] = {
      {"<Band kind=\"masterData\" height=\"6\" dataset=\"Nope\"/>", "中的名称[Nope]不存在！"},
      {"<Band kind=\"reportTitle\" height=\"6\"><Text name=\"T1\">[Dataset.\"无\"]</Text></Band>",
       "报表对象[T1]中的名称[Dataset.\"无\"]不存在！"},
      {"<Band kind=\"reportTitle\" height=\"6\"><Text name=\"T2\">[Foo(1)]</Text></Band>", "报表对象[T2]中的名称[Foo]不存在！"},
      {"<Band kind=\"reportTitle\" height=\"6\"><Text name=\"T3\">[Copy('a')]</Text></Band>",
       "报表对象[T3]中的函数[Copy]参数个数不对！"},
      {"<Band kind=\"masterData\" height=\"6\" dataset=\"Dataset\"><Text name=\"T4\">[10 / Dataset.\"ID\"]</Text></Band>",
       "报表对象[T4]的表达式中除数为零！"},
      {"<Band kind=\"masterData\" name=\"M\" height=\"6\" dataset=\"Dataset\"><Text name=\"T5\">[SUM(Dataset.\"ID\")]</Text></Band>",
       "报表对象[T5]中的合计函数[SUM]没有指定统计的数据带区！"},
      {"<Band kind=\"masterData\" name=\"M\" height=\"6\" dataset=\"Dataset\"><Text name=\"T6\">[SUM(Dataset.\"ID\", 'M')]</Text></Band>",
       "报表对象[T6]中的合计函数[SUM]不能统计它自己所在的带区！"},
      {"<Band kind=\"reportTitle\" height=\"6\"><Text name=\"T7\">[SUM(1, 'Nobody')]</Text></Band>", "中的名称[Nobody]不存在！"},
      {"<Band kind=\"masterData\" height=\"6\" dataset=\"Dataset\" filter=\"Dataset.&quot;X&quot; = 1\"/>", "中的名称[Dataset.\"X\"]不存在！"},
      {"<Band kind=\"masterData\" height=\"6\" dataset=\"Dataset\"><Band kind=\"detailData\" height=\"6\" dataset=\"Dataset\" keyField=\"PID\" masterField=\"NOPE\"/></Band>",
       "[Dataset.\"NOPE\"]不存在！"},
  };
  for (const Case& c : cases) {
    Report r;
    r.loadFromBytes(Page(c.bands), "e.fr3");
    r.bindDataSet("Dataset", &ds);
    // The check finds every error of the compile step, with the same message, and
    // none that only the rows show.
    const std::string checked = CheckTemplate(r);
    EXPECT_FALSE(r.isPrepared()) << "the check prepares nothing";
    // Division by zero depends on the values in the rows, so the check has to return an empty
    // string for that case, and only prepare reports it.
    const bool fromRows = std::string(c.expected).find("除数为零") != std::string::npos;
    try {
      r.prepare();
      ADD_FAILURE() << c.bands << ": no error";
    } catch (const ReportError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_EQ(checked, fromRows ? "" : e.what()) << c.bands;
    }
    // A failed prepare must not leave a half-finished result that counts as prepared.
    EXPECT_FALSE(r.isPrepared());
  }
  Report good;
  good.loadFromBytes(RowsTemplate(), "rows.fr3");
  good.bindDataSet("Dataset", &ds);
  EXPECT_EQ(CheckTemplate(good), "");
  EXPECT_EQ(ds.recordCount(), 2) << "the rows are left alone";
  // An unnamed object is named by its line, as preparing names it.
  Report unnamed;
  unnamed.loadFromBytes("<Report><Page>\n<Band kind=\"reportTitle\" height=\"6\">\n<Text>[Dataset.\"无\"]</Text>"
                        "</Band></Page></Report>",
                        "u.fr3");
  unnamed.bindDataSet("Dataset", &ds);
  EXPECT_EQ(CheckTemplate(unnamed), "报表对象[文本(第3行)]中的名称[Dataset.\"无\"]不存在！");
}

TEST_F(Layout, VariablesAreValuesNeverExpressions) {
  Report r;
  r.loadFromBytes(Page("<Band kind=\"reportTitle\" height=\"6\">" + Text("[Var('XMMC')]/[Var('工程名称')]/[Var('未设')]") + "</Band>"), "v.fr3");
  // Text that would fail or change if it were evaluated: a page number in brackets, a division by
  // zero and quotes. It must print as it stands. 未设 is never set and prints as nothing, without an
  // error.
  r.setVariable("XMMC", Value("[Page] 1/0 'x'"));
  r.setVariable("工程名称", Value("某水库"));
  r.prepare();
  EXPECT_EQ(Joined(r.prepared().pages[0]), "[Page] 1/0 'x'/某水库/");
}

// A variable is one entry whatever the ASCII case of its later names: the first name
// and place stay, the last value counts; template defaults answer for unset names.
TEST_F(Layout, VariablesMatchWithoutAsciiCaseAndKeepTheOrderFirstSet) {
  Report r;
  r.loadFromBytes("<Report version=\"1\"><Variable name=\"Decl\" value=\"默认\"/><Page/></Report>", "v.fr3");
  // Five calls give three entries. XMMC finds the entry Xmmc and changes its value from 1 to 3,
  // and the second 工程 turns 2 into 5. "decl" is listed under the name used here and in third
  // place, not as the template's "Decl".
  const std::pair<const char*, const char*> sets[] = {{"Xmmc", "1"}, {"工程", "2"}, {"XMMC", "3"}, {"decl", "4"}, {"工程", "5"}};
  for (const auto& [name, value] : sets) r.setVariable(name, Value(std::string(value)));
  std::vector<std::pair<std::string, std::string>> listed;
  for (const auto& [name, value] : r.variables()) listed.emplace_back(name, value.toDisplayText());
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{{"Xmmc", "3"}, {"工程", "5"}, {"decl", "4"}}));
  const std::pair<const char*, const char*> lookups[] = {{"xmmc", "3"}, {"XmMc", "3"}, {"工程", "5"}, {"DECL", "4"}, {"未设", "-"}};
  for (const auto& [name, expected] : lookups) {
    std::optional<Value> v = r.variable(name);
    // The dash stands for no value at all, which differs from a variable holding an empty text.
    EXPECT_EQ(v ? v->toDisplayText() : "-", expected) << name;
  }
  Report fresh;
  fresh.loadFromBytes("<Report version=\"1\"><Variable name=\"Decl\" value=\"默认\"/><Page/></Report>", "v.fr3");
  // Nothing has been set on this report, so the answer comes from the template, and the ASCII case
  // of the name does not matter there either.
  EXPECT_EQ(fresh.variable("DECL")->toDisplayText(), "默认");
}

// Right-aligned numbers end at the same place on every row, also after the kept text
// widths were let go many times over.
TEST_F(Layout, RepeatedTextsMeasureAlikeAcrossManyDistinctTexts) {
  ReportDataSet ds;
  ds.addField("值", ReportFieldKind::kText);
  // 12295 rows: the 6148 even ones all have different texts, and between them the same "1234.50"
  // comes back 6147 times, so it is measured or looked up again and again as other texts pass
  // through.
  const int rows = 3 * 4096 + 7;
  for (int i = 0; i < rows; ++i) {
    ds.append();
    ds.setValue("值", Value(i % 2 ? std::string("1234.50") : morvex::FormatGeneral(100000.0 + i)));
    ds.post();
  }
  Report r;
  r.bindDataSet("Dataset", &ds);
  r.loadFromBytes(Page("<Band kind=\"masterData\" height=\"5\" dataset=\"Dataset\">" +
                       Text("[Dataset.\"值\"]", "left=\"0\" top=\"0\" width=\"40\" height=\"5\" align=\"right\"") +
                       "</Band>"),
                  "w.fr3");
  r.prepare();
  // Holds exact doubles without a tolerance: a width that differs even in its last bit would move
  // x and add a second entry.
  std::set<double> ends;
  for (const PreparedPage& page : r.prepared().pages)
    for (const DLItem& item : page.items)
      if (const auto* t = std::get_if<DLText>(&item); t && t->text == "1234.50") ends.insert(t->x);
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(Layout, ANumberDisplayFormatAppliesToNumbers) {
  ReportDataSet ds;
  ds.addField("金额", ReportFieldKind::kFloat64);
  ds.addField("说明", ReportFieldKind::kText);
  // -0.001 rounds to zero in this format and must print as 0.00, without a minus sign.
  for (double v : {1234.5, -0.001}) {
    ds.append();
    ds.setValue("金额", Value(v));
    // A text that looks like a number. The format 0.00 must leave it as 12, since the field is a
    // text field.
    ds.setValue("说明", Value("12"));
    ds.post();
  }
  // A row with nothing set: its null values print as nothing, not as 0.00, so it adds no text to
  // the expected line.
  ds.append();
  ds.post();
  Report r;
  r.loadFromBytes(Page("<Band kind=\"masterData\" height=\"6\" dataset=\"Dataset\">" +
                       Text("[Dataset.\"金额\"]", "left=\"0\" top=\"0\" width=\"50\" height=\"6\" format=\"#,##0.00\"") +
                       Text("[Dataset.\"说明\"]", "left=\"50\" top=\"0\" width=\"50\" height=\"6\" format=\"0.00\"") + "</Band>"),
                  "fmt.fr3");
  r.bindDataSet("Dataset", &ds);
  r.prepare();
  EXPECT_EQ(Joined(r.prepared().pages[0]), "1,234.50|12|0.00|12");
}

TEST_F(Layout, ABandTallerThanAPageContinuesOnTheNextPagesWithNoLineLost) {
  ReportDataSet ds;
  ds.addField("备注", ReportFieldKind::kMemo);
  std::string memo;
  // In a cell 50 mm wide the 3000 characters wrap to more lines than one page can hold, so the
  // band cannot simply move to the next page whole.
  for (int i = 0; i < 3000; ++i) memo += "测";
  ds.append();
  ds.setValue("备注", Value(memo));
  ds.post();
  Report r;
  r.loadFromBytes(Page("<Band kind=\"pageHeader\" height=\"8\">" + Text("表头") + "</Band>"
                       "<Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\" stretch=\"1\">" +
                       Text("[Dataset.\"备注\"]", "left=\"0\" top=\"0\" width=\"50\" height=\"7\" frame=\"all\" wrap=\"1\"") +
                       "</Band><Band kind=\"pageFooter\" height=\"8\">" + Text("页脚") + "</Band>"),
                  "long.fr3");
  r.bindDataSet("Dataset", &ds);
  r.prepare();
  const PreparedReport& p = r.prepared();
  ASSERT_GE(p.pages.size(), 2u);
  QString all;
  // The upper edge of the page footer, 279 mm from the top of the paper; the text lines and the
  // cut frames must both stay above it.
  double limit = (297 - 10 - 8) * kUnitsPerMM + 0.01;
  for (const PreparedPage& page : p.pages) {
    std::vector<test::PlacedText> texts = test::Texts(page);
    std::sort(texts.begin(), texts.end(), [](auto& a, auto& b) { return a.baseline < b.baseline; });
    // Header and footer must also be on the pages that only continue the band.
    EXPECT_EQ(texts.front().text, "表头");
    EXPECT_EQ(texts.back().text, "页脚");
    int frames = 0;
    for (const DLItem& item : page.items) {
      if (const auto* t = std::get_if<DLText>(&item); t && t->text.startsWith(QString::fromUtf8("测"))) {
        all += t->text;
        EXPECT_LE(t->baseline, limit) << "no line runs into the footer";
      }
      if (const auto* f = std::get_if<DLFrame>(&item)) {
        ++frames;
        EXPECT_LE(f->rect.bottom(), limit);
      }
    }
    EXPECT_EQ(frames, 1) << "the cell's frame is cut at each page's end";
  }
  // The pieces from all pages together must have the full length; a line dropped or repeated at a
  // page break would change it.
  EXPECT_EQ(all.size(), 3000) << "no character is lost";
}

TEST_F(Layout, OversizeBandsStartOnAFreshPageAndContinue) {
  ReportDataSet ds;
  ds.addField("ID", ReportFieldKind::kInt32);
  // Only the number of rows matters; ID stays null in all three.
  for (int i = 0; i < 3; ++i) ds.append(), ds.post();
  Report r;
  r.loadFromBytes(Page("<Band kind=\"masterData\" height=\"0\" dataset=\"Dataset\">"
                       "<Band kind=\"detailData\" height=\"500\" dataset=\"Dataset\"/></Band>"),
                  "big.fr3");
  r.bindDataSet("Dataset", &ds);
  EXPECT_NO_THROW(r.prepare());
  // A page holds 277 mm, so a band takes one full page and 223 mm of the next. The 54 mm left
  // there stay empty because the next band begins on a new page: 9 * 2 = 18.
  EXPECT_EQ(r.prepared().pages.size(), 18u) << "each 500 mm band starts a page and ends on the next";
}

}  // namespace
}  // namespace rpt
