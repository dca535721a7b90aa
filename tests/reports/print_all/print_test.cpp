// The print loop: the bid file on the disc, the markers, the loop's indexes, progress and
// cancels, and the Linux disc locator over a fake /sys and mounts file.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/zip/signatures.h"
#include "platform/zip/zip_output.h"
#include "platform/zip/zip_writer.h"
#include "reports/print_all/disc_locator.h"
#include "tests/reports/print_all/print_all_fixture.h"
#include "tests/support/shell_command.h"

namespace morvex::test {
namespace {

namespace fs = std::filesystem;
using testsupport::ShellOutput;
using testsupport::ShellQuote;
using Kind = testsupport::ScriptedUi::Call::Kind;
using Names = std::vector<std::string>;

// Project and disc share this value in the accepted cases; a package with another GUID counts as
// another project's.
const std::string kGuid = "{9788D84E-9C63-447A-B44D-BB745ABD58DB}";

// The attributes file: 2 bytes, then six texts of a 32-bit little-endian length and bytes.
std::string Attributes(const std::string& status, const std::string& marker,
                       std::uint32_t statusLength = 0xFFFFFFFFu) {
  // The literal ends at its zero byte when turned into a string, so it yields one byte. resize(2)
  // adds the missing zero.
  std::string bytes = "\x01\x00";
  bytes.resize(2);
  const std::string texts[] = {"", "", "工程", status, "", marker};
  for (int i = 0; i < 6; ++i) {
    // The status text, index 3, is the one whose length can be falsified; 0xFFFFFFFF means "use
    // the real size". The bytes that follow stay the real ones, so a false length no longer
    // matches them.
    std::uint32_t n = i == 3 && statusLength != 0xFFFFFFFFu ? statusLength
                                                            : static_cast<std::uint32_t>(texts[i].size());
    // The lowest byte goes first: the 38 characters of kGuid give 26 00 00 00 in hex.
    for (int b = 0; b < 4; ++b) bytes += static_cast<char>((n >> (8 * b)) & 0xFF);
    bytes += texts[i];
  }
  return bytes;
}

// Adds three bid reports and a plain folder that plays the disc. Tests put packages into that
// folder and hand its path to a FolderDiscLocator, so no drive is needed.
class Print : public PrintAllTest {
 protected:
  void SetUp() override {
    PrintAllTest::SetUp();
    BidReport("表2-01 a");
    BidReport("表2-02 b");
    BidReport("表2-03 c");
    disc_ = dir_.path() + "disc/";
    fs::create_directories(disc_);
    // The attributes in the temp folder carry the same GUID and marker as the accepted packages.
    testsupport::WriteBytes(g_TempDir + "ATemp.arr", Attributes(kGuid, "True"));
  }
  // A package on the disc holding `entries` (name, bytes).
  void Package(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
    MemoryZipOutput out;
    ZipWriter writer(out, kPackageSignatures);
    for (const auto& [entry, bytes] : entries) writer.AddBytes(entry, bytes, 1700000000);
    // A ZIP ends with the directory of its entries, so the writer must finish before the bytes are
    // taken.
    writer.Finish();
    testsupport::WriteBytes(disc_ + name, out.Bytes());
  }
  std::unique_ptr<TPrintReport> MakeWith(IDiscLocator& locator) {
    // The dialog gets the locator's address and uses it later, in btnPrintClick, so the locator
    // must outlive the dialog. The tests declare it first for that reason.
    auto dialog = std::make_unique<TPrintReport>(nullptr, db_.get(), 0, ui_.ui(), &locator);
    dialog->SetView(&view_);
    // Showing the dialog fills the lists, and without a "Config.ini" limit every report starts
    // ticked.
    dialog->FormShow();
    return dialog;
  }
  std::string disc_;
};

TEST_F(Print, TheDiscMustHoldTheOpenProjectsBidFile) {
  struct Case {
    const char* name;
    std::vector<FolderDiscLocator::Drive> drives;
    std::string arr;  // the package's ATemp.arr; empty: no package
    std::string box;
  };
  const std::string root = dir_.path() + "disc/";
  // Where the drive is not ready or has no root folder, a valid package still lies in the folder,
  // so the drive's state alone causes the refusal. The length 0xFFFFFFF0 runs far past the end of
  // the file and must end in the ordinary message, like a status that is no GUID.
  const Case cases[] = {
      {"no drive", {}, "", "请插入光盘或光盘不正确！"},
      {"none ready", {{"sr0", root, false}}, Attributes(kGuid, "True"), "请插入光盘或光盘不正确！"},
      {"not mounted", {{"sr0", "", true}}, Attributes(kGuid, "True"), "请插入光盘或光盘不正确！"},
      {"marker not True", {{"sr0", root}}, Attributes(kGuid, "False"), "请先生成投标标书再打印"},
      {"status no GUID", {{"sr0", root}}, Attributes("abc", "True"), "请先生成投标标书再打印"},
      {"huge length", {{"sr0", root}}, Attributes(kGuid, "True", 0xFFFFFFF0u), "请先生成投标标书再打印"},
      {"another project",
       {{"sr0", root}},
       Attributes("{11111111-2222-3333-4444-555555555555}", "True"),
       "光盘标书和当前打开投标标书不一致，请插入正确光盘！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is emptied for each case, so that a package from the previous one can't be found.
    fs::remove_all(disc_);
    fs::create_directories(disc_);
    if (!c.arr.empty()) Package("bid.SL", {{"ATemp.arr", c.arr}});
    FolderDiscLocator locator(c.drives);
    // Messages() gathers every box since the last clear, and the check below expects exactly one.
    ui_->ClearCalls();
    auto dialog = MakeWith(locator);
    dialog->btnPrintClick();
    EXPECT_EQ(ui_->Messages(), Names{c.box});
    // The disc is checked before the print dialog comes up, so a refusal never asks for a printer.
    EXPECT_EQ(printUi_.asked, 0);
  }
}

// A folder and a symbolic link both end in ".SL" but must be passed over. They stay in place when
// "r.sl" is added, so the search has to skip them and also accept the ending in small letters.
TEST_F(Print, OnlyARegularFileEndingInSLCounts) {
  fs::create_directories(disc_ + "p.SL");
  fs::create_symlink(g_TempDir + "ATemp.arr", disc_ + "q.SL");
  FolderDiscLocator locator({{"sr0", disc_}});
  auto dialog = MakeWith(locator);
  dialog->btnPrintClick();
  EXPECT_EQ(ui_->Messages(), Names{"请插入光盘或光盘不正确！"});
  EXPECT_FALSE(FindDiscPackage(locator).has_value());
  Package("r.sl", {{"ATemp.arr", Attributes(kGuid, "True")}});
  EXPECT_EQ(FindDiscPackage(locator), disc_ + "r.sl");
}

TEST_F(Print, PrintsTheTickedWithTheirPositionsAndOneDialog) {
  // Besides the attributes, the package holds two entries that must be unpacked and one whose name
  // leads out of the target folder.
  Package("bid.SL", {{"ATemp.arr", Attributes(kGuid, "True")},
                     {"PrintTemp.SL", "inner"},
                     {"../escape", "out"},
                     {"ATemp.dat", "data"}});
  FolderDiscLocator locator({{"sr0", disc_}});
  auto dialog = MakeWith(locator);
  // Unticking the middle report leaves positions 0 and 2, so list positions differ from a running
  // count of printed reports, which would be 0 and 1.
  dialog->SetChecked(ReportPage::kBid, 1, false);
  dialog->btnPrintClick();
  // Position 2 prints without a dialog to the default printer (or says there is none).
  EXPECT_EQ(TestReport::created, 2) << ::testing::PrintToString(ui_->Messages());
  EXPECT_EQ(printUi_.asked, 1) << "only position 0 shows the print dialog";
  const std::string folder = g_TempDir + "PrintTemp/";
  EXPECT_TRUE(fs::exists(folder + "PrintTemp.SL"));
  EXPECT_TRUE(fs::exists(folder + "ATemp.dat"));
  // From "PrintTemp/", the entry "../escape" would land directly in the temp folder, so that is
  // where its absence is checked.
  EXPECT_FALSE(fs::exists(g_TempDir + "escape"));
  Names texts;
  for (const auto& c : ui_->CallsOf(Kind::kSetProgressText)) texts.push_back(c.text);
  EXPECT_EQ(texts, (Names{"正在打印【表2-01 a】", "正在打印【表2-03 c】"}));
  const auto shows = ui_->CallsOf(Kind::kShowProgress);
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].text, "正在打印报表...");
  // The progress range is the number of ticked reports, 2, and not the list's 3.
  EXPECT_EQ(shows[0].number, 2);
  EXPECT_FALSE(ui_->Progress().IsOpen());
  // One pair for the whole loop: the commands are not switched on again between two reports.
  EXPECT_EQ(view_.enabled, (std::vector<bool>{false, true}));

  // Nothing ticked.
  dialog->SelectNonClick();
  // The boxes of the first run are dropped, so the message below belongs to the second.
  ui_->ClearCalls();
  dialog->btnPrintClick();
  EXPECT_EQ(ui_->Messages(), Names{"当前没有报表被选中，请选择需要打印的报表！"});
}

TEST_F(Print, ACancelEndsTheLoop) {
  Package("bid.SL", {{"ATemp.arr", Attributes(kGuid, "True")}});
  FolderDiscLocator locator({{"sr0", disc_}});
  {
    SCOPED_TRACE("progress cancel after the first report");
    auto dialog = MakeWith(locator);
    ui_->PressProgressCancelAt(2);  // the first report's step
    dialog->btnPrintClick();
    // The report under way is finished and counted; the cancel takes effect before the second is
    // created.
    EXPECT_EQ(TestReport::created, 1);
  }
  {
    SCOPED_TRACE("print dialog cancelled");
    // The counter is static and still holds the first block's report.
    TestReport::created = 0;
    printUi_.cancel = true;
    auto dialog = MakeWith(locator);
    dialog->btnPrintClick();
    // The count is 1 because the report is created before its print dialog is shown; the cancel
    // then keeps the other two from being created.
    EXPECT_EQ(TestReport::created, 1) << "nothing printed after the cancelled dialog";
    // The calls were not cleared between the blocks, so this covers both: neither kind of cancel
    // shows a box.
    EXPECT_TRUE(ui_->Messages().empty());
    printUi_.cancel = false;
  }
}

TEST_F(Print, TenderSideUsesTheActivePageWithoutTheDisc) {
  g_SetInfo->MakSide = 1;
  Write("招标报表/", "表1-01 z.fr3", rpt::test::Page(Rows("z")));
  // "Token" ties the template to the key "TEST", under which the fixture registers TestReport.
  Write("招标报表/", "表1-01 z.rpm", "[DataSet]\r\nToken=TEST\r\n");
  FolderDiscLocator locator({{"sr0", disc_}});
  auto dialog = MakeWith(locator);
  dialog->SetActivePage(ReportPage::kTender);
  dialog->btnPrintClick();
  // The disc folder holds no package, yet printing goes ahead, and the locator is not even asked.
  EXPECT_TRUE(locator.Calls().empty());
  // The three bid reports exist as well; a count of 1 shows that the page which isn't active is
  // left alone.
  EXPECT_EQ(TestReport::created, 1);
}

TEST(LinuxDiscLocator, ListsDrivesInNameOrderAndFindsTheMountPoint) {
  testsupport::TempDir dir;
  const std::string sys = dir.path() + "sys/";
  // A drive's name is "sr" followed by digits alone, so "sda" and "sr2x" must be dropped.
  for (const char* name : {"sr1", "sda", "sr0", "sr10", "sr2x"}) fs::create_directories(sys + name);
  fs::create_directories(dir.path() + "dev");
  testsupport::WriteBytes(dir.path() + "dev/sr0", "");
  // The mounts file names the link "cdrom" and not "sr0", so the link must be resolved to match
  // the mount to the drive.
  fs::create_symlink(dir.path() + "dev/sr0", dir.path() + "dev/cdrom");
  // A mounts file writes a blank as the octal code \040. The locator must turn it back, giving
  // "BID DISC", and add the closing slash.
  testsupport::WriteBytes(dir.path() + "mounts",
                          "/dev/sda1 / ext4 rw 0 0\n" + dir.path() + "dev/cdrom /media/me/BID\\040DISC iso9660 ro 0 0\n");
  LinuxDiscLocator locator(sys, dir.path() + "dev/", dir.path() + "mounts");
  EXPECT_EQ(locator.Drives(), (Names{"sr0", "sr1", "sr10"}));
  EXPECT_EQ(locator.RootFolder("sr0"), "/media/me/BID DISC/");
  // "sr1" is listed as a drive but has no line in the mounts file, which gives an empty root.
  EXPECT_EQ(locator.RootFolder("sr1"), "");
  // A plain file answers no drive status: not ready, at once.
  EXPECT_FALSE(locator.WaitReady("sr0", kDiscReadyTimeoutMs));
}

}  // namespace
}  // namespace morvex::test
