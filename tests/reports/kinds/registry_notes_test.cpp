// The registry of report kinds and the notes of the explanation templates.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>

#include "data/ut_Global.h"
#include "reports/kinds/basic_info_reports.h"
#include "reports/kinds/bill_item_reports.h"
#include "reports/kinds/bill_list_reports.h"
#include "reports/kinds/check_report.h"
#include "reports/kinds/joined_reports.h"
#include "reports/kinds/machine_mix_reports.h"
#include "reports/kinds/materials_reports.h"
#include "reports/kinds/summary_reports.h"
#include "reports/kinds/unit_price_reports.h"
#include "reports/runtime/ut_reportfactory.h"
#include "tests/reports/gui_env.h"
#include "tests/support/fake_child.h"

namespace morvex {
namespace {

// Checks that the factory hands out the right report class for a key, and that explanation
// templates receive the right notes in the right form. The registry test compares the factory's
// entries by position with a table, so reordering registrations breaks it as much as dropping one.
// The notes tests first ask NotesForTemplate which source a path selects, then let PutNotes fill
// the object "Rich1" of small inline templates from a fake child. Two of them also prepare the
// report, to show that the inserted content survives layout.
TEST(Registry, TheKeysInOrderWithTheirClasses) {
  InitGlobals("/nonexistent-program-folder/");
  reports::initialise();
  TReportFactory& f = *ReportFactory();
  struct Entry {
    const char* key;
    const char* description;
    bool (*isClass)(TReportBase*);
  };
// A class can't be stored in a table, so the macro wraps it in a lambda without captures, which
// converts to the function pointer in Entry. typeid compares the exact dynamic type: a key that
// created a subclass of the listed class would fail, where dynamic_cast would accept it.
#define K(key, desc, cls) {key, desc, [](TReportBase* r) { return typeid(*r) == typeid(cls); }}
  const Entry entries[] = {
      K("PARENT", "基类", TReportBase),
      K("JBXX", "工程信息数据集", TJBXXReport),
      K("JBXXEX", "招标说明、投标说明", TJBXXEXReport),
      K("RCJ_ZYCL", "人材机.主要材料", TZYCLReport),
      K("RCJ_CJHZ", "人材机.人材机汇总", TCJHZReport),
      K("RCJ_JGCL", "人材机.甲供材料", TJGCLReport),
      K("RCJ_JGJX", "人材机.甲供机械", TJGJXReport),
      K("GCHZ", "工程汇总", TGCHZReport),
      K("QTXM", "其他项目", TQTXMReport),
      K("LXXM", "零星项目", TLXXMReport),
      K("FDJ", "风单价", TFDReport),
      K("SDJ", "水单价", TSDReport),
      K("DDJ", "电单价", TDDReport),
      K("SSL", "砂石料", TSSLReport),
      K("SSLGX", "砂石料工序", TSSLGXReport),
      K("PHB", "配合比", TPHBReport),
      K("JXTB", "机械台班", TConstructReport),
      K("JZGC", "建筑工程", TJZGCReport),
      K("JDGC", "机电工程", TJDGCReport),
      K("JSGC", "金属工程", TJSGCReport),
      K("CSXM", "措施项目", TCSXMReport),
      K("ZYCLHZ", "主要材料用量汇总表", TZYCLReport),
      K("GCLQD", "工程量清单单价组织表", TGCLQDReport),
      K("GCLQDEX", "定额.单价计算表", TGCLQDEXReport),
      K("ZBCLHZ", "自定义.招标人发出的甲供", TJGCLANDJGJX),
      K("JOINPSQD", "自定义.参与评审的清单条目", TJOINPSQDItemsReport),
      K("GCHZ_SPECIAL", "自定义.建筑工程中取工程汇总", TGCHZ_SpecialReport),
  };
#undef K
  // Must stop the test on a mismatch: the loop runs to f.Count() and indexes entries with the same
  // i, so a 28th registration would read past the table.
  ASSERT_EQ(f.Count(), 27);
  for (int i = 0; i < f.Count(); ++i) {
    const TReportPair entry = f.Items(i);
    EXPECT_EQ(entry.Key, entries[i].key) << i;
    EXPECT_EQ(entry.Description, entries[i].description) << i;
    std::unique_ptr<TReportBase> report = f.CreateReport(entries[i].key);
    EXPECT_TRUE(entries[i].isClass(report.get())) << entries[i].key;
    // The check report is not reachable through a key; its users construct TCheckReport directly
    // and give it its findings.
    EXPECT_EQ(dynamic_cast<TCheckReport*>(report.get()), nullptr);
  }
  reports::finalise();
}

TEST(Notes, WhichTemplatesGetWhichNotes) {
  const std::string app = "/p/";
  struct Case {
    std::string file, bzsm;
    NotesSource source;
  };
  // The folder and the file name decide together: "表2-3 总说明" selects the tender notes in the
  // tender folder but nothing in the bid folder. The third argument names one more bid template,
  // without its extension, and has no effect in the tender folder. Matching is case-sensitive, so
  // ".FR3" and "/P/" select nothing.
  const Case cases[] = {
      {"/p/招标报表/表2-2 填表说明.fr3", "", NotesSource::kBidNotes},
      {"/p/招标报表/表2-3 总说明.fr3", "", NotesSource::kTenderNotes},
      {"/p/投标报表/表2-1-2 总说明.fr3", "", NotesSource::kBidNotes},
      {"/p/投标报表/表2-09 说明.fr3", "表2-09 说明", NotesSource::kBidNotes},
      {"/p/投标报表/表2-09 说明.fr3", "", NotesSource::kNone},
      {"/p/投标报表/.fr3", "", NotesSource::kNone},
      {"/p/投标报表/表2-3 总说明.fr3", "", NotesSource::kNone},
      {"/p/投标报表/表2-2 填表说明.fr3", "", NotesSource::kNone},
      {"/p/招标报表/表2-2 填表说明.FR3", "", NotesSource::kNone},
      {"/P/招标报表/表2-2 填表说明.fr3", "", NotesSource::kNone},
      {"/p/招标报表/表2-09 说明.fr3", "表2-09 说明", NotesSource::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(NotesForTemplate(c.file, app, c.bzsm), c.source) << c.file;
}

// Stands in for the owner of the notes. The plain forms are fixed and differ, the RTF forms are
// set by each test, so a result shows both which notes were asked for and in which form.
class NotesChild : public testsupport::FakeChild {
 public:
  // The plain text holds a bracketed field reference on purpose: read as template code it would
  // need a data set "x".
  std::string GetBidNotes(bool asText) override { return asText ? "填表须知[Dataset.\"x\"]" : bidRtf; }
  std::string GetTenderNotes(bool asText) override { return asText ? "招标说明" : tenderRtf; }
  std::string bidRtf, tenderRtf;
};

TEST(Notes, TextObjectGetsLiteralNotes) {
  rpt::test::EnsureGui();
  rpt::Report report;
  report.loadFromBytes(R"(<?xml version="1.0" encoding="UTF-8"?>
<Report version="1"><Page><Band kind="reportTitle" height="10">
<Text name="Rich1" left="0" top="0" width="100" height="10">[Dataset."y"]</Text>
</Band></Page></Report>)", "t");
  NotesChild child;
  PutNotes(report, child, NotesSource::kBidNotes);
  const rpt::TextObject* text = report.findText("Rich1");
  ASSERT_NE(text, nullptr);
  // The old content, itself an expression, is replaced as a whole, and PutNotes ends the plain
  // text with a line break.
  EXPECT_EQ(text->content, "填表须知[Dataset.\"x\"]\r\n");
  EXPECT_TRUE(text->literal);
  report.prepare();  // no data set "x" is needed: the notes are not read as template code
}

TEST(Notes, RichObjectGetsTheFormattedNotes) {
  rpt::test::EnsureGui();
  rpt::Report report;
  report.loadFromBytes(R"(<?xml version="1.0" encoding="UTF-8"?>
<Report version="1"><Page><Band kind="reportTitle" height="10">
<RichText name="Rich1" left="0" top="0" width="100" height="10"/>
</Band></Page></Report>)", "t");
  NotesChild child;
  // The RTF gives the size in half-points, so \fs24 must arrive as 12 pt. The inner braces limit
  // \b to the second character, which leaves the first one in normal weight.
  child.tenderRtf =
      "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0\\fs24 \\'d6\\'d0{\\b "
      "\\'ce\\'c4}\\par}";
  PutNotes(report, child, NotesSource::kTenderNotes);
  const rpt::RichTextObject* rich = report.findRichText("Rich1");
  ASSERT_NE(rich, nullptr);
  ASSERT_TRUE(rich->document);
  // A change of character format starts a new fragment, so the two characters are expected as two
  // fragments of the first block, the second one bold.
  const QTextBlock b = rich->document->begin();
  auto it = b.begin();
  ASSERT_FALSE(it.atEnd());
  EXPECT_EQ(it.fragment().text().toStdString(), "中");
  EXPECT_EQ(it.fragment().charFormat().fontFamilies().toStringList().value(0).toStdString(), "宋体");
  EXPECT_EQ(it.fragment().charFormat().fontPointSize(), 12);
  EXPECT_LT(it.fragment().charFormat().fontWeight(), QFont::DemiBold);
  ++it;
  ASSERT_FALSE(it.atEnd());
  EXPECT_EQ(it.fragment().text().toStdString(), "文");
  EXPECT_GE(it.fragment().charFormat().fontWeight(), QFont::Bold);

  PutNotes(report, child, NotesSource::kNone);  // nothing happens
  rpt::Report picture;
  picture.loadFromBytes(R"(<?xml version="1.0" encoding="UTF-8"?>
<Report version="1"><Page><Band kind="reportTitle" height="10">
<Picture name="Rich1" left="0" top="0" width="10" height="10"/>
</Band></Page></Report>)", "p");
  PutNotes(picture, child, NotesSource::kBidNotes);  // another kind of object: left alone
  // PutNotes looks for a text or a rich text; with a picture under the same name it has to return
  // without failing or replacing it.
  EXPECT_NE(picture.findPicture("Rich1"), nullptr);
}

}  // namespace
}  // namespace morvex

namespace morvex {
namespace {

// Short notes fit on the first page: the rich text is placed whole with its band.
TEST(Notes, ShortNotesInASplittableRichTextPrint) {
  rpt::test::EnsureGui();
  rpt::Report report;
  // Both stretch on the band and split on the object are set, so layout is free to grow the band
  // or divide the text even though the notes are one line.
  report.loadFromBytes(R"(<?xml version="1.0" encoding="UTF-8"?>
<Report version="1"><Page><Band kind="reportSummary" height="10" stretch="1">
<RichText name="Rich1" left="0" top="0" width="100" height="10" split="1"/>
</Band></Page></Report>)", "t");
  NotesChild child;
  child.bidRtf = "{\\rtf1\\ansi\\ansicpg936 short\\par}";
  PutNotes(report, child, NotesSource::kBidNotes);
  report.prepare();
  ASSERT_EQ(report.prepared().pages.size(), 1u);
  int rich = 0;
  // Each variant test adds 0 or 1. A sum of 1 means the text was neither lost nor placed twice, as
  // it could be if the split left an empty rest behind.
  for (const rpt::DLItem& item : report.prepared().pages[0].items) rich += std::holds_alternative<rpt::DLRichText>(item);
  EXPECT_EQ(rich, 1);
}

}  // namespace
}  // namespace morvex
