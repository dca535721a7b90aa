// Tests of the report base: variables, the watermark picture and the run modes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "data/ut_Global.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"
#include "reports/engine/template_xml.h"
#include "reports/engine/errors.h"
#include "reports/engine/spool_printer.h"
#include "reports/runtime/part_files.h"
#include "reports/runtime/report_messages.h"
#include "reports/runtime/u_PelorinPdfOperateHelper.h"
#include "reports/runtime/watermark.h"
#include "tests/reports/designer/scripted_designer_ui.h"
#include "tests/reports/gui_env.h"
#include "tests/reports/report_fixtures.h"
#include "tests/reports/runtime_fixture.h"
#include "tests/support/shell_command.h"

namespace morvex::test {
namespace {

namespace fs = std::filesystem;
using rpt::test::Text;
using testsupport::ShellOutput;
using testsupport::ShellQuote;

using Runtime = RuntimeTest;

// Drives report objects directly and checks what each run mode leaves behind: message boxes,
// printer and designer calls, part files and their text. A test writes a template, gives it to a
// report with SetTemplate and calls one run method; the number passed names the part file. Output
// is read back with the pdfinfo, pdftotext and pdftoppm tools. Runs through the virtual printer
// also need a library in the program folder and reports::initialise() before them. The rows below
// print one line of 7 mm per record, such as 行甲.
const std::string kRows = "<Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\">" +
                          Text("行[Dataset.\"名称\"]") + "</Band>";

TEST_F(Runtime, VariablesComeFromTheBasicInformationRows) {
  // The Variable column gives the name and Content the value. A quote in the value is kept as it
  // is, a row without a name adds no variable, and of two rows named K the later one counts.
  struct Case {
    std::vector<std::array<const char*, 2>> rows;  // (Variable, Content)
    std::vector<std::pair<std::string, std::string>> expected;
  } cases[] = {
      {{{"XMMC", "a'b"}}, {{"XMMC", "a'b"}}},
      {{{"", "x"}}, {}},
      {{{"K", "1"}, {"K", "2"}}, {{"K", "2"}}},
  };
  for (const Case& c : cases) {
    // A new project for each case, so that rows of the case before do not carry over.
    db_ = std::make_unique<TMXDataBase>(g_TempDir + "ATemp.dat");
    for (const auto& r : c.rows) AddJbxx("项目", r[1], r[0]);
    TReportBase report;
    report.SetTemplate(g_AppPath + "none.fr3", db_.get());
    report.SetReportVariables();
    // The whole list is compared, so an extra variable would fail the test as much as a wrong
    // value.
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& [name, value] : report.frxReport.variables()) seen.emplace_back(name, value.toDisplayText());
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(Runtime, ReSetReportComesFromTheWorkingConfigIni) {
  // NeedTbh decides whether the variable exists and SetReportTbh gives its value. The second case
  // finds its section and key in lower case and, having no SetReportTbh, falls back to "0". With
  // NeedTbh=0 the value 2 is ignored and the variable is absent, which differs from being "0".
  struct Case {
    const char* ini;  // nullptr: no file
    std::optional<std::string> value;
  } cases[] = {{"[Other]\r\nNeedTbh=1\r\nSetReportTbh=2\r\n", "2"},
               {"[other]\r\nneedtbh=1\r\n", "0"},
               {"[Other]\r\nNeedTbh=0\r\nSetReportTbh=2\r\n", std::nullopt},
               {nullptr, std::nullopt}};
  for (const Case& c : cases) {
    // Removes the file of the case before; without this the case with no file would read old
    // settings.
    fs::remove(g_TempDir + "Config.ini");
    if (c.ini) testsupport::WriteBytes(g_TempDir + "Config.ini", c.ini);
    TReportBase report;
    report.SetReportVariables();
    std::optional<rpt::Value> v = report.frxReport.variable("ReSetReport");
    EXPECT_EQ(v.has_value(), c.value.has_value());
    if (v && c.value) EXPECT_EQ(v->toDisplayText(), *c.value);
  }
}

TEST_F(Runtime, WatermarkText) {
  TReportBase report;
  report.SetTemplate(g_AppPath + "none.fr3", db_.get());
  report.DrawReportWatermark();
  // With no project name the text is the bracketed mark alone.
  EXPECT_EQ(report.FWaterText, "[临时文件]");
  AddJbxx("工程名称", "某水库");
  report.DrawReportWatermark();
  EXPECT_EQ(report.FWaterText, "某水库[临时文件]");
  // This row also supplies a project name and stands after the first one, so it replaces it.
  AddJbxx("其他工程名称", "第二个");
  report.DrawReportWatermark();
  EXPECT_EQ(report.FWaterText, "第二个[临时文件]") << "the last row wins";
  // A status text takes over completely: neither the project name nor the bracketed mark remains.
  g_PrjAttri->StatusText = "投标文件";
  report.DrawReportWatermark();
  EXPECT_EQ(report.FWaterText, "投标文件");
}

TEST_F(Runtime, WatermarkLayout) {
  // 794 by 1123 pixels is an A4 page at 96 dots per inch. The ten characters come back as a unit
  // of 22, which is repeated 37 times to make a line of 814 characters.
  WatermarkLayout l = LayOutWatermark(QString::fromUtf8("一二三四五六七八九十"), 794, 1123, 20, 200, 45);
  EXPECT_EQ(l.unit.size(), 22);
  EXPECT_EQ(l.repeat, 37);
  EXPECT_EQ(l.line.size(), 22 * 37);
  EXPECT_EQ(l.rows, 8);
  ASSERT_EQ(l.rowY.size(), 8u);
  EXPECT_EQ(l.rowY[0], 0);
  // The starts 0, 312 and 623 are 312 and then 311 apart, so they are not multiples of one
  // whole-number step. Adding up a rounded step would put the third row at 624.
  EXPECT_EQ(l.rowY[1], 312);
  EXPECT_EQ(l.rowY[2], 623);
  WatermarkLayout wide = LayOutWatermark(QString(40, 'x'), 30, 100, 20, 200, 45);
  EXPECT_EQ(wide.repeat, 1) << "a unit longer than the width repeats once";
  EXPECT_EQ(QFontMetrics(WatermarkFont(20, 10)).height(), 20) << "the cell height of the watermark font";
}

TEST_F(Runtime, TheWatermarkIsRedWhereTheTemplateHasPicture1) {
  // The lowest byte of the colour is the red part, so this value is pure red.
  g_WaterColor = 0x000000FF;
  // The picture object covers the whole A4 sheet, 210 by 297 mm; its name is what the watermark is
  // attached to.
  std::string tpl = WriteTemplate("水印", "<Band kind=\"overlay\" height=\"0\"><Picture name=\"Picture1\" left=\"0\" "
                                          "top=\"0\" width=\"210\" height=\"297\"/></Band>" + kRows);
  TestReport report;
  report.SetTemplate(tpl, db_.get());
  report.ExportPdf(0, nullptr);
  std::string png = dir_.path() + "wm";
  // pdftoppm adds the page number to the given prefix, so the single page becomes wm-1.png.
  ShellOutput("pdftoppm -r 96 -png " + ShellQuote(PartFile(0)) + " " + ShellQuote(png));
  QImage img(QString::fromStdString(png + "-1.png"));
  ASSERT_FALSE(img.isNull());
  int red = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QColor c = img.pixelColor(x, y);
      // Compares channels instead of asking for pure red, because smoothed edges and blending
      // lighten the text. A pixel of 255, 190, 190 counts; a grey or black one has equal channels
      // and does not.
      if (c.red() > c.green() + 60 && c.red() > c.blue() + 60) ++red;
    }
  EXPECT_GT(red, 100) << "red watermark text";
  g_WaterColor = 0x00808080;
}

TEST_F(Runtime, PrintReportWithAMissingTemplateShowsOneBoxAndPrintsNothing) {
  TestReport report;
  std::string tpl = g_AppPath + "投标报表/没有.fr3";
  report.SetTemplate(tpl, db_.get());
  // Index 0 would normally ask for a printer, so the count of 0 below shows that the missing
  // template is noticed before the dialog. Printing reports it in a box and returns, while
  // ExportPdf raises an error with the same text.
  report.PrintReport(0, nullptr);
  ASSERT_EQ(ui_->Messages(), std::vector<std::string>{"当前打印的报表模板" + tpl + "不存在！"});
  EXPECT_EQ(ui_->Calls()[0].caption, "提示");
  EXPECT_EQ(printUi_.asked, 0);
  EXPECT_FALSE(fs::exists(printUi_.file));
}

TEST_F(Runtime, PrintReportAsksForThePrinterOnlyForTheFirstReport) {
  std::string tpl = WriteTemplate("打印", kRows);
  {
    TestReport report;
    report.SetTemplate(tpl, db_.get());
    report.PrintReport(0, nullptr);
  }
  EXPECT_EQ(printUi_.asked, 1);
  EXPECT_EQ(PdfPages(printUi_.file), 1);
  {
    // A new object for the second run, so the missing dialog follows from the index and not from
    // something the first report remembered.
    TestReport report;
    report.SetTemplate(tpl, db_.get());
    report.PrintReport(1, nullptr);
  }
  EXPECT_EQ(printUi_.asked, 1) << "no dialog for Index 1";
}

// A cancelled print dialog tells the caller, so that a print loop stops there.
TEST_F(Runtime, ACancelledPrintDialogRaisesPrintCancelled) {
  std::string tpl = WriteTemplate("打印", kRows);
  // The fake refuses before it sets the output file, unlike the one in the printing tests.
  printUi_.cancel = true;
  TestReport report;
  report.SetTemplate(tpl, db_.get());
  EXPECT_THROW(report.PrintReport(0, nullptr), EPrintCancelled);
  EXPECT_EQ(printUi_.asked, 1);
  EXPECT_FALSE(fs::exists(printUi_.file));
}

TEST_F(Runtime, ExportPdfWritesTheNumberedPartAndRecordsIt) {
  std::string tpl = WriteTemplate("导出", kRows);
  TestReport report;
  report.SetTemplate(tpl, db_.get());
  report.ExportPdf(3, nullptr);
  ASSERT_TRUE(fs::exists(PartFile(3)));
  // The record holds the full path of the part, and this run adds nothing else to it.
  EXPECT_EQ(RecordedPartFiles(), std::vector<std::string>{PartFile(3)});
  std::string text = ShellOutput("pdftotext " + ShellQuote(PartFile(3)) + " -");
  EXPECT_NE(text.find("行甲"), std::string::npos);
  EXPECT_TRUE(ui_->Messages().empty());
}

TEST_F(Runtime, ExportPdfWithAMissingTemplateRaisesAndWritesNothing) {
  TestReport report;
  std::string tpl = g_AppPath + "投标报表/没有.fr3";
  report.SetTemplate(tpl, db_.get());
  try {
    report.ExportPdf(4, nullptr);
    ADD_FAILURE();
  } catch (const Error& e) {
    // The text equals the box of PrintReport, but here it travels in the exception so that the
    // caller can stop.
    EXPECT_EQ(std::string(e.what()), "当前打印的报表模板" + tpl + "不存在！");
  }
  EXPECT_FALSE(fs::exists(PartFile(4)));
  EXPECT_TRUE(RecordedPartFiles().empty());
}

TEST_F(Runtime, PreviewAndDesignKeepTheMissingTemplatesName) {
  std::string tpl = g_AppPath + "投标报表/新模板.fr3";
  {
    TestReport report;
    report.SetTemplate(tpl, db_.get());
    // A missing template is not an error for a preview: it shows an empty report of one page and
    // keeps the path as the report's file name.
    report.PreviewReport(nullptr);
    EXPECT_EQ(report.frxReport.fileName(), tpl);
    EXPECT_EQ(preview_.runs, 1);
    EXPECT_EQ(preview_.pages, 1) << "an empty report";
  }
  TestReport report;
  report.SetTemplate(tpl, db_.get());
  report.DesignReport(nullptr);
  EXPECT_EQ(host_.designs, 1);
  EXPECT_EQ(host_.designedPages, 1) << "the designer gets the prepared report";
}

// A design run opens the designer whatever the template: read, missing, unreadable
// (the empty template and the reader's message) or failing to prepare (the message,
// no pages). It writes nothing.
TEST_F(Runtime, TheDesignRunOpensTheDesignerWithWhatWentWrong) {
  // One row keeps the readable template to a single page, which the page check below counts on.
  TestReport::names = {"甲"};
  const std::string folder = g_AppPath + "投标报表/";
  // A load error and a preparation error exclude each other here. A template that cannot be read
  // is replaced by the empty one, which prepares to one page. A misspelt field is read without
  // trouble and fails later, leaving a report that is not prepared and has no pages.
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // nothing: no file
    std::string loadError;             // after "报表模板[<path>]第1行格式错误："
    std::string prepareError;
  } cases[] = {
      {"read", rpt::test::Page(kRows), "", ""},
      {"missing", std::nullopt, "", ""},
      {"a bad paper", "<Report><Page paper=\"A9\"/></Report>", "属性[paper]的值[A9]无效", ""},
      {"a newer version", "<Report version=\"2\"/>", "模板格式版本[2]高于本软件支持的版本", ""},
      {"GBK bytes", ToGbk("<Report title=\"工程量清单\"/>"), "文件不是UTF-8编码的报表模板", ""},
      {"a misspelt field",
       rpt::test::Page("<Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\">" + Text("[Dataset.\"无此字段\"]") +
                       "</Band>"),
       "", "报表对象[文本(第1行)]中的名称[Dataset.\"无此字段\"]不存在！"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder + "设计" + std::to_string(index++) + ".fr3";
    if (c.bytes) {
      testsupport::WriteBytes(path, *c.bytes);
      // Dates the file two days back. A rewrite with identical bytes would pass the content check,
      // but would move the time to now and fail the time check.
      fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(48));
    }
    const auto mtime = c.bytes ? fs::last_write_time(path) : fs::file_time_type();
    // The host collects requests across runs, so the list is emptied to leave this case's request
    // at index 0.
    host_.requests.clear();
    {
      // The report is gone before the checks start; they use the copies the host took during the
      // call.
      TestReport report;
      report.SetTemplate(path, db_.get());
      report.DesignReport(nullptr);
    }
    ASSERT_EQ(host_.requests.size(), 1u);
    const RecordingHost::Design& d = host_.requests[0];
    EXPECT_EQ(d.templateFile, path);
    EXPECT_EQ(d.fileName, path);
    EXPECT_EQ(d.fileExisted, c.bytes.has_value());
    EXPECT_EQ(d.loadError, c.loadError.empty() ? "" : "报表模板[" + path + "]第1行格式错误：" + c.loadError);
    EXPECT_EQ(d.prepareError, c.prepareError);
    EXPECT_EQ(d.prepared, c.prepareError.empty());
    EXPECT_EQ(d.pages, c.prepareError.empty() ? 1 : 0);
    // The misspelt field counts as read, since its file parses and fails only in preparation.
    const bool read = c.bytes && c.loadError.empty();
    EXPECT_TRUE(d.loaded == (read ? rpt::ParseTemplate(*c.bytes, path) : rpt::TemplateModel::Empty()));
    // Holds for the unreadable templates too: the data are filled whether or not the template
    // could be loaded.
    ASSERT_EQ(d.dataSets.size(), 1u) << "the data are bound and filled";
    EXPECT_EQ(d.dataSets[0].first, "Dataset");
    EXPECT_EQ(d.dataSets[0].second, std::vector<std::string>{"名称"});
    if (c.bytes) {
      EXPECT_EQ(testsupport::ReadBytes(path), *c.bytes);
      EXPECT_EQ(fs::last_write_time(path), mtime);
    } else {
      EXPECT_FALSE(fs::exists(path));
    }
  }
  EXPECT_TRUE(ui_->Messages().empty()) << "the run itself shows nothing";
}

// Errors of the watermark, the variables and the data still end the design run.
TEST_F(Runtime, ADataErrorEndsTheDesignRunBeforeTheDesigner) {
  TestReport::throwInFill = true;
  TestReport report;
  // The template is a good one, so the error can only come from FillData.
  report.SetTemplate(WriteTemplate("设计", kRows), db_.get());
  EXPECT_THROW(report.DesignReport(nullptr), Error);
  EXPECT_EQ(host_.designs, 0);
}

// The program's host opens the designer once per design run: a template that cannot be
// read opens empty with its message and the fixed second line, a preparation error
// opens normally with the message in the preview tab and the status bar.
TEST_F(Runtime, TheProgramsHostOpensTheDesigner) {
  // Replaces the recording host of the fixture with the one that really opens a designer window.
  DesignerReportHost designerHost;
  InstallReportHost(&designerHost);
  rpt::test::ScriptedDesignerUi designer;
  const std::string bad = g_AppPath + "投标报表/坏.fr3";
  testsupport::WriteBytes(bad, "<Report version=\"2\"/>");
  const std::string misspelt =
      WriteTemplate("错字", "<Band kind=\"reportTitle\" height=\"7\">" + Text("[Dataset.\"无\"]") + "</Band>");
  const std::string misspeltMessage = "报表对象[文本(第1行)]中的名称[Dataset.\"无\"]不存在！";
  // The unreadable template gives a box and a preview of one empty page. The misspelt one gives no
  // box and no page; its problem appears inside the window.
  struct Case {
    std::string path;
    std::vector<std::string> messages;
    int pages;             // of the preview tab
    std::string problem;   // in the preview tab and the status bar
  } cases[] = {
      {WriteTemplate("好", kRows), {}, 1, ""},
      {bad,
       {"报表模板[" + bad + "]第1行格式错误：模板格式版本[2]高于本软件支持的版本\n设计器以空白报表打开，保存之前原文件不会改动。"},
       1,
       ""},
      {misspelt, {}, 0, misspeltMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ui_->ClearCalls();
    designer.runs = 0;
    // Taken before the run, to compare with the file after the window has closed.
    const std::string before = testsupport::ReadBytes(c.path);
    // The script runs while the designer is open, so the window's state has to be checked in here;
    // once DesignReport returns it is too late.
    designer.script = [&](rpt::DesignerWindow& w) {
      EXPECT_EQ(w.previewPane().pageCount(), c.pages);
      if (!c.problem.empty()) {
        EXPECT_NE(w.previewPane().message().toStdString().find(c.problem), std::string::npos);
        // The check's message counts the lines of the file as it will be saved.
        EXPECT_NE(w.statusText().toStdString().find("中的名称[Dataset.\"无\"]不存在！"), std::string::npos);
        EXPECT_EQ(w.document().selection().objects().size(), 1u) << "the misspelt text is selected";
      }
      // Ends the window by rejecting it, so nothing is saved.
      w.reject();
    };
    TestReport report;
    report.SetTemplate(c.path, db_.get());
    report.DesignReport(nullptr);
    EXPECT_EQ(designer.runs, 1);
    EXPECT_EQ(ui_->Messages(), c.messages);
    for (const auto& call : ui_->Calls()) EXPECT_EQ(call.caption, "提示");
    EXPECT_EQ(testsupport::ReadBytes(c.path), before) << "opening and closing write nothing";
  }
  // Puts the fixture's host back, because designerHost is a local object and ends before TearDown
  // runs.
  InstallReportHost(&host_);
}

TEST_F(Runtime, VirtualPrinterRunsWriteTheirOwnParts) {
  UseRealLibrary();
  reports::initialise();
  std::string first = WriteTemplate("第一", kRows, "TEST", true);
  TestReport::names.clear();
  // 277 mm of usable height holds 39 rows of 7 mm, so 60 rows need a second page.
  for (int i = 0; i < 60; ++i) TestReport::names.push_back("A" + std::to_string(i));
  {
    TestReport report;
    report.SetTemplate(first, db_.get());
    // Index 2 runs before 0 and 1, which shows that the part is named by the index and not by the
    // order of the runs.
    report.PrintToPdfPrinter(2, nullptr);
  }
  ASSERT_TRUE(fs::exists(PartFile(2))) << ::testing::PrintToString(ui_->Messages());
  EXPECT_EQ(PdfPages(PartFile(2)), 2) << "the preview's page count";
  EXPECT_TRUE(g_PdfPrinting);
  for (int index : {0, 1}) {
    TestReport::names = {"报表" + std::to_string(index)};
    TestReport report;
    report.SetTemplate(first, db_.get());
    report.PrintToPdfPrinter(index, nullptr);
  }
  for (int index : {0, 1}) {
    std::string text = ShellOutput("pdftotext " + ShellQuote(PartFile(index)) + " -");
    EXPECT_NE(text.find("报表" + std::to_string(index)), std::string::npos) << index << ": " << text;
    // Looks for the other run's text as well: a job delivered to the wrong part would have the
    // right page count and still fail here.
    EXPECT_EQ(text.find("报表" + std::to_string(1 - index)), std::string::npos) << index;
  }
  EXPECT_EQ(RecordedPartFiles().size(), 3u);
  EXPECT_TRUE(ui_->Messages().empty());
  int left = 0;
  // A job file still in the spool after the runs would mean that its delivery was not completed.
  for (auto& e : fs::directory_iterator(g_AppPath + "PrintSpool")) left += e.is_regular_file();
  EXPECT_EQ(left, 0) << "every job was delivered";
}

TEST_F(Runtime, PrintingAndExportingHoldOnePageAtATime) {
  UseRealLibrary();
  reports::initialise();
  std::string tpl = WriteTemplate("长表",
                                  kRows + "<Band kind=\"pageFooter\" height=\"8\">" +
                                      Text("第[Page]页 共[TotalPages]页") + "</Band>",
                                  "TEST", true);
  TestReport::names.clear();
  // The footer takes 8 mm of the 277, which leaves 269 mm, or 38 rows a page. 400 rows then fill
  // ten pages and put the last 20 on the eleventh.
  for (int i = 0; i < 400; ++i) TestReport::names.push_back("A" + std::to_string(i));
  struct Mode {
    const char* what;
    std::function<void(TestReport&)> run;
    std::string file;
  } modes[] = {
      {"ExportPdf", [](TestReport& r) { r.ExportPdf(10, nullptr); }, PartFile(10)},
      {"PrintReport", [](TestReport& r) { r.PrintReport(0, nullptr); }, printUi_.file},
      {"PrintToPdfPrinter", [](TestReport& r) { r.PrintToPdfPrinter(11, nullptr); }, PartFile(11)},
  };
  for (const Mode& m : modes) {
    TestReport report;
    report.SetTemplate(tpl, db_.get());
    // Pages that are already alive are subtracted later, so the limit applies to what the run
    // itself adds.
    const int before = rpt::LivePages::now();
    // Without the reset the peak of the mode before would be measured again.
    rpt::LivePages::resetPeak();
    m.run(report);
    EXPECT_LE(rpt::LivePages::peak() - before, 1) << m.what << ": one page in hand at a time";
    const int pages = PdfPages(m.file);
    EXPECT_EQ(pages, 11) << m.what;
    // Extracts page 11 alone, so both the footer with its total and the last row must stand on the
    // final page.
    std::string last = ShellOutput("pdftotext -f 11 -l 11 " + ShellQuote(m.file) + " -");
    EXPECT_NE(last.find("第11页 共11页"), std::string::npos) << m.what << ": " << last;
    EXPECT_NE(last.find("行A399"), std::string::npos) << m.what;
  }
  EXPECT_TRUE(ui_->Messages().empty()) << ::testing::PrintToString(ui_->Messages());
}

TEST_F(Runtime, AReportThatFailsOnALatePagePrintsAndWritesNothing) {
  // The expression gives -0.5 on page 1 and -1 on page 2, then divides by zero on page 3.
  std::string tpl =
      WriteTemplate("后页出错", "<Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\">" +
                                    Text("[1 / (Page - 3)]",
                                         "name=\"Late\" left=\"0\" top=\"0\" "
                                         "width=\"50\" height=\"7\"") +
                                    "</Band>");
  // At 39 rows a page, 200 rows make six pages, so the failing third page is reached after two
  // good ones.
  TestReport::names.assign(200, "行");
  TestReport report;
  report.SetTemplate(tpl, db_.get());
  EXPECT_THROW(report.PrintReport(0, nullptr), rpt::ReportError);
  EXPECT_EQ(printUi_.asked, 0) << "the error comes before the printer is asked for";
  EXPECT_FALSE(fs::exists(printUi_.file));
  // The same object is used again after its failure, and the export must fail in the same way
  // without leaving a part.
  EXPECT_THROW(report.ExportPdf(12, nullptr), rpt::ReportError);
  EXPECT_FALSE(fs::exists(PartFile(12)));
  EXPECT_TRUE(RecordedPartFiles().empty());
}

TEST_F(Runtime, AFailedCopyEndsTheWaitAtOnceWithTheError) {
  UseRealLibrary();
  reports::initialise();
  g_TimeOut = 300;  // far beyond any run: only the failed copy can end the wait in time
  std::string tpl = WriteTemplate("复制失败", kRows, "TEST", true);
  TestReport report;
  report.SetTemplate(tpl, db_.get());
  // Set after the template has been written, so that the failure meets the run and not the
  // preparation of the test.
  morvex::testing::SetAtomicWriteFailAfter(0);
  // Stays empty if nothing is thrown, which the first check below reports.
  std::string error;
  try {
    report.PrintToPdfPrinter(5, nullptr);
  } catch (const EPdfPrintFailed& e) {
    error = e.what();
  }
  // Turned off before the checks, as the setting would otherwise reach later writes.
  morvex::testing::SetAtomicWriteFailAfter(std::nullopt);
  // The run's own error, not the one of a wait that ran out of time.
  EXPECT_NE(error, "") << "no error";
  EXPECT_NE(error, reportmsg::kPdfFailed) << "the wait ended by its time-out";
  // The box shows the general text, while the exception carries the particular cause.
  EXPECT_EQ(ui_->Messages(), std::vector<std::string>{"PDF生成失败"});
  EXPECT_FALSE(fs::exists(PartFile(5)));
  EXPECT_TRUE(RecordedPartFiles().empty());
}

TEST_F(Runtime, APrinterThatNeverDeliversTimesOutWithAnError) {
  UseFakeLibrary();
  reports::initialise();
  rpt::SpoolPrinter spool(dir_.path());
  rpt::InstallVirtualPrinter(&spool);
  // With no time allowed, the wait ends without holding up the test.
  g_TimeOut = 0;
  std::string tpl = WriteTemplate("超时", kRows, "TEST", true);
  TestReport report;
  report.SetTemplate(tpl, db_.get());
  try {
    report.PrintToPdfPrinter(6, nullptr);
    ADD_FAILURE();
  } catch (const EPdfPrintFailed& e) {
    EXPECT_STREQ(e.what(), "PDF生成失败");
  }
  ASSERT_EQ(ui_->Messages(), std::vector<std::string>{"PDF生成失败"});
  EXPECT_EQ(ui_->Calls().back().caption, "提示");
  EXPECT_FALSE(fs::exists(PartFile(6)));
  // The flag reports a finished delivery, so it must still be false after a time-out.
  EXPECT_FALSE(g_PdfPrinting);
  g_TimeOut = 10000;
}

TEST_F(Runtime, AMissingLibraryEndsTheVirtualPrinterRunWithAnError) {
  reports::initialise();
  std::string tpl = WriteTemplate("无库", kRows, "TEST", true);
  TestReport report;
  report.SetTemplate(tpl, db_.get());
  // No library was copied into the program folder, so loading fails. The run shows the box, asks
  // the host to quit and also raises an error to stop its caller.
  EXPECT_THROW(report.PrintToPdfPrinter(7, nullptr), Error);
  EXPECT_EQ(ui_->Messages(), std::vector<std::string>{"缺少Pelorin.PDF.Operate.so！"});
  EXPECT_EQ(host_.quits, 1);
  EXPECT_FALSE(fs::exists(PartFile(7)));
}

TEST_F(Runtime, APrinterFunctionLeftOutEndsTheRunBeforePrinting) {
  // This variant has the other exports but not the named one, so the library loads and the gap has
  // to be found by the run's own check.
  UseFakeLibrary("CheckPrinterBusy");
  reports::initialise();
  std::string tpl = WriteTemplate("缺函数", kRows, "TEST", true);
  TestReport report;
  report.SetTemplate(tpl, db_.get());
  try {
    report.PrintToPdfPrinter(8, nullptr);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "PDF库函数[CheckPrinterBusy]没有加载！");
  }
  EXPECT_EQ(FakeCalls().find("AddPrinterTask"), std::string::npos) << "nothing was printed";
  // The spool folder is absent too, so the run stopped before it prepared any job.
  EXPECT_FALSE(fs::exists(g_AppPath + "PrintSpool"));
}

TEST_F(Runtime, DeliveriesForNoWaitingRunAreIgnored) {
  UseFakeLibrary();
  TPelorinPdfOperateHelper& h = TPelorinPdfOperateHelper::Instance();
  // The file must really exist, because the accepted delivery copies its bytes into the part.
  testsupport::WriteBytes(g_ProjectDir + "Temp.PDF", "%PDF-1.4");
  // The callback takes a pointer to UTF-16 text, so this string has to outlive the calls that use
  // it.
  std::u16string name = QString::fromStdString(g_ProjectDir + "Temp.PDF").toStdU16String();
  g_PdfPrinting = false;
  TPelorinPdfOperateHelper::OnPdfPrinterDone(reinterpret_cast<const std::uint16_t*>(name.c_str()));
  EXPECT_FALSE(g_PdfPrinting) << "no run is waiting";
  // From here one file is awaited. A delivery is accepted only for this path, so the next call
  // with another path changes nothing.
  h.BeginWaiting(g_ProjectDir + "Temp.PDF");
  std::u16string other = u"/elsewhere.pdf";
  TPelorinPdfOperateHelper::OnPdfPrinterDone(reinterpret_cast<const std::uint16_t*>(other.c_str()));
  EXPECT_FALSE(g_PdfPrinting) << "not the run's file";
  // The index chooses the target, here 9.pdf in the project's PDF folder.
  h.FReportIndex = 9;
  TPelorinPdfOperateHelper::OnPdfPrinterDone(reinterpret_cast<const std::uint16_t*>(name.c_str()));
  EXPECT_TRUE(g_PdfPrinting);
  // A missing part reads as an empty text and fails the comparison.
  EXPECT_EQ(ReadFileBytes(PartFile(9)).value_or(""), "%PDF-1.4");
  h.EndWaiting();
  std::string log = ReadFileBytes(g_AppPath + "Log.txt").value_or("");
  // An ignored delivery is not lost silently: its path is written to the log.
  EXPECT_NE(log.find("elsewhere.pdf"), std::string::npos);
}

}  // namespace
}  // namespace morvex::test

namespace morvex::test {
namespace {

TEST_F(RuntimeTest, ReportFunctionsThroughOneObjectTemplates) {
  // RoundTo sends halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A negative second
  // argument counts decimals: -3 turns 1.2346 into 1.235. Results show at least two decimals. Null
  // and the empty text give an empty result, not zero, and function names match in any case.
  struct Case {
    const char* call;
    const char* text;
  } cases[] = {{"RoundTo(2.5,0)", "2.00"},      {"RoundTo(3.5,0)", "4.00"},
               {"RoundTo(3,-2)", "3.00"},       {"RoundTo(1.2346,-3)", "1.235"},
               {"RMB(12.05)", "壹拾贰元伍分"}, {"RMB(-12.5)", "负壹拾贰元伍角整"},
               {"RoundTo(Dataset.\"空\",-2)", ""}, {"roundto(2.5,0)", "2.00"},
               {"RMB(Dataset.\"空\")", ""},     {"RoundTo('', 0)", ""}};
  int index = 0;
  for (const Case& c : cases) {
    // The angle brackets mark both ends of the result. An empty result can then be found as "<>",
    // and "2.00" cannot match inside a longer number such as 12.00.
    std::string tpl = WriteTemplate("函数" + std::to_string(index),
                                    "<Band kind=\"reportTitle\" height=\"10\"><Text left=\"0\" top=\"0\" width=\"150\" "
                                    "height=\"10\">&lt;[" + std::string(c.call) + "]&gt;</Text></Band>");
    // "Dataset" has the field "空", never set.
    struct Report : TReportBase {
      void FillData() override {
        ClientDataSet.addField("空", rpt::ReportFieldKind::kFloat64);
        // The row is posted without setting the field, so the expressions meet a null and not a
        // zero.
        ClientDataSet.append();
        ClientDataSet.post();
      }
    } report;
    report.SetTemplate(tpl, db_.get());
    report.ExportPdf(index, nullptr);
    std::string text = ShellOutput("pdftotext " + ShellQuote(PartFile(index)) + " -");
    EXPECT_NE(text.find(std::string("<") + c.text + ">"), std::string::npos) << c.call << ": " << text;
    ++index;
  }
}

TEST_F(RuntimeTest, ReportFunctionsRejectTextsThatAreNotNumbers) {
  TReportBase report;
  // Loads and prepares without SetTemplate or any data: the functions are available as soon as the
  // report object exists.
  report.frxReport.loadFromBytes(rpt::test::Page("<Band kind=\"reportTitle\" height=\"10\"><Text name=\"T\">[RoundTo('abc', 0)]</Text></Band>"), "f.fr3");
  try {
    report.frxReport.prepare();
    ADD_FAILURE();
  } catch (const rpt::ReportError& e) {
    // Unlike the empty text, which gives an empty result, a text that is no number is an error
    // that quotes it.
    EXPECT_STREQ(e.what(), "'abc'不是有效的数值！");
  }
  const rpt::FunctionDef* f = nullptr;
  // Looks the function up by name, so the test does not depend on the order of registration.
  for (const auto& fn : report.frxReport.functions())
    if (fn.name == "RMB") f = &fn;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->category, "人民币大写转换");
  EXPECT_EQ(f->declaration, "function RMB(Value:Double):string;");
  EXPECT_EQ(f->description, "");
}

}  // namespace
}  // namespace morvex::test
