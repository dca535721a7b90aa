// The shipped templates in the run modes: page layout and totals of a long bill, the
// notes of the explanation templates, the check report, and bad input (missing
// templates and side files, unknown keys, empty numbers, texts at full capacity).
#include <gtest/gtest.h>

#include <QPrinter>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "checks/check_engine.h"
#include "checks/u_Check_Intf.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/text/gbk.h"
#include "reports/designer/data_catalog.h"
#include "reports/designer/expression_edit.h"
#include "reports/engine/output.h"
#include "reports/engine/template_xml.h"
#include "reports/kinds/basic_info_reports.h"
#include "reports/kinds/check_report.h"
#include "reports/preview/preview_window.h"
#include "reports/runtime/part_files.h"
#include "reports/runtime/report_host.h"
#include "reports/runtime/ut_reportfactory.h"
#include "tests/reports/gui_env.h"
#include "tests/reports/kinds/fixture_project.h"
#include "tests/reports/kinds/kinds_test_support.h"
#include "tests/reports/kinds/template_fixture.h"
#include "tests/reports/runtime_fakes.h"
#include "tests/support/files.h"
#include "tests/support/shell_command.h"

namespace morvex::kindstest {
namespace {

namespace fs = std::filesystem;
using testsupport::ShellOutput;
using testsupport::ShellQuote;

// Runs reports against a fixture project and judges them by what leaves the program: the text of
// exported PDF parts, the messages shown, and the calls that reach the preview, print and designer
// hooks. Tests fill db_ and child_, go through ExportPart, RunReport or a report object, then read
// the result back. RunReport's third argument picks preview (0), print (1) or export to a numbered
// part (2), and g_ConfigMode turns a run into a design run. The hooks and that flag are global, so
// tests that set them put them back at their end. PDF text mostly passes through Squeeze, which
// drops spaces but keeps line breaks, so that spacing between characters doesn't break a search.
std::string Squeeze(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// Paths of the shipped templates are relative to g_AppPath, which the tests put in front.
const char* const kBidJZGC = "投标报表/表2-05 分类分项工程量清单计价表（建筑工程）.fr3";
const char* const kBidNotes = "投标报表/表2-1-2 总说明.fr3";

TEST_F(TemplateTest, LongBillRepeatsItsPageHeaderAndEndsWithTheTotal) {
  FillFixtureProject(*db_);
  TFBFXDataList& list = db_->JZGC();
  list.Clear();
  double sum = 0;
  const char* kinds[] = {"8", "7", "9", "1", "2", "8", "8"};
  for (int i = 0; i < 45; ++i) {
    const std::string kind = kinds[i % 7];
    // Row 11 gets the empty number. Its kind is kinds[10 % 7], which is "1", so it stays out of
    // the total in any case and serves the check at the end that the empty number does not print.
    const double total = i == 10 ? NullInteger : 100.25 * (i + 1);
    TFBFXDataItem& item = Bill(list, kind, total);
    item.Data()->Name.Set("清单项目" + std::to_string(i + 1));
    item.Data()->Quantity = i + 1;
    // The total line counts kinds 7, 8 and 9 and leaves out 1 and 2. Of the first seven rows,
    // numbers 1, 2, 3, 6 and 7 count, giving 100.25 * 19 = 1904.75; over all 45 rows the sum is
    // 100.25 * 771 = 77292.75.
    if ((kind == "7" || kind == "8" || kind == "9") && total != NullInteger) sum += total;
  }
  const std::string part = ExportPart(g_AppPath + kBidJZGC, "JZGC", 0);
  // The later checks read pages 2 and 3 by number, so another page count has to end the test here.
  ASSERT_EQ(PdfPages(part), 3);
  // Page 2 is neither first nor last, so a title, project name and column captions found there
  // must come from a header that repeats.
  const std::string page2 = Squeeze(PdfText(part, 2, 2));
  EXPECT_NE(page2.find("分类分项工程量清单计价表"), std::string::npos);
  EXPECT_NE(page2.find(std::string("工程名称：") + kProjectName), std::string::npos);
  for (const char* caption : {"序号", "项目编码", "名称", "建安单价", "建安合价", "备注"})
    EXPECT_NE(page2.find(caption), std::string::npos) << caption;
  // The page count has to be right on page 1 already, although it is known only once the whole
  // bill is laid out.
  for (int p = 1; p <= 3; ++p)
    EXPECT_NE(Squeeze(PdfText(part, p, p)).find("第" + std::to_string(p) + "页共3页"), std::string::npos) << p;
  const std::string last = Squeeze(PdfText(part, 3, 3));
  const std::size_t total = last.find("合计");
  ASSERT_NE(total, std::string::npos);
  // The search starts at the caption, so an equal amount in a bill row above it can't pass for the
  // total.
  EXPECT_NE(last.find(RoundToStr2(sum, -2), total), std::string::npos) << RoundToStr2(sum, -2);
  // These are the digits of NullInteger without a sign, which finds the number however the sign is
  // printed.
  EXPECT_EQ(PdfText(part).find("2147483648"), std::string::npos);
}

TEST_F(TemplateTest, NotesOfThreePagesExportWithTheirTableAndLastParagraph) {
  child_.bidRtf = testsupport::ReadBytes(std::string(MORVEX_FIXTURES_DIR) + "rtf/three_pages.rtf");
  const std::string part = ExportPart(g_AppPath + kBidNotes, "JBXXEX", 0);
  const int pages = PdfPages(part);
  // At least three pages are required, not exactly three; the last paragraph is then looked for on
  // the page that really is the last.
  ASSERT_GE(pages, 3);
  const std::string all = Squeeze(PdfText(part));
  for (const char* text : {"投标总说明", "单元甲一", "单元甲二", "单元乙一", "单元乙二"})
    EXPECT_NE(all.find(text), std::string::npos) << text;
  EXPECT_NE(Squeeze(PdfText(part, pages, pages)).find("最后一段说明文字到此结束。"), std::string::npos);
}

TEST_F(TemplateTest, EachExplanationTemplateGetsItsNotes) {
  // Wraps escaped GBK bytes in a minimal RTF document with a font table, whose character set tells
  // the reader how to decode them.
  auto rtf = [](const std::string& gbkEscaped) {
    return "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0 " + gbkEscaped + "\\par}";
  };
  child_.bidRtf = rtf("\\'cc\\'ee\\'b1\\'ed\\'d0\\'eb\\'d6\\'aa\\'c4\\'da\\'c8\\'dd");      // 填表须知内容
  child_.tenderRtf = rtf("\\'d5\\'d0\\'b1\\'ea\\'cb\\'b5\\'c3\\'f7\\'c4\\'da\\'c8\\'dd");    // 招标说明内容
  struct Case {
    const char* file;
    const char* shows;
  };
  // Two templates share the bid notes and one takes the tender notes. As the two texts differ, a
  // mix-up of the sources shows in the PDF.
  const Case cases[] = {
      {"招标报表/表2-2 填表说明.fr3", "填表须知内容"},
      {"招标报表/表2-3 总说明.fr3", "招标说明内容"},
      {kBidNotes, "填表须知内容"},
  };
  // Counts on through the whole test, so each export writes a part of its own and can't be
  // satisfied by an earlier file.
  int index = 0;
  for (const Case& c : cases) {
    const std::string text = Squeeze(PdfText(ExportPart(g_AppPath + c.file, "JBXXEX", index++)));
    EXPECT_NE(text.find(c.shows), std::string::npos) << c.file;
  }
  // A bid template of another name gets the notes once "BzsmName" names it.
  fs::copy_file(g_AppPath + kBidNotes, g_AppPath + "投标报表/表2-30 编制说明.fr3");
  // Before the setting exists the copied template must print without the notes. This gives the
  // second export of the same file its meaning.
  EXPECT_EQ(Squeeze(PdfText(ExportPart(g_AppPath + "投标报表/表2-30 编制说明.fr3", "JBXXEX", index++))).find("填表须知内容"),
            std::string::npos);
  // The name is written without ".fr3" and in GBK, the encoding the file is read in. The setting
  // appears between two runs, so it has to be read again for the later one.
  testsupport::WriteBytes(g_AppPath + "Config.ini",
                          ToGbk("[Other]\r\nBzsmName=表2-30 编制说明\r\n"));
  EXPECT_NE(Squeeze(PdfText(ExportPart(g_AppPath + "投标报表/表2-30 编制说明.fr3", "JBXXEX", index++))).find("填表须知内容"),
            std::string::npos);
}

TEST_F(TemplateTest, ExplanationPrintsWithTheTemplatesPrintDialog) {
  test::FilePrintUi print;
  print.file = dir_.path() + "printed.pdf";
  // The hook holds a pointer to a local object, so it must be cleared before the test returns.
  rpt::InstallPrintUi(&print);
  RunReport(&child_, db_.get(), 1, 1, g_AppPath + kBidNotes, "JBXXEX");
  EXPECT_EQ(print.asked, 1) << "the explanation template asks for the print dialog";
  // Same mode and index as the run before, so the difference lies in the report class: the count
  // goes from 0 to 1 with the explanation and stays at 1 here.
  RunReport(&child_, db_.get(), 1, 1, g_AppPath + "投标报表/表2-01 工程基本信息表.fr3", "JBXX");
  EXPECT_EQ(print.asked, 1) << "the base prints a later report of a batch without the dialog";
  rpt::InstallPrintUi(nullptr);
}

TEST_F(TemplateTest, MissingTemplates) {
  test::RecordingPreview preview;
  test::RecordingHost host;
  rpt::InstallPreviewUi(&preview);
  InstallReportHost(&host);
  const std::string missing = g_AppPath + "投标报表/表2-99 不存在.fr3";
  // The three keys cover the base information, the explanation and a bill, whose classes could
  // each treat a missing file in their own way.
  for (const char* key : {"JBXX", "JBXXEX", "JZGC"}) {
    SCOPED_TRACE(key);
    std::unique_ptr<TReportBase> preview1 = ReportFactory()->CreateReport(key);
    // Used directly, a report accepts a path that doesn't exist: preview and design go ahead and
    // the file name is kept, so that a design can be saved under it.
    preview1->SetTemplate(missing, db_.get());
    preview1->PreviewReport(&child_);
    EXPECT_EQ(preview1->frxReport.fileName(), missing);
    std::unique_ptr<TReportBase> design = ReportFactory()->CreateReport(key);
    design->SetTemplate(missing, db_.get());
    design->DesignReport(&child_);
    EXPECT_EQ(design->frxReport.fileName(), missing);

    // Drops messages recorded so far, so that the count below belongs to this run alone.
    ui_->ClearCalls();
    RunReport(&child_, db_.get(), 1, 0, missing, key);
    ASSERT_EQ(ui_->Calls().size(), 1u);
    EXPECT_EQ(ui_->Calls()[0].text, "当前打印的报表模板" + missing + "不存在！");
    EXPECT_EQ(ui_->Calls()[0].caption, "提示");

    // Printing reports a missing template with a message, exporting throws. The caller of an
    // export must therefore expect an exception, and no part file may be left behind.
    EXPECT_ANY_THROW(RunReport(&child_, db_.get(), 2, 5, missing, key));
    EXPECT_FALSE(fs::exists(PartFile(5)));
  }
  // One preview and one design for each of the three keys; the print and export runs must add
  // none.
  EXPECT_EQ(preview.runs, 3);
  EXPECT_EQ(host.designs, 3);
  InstallReportHost(nullptr);
  rpt::InstallPreviewUi(nullptr);
}

// In the configuration mode a run opens the designer on the template as the file has
// it, with the run's data prepared as the preview shows them; run-time content (the
// watermark, the notes) is in the report's model only.
TEST_F(TemplateTest, DesignRunsHandTheDesignerTheFilesTemplateAndThePreparedData) {
  FillFixtureProject(*db_);
  test::RecordingHost host;
  test::RecordingPreview preview;
  InstallReportHost(&host);
  rpt::InstallPreviewUi(&preview);
  const std::string jbxx = g_AppPath + "投标报表/表2-01 工程基本信息表.fr3";
  // The plain run comes first and records the page count that the design run is compared with.
  RunReport(&child_, db_.get(), 0, -1, jbxx, "JBXX");
  // From here on the same arguments open the designer. The flag is global and stays set until the
  // end of the test, so the notes runs below are design runs too.
  g_ConfigMode = true;
  RunReport(&child_, db_.get(), 0, -1, jbxx, "JBXX");
  ASSERT_EQ(host.requests.size(), 1u);
  const test::RecordingHost::Design& d = host.requests[0];
  EXPECT_TRUE(d.fileExisted);
  EXPECT_EQ(d.templateFile, jbxx);
  // Joining the two messages checks in one step that both are empty.
  EXPECT_EQ(d.loadError + d.prepareError, "");
  EXPECT_EQ(d.pages, preview.pages);
  EXPECT_GT(d.pages, 0);
  const std::string bytes = testsupport::ReadBytes(jbxx);
  EXPECT_EQ(rpt::SerializeTemplate(d.loaded), bytes) << "an unedited save writes the same bytes";
  // Returns a copy of the first object on the first page. std::get throws if that object is no
  // picture, so the template must keep its watermark there.
  auto picture = [](rpt::TemplateModel& m) { return std::get<rpt::PictureObject>(m.pages[0].bands[0].objects[0]); };
  // The lambda takes a non-const model while d is a const reference, hence the copy.
  test::RecordingHost::Design copy = d;
  EXPECT_FALSE(picture(copy.model).image.isNull()) << "the watermark is in the model";
  EXPECT_TRUE(picture(copy.loaded).image.isNull());

  // The notes go into "Rich1" of the model, as a rich text and as a text.
  child_.bidRtf = testsupport::ReadBytes(std::string(MORVEX_FIXTURES_DIR) + "rtf/three_pages.rtf");
  const std::string notes = g_AppPath + kBidNotes;
  const std::string rich = testsupport::ReadBytes(notes);
  const std::string richElement = "<RichText name=\"Rich1\" left=\"0\" top=\"0\" width=\"180\" height=\"10\" split=\"1\" />";
  // Guards the replacement below: with the element missing, find returns npos and replace would
  // throw std::out_of_range.
  ASSERT_NE(rich.find(richElement), std::string::npos);
  std::string text = rich;
  text.replace(text.find(richElement), richElement.size(),
               "<Text name=\"Rich1\" left=\"0\" top=\"0\" width=\"180\" height=\"10\">说明</Text>");
  // The same notes run once with the shipped rich text and once with a plain text of the same name
  // and place, written over the template file.
  for (const std::string& bytesOfNotes : {rich, text}) {
    testsupport::WriteBytes(notes, bytesOfNotes);
    host.requests.clear();
    // Mode 2 would export part 0, but the configuration mode takes precedence and opens the
    // designer instead; the check for part files after the loop depends on this.
    RunReport(&child_, db_.get(), 2, 0, notes, "JBXXEX");
    ASSERT_EQ(host.requests.size(), 1u);
    test::RecordingHost::Design n = host.requests[0];
    EXPECT_TRUE(n.loaded == rpt::ParseTemplate(bytesOfNotes, notes));
    // Borrows a temporary Report for its lookup by name. The object is returned by value because
    // the report it was found in ends with the lambda.
    auto find = [](rpt::TemplateModel& m) {
      rpt::Report r;
      r.model() = m;
      return *r.findObject("Rich1");
    };
    const rpt::ReportObject inModel = find(n.model), inFile = find(n.loaded);
    // The type of the object in the model tells which of the two files is being run. In either
    // case the notes must be in the model and absent from the template as loaded, or saving would
    // write them into the file.
    if (const auto* t = std::get_if<rpt::TextObject>(&inModel)) {
      EXPECT_EQ(t->content, child_.bidText + "\r\n");
      EXPECT_TRUE(t->literal);
      EXPECT_EQ(std::get<rpt::TextObject>(inFile).content, "说明");
      EXPECT_FALSE(std::get<rpt::TextObject>(inFile).literal);
    } else {
      EXPECT_NE(std::get<rpt::RichTextObject>(inModel).document, nullptr);
      EXPECT_EQ(std::get<rpt::RichTextObject>(inFile).document, nullptr);
    }
  }
  EXPECT_TRUE(RecordedPartFiles().empty()) << "a design run writes no part";
  // Compares the file on disk again, since a design run without a save must leave it untouched.
  EXPECT_EQ(testsupport::ReadBytes(jbxx), bytes);
  g_ConfigMode = false;
  rpt::InstallPreviewUi(nullptr);
  InstallReportHost(nullptr);
}

// The data tree of a bill's design run: its data sets as bound, the project's variables
// and "ReSetReport" from the working folder's "Config.ini".
TEST_F(TemplateTest, ABillsDesignRunOffersItsDataSetsAndVariables) {
  FillFixtureProject(*db_);
  // This Config.ini lies in g_TempDir, unlike the one with "BzsmName", which lies in g_AppPath.
  testsupport::WriteBytes(g_TempDir + "Config.ini", "[Other]\r\nNeedTbh=1\r\nSetReportTbh=2\r\n");
  test::RecordingHost host;
  std::vector<rpt::design::CatalogNode> tree;
  // The catalog is built inside the callback, while the run's report still has its data sets and
  // variables bound; the tree itself is kept for the checks after the run.
  host.onDesign = [&](rpt::DesignRequest& r) { tree = rpt::design::BuildCatalog(r.report); };
  InstallReportHost(&host);
  g_ConfigMode = true;
  RunReport(&child_, db_.get(), 0, -1, g_AppPath + "投标报表/表2-11 工程量清单单价组织表.fr3", "GCLQD");
  g_ConfigMode = false;
  InstallReportHost(nullptr);
  ASSERT_EQ(host.requests.size(), 1u);
  // The checks below address groups by position: tree[0] holds the data sets and tree[1] the
  // variables.
  ASSERT_EQ(tree.size(), 5u);
  std::vector<std::string> sets;
  for (const auto& [name, fields] : host.requests[0].dataSets) sets.push_back(name);
  std::vector<std::string> shown;
  for (const rpt::design::CatalogNode& n : tree[0].children) shown.push_back(n.text);
  // The tree must list the data sets in the order they are bound, which also lets the loop below
  // compare the fields by index.
  EXPECT_EQ(shown, sets);
  // Compared as sets, because which of the three is bound first doesn't matter here.
  EXPECT_EQ(std::set<std::string>(sets.begin(), sets.end()),
            (std::set<std::string>{"Dataset", "frxDatasetDeqf", "frxDatasetDehl"}));
  for (std::size_t i = 0; i < sets.size(); ++i) {
    std::vector<std::string> fields;
    for (const rpt::design::CatalogNode& f : tree[0].children[i].children) fields.push_back(f.text);
    EXPECT_EQ(fields, host.requests[0].dataSets[i].second) << sets[i];
  }
  std::vector<std::string> variables;
  for (const rpt::design::CatalogNode& n : tree[1].children) variables.push_back(n.text);
  for (const char* v : {"ReSetReport", "JBXX_GCSX_GCMC", "JBXX_TB_TBR"})
    EXPECT_NE(std::find(variables.begin(), variables.end(), v), variables.end()) << v;
  EXPECT_EQ(variables[0], "ReSetReport") << "set first";
  // The tooltip carries the variable's current value: the one after "ReSetReport" shows the
  // project name.
  EXPECT_EQ(tree[1].children[1].tooltip, kProjectName);
}

// The expression dialog over a bill's design run: its inserts, and "检查" against the
// run's data sets and functions.
TEST_F(TemplateTest, ABillsDesignRunChecksExpressionsAgainstItsBindings) {
  FillFixtureProject(*db_);
  test::RecordingHost host;
  std::vector<std::string> inserts, checks;
  host.onDesign = [&](rpt::DesignRequest& r) {
    namespace design = rpt::design;
    const std::vector<design::CatalogNode> tree = design::BuildCatalog(r.report);
    const rpt::TemplateModel& model = r.report.loadedTemplate();
    // The first text of the master band, and the master band's filter.
    design::BandPath master;
    // The test on master.valid() keeps the first master band and skips later ones.
    for (const design::BandPath& b : design::StackedBands(model, 0))
      if (design::FindBand(model, b)->kind == rpt::BandKind::kMasterData && !master.valid()) master = b;
    // A failed ASSERT leaves the callback only, not the test. inserts and checks then stay empty,
    // and the comparisons after the run fail.
    ASSERT_TRUE(master.valid());
    const auto content = design::ExpressionTarget::Content({master, 0});
    const auto filter = design::ExpressionTarget::Filter(master);
    // Searches one top group depth first and returns the first entry with the text. Groups and
    // data sets are passed over, so one that bears the same name can't be returned. The pointers
    // refer into tree and hold as long as it does.
    auto find = [&](const std::string& group, const std::string& text) -> const design::CatalogNode* {
      // A lambda can't call itself by name, so the recursion goes through a std::function.
      std::function<const design::CatalogNode*(const design::CatalogNode&)> walk =
          [&](const design::CatalogNode& n) -> const design::CatalogNode* {
        if (n.text == text && n.kind != design::EntryKind::kGroup && n.kind != design::EntryKind::kDataSet) return &n;
        for (const design::CatalogNode& c : n.children)
          if (const design::CatalogNode* hit = walk(c)) return hit;
        return nullptr;
      };
      for (const design::CatalogNode& g : tree)
        if (g.text == group) return walk(g);
      return nullptr;
    };
    const design::CatalogNode* material = find("数据集", "材料名称");
    const design::CatalogNode* page = find("系统变量", "Page");
    const design::CatalogNode* roundTo = find("函数", "RoundTo");
    ASSERT_TRUE(material && page && roundTo);
    EXPECT_EQ(material->dataset, "frxDatasetDehl");
    // What is inserted depends on the place. An empty text needs brackets around the expression, a
    // filter is an expression already and takes the bare "Page", and a cursor between existing
    // brackets gets "RoundTo()" without a second pair.
    inserts = {design::InsertAt(content, "", 0, *material), design::InsertAt(filter, "", 0, *page),
               design::InsertAt(content, "[]", 1, *roundTo)};
    // The first expression uses a known function on a field of the bill, the second a field that
    // "Dataset" lacks. Only the second may be refused, and its message must quote the expression.
    for (const char* e : {"[RoundTo(Dataset.\"数量\", -3)]", "[Dataset.\"无\"]"})
      checks.push_back(design::CheckExpression(r.report, model, content, e));
  };
  InstallReportHost(&host);
  g_ConfigMode = true;
  RunReport(&child_, db_.get(), 0, -1, g_AppPath + "投标报表/表2-11 工程量清单单价组织表.fr3", "GCLQD");
  g_ConfigMode = false;
  InstallReportHost(nullptr);
  ASSERT_EQ(host.requests.size(), 1u);
  EXPECT_EQ(inserts, (std::vector<std::string>{"[frxDatasetDehl.\"材料名称\"]", "Page", "RoundTo()"}));
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[0], "表达式正确。");
  EXPECT_NE(checks[1].find("中的名称[Dataset.\"无\"]不存在！"), std::string::npos) << checks[1];
}

// The check report keeps its rule check first; its design run offers its data set.
TEST_F(TemplateTest, TheCheckReportsDesignRunOffersItsFindingsDataSet) {
  for (const char* folder : {"Rule", "RuleSpecial"})
    fs::copy(std::string(MORVEX_FIXTURES_DIR) + "rules/" + folder, g_AppPath + folder, fs::copy_options::recursive);
  // With MakSide 0 the rules come from "Rule/投标/CheckConfig.XML", the file that is overwritten
  // further down.
  g_SetInfo->MakSide = 0;
  test::RecordingHost host;
  InstallReportHost(&host);
  TCheckResults findings;
  findings.Add("JRG", new TCheckResult("{00000000-0000-0000-0000-000000000000}", "QDBM", 4, "500101001001", "一般土方开挖",
                                       "1", "2", false));
  const std::string path = g_AppPath + "检查报表/符合性检查报表.fr3";
  TCheckReport report;
  // The report is given the address of the findings, so the list must outlive it; declaring the
  // list first ensures that.
  report.Findings = &findings;
  report.SetTemplate(path, db_.get());
  report.DesignReport(&child_);
  ASSERT_EQ(host.requests.size(), 1u);
  const test::RecordingHost::Design& d = host.requests[0];
  // Compares names and order, since the shipped template refers to these fields by name.
  EXPECT_EQ(d.dataSets, (std::vector<std::pair<std::string, std::vector<std::string>>>{
                            {"Dataset", {"项目名称", "检查描述", "行号", "编码", "名称", "填报值", "计算值"}}}));
  EXPECT_TRUE(d.fileExisted);
  EXPECT_EQ(d.loadError + d.prepareError, "");
  EXPECT_GT(d.pages, 0);

  // The broken rule file arrives after a design that succeeded, so the second report has to read
  // the rules afresh to notice it.
  fs::copy_file(std::string(MORVEX_FIXTURES_DIR) + "rules/malformed.XML", g_AppPath + "Rule/投标/CheckConfig.XML",
                fs::copy_options::overwrite_existing);
  ui_->ClearCalls();
  TCheckReport bad;
  bad.Findings = &findings;
  bad.SetTemplate(path, db_.get());
  bad.DesignReport(&child_);
  // The count stays at the 1 of the first design: the rules are checked before the designer is
  // asked to open.
  EXPECT_EQ(host.requests.size(), 1u) << "a rule file that cannot be read opens nothing";
  ASSERT_EQ(ui_->Calls().size(), 1u);
  EXPECT_EQ(ui_->Calls()[0].text, "检查规则文件[" + g_AppPath + "Rule/投标/CheckConfig.XML]格式错误！");
  InstallReportHost(nullptr);
}

// RunCheckReport: the shipped template over the check manager's findings, previewed, or
// designed in the configuration mode; without the template nothing is shown.
TEST_F(TemplateTest, RunCheckReportPreviewsOrDesignsTheManagersFindings) {
  for (const char* folder : {"Rule", "RuleSpecial"})
    fs::copy(std::string(MORVEX_FIXTURES_DIR) + "rules/" + folder, g_AppPath + folder, fs::copy_options::recursive);
  g_SetInfo->MakSide = 0;
  TCheckEngine engine;
  // The engine is installed before CheckManager is used below; RunCheckReport then takes its
  // findings from that manager instead of an argument.
  engine.Install();
  // One finding under each of three keys, which makes the three rows expected in the data set.
  for (const char* key : {"JRG", "JZBF", "ZYCL"})
    CheckManager->AddResult(key, new TCheckResult("{00000000-0000-0000-0000-000000000000}", "QDBM", 4, "500101001001",
                                                  "一般土方开挖", "1", "2", false));
  test::RecordingPreview preview;
  test::RecordingHost host;
  rpt::InstallPreviewUi(&preview);
  InstallReportHost(&host);
  // Starts at -1, so a callback that didn't run can't be taken for an empty data set.
  int rows = -1;
  host.onDesign = [&rows](rpt::DesignRequest& r) { rows = r.report.dataSets().at(0).second->recordCount(); };

  RunCheckReport(&child_, db_.get());
  EXPECT_EQ(preview.runs, 1);
  EXPECT_GT(preview.pages, 0);
  EXPECT_EQ(host.designs, 0);

  g_ConfigMode = true;
  RunCheckReport(&child_, db_.get());
  g_ConfigMode = false;
  EXPECT_EQ(host.designs, 1);
  // Still 1 from the first run: designing replaces the preview and doesn't add to it.
  EXPECT_EQ(preview.runs, 1);
  EXPECT_EQ(rows, 3);

  fs::remove(g_AppPath + "检查报表/符合性检查报表.fr3");
  ui_->ClearCalls();
  RunCheckReport(&child_, db_.get());
  EXPECT_EQ(preview.runs, 1);
  EXPECT_EQ(host.designs, 1);
  // A missing check template is passed over without a message, unlike a missing template in a
  // print run of RunReport.
  EXPECT_TRUE(ui_->Calls().empty());
  InstallReportHost(nullptr);
  rpt::InstallPreviewUi(nullptr);
}

TEST_F(TemplateTest, SideFilesAndUnknownKeys) {
  // A missing side file reads as IsVPrint false: with IsOutPDF on, the export path.
  const std::string jbxx = g_AppPath + "投标报表/表2-01 工程基本信息表.fr3";
  fs::remove(g_AppPath + "投标报表/表2-01 工程基本信息表.rpm");
  // Both conditions are needed for this path: the setting turned on here and the side file removed
  // above.
  testsupport::WriteBytes(g_AppPath + "Config.ini", "[Other]\r\nIsOutPDF=1\r\n");
  RunReport(&child_, db_.get(), 2, 0, jbxx, "JBXX");
  EXPECT_TRUE(QpdfCheck(PartFile(0)));

  ui_->ClearCalls();
  // The template exists and just the key is unknown. This run gives a message, whereas an export
  // with a missing template throws.
  RunReport(&child_, db_.get(), 2, 1, jbxx, "NOSUCH");
  ASSERT_EQ(ui_->Calls().size(), 1u);
  // The message names the template by its file name with extension but without its folder.
  EXPECT_EQ(ui_->Calls()[0].text, "表2-01 工程基本信息表.fr3报表数据集不存在！");
  EXPECT_EQ(ui_->Calls()[0].caption, "报表");
  EXPECT_FALSE(fs::exists(PartFile(1)));
}

TEST_F(TemplateTest, CheckReportExportsItsFindings) {
  for (const char* folder : {"Rule", "RuleSpecial"})
    fs::copy(std::string(MORVEX_FIXTURES_DIR) + "rules/" + folder, g_AppPath + folder, fs::copy_options::recursive);
  g_SetInfo->MakSide = 0;
  TCheckResults findings;
  findings.Add("JRG", new TCheckResult("{00000000-0000-0000-0000-000000000000}", "QDBM", 4, "500101001001", "一般土方开挖",
                                       "1", "2", false));
  TCheckReport report;
  report.Findings = &findings;
  report.SetTemplate(g_AppPath + "检查报表/符合性检查报表.fr3", db_.get());
  report.ExportPdf(0, &child_);
  ASSERT_TRUE(QpdfCheck(PartFile(0)));
  const std::string text = Squeeze(PdfText(PartFile(0)));
  // The finding passed in holds neither "清单编码重复" nor "计日工项目", just the codes "QDBM" and "JRG", so
  // the report has to supply the readable texts itself.
  for (const char* s : {"符合性检查报表", "清单编码重复", "计日工项目", "一般土方开挖"})
    EXPECT_NE(text.find(s), std::string::npos) << s;

  // A rule file that cannot be read: the message and no report.
  fs::copy_file(std::string(MORVEX_FIXTURES_DIR) + "rules/malformed.XML", g_AppPath + "Rule/投标/CheckConfig.XML",
                fs::copy_options::overwrite_existing);
  ui_->ClearCalls();
  TCheckReport bad;
  bad.Findings = &findings;
  bad.SetTemplate(g_AppPath + "检查报表/符合性检查报表.fr3", db_.get());
  // Uses part 1, because part 0 exists from the export above and would spoil the check that no
  // file is written.
  bad.ExportPdf(1, &child_);
  ASSERT_EQ(ui_->Calls().size(), 1u);
  EXPECT_EQ(ui_->Calls()[0].text, "检查规则文件[" + g_AppPath + "Rule/投标/CheckConfig.XML]格式错误！");
  EXPECT_EQ(ui_->Calls()[0].caption, "提示");
  EXPECT_FALSE(fs::exists(PartFile(1)));
}

// Sets every number field of every row, sub-lists included, to the empty number.
template <class List>
void Empty(List& list) {
  // Handles the rows of the given list alone. The sub-lists of a bill are passed in by the caller,
  // and text fields keep their content so that rows still print.
  for (int i = 0; i < list.Count(); ++i) {
    TDataItem& item = *list.Items(i);
    for (const FieldDesc& f : item.Layout().fields)
      if (f.kind == FieldKind::Float || (f.kind == FieldKind::Int32)) item.SetNumber(f.name, NullInteger);
  }
}

TEST_F(TemplateTest, EmptyNumbersNeverPrint) {
  FillFixtureProject(*db_);
  for (const TTableInfo& t : TMXDataBase::TableOrder()) {
    TDataList& list = *db_->ListByKey(t.key);
    Empty(list);
    // Of all tables, just the bill lists have rows with the sub-lists DEHL and DEQF; the cast
    // gives null for the others.
    if (auto* bills = dynamic_cast<TFBFXDataList*>(&list)) {
      for (int i = 0; i < bills->Count(); ++i) {
        Empty(bills->Items(i)->DEHL());
        Empty(bills->Items(i)->DEQF());
      }
    }
  }
  int index = 0;
  for (const ShippedTemplate& t : Shipped()) {
    SCOPED_TRACE(t.name);
    // Runs every shipped template, each into its own part, so a field that prints the empty number
    // is found whichever report shows it.
    const std::string text = PdfText(ExportPart(t.path, t.key, index++));
    EXPECT_EQ(text.find("2147483648"), std::string::npos);
    // With nothing to add up, the total line of the bid bill must still show 0.00, neither blank
    // nor the empty number.
    if (t.key == "JZGC" && t.folder == "投标报表") EXPECT_NE(Squeeze(text).find("合计0.00"), std::string::npos);
  }
}

TEST_F(TemplateTest, TextsAtFullCapacityPrintWhole) {
  FillFixtureProject(*db_);
  // 127 CJK characters and "a" (255 GBK bytes); the last 10 characters differ per field.
  const char* marks[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
  int n = 0;
  std::vector<std::string> tails;
  // Writes the running number n in base 3, lowest digit first, as nine characters taken in turn
  // from three groups of three marks. For n = 5 the digits are 2, 1, 0 and so on, giving
  // "丙戊庚甲丁庚甲丁庚a". Numbers below 3^9 = 19683 give different tails, so a tail that is found belongs
  // to one field.
  auto full = [&] {
    std::string tail;
    for (int k = 0, v = n++; k < 9; ++k, v /= 3) tail += marks[(v % 3) + 3 * (k % 3)];
    tail += "a";
    tails.push_back(tail);
    std::string s;
    // 118 filler characters and nine marks take 254 bytes in GBK, and the "a" fills byte 255.
    for (int i = 0; i < 118; ++i) s += "水";
    return s + tail;
  };
  std::vector<std::string> jbxxTails, zyclTails;
  for (int i = 0; i < db_->JBXX().Count(); ++i)
    for (const char* f : {"Name", "Content", "Remark"}) {
      db_->JBXX().Items(i)->SetText(f, full());
      jbxxTails.push_back(tails.back());
    }
  for (int i = 0; i < db_->ZYCL().Count(); ++i)
    for (const char* f : {"Name", "Spe"}) {
      db_->ZYCL().Items(i)->SetText(f, full());
      zyclTails.push_back(tails.back());
    }
  struct Case {
    const char* file;
    const char* key;
    const std::vector<std::string>& tails;
  };
  const Case cases[] = {{"投标报表/表2-01 工程基本信息表.fr3", "JBXX", jbxxTails},
                        {"投标报表/表2-21 主要材料预算价格汇总表.fr3", "RCJ_ZYCL", zyclTails}};
  int index = 0;
  for (const Case& c : cases) {
    const std::string part = ExportPart(g_AppPath + c.file, c.key, index++);
    ASSERT_TRUE(QpdfCheck(part));
    // Content-stream order keeps the lines of one cell together.
    std::string raw;
    // Line breaks and spaces go, because a long cell wraps and the break may fall inside the tail.
    for (char ch : ShellOutput("pdftotext -raw " + ShellQuote(part) + " -"))
      if (ch != '\n' && ch != ' ') raw += ch;
    // The tail is the end of the text, so finding it shows that the cell wasn't cut off.
    for (const std::string& tail : c.tails) EXPECT_NE(raw.find(tail), std::string::npos) << c.key << " " << tail;
  }
}

TEST_F(TemplateTest, FullBillNamesPrintWholeOverPages) {
  FillFixtureProject(*db_);
  TFBFXRecord& r = *db_->JZGC().Items(2)->Data();  // "一般土方开挖"
  const std::string tailName = "甲乙丙丁戊己庚辛壬ab", tailAttr = "子丑寅卯辰巳午未申a";
  std::string name, attr;
  // 1014 filler characters and nine from the tail take 2046 bytes. The name is filled up by "ab",
  // the attribute by "a" and the lone lead byte.
  for (int i = 0; i < 1014; ++i) name += "水", attr += "土";
  name = ToGbk(name + tailName);                           // 2048 bytes, no NUL
  attr = ToGbk(attr + tailAttr) + "\xD6";                  // 2048 bytes ending in a lone lead byte
  // The copies below take exactly 2048 bytes, so a shorter string would be read past its end.
  ASSERT_EQ(name.size(), 2048u);
  ASSERT_EQ(attr.size(), 2048u);
  // Copying the raw bytes fills the field without a terminator and brings in the half character
  // unchanged. A reader has to stop at the field's size, not at a NUL.
  std::memcpy(r.Name.Bytes, name.data(), 2048);
  std::memcpy(r.Attr.Bytes, attr.data(), 2048);
  const std::string part = ExportPart(g_AppPath + "招标报表/表2-04 分类分项工程量清单（建筑工程）.fr3", "JZGC", 0);
  ASSERT_TRUE(QpdfCheck(part));
  // The row is taller than one page, so it must be divided over pages and not clipped.
  EXPECT_GE(PdfPages(part), 2);
  std::string raw;
  for (char ch : ShellOutput("pdftotext -raw " + ShellQuote(part) + " -"))
    if (ch != '\n' && ch != ' ') raw += ch;
  EXPECT_NE(raw.find("甲乙丙丁戊己庚辛壬ab"), std::string::npos);
  // The text looked for ends at "a", since the lone lead byte after it forms no character.
  EXPECT_NE(raw.find("子丑寅卯辰巳午未申a"), std::string::npos);
}

}  // namespace
}  // namespace morvex::kindstest
