// Tests of the modal preview, driven through its person interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QPrinter>

#include "reports/engine/output.h"
#include "reports/preview/preview_window.h"
#include "tests/reports/gui_env.h"
#include "tests/reports/report_fixtures.h"
#include "tests/reports/runtime_fakes.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace rpt {
namespace {

using morvex::testsupport::ShellOutput;
using morvex::testsupport::ShellQuote;
using morvex::testsupport::TempDir;

// Runs the preview window without a person and checks navigation, zoom, printing and export.
// ShowPreview reaches the installed ScriptedPreview, whose runModal hands the window to the test's
// script and returns when the script ends. The fixture installs this object and a print dialog
// fake before each test and removes both afterwards, so a test only sets its script and answers
// before calling ShowPreview.
class ScriptedPreview : public IPreviewUi {
 public:
  std::function<void(PreviewWindow&)> script;
  // Left empty, it stands for a person cancelling the file dialog.
  std::optional<std::string> file;
  int runs = 0;
  void runModal(PreviewWindow& w) override {
    ++runs;
    if (script) script(w);
  }
  std::optional<std::string> askPdfFileName(const std::string&) override { return file; }
};

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureGui();
    InstallPreviewUi(&preview_);
    InstallPrintUi(&dialog_);
    std::vector<test::Row> rows;
    // At most 42 rows of 7 mm fit on a 297 mm page, so 100 rows need three pages.
    for (int i = 0; i < 100; ++i) rows.push_back({i, 0, "第" + std::to_string(i) + "项"});
    test::Fill(ds_, rows);
    report_.loadFromBytes(test::Page("<Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\">" +
                                     test::Text("[Dataset.\"名称\"]") + "</Band>"),
                          dir_ / "预览.fr3");
    report_.bindDataSet("Dataset", &ds_);
    dialog_.file = dir_ / "printed.pdf";
  }
  void TearDown() override {
    // The installed pointers refer to members of this fixture, so they are cleared before those
    // members are destroyed.
    InstallPreviewUi(nullptr);
    InstallPrintUi(nullptr);
  }

  morvex::testsupport::InstalledScriptedUi ui_;
  ScriptedPreview preview_;
  morvex::test::FilePrintUi dialog_;
  TempDir dir_;
  ReportDataSet ds_;
  Report report_;
};

TEST_F(Preview, NavigatesZoomsPrintsAndExports) {
  preview_.file = dir_ / "exported.pdf";
  report_.setPrintDialog(true);
  preview_.script = [&](PreviewWindow& w) {
    EXPECT_EQ(w.pageCount(), 3);
    EXPECT_EQ(w.currentPage(), 0);
    EXPECT_EQ(w.pageText().toStdString(), "1 / 3");
    w.next();
    EXPECT_EQ(w.currentPage(), 1);
    w.previous();
    // The second call is made on the first page already and must not move below 0.
    w.previous();
    EXPECT_EQ(w.currentPage(), 0) << "stops at the first page";
    w.last();
    EXPECT_EQ(w.pageText().toStdString(), "3 / 3");
    w.next();
    EXPECT_EQ(w.currentPage(), 2) << "stops at the last page";
    w.first();
    EXPECT_EQ(w.currentPage(), 0);
    QSize before = w.renderCurrentPage().size();
    // A4 at 96 dpi is 793.7 x 1122.5 pixels, rounded to whole ones.
    EXPECT_EQ(before, QSize(794, 1123)) << "real size at zoom 1";
    w.setZoom(2);
    // The size comes from the exact page measure, 1587.4 x 2245.04, and not from doubling the
    // rounded 794 x 1123, which would give 1588 x 2246.
    EXPECT_EQ(w.renderCurrentPage().size(), QSize(1587, 2245));
    w.zoomOut();
    // One step out divides by 1.25: 2 / 1.25 = 1.6.
    EXPECT_NEAR(w.zoom(), 1.6, 1e-9);
    QImage img = w.renderCurrentPage();
    bool dark = false;
    // Samples every second pixel in both directions and stops at the first dark one.
    for (int y = 0; y < img.height() && !dark; y += 2)
      for (int x = 0; x < img.width() && !dark; x += 2) dark = qGray(img.pixel(x, y)) < 100;
    EXPECT_TRUE(dark) << "the page shows its text";
    EXPECT_TRUE(w.print());
    EXPECT_TRUE(w.exportPdf());
  };
  ShowPreview(report_);
  EXPECT_EQ(preview_.runs, 1);
  EXPECT_EQ(dialog_.asked, 1) << "printing from the preview asks for the printer";
  EXPECT_NE(ShellOutput("pdfinfo " + ShellQuote(dir_ / "printed.pdf")).find("Pages:           3"),
            std::string::npos);
  std::string exported = ShellOutput("pdftotext " + ShellQuote(dir_ / "exported.pdf") + " -");
  // Rows count from 0, so 第99项 is the last one and shows that the export reaches the end of the
  // data.
  EXPECT_NE(exported.find("第99项"), std::string::npos);
  EXPECT_TRUE(ui_->Messages().empty());
}

TEST_F(Preview, PrintWithTheDialogOffDoesNotAskAndExportCanBeCancelled) {
  report_.setPrintDialog(false);
  preview_.script = [&](PreviewWindow& w) {
    // preview_.file was not set in this test, so the file question is answered with a cancel.
    EXPECT_FALSE(w.exportPdf()) << "cancelled";
    w.print();
  };
  ShowPreview(report_);
  EXPECT_EQ(dialog_.asked, 0);
}

TEST_F(Preview, ShowingPreparesAnew) {
  report_.prepare();
  // The rows go after the first prepare. Reusing those pages would show three, while preparing
  // again without data gives one.
  ds_.clearRows();
  preview_.script = [&](PreviewWindow& w) { EXPECT_EQ(w.pageCount(), 1) << "earlier pages are discarded"; };
  ShowPreview(report_);
}

}  // namespace
}  // namespace rpt
