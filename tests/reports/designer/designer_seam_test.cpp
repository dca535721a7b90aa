// The designer through the report runtime: the configuration mode's runs open it on the
// program's host with a scripted designer interface; new, unreadable and misspelt
// templates; failed saves; "另存为" with the side file; and every shipped template
// opened through its kind's design run and saved unedited.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <QTextDocument>

#include "data/ut_Global.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"
#include "checks/u_Check_Intf.h"
#include "reports/designer/commands.h"
#include "reports/designer/data_catalog.h"
#include "reports/designer/document.h"
#include "reports/designer/expression_edit.h"
#include "reports/engine/template_xml.h"
#include "reports/kinds/check_report.h"
#include "reports/preview/preview_pane.h"
#include "reports/runtime/part_files.h"
#include "reports/runtime/report_host.h"
#include "reports/runtime/ut_reportfactory.h"
#include "tests/reports/designer/designer_run_fixture.h"
#include "tests/reports/kinds/fixture_project.h"
#include "tests/reports/kinds/template_fixture.h"
#include "tests/reports/report_fixtures.h"
#include "tests/reports/runtime_fakes.h"
#include "tests/support/files.h"

namespace morvex::kindstest {
namespace {

namespace fs = std::filesystem;
using rpt::DesignerWindow;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Opens the designer through the report runtime and compares what the window shows, what is asked
// and which bytes end up on disk. In most tests Design switches the configuration mode on, starts
// the run and hands the window to the test's script; code after that call sees the state once the
// run has returned. The check report's design run is started directly, with its script put on
// designer_ first. Runs, messages and answers are counted on the fixture's fakes, so loops reset
// them per case.
const char* const kSecondLine = "\n设计器以空白报表打开，保存之前原文件不会改动。";

using DesignerSeam = DesignerRun;

// The names of a catalog node's children.
std::vector<std::string> Texts(const rpt::design::CatalogNode& node) {
  std::vector<std::string> out;
  for (const rpt::design::CatalogNode& c : node.children) out.push_back(c.text);
  return out;
}

TEST_F(DesignerSeam, TheConfigurationModeOpensTheDesignerForEveryModeAndNothingElse) {
  const std::string jbxx = g_AppPath + kJbxx;
  // Gives the print fake a target, so a run that printed by mistake would leave a file for the
  // check below.
  print_.file = dir_.path() + "printed.pdf";
  g_ConfigMode = true;
  // Mode 0 otherwise previews; in the configuration mode the number must make no difference.
  for (int mode : {0, 1, 2, 7}) RunReport(&child_, db_.get(), mode, mode, jbxx, "JBXX");
  g_ConfigMode = false;
  EXPECT_EQ(designer_.runs, 4);
  // The sum is zero only if neither the preview nor the print dialog was reached.
  EXPECT_EQ(preview_.runs + print_.asked, 0);
  EXPECT_FALSE(fs::exists(print_.file));
  EXPECT_TRUE(RecordedPartFiles().empty());
  EXPECT_FALSE(fs::exists(PartFile(2)));
  // Outside the mode nothing opens it.
  RunReport(&child_, db_.get(), 0, -1, jbxx, "JBXX");
  // An export with the mode off must not reach the designer either, nor add to the preview's
  // count.
  ExportPart(jbxx, "JBXX", 0);
  EXPECT_EQ(designer_.runs, 4);
  EXPECT_EQ(preview_.runs, 1);
}

TEST_F(DesignerSeam, ABasicInformationDesignRunShowsThePreviewsPages) {
  const std::string jbxx = g_AppPath + kJbxx;
  // With the mode off this is the ordinary preview, whose page count is the yardstick for the
  // designer's.
  RunReport(&child_, db_.get(), 0, -1, jbxx, "JBXX");
  // Without pages the comparison at the end would hold for two empty previews.
  ASSERT_GT(preview_.pages, 0);
  // A value no preview can have, so a script that never ran fails the comparison.
  int shown = -1;
  Design(jbxx, "JBXX", [&](DesignerWindow& w) {
    EXPECT_TRUE(w.document().fileExisted());
    EXPECT_FALSE(w.document().isModified());
    EXPECT_EQ(w.statusText(), "");
    shown = w.previewPane().pageCount();
    EXPECT_EQ(w.windowTitle().toStdString(), "报表设计 - 表2-01 工程基本信息表.fr3");
  });
  EXPECT_EQ(shown, preview_.pages);
  EXPECT_EQ(designer_.runs, 1);
}

// The check report keeps its rule check first and then opens the designer, whose data
// tree offers the findings' fields: through its own design run, and through
// RunCheckReport (the check result window's "预览"), which in the configuration mode
// opens the designer and outside it the preview.
TEST_F(DesignerSeam, TheCheckReportsDesignRunOffersItsFindings) {
  // The check report runs its rule check first, and the rules are read from the program folder.
  for (const char* folder : {"Rule", "RuleSpecial"})
    fs::copy(std::string(MORVEX_FIXTURES_DIR) + "rules/" + folder, g_AppPath + folder, fs::copy_options::recursive);
  g_SetInfo->MakSide = 0;
  TCheckResults findings;
  findings.Add("JRG", new TCheckResult("{00000000-0000-0000-0000-000000000000}", "QDBM", 4, "500101001001", "一般土方开挖",
                                       "1", "2", false));
  const std::string path = g_AppPath + "检查报表/符合性检查报表.fr3";
  const std::string before = ReadBytes(path);
  // Set directly, because these routes do not pass through Design. One script serves both.
  designer_.script = [&](DesignerWindow& w) {
    const std::vector<rpt::design::CatalogNode> tree = rpt::design::BuildCatalog(w.request().report);
    ASSERT_EQ(tree.at(0).text, "数据集");
    ASSERT_EQ(tree[0].children.size(), 1u);
    const rpt::design::CatalogNode& set = tree[0].children[0];
    EXPECT_EQ(set.text, "Dataset");
    EXPECT_EQ(Texts(set), (std::vector<std::string>{"项目名称", "检查描述", "行号", "编码", "名称", "填报值", "计算值"}));
    EXPECT_GT(w.previewPane().pageCount(), 0);
    EXPECT_EQ(w.document().path(), path);
    w.reject();
  };
  struct Route {
    const char* what;
    std::function<void()> run;
  } routes[] = {
      {"its design run",
       [&] {
         TCheckReport report;
         // The report gets the address of a local list, which has to outlive the run.
         report.Findings = &findings;
         report.SetTemplate(path, db_.get());
         report.DesignReport(&child_);
       }},
      {"RunCheckReport in the configuration mode",
       [&] {
         // Switched by hand around the call, as Design does for the other runs; left on, it would
         // turn the preview run at the end into a design run.
         g_ConfigMode = true;
         RunCheckReport(&child_, db_.get());
         g_ConfigMode = false;
       }},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.what);
    // Reset per route, so each one has to open the window itself.
    designer_.runs = 0;
    route.run();
    EXPECT_EQ(designer_.runs, 1);
    EXPECT_EQ(preview_.runs, 0);
    EXPECT_EQ(ReadBytes(path), before);
  }
  // Counts continue from the last route: the designer stays at 1 and the preview gets its first
  // run.
  RunCheckReport(&child_, db_.get());
  EXPECT_EQ(designer_.runs, 1) << "outside the mode nothing opens it";
  EXPECT_EQ(preview_.runs, 1);
}

// A key whose template does not exist yet: the designer opens the empty template and
// writes nothing until "保存", which makes a template that then exports the data.
TEST_F(DesignerSeam, ANewTemplateIsMadeBySaving) {
  const std::string path = g_AppPath + "投标报表/表2-77 新表.fr3";
  // Just the side file is provided; the template itself stays absent.
  fs::copy_file(g_AppPath + "投标报表/表2-01 工程基本信息表.rpm", g_AppPath + "投标报表/表2-77 新表.rpm");
  // Closed unmodified, no file is made.
  Design(path, "JBXX", [&](DesignerWindow& w) {
    const rpt::TemplateModel& m = w.document().model();
    ASSERT_EQ(m.pages.size(), 1u);
    EXPECT_EQ(m.pages[0].paper, "A4");
    EXPECT_EQ(m.pages[0].orientation, rpt::Orientation::kPortrait);
    for (double margin : {m.pages[0].marginLeft, m.pages[0].marginTop, m.pages[0].marginRight, m.pages[0].marginBottom})
      EXPECT_EQ(margin, 10);
    EXPECT_EQ(m.defaultFont.family, "Arial");
    EXPECT_EQ(m.defaultFont.size, 9.75);
    EXPECT_FALSE(w.document().fileExisted());
    w.reject();
  });
  // The window did open, so the missing file and the empty message list below are the result of a
  // real run.
  EXPECT_EQ(designer_.runs, 1);
  EXPECT_TRUE(ui_->Messages().empty());
  EXPECT_FALSE(fs::exists(path));

  Design(path, "JBXX", [&](DesignerWindow& w) {
    rpt::design::Document& doc = w.document();
    rpt::Band band;
    band.kind = rpt::BandKind::kMasterData;
    band.dataset = "Dataset";
    band.height = 8;
    // Edits return an empty text on success. The new band becomes the selection, and the object
    // below is added to it through selection().band().
    ASSERT_EQ(rpt::design::AddBand(doc, 0, band), "");
    rpt::ReportObject text = rpt::design::NewObject(rpt::design::Tool::kText, doc.model(), 0, 0);
    std::get<rpt::TextObject>(text).content = "[Dataset.\"内容\"]";
    // Made wider to give the text room on one line in the exported page.
    std::get<rpt::TextObject>(text).rect.width = 100;
    ASSERT_EQ(rpt::design::AddObject(doc, *doc.selection().band(), text), "");
    EXPECT_EQ(w.windowTitle().toStdString(), "报表设计 - 表2-77 新表.fr3 *");
    ASSERT_TRUE(w.save());
    EXPECT_EQ(w.windowTitle().toStdString(), "报表设计 - 表2-77 新表.fr3");
    EXPECT_EQ(w.statusText(), "已保存");
    // The file read back must equal the document, so saving loses nothing of the model.
    EXPECT_EQ(rpt::ParseTemplate(ReadBytes(path), path), doc.model());
    w.reject();
  });
  const std::string bytes = ReadBytes(path);
  EXPECT_NE(bytes.find("font=\"Arial\" fontSize=\"9.75\""), std::string::npos) << bytes;
  const std::size_t text = bytes.find("<Text ");
  ASSERT_NE(text, std::string::npos);
  // Looks at the first Text element's attributes alone, up to its closing bracket: a font equal to
  // the report's default is not written again.
  EXPECT_EQ(bytes.substr(text, bytes.find('>', text) - text).find("font"), std::string::npos) << bytes;
  const std::string part = ExportPart(path, "JBXX", 0);
  EXPECT_TRUE(QpdfCheck(part));
  const std::string shown = PdfText(part);
  // The words come from the fixture project, so the new band really printed its data.
  EXPECT_NE(shown.find("湖北省武汉市"), std::string::npos) << shown;
}

// A file that cannot be read opens empty with its message; closing keeps it as it was,
// and "保存" asks before it replaces it.
TEST_F(DesignerSeam, UnreadableTemplatesOpenEmptyAndAreReplacedOnlyWhenConfirmed) {
  const std::string path = g_AppPath + "投标报表/坏.fr3";
  fs::copy_file(g_AppPath + "投标报表/表2-01 工程基本信息表.rpm", g_AppPath + "投标报表/坏.rpm");
  const std::string prefix = "报表模板[" + path + "]第1行格式错误：";
  struct Case {
    std::string bytes;
    std::string message;
  } cases[] = {
      {"<Report><Page paper=\"A9\"/></Report>", prefix + "属性[paper]的值[A9]无效"},
      {"<Report version=\"2\"/>", prefix + "模板格式版本[2]高于本软件支持的版本"},
      {ToGbk("<Report title=\"工程\"/>"), prefix + "文件不是UTF-8编码的报表模板"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    WriteBytes(path, c.bytes);
    // Set back an hour, so a rewrite shows in the time even when it puts back the same bytes
    // within one clock tick.
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
    const auto mtime = fs::last_write_time(path);
    ui_->ClearCalls();
    Design(path, "JBXX", [&](DesignerWindow& w) {
      // The window works on an empty model while the unreadable file stays on disk; unreadable()
      // is what remains of it in the document.
      EXPECT_EQ(w.document().model(), rpt::TemplateModel::Empty());
      EXPECT_TRUE(w.document().unreadable());
      w.reject();
    });
    // One message for the whole run: the parser's text followed by the fixed second line. Closing
    // asks nothing.
    EXPECT_EQ(ui_->Messages(), std::vector<std::string>{c.message + kSecondLine});
    EXPECT_EQ(ReadBytes(path), c.bytes);
    EXPECT_EQ(fs::last_write_time(path), mtime);

    // "保存" asks: Cancel keeps the bytes, OK writes.
    ui_->ClearCalls();
    Design(path, "JBXX", [&](DesignerWindow& w) {
      // The answer is put in place before save, because the question is asked within that call.
      ui_->Answer(kIdCancel);
      EXPECT_FALSE(w.save());
      EXPECT_EQ(ReadBytes(path), c.bytes);
      ui_->Answer(kIdOk);
      EXPECT_TRUE(w.save());
      w.reject();
    });
    const std::vector<std::string> asked = ui_->Messages();
    // The message at opening and one question for each of the two saves.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1], "模板文件[" + path + "]无法读取，保存后将被替换，是否继续？");
    EXPECT_EQ(asked[2], asked[1]);
    // Replaced by the empty template, as nothing was edited before the confirmed save.
    EXPECT_EQ(ReadBytes(path), rpt::SerializeTemplate(rpt::TemplateModel::Empty()));
  }
}

// A misspelt field opens normally: the preview tab and the status bar show the engine's
// message, whose line is the object's in the (canonical) file, and the object is selected.
TEST_F(DesignerSeam, AMisspeltFieldOpensWithTheMessageAndTheObjectSelected) {
  const std::string path = g_AppPath + "投标报表/错字.fr3";
  fs::copy_file(g_AppPath + "投标报表/表2-01 工程基本信息表.rpm", g_AppPath + "投标报表/错字.rpm");
  rpt::TemplateModel m = rpt::ParseTemplate(ReadBytes(g_AppPath + kJbxx), kJbxx);
  rpt::design::ObjectPath target;
  for (const rpt::design::ObjectPath& p : rpt::design::PageObjects(m, 0)) {
    auto* t = std::get_if<rpt::TextObject>(rpt::design::FindObject(m, p));
    // The text must have no name, since the expected message then identifies it by its line in the
    // file.
    if (t != nullptr && t->name.empty() && t->content.find("Dataset.\"") != std::string::npos) {
      t->content = "[Dataset.\"无此字段\"]";
      target = p;
      break;
    }
  }
  // Stops here if the loop found no such text and target kept its default index.
  ASSERT_GE(target.index, 0);
  const std::string bytes = rpt::SerializeTemplate(m);
  WriteBytes(path, bytes);
  // The line is taken by parsing the bytes just written, so the test follows the serializer's
  // layout and needs no fixed number.
  const int line = std::get<rpt::TextObject>(*rpt::design::FindObject(rpt::ParseTemplate(bytes, path), target)).line;
  const std::string message = "报表对象[文本(第" + std::to_string(line) + "行)]中的名称[Dataset.\"无此字段\"]不存在！";
  Design(path, "JBXX", [&](DesignerWindow& w) {
    EXPECT_EQ(w.previewPane().pageCount(), 0);
    // The same engine message appears twice, with one introduction in the preview tab and another
    // in the status bar.
    EXPECT_EQ(w.previewPane().message().toStdString(), "无法预览：" + message);
    EXPECT_EQ(w.statusText().toStdString(), "模板问题：" + message);
    EXPECT_EQ(w.document().selection(), rpt::design::Selection::OfObjects({target}));
  });
  EXPECT_EQ(designer_.runs, 1);
  EXPECT_TRUE(ui_->Messages().empty());
  EXPECT_EQ(ReadBytes(path), bytes);
}

// A failed write leaves the file and the folder as they were and the document modified;
// the next save succeeds.
TEST_F(DesignerSeam, AFailedSaveChangesNothing) {
  // A folder of its own, so that its file list shows anything a failed save leaves behind.
  const std::string folder = dir_.path() + "模板/";
  fs::create_directories(folder);
  const std::string path = folder + "表2-01 工程基本信息表.fr3";
  fs::copy_file(g_AppPath + kJbxx, path);
  fs::copy_file(g_AppPath + "投标报表/表2-01 工程基本信息表.rpm", folder + "表2-01 工程基本信息表.rpm");
  const std::string bytes = ReadBytes(path);
  const std::vector<std::string> files = FilesIn(folder);
  auto edit = [](DesignerWindow& w) {
    rpt::design::Document& doc = w.document();
    doc.select(rpt::design::Selection::OfObjects({rpt::design::PageObjects(doc.model(), 0).at(1)}));
    // Moving one object a step to the right makes the document differ from the file, so a later
    // save has something to write.
    ASSERT_EQ(rpt::design::KeyMove(doc, rpt::design::Arrow::kRight, false, w.grid()), "");
  };
  Design(path, "JBXX", [&](DesignerWindow& w) {
    edit(w);
    // The next atomic write fails at once. The switch is global, so it is set back right after the
    // save.
    testing::SetAtomicWriteFailAfter(0);
    EXPECT_FALSE(w.save());
    testing::SetAtomicWriteFailAfter(std::nullopt);
    EXPECT_EQ(ui_->Messages(), std::vector<std::string>{"保存报表模板失败：无法写入文件“" + path + "”：Input/output error"});
    EXPECT_EQ(ReadBytes(path), bytes);
    // The same names as before: no half-written temporary file stays in the folder.
    EXPECT_EQ(FilesIn(folder), files);
    EXPECT_TRUE(w.windowTitle().endsWith(" *"));
    // The document kept its edit through the failure, so the second attempt writes it.
    EXPECT_TRUE(w.save());
    EXPECT_NE(ReadBytes(path), bytes);
  });
  if (geteuid() == 0) return;  // root writes into a read-only folder
  // The first part ended with a successful save, so the original bytes are put back for the
  // second.
  WriteBytes(path, bytes);
  ui_->ClearCalls();
  Design(path, "JBXX", [&](DesignerWindow& w) {
    edit(w);
    // Without write permission no file can be created in the folder. The permission returns right
    // after the save, so that the folder can be cleaned up later.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(w.save());
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_EQ(ui_->Messages().size(), 1u);
    // Compares the beginning only; the system's own reason follows it.
    EXPECT_EQ(ui_->Messages()[0].rfind("保存报表模板失败：无法写入文件“" + path + "”：", 0), 0u) << ui_->Messages()[0];
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(FilesIn(folder), files);
    EXPECT_TRUE(w.document().isModified());
  });
}

// "另存为" writes the new file with a copy of the side file, which then runs; an
// existing target is replaced only when confirmed.
TEST_F(DesignerSeam, SaveAsCopiesTheSideFileAndTheCopyRuns) {
  const std::string folder = dir_.path() + "报表/";
  fs::create_directories(folder);
  const std::string path = folder + "表2-01 工程基本信息表.fr3";
  fs::copy_file(g_AppPath + kJbxx, path);
  fs::copy_file(g_AppPath + "投标报表/表2-01 工程基本信息表.rpm", folder + "表2-01 工程基本信息表.rpm");
  WriteBytes(folder + "已有.fr3", "已有的模板");
  // The names the scripted file dialog returns, one per call and without an extension; the save
  // adds ".fr3".
  designer_.files = {folder + "副本", folder + "已有"};
  // Waits for the second "另存为", since the first target is new and asks nothing.
  ui_->Answer(kIdCancel);
  Design(path, "JBXX", [&](DesignerWindow& w) {
    ASSERT_TRUE(w.saveAs());
    // From here on the document belongs to the new file, and the title follows.
    EXPECT_EQ(w.document().path(), folder + "副本.fr3");
    EXPECT_EQ(w.windowTitle().toStdString(), "报表设计 - 副本.fr3");
    EXPECT_FALSE(w.saveAs()) << "the overwrite question answered Cancel";
  });
  // The dialog is offered the document's current path, so the second time it gets the copy's.
  EXPECT_EQ(designer_.asked, (std::vector<std::string>{path, folder + "副本.fr3"}));
  // Nothing was edited, so the copy matches the original byte for byte.
  EXPECT_EQ(ReadBytes(folder + "副本.fr3"), ReadBytes(path));
  EXPECT_EQ(ReadBytes(folder + "副本.rpm"), ReadBytes(folder + "表2-01 工程基本信息表.rpm"));
  EXPECT_EQ(ReadBytes(folder + "已有.fr3"), "已有的模板");
  EXPECT_EQ(ui_->Messages(), std::vector<std::string>{"文件已存在,是否覆盖【" + folder + "已有.fr3】文件?"});
  // Exports from the copy, which runs with the side file copied beside it.
  const std::string part = ExportPart(folder + "副本.fr3", "JBXX", 0);
  EXPECT_TRUE(QpdfCheck(part));
  EXPECT_NE(PdfText(part).find("湖北省武汉市"), std::string::npos);
}

// Every shipped template opened through its kind's design run (with the fixture project,
// the notes and the check rules), saved unedited and closed, keeps its bytes.
TEST_F(DesignerSeam, EveryShippedTemplateSavedUneditedKeepsItsBytes) {
  for (const char* folder : {"Rule", "RuleSpecial"})
    fs::copy(std::string(MORVEX_FIXTURES_DIR) + "rules/" + folder, g_AppPath + folder, fs::copy_options::recursive);
  g_SetInfo->MakSide = 0;
  std::vector<ShippedTemplate> shipped = Shipped();
  for (const auto& e : fs::directory_iterator(g_AppPath + "检查报表"))
    shipped.push_back({"检查报表", e.path().stem().string(), e.path().string(), ""});
  // Pins the number, so a listing that misses a folder cannot pass by testing less.
  ASSERT_EQ(shipped.size(), 40u);
  auto unedited = [](DesignerWindow& w) {
    // An empty status means the template has no problem with the bindings of its own run.
    EXPECT_EQ(w.statusText(), "");
    // Saving succeeds although nothing changed; the byte comparison after the run shows whether
    // the file was rewritten differently.
    EXPECT_TRUE(w.save());
    w.reject();
  };
  for (const ShippedTemplate& t : shipped) {
    SCOPED_TRACE(t.path);
    const std::string bytes = ReadBytes(t.path);
    designer_.runs = 0;
    if (t.key.empty()) {  // the check report
      // No findings: the template has to open with an empty list as well.
      TCheckResults findings;
      designer_.script = unedited;
      TCheckReport report;
      report.Findings = &findings;
      report.SetTemplate(t.path, db_.get());
      report.DesignReport(&child_);
    } else {
      Design(t.path, t.key, unedited);
    }
    EXPECT_EQ(designer_.runs, 1);
    EXPECT_EQ(ReadBytes(t.path), bytes);
  }
  // Covers the whole loop, as the messages are not cleared between templates.
  EXPECT_TRUE(ui_->Messages().empty());
}

// A bill kind's design run over the fixture project: the data tree holds the bound sets
// in the report's order with their fields, the project's variables (with "ReSetReport"
// when the working Config.ini has NeedTbh=1), and its entries insert and check against
// the run's bindings.
TEST_F(DesignerSeam, ABillDesignRunOffersItsDataSetsVariablesAndChecks) {
  const std::string path = g_AppPath + "投标报表/表2-11 工程量清单单价组织表.fr3";
  const std::string config = g_TempDir + "Config.ini";
  struct Case {
    const char* config;  // the working Config.ini, none when null
    std::vector<std::string> variables;
  } cases[] = {
      {nullptr, {"JBXX_GCSX_GCMC", "JBXX_TB_TBR"}},
      {"[Other]\r\nNeedTbh=0\r\n", {"JBXX_GCSX_GCMC", "JBXX_TB_TBR"}},
      {"[Other]\r\nNeedTbh=1\r\nSetReportTbh=3\r\n", {"ReSetReport", "JBXX_GCSX_GCMC", "JBXX_TB_TBR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config ? c.config : "no Config.ini");
    std::error_code ignored;
    // Removes the file of the case before; the first case wants none at all.
    fs::remove(config, ignored);
    if (c.config) WriteBytes(config, c.config);
    designer_.runs = 0;
    Design(path, "GCLQD", [&](DesignerWindow& w) {
      const rpt::Report& run = w.request().report;
      const std::vector<rpt::design::CatalogNode> tree = rpt::design::BuildCatalog(run);
      ASSERT_EQ(tree.size(), 5u);
      std::vector<std::string> bound;
      for (const auto& [name, set] : run.dataSets()) bound.push_back(name);
      // The tree must follow the run's own order, whatever it is; the sorted copy below then
      // checks which sets are bound.
      EXPECT_EQ(Texts(tree[0]), bound);
      std::vector<std::string> sorted = bound;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, (std::vector<std::string>{"Dataset", "frxDatasetDehl", "frxDatasetDeqf"}));
      const rpt::design::CatalogNode* dehl = nullptr;
      // Bounded by both sizes, because the comparison above does not stop the test when they
      // differ.
      for (std::size_t i = 0; i < tree[0].children.size() && i < bound.size(); ++i) {
        const rpt::design::CatalogNode& set = tree[0].children[i];
        std::vector<std::string> fields;
        for (const rpt::FieldDef& f : run.dataSets()[i].second->fields()) fields.push_back(f.name);
        EXPECT_EQ(Texts(set), fields) << set.text;
        // Points into `tree`, which lives until the script ends.
        if (set.text == "frxDatasetDehl") dehl = &set;
      }
      // The set variable comes before the project's, and NeedTbh=0 gives the same list as no file.
      EXPECT_EQ(Texts(tree[1]), c.variables);

      // Inserts: a field in a content, Page in a filter.
      ASSERT_NE(dehl, nullptr);
      const auto material = std::find_if(dehl->children.begin(), dehl->children.end(),
                                         [](const rpt::design::CatalogNode& f) { return f.text == "材料名称"; });
      ASSERT_NE(material, dehl->children.end());
      const rpt::design::ObjectPath text = rpt::design::PageObjects(w.document().model(), 0).at(1);
      ASSERT_TRUE(std::holds_alternative<rpt::TextObject>(*rpt::design::FindObject(w.document().model(), text)));
      // The same entry mechanism inserts by target: a content gets the brackets, while the filter
      // below is an expression already and gets the bare name.
      EXPECT_EQ(rpt::design::InsertAt(rpt::design::ExpressionTarget::Content(text), "", 0, *material),
                "[frxDatasetDehl.\"材料名称\"]");
      ASSERT_EQ(Texts(tree[3]).at(0), "Page");
      EXPECT_EQ(rpt::design::InsertAt(rpt::design::ExpressionTarget::Filter(text.band), "", 0, tree[3].children[0]),
                "Page");

      // "检查" against the run's functions and data sets.
      const rpt::TemplateModel& model = w.document().model();
      // Valid although it names a function registered by the run and a negative number, so the
      // check has to know the run's functions and not just the built-in ones.
      EXPECT_EQ(rpt::design::CheckExpression(run, model, rpt::design::ExpressionTarget::Content(text),
                                             "[RoundTo(Dataset.\"数量\", -3)]"),
                "表达式正确。");
      const std::string wrong = rpt::design::CheckExpression(run, model, rpt::design::ExpressionTarget::Content(text),
                                                             "[Dataset.\"无\"]");
      // A find at position 0 tests the beginning. The object's description between the two parts
      // is left out of the comparison.
      EXPECT_EQ(wrong.rfind("报表对象[", 0), 0u) << wrong;
      EXPECT_NE(wrong.find("中的名称[Dataset.\"无\"]不存在！"), std::string::npos) << wrong;
      w.reject();
    });
    EXPECT_EQ(designer_.runs, 1);
  }
}

// The notes template's design run with "Rich1" as a rich text and as a text: the
// preview of the edited template shows the project's notes, and the saved file keeps
// the template's own "Rich1".
TEST_F(DesignerSeam, TheNotesShowInThePreviewAndAreNeverSaved) {
  const std::string path = g_AppPath + "投标报表/表2-1-2 总说明.fr3";
  child_.bidRtf = "{\\rtf1\\ansi Bid notes in rich text}";
  const rpt::TemplateModel shipped = rpt::ParseTemplate(ReadBytes(path), path);
  rpt::TemplateModel asText = shipped;
  rpt::ReportObject* rich = nullptr;
  for (const rpt::design::ObjectPath& p : rpt::design::PageObjects(asText, 0))
    if (rpt::design::ObjectName(*rpt::design::FindObject(asText, p)) == "Rich1") rich = rpt::design::FindObject(asText, p);
  ASSERT_NE(rich, nullptr);
  rpt::TextObject text;
  text.name = "Rich1";
  // Read before the object is overwritten below, so the text takes the exact place of the rich
  // text.
  text.rect = rpt::design::ObjectRect(*rich);
  text.font = asText.defaultFont;
  // Differs from the notes, so the saved file shows which of the two was kept.
  text.content = "模板自己的说明";
  *rich = text;
  struct Case {
    const char* what;
    rpt::TemplateModel model;
    std::string shown;  // what the preview shows of the notes
  } cases[] = {
      {"a rich text", shipped, "Bid notes in rich text"},
      {"a text", asText, "填表须知正文"},
  };
  // The result points into the model passed in, which must outlive it; this is why the saved
  // template is parsed into a local first.
  auto rich1 = [](const rpt::TemplateModel& m) -> const rpt::ReportObject* {
    for (const rpt::design::ObjectPath& p : rpt::design::PageObjects(m, 0))
      if (rpt::design::ObjectName(*rpt::design::FindObject(m, p)) == "Rich1") return rpt::design::FindObject(m, p);
    return nullptr;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, rpt::SerializeTemplate(c.model));
    Design(path, "JBXXEX", [&](DesignerWindow& w) {
      rpt::design::Document& doc = w.document();
      // The run fills the notes into its own report, and the document must not pick them up.
      EXPECT_EQ(doc.model(), c.model) << "the template as read, not as the run filled it";
      // An edit, then the preview of the edited template.
      const rpt::design::ObjectPath first = rpt::design::PageObjects(doc.model(), 0).at(1);
      // The edit forces the preview to be built from the document's model instead of the run's
      // report. The moved object is not "Rich1", which is compared whole at the end.
      ASSERT_EQ(rpt::design::MoveObjects(doc, {first}, 1, 0), "");
      w.showPreviewTab();
      const rpt::Report* shown = w.previewPane().report();
      ASSERT_NE(shown, nullptr);
      // A separate report is shown, so filling the notes for the preview leaves the run's report
      // alone.
      ASSERT_NE(shown, &w.request().report);
      const rpt::ReportObject* notes = rich1(shown->model());
      ASSERT_NE(notes, nullptr);
      if (const auto* r = std::get_if<rpt::RichTextObject>(notes)) {
        // Stops before the null document would be used.
        ASSERT_TRUE(r->document);
        EXPECT_NE(r->document->toPlainText().toStdString().find(c.shown), std::string::npos);
      } else {
        // The notes replace the text's content and end with a line break.
        EXPECT_EQ(std::get<rpt::TextObject>(*notes).content, c.shown + "\r\n");
        std::string pages;
        // Joins the text of all prepared pages, since the notes may land on any of them.
        for (const rpt::PreparedPage& page : shown->prepared().pages) pages += rpt::test::Joined(page);
        EXPECT_NE(pages.find(c.shown), std::string::npos) << pages;
      }
      ASSERT_TRUE(w.save());
      w.reject();
    });
    const rpt::TemplateModel saved = rpt::ParseTemplate(ReadBytes(path), path);
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.find(c.shown), std::string::npos) << "no notes in the saved file";
    ASSERT_NE(rich1(saved), nullptr);
    // Compares the whole object, so its place and font must survive as well as its content.
    EXPECT_TRUE(*rich1(saved) == *rich1(c.model)) << bytes;
  }
}

}  // namespace
}  // namespace morvex::kindstest
