// Tests of printing: PDF-format printers, the print dialog and a missing printer.
#include <gtest/gtest.h>

#include <filesystem>

#include <QPrinter>
#include <QPrinterInfo>

#include "reports/engine/errors.h"
#include "reports/engine/output.h"
#include "reports/engine/report.h"
#include "reports/engine/spool_printer.h"
#include "shared/print_spool.h"
#include "tests/reports/gui_env.h"
#include "tests/reports/report_fixtures.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace rpt {
namespace {

using morvex::testsupport::ShellOutput;
using morvex::testsupport::ShellQuote;
using morvex::testsupport::TempDir;

// A print dialog that records that it was asked and points the printer at a file.
class ScriptedPrintUi : public IPrintUi {
 public:
  // While this is empty the printer keeps the settings it came with; a path turns it into a
  // PDF-format printer writing there.
  std::string file;
  bool accept = true;
  int asked = 0;
  // The printer is redirected before the answer is given, so a refused dialog has still set the
  // file. That gives the cancel test its point: a file could have been written, and none is.
  bool execPrintDialog(QPrinter& printer) override {
    ++asked;
    if (!file.empty()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(file));
    }
    return accept;
  }
};

// Holds a prepared report of 90 rows over one data set. A4 less two 10 mm margins leaves 277 mm,
// or 39 bands of 7 mm, so the rows fall on three pages as 39, 39 and 12.
class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureGui();
    // The installed pointer refers to a member of the fixture, so TearDown takes it out before the
    // member is destroyed.
    InstallPrintUi(&dialog_);
    ReportDataSet& ds = ds_;
    std::vector<test::Row> rows;
    for (int i = 0; i < 90; ++i) rows.push_back({i, 0, "行" + std::to_string(i)});
    test::Fill(ds, rows);
    report_.loadFromBytes(test::Page("<Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\">" +
                                     test::Text("[Dataset.\"名称\"]") + "</Band>"),
                          "print.fr3");
    // The report is bound to the address of ds_. Keep ds_ declared before report_, so that it is
    // destroyed after it.
    report_.bindDataSet("Dataset", &ds_);
    report_.prepare();
  }
  void TearDown() override { InstallPrintUi(nullptr); }

  // Reads the page count from the output of pdfinfo; -1 stands for output without a "Pages:" line,
  // such as that for a file that cannot be read.
  int Pages(const std::string& pdf) {
    std::string info = ShellOutput("pdfinfo " + ShellQuote(pdf));
    std::size_t at = info.find("Pages:");
    // The label is six characters long and stoi skips the blanks after it, so "Pages:   3" gives
    // 3.
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
  }

  morvex::testsupport::InstalledScriptedUi ui_;
  ScriptedPrintUi dialog_;
  ReportDataSet ds_;
  Report report_;
  TempDir dir_;
};

TEST_F(Printing, APdfFormatPrinterGetsAsManyPagesAsThePreview) {
  ASSERT_EQ(report_.prepared().pages.size(), 3u);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(dir_ / "printed.pdf"));
  ASSERT_TRUE(Print(report_.prepared(), {}, &printer));
  EXPECT_EQ(Pages(dir_ / "printed.pdf"), 3);
  EXPECT_EQ(dialog_.asked, 0) << "no dialog when it is off";
  // Row 89 is the last of the 90, so finding it shows that the third page has its content and is
  // not just counted.
  EXPECT_NE(ShellOutput("pdftotext " + ShellQuote(dir_ / "printed.pdf") + " -").find("行89"),
            std::string::npos);
}

TEST_F(Printing, WithTheDialogOnThePrintDialogIsAsked) {
  dialog_.file = dir_ / "chosen.pdf";
  PrintOptions o;
  o.showDialog = true;
  ASSERT_TRUE(Print(report_.prepared(), o));
  EXPECT_EQ(dialog_.asked, 1);
  EXPECT_EQ(Pages(dir_ / "chosen.pdf"), 3);
}

TEST_F(Printing, ACancelledDialogPrintsNothing) {
  dialog_.file = dir_ / "cancelled.pdf";
  dialog_.accept = false;
  PrintOptions o;
  o.showDialog = true;
  EXPECT_FALSE(Print(report_.prepared(), o));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "cancelled.pdf"));
  EXPECT_TRUE(ui_->Messages().empty());
}

TEST_F(Printing, NoPrinterInstalledGivesAClearMessageAndWritesNothing) {
  // The result depends on the machine: with a real printer present the call below could print on
  // it.
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
  EXPECT_FALSE(Print(report_.prepared(), {}));
  ASSERT_EQ(ui_->Messages(), std::vector<std::string>{"没有安装打印机！"});
  EXPECT_EQ(ui_->Calls().back().caption, "提示");
  EXPECT_EQ(dialog_.asked, 0);
}

TEST_F(Printing, AnUnknownPrinterNameIsAnError) {
  PrintOptions o;
  // A name that matches no printer must raise an error, not fall back to another printer.
  o.printerName = "没有这台打印机";
  EXPECT_THROW(Print(report_.prepared(), o), ReportError);
}

}  // namespace
}  // namespace rpt

namespace rpt {
namespace {

TEST_F(Printing, TheVirtualPrintersNameWritesOneCompleteJobIntoTheSpool) {
  // The closing slash is needed, as file names are appended to this string directly further down.
  std::string spool = dir_ / "PrintSpool/";
  std::filesystem::create_directory(spool);
  SpoolPrinter printer(spool);
  InstallVirtualPrinter(&printer);
  PrintOptions o;
  o.printerName = "Pelorin PDF Printer";
  ASSERT_TRUE(Print(report_.prepared(), o));
  InstallVirtualPrinter(nullptr);
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(spool)) names.push_back(e.path().filename().string());
  ASSERT_EQ(names.size(), 1u) << "exactly one file and no .part";
  EXPECT_TRUE(morvex::spool::IsJobFileName(names[0])) << names[0];
  EXPECT_EQ(Pages(spool + names[0]), 3);
  EXPECT_EQ(dialog_.asked, 0);
  EXPECT_TRUE(ui_->Messages().empty());
}

TEST_F(Printing, AFailedJobLeavesNoPartFile) {
  // The spool folder is deliberately not created, so the job cannot be written; the last check
  // shows that the failure did not create it either.
  SpoolPrinter printer(dir_ / "no-such-spool/");
  EXPECT_THROW(printer.printJob(report_.prepared()), ReportError);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no-such-spool"));
}

}  // namespace
}  // namespace rpt
