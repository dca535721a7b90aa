// morvex-screenshots run as a person runs it: into a fresh folder, per side one picture
// of every grid, of five pages of the project window of a new and of the opened sample
// project, of the configuration mode's pages, of the small dialogs, of the evaluation-items
// dialog's 建筑工程 and 主要材料 tabs, of the report designer's two tabs and four dialogs and
// of the main window without and with a project, each a PNG that QImage reads.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <set>
#include <string>

#include "app/grid/field_keys.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

TEST(Screenshots, PicturesOfEveryGridAndOfTheProjectWindowPerSide) {
  testsupport::TempDir dir;
  const std::string out = dir / "shots";
  const testsupport::CommandResult run = testsupport::RunShell(
      testsupport::ShellQuote(MORVEX_SCREENSHOTS_TOOL) + " --out " + testsupport::ShellQuote(out));
  ASSERT_EQ(run.exitCode, 0) << run.output;

  std::set<std::string> expected;
  for (const char* side : {"tender-", "bid-"}) {
    for (const DataView& view : DataViews()) expected.insert(side + std::string(view.grid) + ".png");
    for (const char* project : {"project-new-", "project-opened-"})
      for (const char* page :
           {"CxTSjbxx", "CxTSflsz", "CxTSfbfxjzgc", "CxTSrcjzycl", "CxTSzbsm"})
        expected.insert(side + std::string(project) + page + ".png");
    for (const char* page : {"CxTSfbfxjzgc", "CxTFDJ"})
      expected.insert(side + std::string("project-mode-") + page + ".png");
    for (const char* dialog : {"dialog-input", "dialog-form1", "dialog-about", "dialog-prj-attr",
                               "dialog-burn-cd", "dialog-import-data", "dialog-set-evaluate-jzgc",
                               "dialog-set-evaluate-zycl", "dialog-set-tab-sheet",
                               "dialog-set-columns", "dialog-set-menu", "dialog-print-all"})
      expected.insert(side + std::string(dialog) + ".png");
    for (const char* designer : {"designer", "designer-preview", "designer-band", "designer-page-settings",
                                 "designer-report-settings", "designer-expression"})
      expected.insert(side + std::string(designer) + ".png");
    for (const char* check : {"check-initial", "check-run", "check-run-info", "check-failed"})
      expected.insert(side + std::string(check) + ".png");
    for (const char* main : {"main-initial", "main-project"})
      expected.insert(side + std::string(main) + ".png");
    expected.insert(side + std::string("splash.png"));
  }
  // The report list's page "招标报表" shows on the tender side only.
  expected.insert("tender-dialog-print-all-tender-page.png");
  ASSERT_EQ(expected.size(), 131u);
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(out))
    written.insert(entry.path().filename().string());
  EXPECT_EQ(written, expected);
  for (const std::string& name : expected) {
    const QImage image(QString::fromStdString(out + "/" + name), "PNG");
    EXPECT_FALSE(image.isNull()) << name;
    EXPECT_GT(image.width(), 100) << name;
    EXPECT_GT(image.height(), 30) << name;
  }
}

TEST(Screenshots, AWrongCommandLineIsRefused) {
  for (const char* args : {"", " --out", " --to x", " --out a b"}) {
    const testsupport::CommandResult run =
        testsupport::RunShell(testsupport::ShellQuote(MORVEX_SCREENSHOTS_TOOL) + args);
    EXPECT_EQ(run.exitCode, 2) << args;
    EXPECT_NE(run.output.find("usage: morvex-screenshots --out DIR"), std::string::npos) << args;
  }
}

}  // namespace
}  // namespace morvex
