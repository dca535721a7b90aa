// The export of the ticked bid reports into one bookmarked PDF file: the produced parts,
// the merge, the bookmarks, the temporary file, the progress and every failure.
#include <gtest/gtest.h>

#include <filesystem>

#include <QImage>

#include "reports/runtime/part_files.h"
#include "tests/reports/print_all/print_all_fixture.h"
#include "tests/support/fake_child.h"
#include "tests/support/shell_command.h"

namespace morvex::test {
namespace {

namespace fs = std::filesystem;
using testsupport::ShellOutput;
using testsupport::ShellQuote;
using Kind = testsupport::ScriptedUi::Call::Kind;
using Names = std::vector<std::string>;

// Exports the ticked bid reports through the print dialog into one PDF and checks pages,
// bookmarks, messages, progress and leftover files. SetUp writes three templates with known page
// counts; a test then binds a library, makes and shows the dialog, adjusts the ticks and exports
// into out_. Each report first becomes a numbered part file; several parts are merged, a single
// one is copied, and bookmarks are added before the chosen file is replaced. Tests that inspect or
// steer library calls bind a named variant, the others use the default binding.
class Export : public PrintAllTest {
 protected:
  void SetUp() override {
    PrintAllTest::SetUp();
    // Ten rows: bands of 50, 100 and 10 mm give 2, 5 and 1 pages.
    TestReport::names.clear();
    for (int i = 0; i < 10; ++i) TestReport::names.push_back("R" + std::to_string(i));
    Paged("表2-01 a", 50);
    Paged("表2-02 b", 100);
    Paged("表2-03 c", 10);
    out_ = dir_.path() + "out.PDF";
  }
  // A bid template of rows `height` mm high under its title, each page numbered
  // "第n页 共m页"; `vprint` sets its side file's IsVPrint.
  void Paged(const std::string& name, int height, bool vprint = false, const std::string& overlay = "") {
    WriteTemplate(name,
                  overlay + Rows(name, height) + "<Band kind=\"pageFooter\" height=\"8\">" +
                      rpt::test::Text("第[Page]页 共[TotalPages]页") + "</Band>",
                  "TEST", vprint);
  }
  // The progress calls, the enable of its cancel and the boxes, as text.
  Names ProgressAndBoxes() {
    Names calls;
    for (const auto& c : ui_->Calls()) {
      switch (c.kind) {
        case Kind::kShowProgress: calls.push_back("Show " + c.text + " " + std::to_string(c.number)); break;
        case Kind::kEnableProgressCancel: calls.push_back("EnableCancel"); break;
        case Kind::kSetProgressText: calls.push_back("Text " + c.text); break;
        case Kind::kStepProgress: calls.push_back("Step " + std::to_string(c.number)); break;
        case Kind::kCloseProgress: calls.push_back("Close"); break;
        case Kind::kMessage: calls.push_back("Box " + c.text + " (" + c.caption + ")"); break;
        default: break;
      }
    }
    return calls;
  }
  // Shows and exports into out_ (no save dialog).
  void ExportTicked(TPrintReport& dialog) {
    dialog.ExportReportsToPdf(out_, dialog.List(ReportPage::kBid).CheckedCount());
  }
  // Looks at indexes 0 to 3, one more than the three reports of the fixture can use.
  bool PartsGone() const {
    for (int k = 0; k < 4; ++k)
      if (fs::exists(PartFile(k))) return false;
    return true;
  }

  std::string out_;
};

TEST_F(Export, ThreeReportsMergedWithOneBookmarkEach) {
  BindLibrary();
  fs::create_directories(dir_.path() + "drive/我的工程/PDF/");
  // A file that the export did not make, in the folder of the parts; the cleanup must spare it.
  testsupport::WriteBytes(dir_.path() + "drive/我的工程/PDF/mine.pdf", "mine");
  testsupport::WriteBytes(out_, "old");
  auto dialog = Make();
  dialog->FormShow();
  ExportTicked(*dialog);
  ASSERT_TRUE(fs::exists(out_)) << ::testing::PrintToString(ui_->Messages());
  // The redirection adds qpdf's error stream to the text that is searched and shown.
  EXPECT_NE(ShellOutput("qpdf --check " + ShellQuote(out_) + " 2>&1").find("No syntax or stream encoding errors"),
            std::string::npos);
  EXPECT_EQ(PdfPages(out_), 8);
  const Names outlines = Outlines(out_);
  // Each bookmark points to the first page of its report: with 2, 5 and 1 pages, b starts at 1 + 2
  // = 3 and c at 3 + 5 = 8.
  EXPECT_EQ(outlines, (Names{"表2-01 a@1", "表2-02 b@3", "表2-03 c@8"})) << OutlinesJson(out_);
  // The qdf form without object streams writes the catalog as plain text, so grep can find the
  // entry; -a makes it treat the binary file as text. UseOutlines asks a viewer to open with the
  // bookmarks shown.
  EXPECT_NE(ShellOutput("qpdf --qdf --object-streams=disable " + ShellQuote(out_) + " - | grep -a PageMode")
                .find("/UseOutlines"),
            std::string::npos);
  const std::string third = ShellOutput("pdftotext -f 3 -l 3 " + ShellQuote(out_) + " -");
  EXPECT_NE(third.find("表2-02 b"), std::string::npos) << third;
  // The page total is that of the report, 5, and not the 8 of the merged file, since every part is
  // numbered before the merge.
  EXPECT_NE(third.find("第1页 共5页"), std::string::npos) << third;
  EXPECT_TRUE(PartsGone());
  EXPECT_EQ(testsupport::ReadBytes(dir_.path() + "drive/我的工程/PDF/mine.pdf"), "mine");
  // The step is 100 / (ticked reports + 3) in whole numbers, here 100 / 6 = 16. Six steps follow:
  // one at the start, one per report, one for the merge and one for the bookmarks.
  EXPECT_EQ(ProgressAndBoxes(),
            (Names{"Show 正在生成PDF... 100", "EnableCancel", "Step 16",
                   "Text 正在生成【表2-01 a】", "Step 16", "Text 正在生成【表2-02 b】", "Step 16",
                   "Text 正在生成【表2-03 c】", "Step 16", "Text 正在合并PDF文件，请不要进行其他操作...",
                   "Step 16", "Text 正在添加书签...", "Step 16", "Text PDF生成完成", "Close",
                   "Box PDF文件导出成功！ (提示)"}));
  // The commands are disabled once at the start and enabled once at the end.
  EXPECT_EQ(view_.enabled, (std::vector<bool>{false, true}));
  // No temporary file is left beside the chosen one.
  EXPECT_EQ(dir_.Entries().count("out.PDF"), 1u);
  for (const std::string& entry : dir_.Entries()) EXPECT_EQ(entry.find(".out."), std::string::npos) << entry;
}

TEST_F(Export, OneTickedReportIsCopiedWithOneBookmark) {
  BindLibrary();
  auto dialog = Make();
  dialog->FormShow();
  // Clears all ticks first, so that only index 1, report b, is exported.
  dialog->SelectNonClick();
  dialog->SetChecked(ReportPage::kBid, 1, true);
  ExportTicked(*dialog);
  EXPECT_EQ(PdfPages(out_), 5);
  EXPECT_EQ(Outlines(out_), (Names{"表2-02 b@1"}));
  // The same rule gives 100 / 4 = 25, but without a merge only three steps are made.
  EXPECT_EQ(ProgressAndBoxes(),
            (Names{"Show 正在生成PDF... 100", "EnableCancel", "Step 25", "Text 正在生成【表2-02 b】",
                   "Step 25", "Text 正在添加书签...", "Step 25", "Text PDF生成完成", "Close",
                   "Box PDF文件导出成功！ (提示)"}));
}

TEST_F(Export, OneTickedReportIsNeverMerged) {
  // This variant records its calls, which lets the test show that MergePDF is not called; the
  // result alone could not tell a copy from a merge of one part.
  BindLibrary("full");
  auto dialog = Make();
  dialog->FormShow();
  dialog->SelectNonClick();
  dialog->SetChecked(ReportPage::kBid, 1, true);
  ExportTicked(*dialog);
  EXPECT_EQ(ui_->Messages(), Names{"PDF文件导出成功！"});
  const std::string calls = FakeCalls();
  EXPECT_EQ(calls.find("MergePDF"), std::string::npos) << calls;
  EXPECT_NE(calls.find("AddBookMark"), std::string::npos) << calls;
  EXPECT_EQ(PdfPages(out_), 5) << "the part copied";
}

TEST_F(Export, AReportNotProducedIsNamedAndLeftOutOfTheBookmarks) {
  BindLibrary();
  struct Case {
    const char* name;
    // An empty string in bSide or bTemplate means that the file written by BidReport stays as it
    // is.
    std::string bSide;  // b's side file
    std::string bTemplate;
    std::string log;
  };
  const Case cases[] = {
      {"empty key", "[DataSet]\r\nToken=\r\n", "", "报表[表2-02 b]没有生成PDF：数据集为空"},
      {"malformed template", "", "<Report", "报表[表2-02 b]没有生成PDF："},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writes b anew in each round, so that the broken file of the case before does not carry over.
    BidReport("表2-02 b", "TEST", 100);
    if (!c.bSide.empty()) Write("投标报表/", "表2-02 b.rpm", c.bSide);
    if (!c.bTemplate.empty()) Write("投标报表/", "表2-02 b.fr3", c.bTemplate);
    // A part of an earlier run in b's place never counts.
    fs::create_directories(dir_.path() + "drive/我的工程/PDF/");
    // If the mere existence of a part counted as success, this stale file would be merged as
    // report b.
    testsupport::WriteBytes(PartFile(1), "stale");
    fs::remove(g_AppPath + "Log.txt");
    ui_->ClearCalls();
    auto dialog = Make();
    dialog->FormShow();
    ExportTicked(*dialog);
    EXPECT_EQ(ui_->Messages(), Names{"PDF文件已导出，但以下报表没有生成：\n表2-02 b"});
    EXPECT_EQ(PdfPages(out_), 3);
    // Without b the remaining parts close up: a has 2 pages, so c starts at 3.
    EXPECT_EQ(Outlines(out_), (Names{"表2-01 a@1", "表2-03 c@3"}));
    // The export did not produce this part in this run, so it must not delete it either.
    EXPECT_EQ(testsupport::ReadBytes(PartFile(1)), "stale");
    // The log is stored in GBK, so the expected text is converted before the search.
    EXPECT_NE(testsupport::ReadBytes(g_AppPath + "Log.txt").find(ToGbk(c.log)), std::string::npos);
    fs::remove(PartFile(1));
  }
}

TEST_F(Export, NothingProducedWritesNoFile) {
  BindLibrary();
  // With its side file emptied, no report can be produced, which is a different outcome from a
  // partial export.
  for (const char* name : {"表2-01 a", "表2-02 b", "表2-03 c"}) Write("投标报表/", std::string(name) + ".rpm", "");
  testsupport::WriteBytes(out_, "old");
  auto dialog = Make();
  dialog->FormShow();
  ExportTicked(*dialog);
  EXPECT_EQ(ui_->Messages(), Names{"PDF生成失败"});
  // A run that yields nothing must not touch the file already at the chosen path.
  EXPECT_EQ(testsupport::ReadBytes(out_), "old");
  EXPECT_FALSE(ui_->Progress().IsOpen());
}

// Each failure of the library: its box, no file (an existing one byte-identical), parts
// removed, progress closed, commands enabled.
TEST_F(Export, LibraryFailuresLeaveTheChosenFileAsItWas) {
  struct Case {
    const char* name;
    // Selects the library to bind: "full" has all exports used here, while "MergePDF" names the
    // one that is absent.
    std::string variant;
    std::string failing;    // the export answering false
    std::string errorAt;    // the export whose call sets `error`
    std::string error;
    std::string box;
  };
  const Case cases[] = {
      {"merge answers false", "full", "MergePDF", "", "", "合并PDF失败，请重试！ (错误)"},
      {"no merge export", "MergePDF", "", "", "", "合并PDF失败，请重试！ (错误)"},
      {"merge error", "full", "", "MergePDF", "合并PDF异常：x", "合并PDF异常：x (错误)"},
      {"clear answers false", "full", "ClearBookMark", "", "", "PDF文件添加书签出现异常 (提示)"},
      {"bookmark error", "full", "", "AddBookMark", "书签异常：y", "PDF文件添加书签出现异常 (提示)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BindLibrary(c.variant);
    // Called in every round, also with an empty name, so the failure of the case before is
    // switched off.
    FakeSetFailing(c.failing);
    if (!c.errorAt.empty()) FakeSetErrorAt(c.errorAt, c.error);
    fs::remove(g_AppPath + "Log.txt");
    testsupport::WriteBytes(out_, "old");
    ui_->ClearCalls();
    // The fixture's view lives through all rounds, so its record is emptied to compare one export
    // at a time.
    view_.enabled.clear();
    auto dialog = Make();
    dialog->FormShow();
    ExportTicked(*dialog);
    const Names calls = ProgressAndBoxes();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "Box " + c.box);
    // The progress window has to be closed before the error box opens.
    EXPECT_EQ(calls[calls.size() - 2], "Close");
    EXPECT_EQ(testsupport::ReadBytes(out_), "old");
    EXPECT_TRUE(PartsGone());
    EXPECT_EQ(view_.enabled, (std::vector<bool>{false, true}));
    // No bookmark call after the one that failed.
    if (c.failing == "ClearBookMark" || c.errorAt == "AddBookMark") {
      const std::string calls = FakeCalls();
      // Searches from the end, so that calls recorded earlier do not matter.
      const std::size_t clear = calls.rfind("ClearBookMark;");
      ASSERT_NE(clear, std::string::npos) << calls;
      // 14 is the length of "ClearBookMark;". After a failed clear nothing may follow; after an
      // error in AddBookMark just that one call may, although three bookmarks were due.
      EXPECT_EQ(calls.substr(clear + 14), c.errorAt == "AddBookMark" ? "AddBookMark;" : "") << calls;
    }
    if (!c.error.empty()) {
      // Bookmark errors show a general box, so the log is the place where the library's own text
      // can be found.
      EXPECT_NE(testsupport::ReadBytes(g_AppPath + "Log.txt").find(ToGbk(c.error)), std::string::npos)
          << "the library's message logged";
    }
    for (const std::string& entry : dir_.Entries()) EXPECT_EQ(entry.find(".out."), std::string::npos) << entry;
    FakeSetFailing("");
  }
}

TEST_F(Export, ACancelStopsAfterTheReportBeingWritten) {
  BindLibrary();
  testsupport::WriteBytes(out_, "old");
  // The cancel is pressed while b is being announced. That report is still completed, and the
  // check afterwards stops the run.
  ui_->PressProgressCancelAtText("正在生成【表2-02 b】");
  auto dialog = Make();
  dialog->FormShow();
  ExportTicked(*dialog);
  // Counts the reports constructed: a and b.
  EXPECT_EQ(TestReport::created, 2) << "c never runs";
  EXPECT_TRUE(ui_->Messages().empty());
  EXPECT_EQ(testsupport::ReadBytes(out_), "old");
  EXPECT_TRUE(PartsGone());
  EXPECT_FALSE(ui_->Progress().IsOpen());
}

TEST_F(Export, ConfigurationModeOpensTheDesignerForEachAndWritesNothing) {
  BindLibrary();
  g_ConfigMode = true;
  auto dialog = Make();
  dialog->FormShow();
  ExportTicked(*dialog);
  // One design per ticked report, in place of producing its part.
  EXPECT_EQ(host_.designs, 3);
  EXPECT_TRUE(ui_->Messages().empty());
  EXPECT_FALSE(fs::exists(out_));
  EXPECT_FALSE(fs::exists(g_AppPath + "Log.txt"));
}

TEST_F(Export, TheClickAsksForTheFileAndWhetherToReplaceIt) {
  BindLibrary();
  auto dialog = Make();
  dialog->FormShow();
  // Nothing ticked: no save request.
  dialog->SelectNonClick();
  dialog->btnOutPDFClick();
  EXPECT_EQ(ui_->Messages(), Names{"当前没有报表被选中，请选择需要导出的报表！"});
  EXPECT_TRUE(ui_->CallsOf(Kind::kSaveFile).empty());
  // The click sets this flag even though it ends with nothing exported.
  EXPECT_TRUE(g_PdfPrinting);

  dialog->SelectAllClick();
  testsupport::WriteBytes(out_, "old");
  ui_->ClearCalls();
  // Two answers are queued in the order of the questions: the path for the save dialog, then the
  // cancel for the overwrite box.
  ui_->AnswerText(out_);
  ui_->Answer(kIdCancel);
  dialog->btnOutPDFClick();
  const auto saves = ui_->CallsOf(Kind::kSaveFile);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].file.title, "导出PDF文件");
  EXPECT_EQ(saves[0].file.filter, "PDF文件(*.PDF)|*.PDF");
  EXPECT_EQ(saves[0].file.defaultSuffix, "PDF");
  EXPECT_EQ(ui_->Messages(), Names{"文件已存在,是否覆盖【" + out_ + "】文件?"});
  // The overwrite question comes before any report is built, so declining it costs no work.
  EXPECT_EQ(TestReport::created, 0);
  EXPECT_EQ(testsupport::ReadBytes(out_), "old");

  // Each answer is used up by one question, so the second click needs both again.
  ui_->AnswerText(out_);
  ui_->Answer(kIdOk);
  dialog->btnOutPDFClick();
  EXPECT_EQ(PdfPages(out_), 8);

  // The tender side does nothing more than the flags.
  g_SetInfo->MakSide = 1;
  ui_->ClearCalls();
  // A value other than 0, so that the reset by the click can be seen.
  g_OutPdfCount = 5;
  dialog->btnOutPDFClick();
  EXPECT_EQ(g_OutPdfCount, 0);
  EXPECT_TRUE(ui_->Calls().empty());
}

// The shipped bid explanation exported alone holds the project window's bid notes.
TEST_F(Export, TheShippedExplanationHoldsTheWindowsBidNotes) {
  BindLibrary();
  // The template and its side file belong together, so both are copied.
  for (const char* file : {"表2-1-2 总说明.fr3", "表2-1-2 总说明.rpm"})
    fs::copy_file(std::string(MORVEX_PROGRAM_DIR) + "投标报表/" + file, g_AppPath + "投标报表/" + file);
  testsupport::FakeChild window;
  window.bidNotes = testsupport::ReadBytes(std::string(MORVEX_FIXTURES_DIR) + "rtf/three_pages.rtf");
  // Built directly instead of through Make, because this test supplies its own project window with
  // the bid notes.
  TPrintReport dialog(&window, db_.get(), 0, ui_.ui());
  dialog.FormShow();
  dialog.SetAllChecked(ReportPage::kBid, false);
  ReportList& bid = dialog.List(ReportPage::kBid);
  // The tick below goes by index, so the test first makes sure that index 0 is the shipped
  // explanation.
  ASSERT_EQ(bid.items.front(), "表2-1-2 总说明");
  dialog.SetChecked(ReportPage::kBid, 0, true);
  ExportTicked(dialog);
  EXPECT_EQ(ui_->Messages(), Names{"PDF文件导出成功！"});
  std::string text;
  for (char c : ShellOutput("pdftotext " + ShellQuote(out_) + " -"))
    if (c != ' ' && c != '\n') text += c;
  for (const char* words : {"投标总说明", "单元甲一", "单元乙二", "最后一段说明文字到此结束。"})
    EXPECT_NE(text.find(words), std::string::npos) << words;
}

// With "IsOutPDF" and b's "IsVPrint" on, b's part comes from the virtual printer of the
// real library; a printer that never delivers in time leaves b out of the file.
TEST_F(Export, AReportThroughTheVirtualPrinter) {
  BindLibrary();
  Config("IsOutPDF=1\r\n");
  // Rewrites b with the same rows and IsVPrint on; a and c keep the direct way, so one export
  // mixes both.
  Paged("表2-02 b", 100, true);
  testsupport::WriteBytes(out_, "old");
  auto dialog = Make();
  dialog->FormShow();
  ExportTicked(*dialog);
  EXPECT_EQ(ui_->Messages(), Names{"PDF文件导出成功！"});
  EXPECT_EQ(PdfPages(out_), 8);
  // The same bookmarks as for the direct export, so the printed part must also have 5 pages.
  EXPECT_EQ(Outlines(out_), (Names{"表2-01 a@1", "表2-02 b@3", "表2-03 c@8"}));
  const std::string third = ShellOutput("pdftotext -f 3 -l 3 " + ShellQuote(out_) + " -");
  EXPECT_NE(third.find("第1页 共5页"), std::string::npos) << third;
  EXPECT_TRUE(PartsGone());

  // Leaves the printer no time at all, which makes b fail while a and c succeed.
  g_TimeOut = 0;
  ui_->ClearCalls();
  fs::remove(g_AppPath + "Log.txt");
  ExportTicked(*dialog);
  // Two boxes appear: the first when the printer fails, the second at the end to name the report
  // left out.
  EXPECT_EQ(ui_->Messages(), (Names{"PDF生成失败", "PDF文件已导出，但以下报表没有生成：\n表2-02 b"}));
  EXPECT_EQ(PdfPages(out_), 3);
  EXPECT_EQ(Outlines(out_), (Names{"表2-01 a@1", "表2-03 c@3"}));
  EXPECT_NE(testsupport::ReadBytes(g_AppPath + "Log.txt").find(ToGbk("报表[表2-02 b]没有生成PDF：PDF生成失败")),
            std::string::npos);
  EXPECT_TRUE(PartsGone());

  // The printer works again for the next export once it has time.
  g_TimeOut = 10000;
  ui_->ClearCalls();
  // The third export through the same dialog shows that the timeout left no state behind that
  // blocks b.
  ExportTicked(*dialog);
  EXPECT_EQ(ui_->Messages(), Names{"PDF文件导出成功！"});
  EXPECT_EQ(Outlines(out_), (Names{"表2-01 a@1", "表2-02 b@3", "表2-03 c@8"}));
}

// The colour confirmed on the swatch is the watermark colour of the next export's pages.
TEST_F(Export, TheChosenColourIsTheNextExportsWatermark) {
  BindLibrary();
  // Gives c an overlay picture that covers nearly the whole page, where the watermark is drawn.
  // One page is enough for the pixel count.
  Paged("表2-03 c", 10, false,
        "<Band kind=\"overlay\" height=\"0\"><Picture name=\"Picture1\" left=\"0\" top=\"0\" width=\"190\" "
        "height=\"277\"/></Band>");
  auto dialog = Make();
  dialog->FormShow();
  dialog->SelectNonClick();
  dialog->SetChecked(ReportPage::kBid, 2, true);
  // Red pixels of page 1 of the export, rendered at 48 dpi.
  const auto redPixels = [&] {
    const std::string png = dir_.path() + "page";
    ShellOutput("pdftoppm -r 48 -f 1 -l 1 -png " + ShellQuote(out_) + " " + ShellQuote(png));
    QImage image(QString::fromStdString(png + "-1.png"));
    EXPECT_FALSE(image.isNull());
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // Red must exceed both other channels by more than 60. Grey has equal channels and does
        // not count, while a pale edge such as (255, 180, 180) does.
        if (c.red() > c.green() + 60 && c.red() > c.blue() + 60) ++red;
      }
    // Removed so that a later call cannot read the picture of an earlier export if rendering
    // fails.
    fs::remove(png + "-1.png");
    return red;
  };
  ExportTicked(*dialog);
  EXPECT_EQ(redPixels(), 0) << "grey before a colour is chosen";

  // Red sits in the lowest byte of the colour value.
  ui_->AnswerColor(0x000000FF);  // (255, 0, 0)
  dialog->PrintColorMouseUp();
  ui_->AnswerCancel();
  dialog->PrintColorMouseUp();
  EXPECT_EQ(g_WaterColor, 0x000000FFu) << "a cancel changes nothing";
  // One entry for two clicks: the cancelled choice does not repaint the swatch.
  EXPECT_EQ(view_.swatches, (std::vector<std::uint32_t>{0x000000FF}));
  ExportTicked(*dialog);
  EXPECT_GT(redPixels(), 100) << "red watermark text";
  // A newly made dialog starts with the chosen colour, so the choice outlives the dialog in which
  // it was made.
  EXPECT_EQ(Make()->SwatchColor(), 0x000000FFu) << "the next dialog's swatch";
}

}  // namespace
}  // namespace morvex::test
