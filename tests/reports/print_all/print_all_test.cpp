// The report list dialog's lists, ticks, pop-up menu, "导出PDF" visibility, swatch and
// preview.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/report_menu.h"

#include "tests/reports/print_all/print_all_fixture.h"

namespace morvex::test {
namespace {

using Names = std::vector<std::string>;
using Kind = testsupport::ScriptedUi::Call::Kind;

// Files are written out of order and in mixed case, so the result can't come from the order of
// creation. "x.txt" is left out, "d.FR3" counts although its ending is in capitals, and the ending
// is dropped from the names. A plain text sort would put "表2-01" before "表2-1-2"; the expected
// list has them the other way round.
TEST_F(PrintAllTest, ListsAreTheMenusNamesInNumberOrder) {
  for (const char* file : {"表2-03 c.fr3", "表2-01 a.fr3", "表2-02 b.fr3", "表2-1-2 总说明.fr3", "d.FR3", "x.txt"})
    Write("投标报表/", file, "");
  Write("招标报表/", "表1-01 z.fr3", "");
  auto dialog = Make();
  dialog->FormShow();
  const Names expected = {"d", "表2-1-2 总说明", "表2-01 a", "表2-02 b", "表2-03 c"};
  EXPECT_EQ(dialog->List(ReportPage::kBid).items, expected);
  EXPECT_EQ(Ticked(dialog->List(ReportPage::kBid)), expected);
  // The bid side hides the tender page and leaves its list empty.
  EXPECT_FALSE(dialog->TenderPageShown());
  EXPECT_TRUE(dialog->List(ReportPage::kTender).items.empty());
  // The exact number of notices is left open; the view just has to hear of the filled lists.
  EXPECT_GT(view_.listsChanged, 0);

  // The same dialog is shown again, so the side has to be read at each show and not kept from
  // construction.
  g_SetInfo->MakSide = 1;
  dialog->FormShow();
  EXPECT_TRUE(dialog->TenderPageShown());
  EXPECT_EQ(dialog->List(ReportPage::kTender).items, Names{"表1-01 z"});
  EXPECT_EQ(dialog->List(ReportPage::kBid).items, expected);

  // Each show reads the folder again; a missing folder gives an empty list.
  Write("投标报表/", "表2-04 e.fr3", "");
  dialog->FormShow();
  EXPECT_EQ(dialog->List(ReportPage::kBid).items.back(), "表2-04 e");
  std::filesystem::remove_all(g_AppPath + "招标报表");
  dialog->FormShow();
  EXPECT_TRUE(dialog->List(ReportPage::kTender).items.empty());
}

// g_AppPath now points at the shipped program folder itself. Write() and Config() go through
// g_AppPath, so calling them in this test would change the shipped files.
TEST_F(PrintAllTest, ShippedFoldersListTheirTemplates) {
  const std::string shipped = std::string(MORVEX_PROGRAM_DIR);
  g_AppPath = shipped;
  auto dialog = Make();
  dialog->FormShow();
  const Names& bid = dialog->List(ReportPage::kBid).items;
  // This stops the test on a wrong count, since front(), back() and the index below need a filled
  // list.
  ASSERT_EQ(bid.size(), 26u);
  EXPECT_EQ(bid.front(), "表2-1-2 总说明");
  // substr counts bytes: "表" takes 3 in UTF-8 and "2-01 " takes 5, which makes 8. A number without
  // the leading zero, such as "表2-2 ", takes 7.
  EXPECT_EQ(bid[1].substr(0, 8), "表2-01 ");
  EXPECT_EQ(bid.back().substr(0, 8), "表2-26 ");
  g_SetInfo->MakSide = 1;
  dialog->FormShow();
  const Names& tender = dialog->List(ReportPage::kTender).items;
  ASSERT_EQ(tender.size(), 13u);
  EXPECT_EQ(tender[0].substr(0, 7), "表2-2 ");
  EXPECT_EQ(tender[1].substr(0, 7), "表2-3 ");
  EXPECT_EQ(tender[2].substr(0, 8), "表2-01 ");
}

TEST_F(PrintAllTest, TicksFollowChooseCountAndCheck) {
  // The zero is added below 10, giving "表2-01 r" to "表2-10 r".
  for (int i = 1; i <= 10; ++i) Write("投标报表/", "表2-" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " r.fr3", "");
  struct Case {
    const char* config;
    Names ticked;
  };
  const Names all = {"表2-01 r", "表2-02 r", "表2-03 r", "表2-04 r", "表2-05 r",
                     "表2-06 r", "表2-07 r", "表2-08 r", "表2-09 r", "表2-10 r"};
  Names allBut2 = all;
  allBut2.erase(allBut2.begin() + 1);
  // "ChooseCount" takes the first items and "Check" then removes its name from them. With 3 and
  // "表2-02 r", items 1 to 3 lose the second and "表2-04 r" does not move up to fill the gap.
  const Case cases[] = {
      {"", all},
      {"ChooseCount=3\r\n", {"表2-01 r", "表2-02 r", "表2-03 r"}},
      {"ChooseCount=3\r\nCheck=表2-02 r\r\n", {"表2-01 r", "表2-03 r"}},
      {"Check=表2-02 r\r\n", allBut2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    Config(c.config);
    // A new dialog for each case keeps ticks set by the previous case out of this one.
    auto dialog = Make();
    dialog->FormShow();
    EXPECT_EQ(Ticked(dialog->List(ReportPage::kBid)), c.ticked);
    // "全部选中(&X)" ticks all but the one "Check" names, whatever "ChooseCount" says.
    dialog->SelectAllClick();
    const bool hasCheck = std::string(c.config).find("Check=") != std::string::npos;
    EXPECT_EQ(Ticked(dialog->List(ReportPage::kBid)), hasCheck ? allBut2 : all);
    dialog->SelectNonClick();
    EXPECT_TRUE(Ticked(dialog->List(ReportPage::kBid)).empty());
    // With item 0 as the sole tick, inverting must give items 1 to 9. That includes "表2-02 r" even
    // where "Check" names it, so the inversion ignores the configuration.
    dialog->SetChecked(ReportPage::kBid, 0, true);
    dialog->N3Click();
    Names inverted(all.begin() + 1, all.end());
    EXPECT_EQ(Ticked(dialog->List(ReportPage::kBid)), inverted);
  }
}

TEST_F(PrintAllTest, MenuActsOnTheActivePageOnlyOnTheTenderSide) {
  Write("投标报表/", "表2-01 a.fr3", "");
  Write("招标报表/", "表1-01 z.fr3", "");
  for (int side : {0, 1}) {
    SCOPED_TRACE(side);
    g_SetInfo->MakSide = static_cast<std::uint8_t>(side);
    auto dialog = Make();
    dialog->FormShow();
    // The tender page is made active on both sides. On the bid side that page is hidden, and the
    // menu must still clear the bid list.
    dialog->SetActivePage(ReportPage::kTender);
    dialog->SelectNonClick();
    const bool tender = side == 1;
    // Side 0 expects the bid list cleared; side 1 expects its ticks untouched, because the tender
    // page was the active one.
    EXPECT_EQ(Ticked(dialog->List(ReportPage::kBid)).empty(), !tender);
    if (tender) EXPECT_TRUE(Ticked(dialog->List(ReportPage::kTender)).empty());
  }
}

TEST_F(PrintAllTest, OutPdfButtonOnlyOnTheBidSideWithAGeneratedBidFile) {
  const std::string guid = "{9788D84E-9C63-447A-B44D-BB745ABD58DB}";
  struct Case {
    int side;
    bool isOutPdf;
    std::string status;
    bool visible;
  };
  // The first case meets all three conditions. Each later one breaks a single condition: the
  // status text, then g_IsOutPDF, then the side.
  const Case cases[] = {
      {0, true, guid, true},
      {0, true, "abc", false},
      {0, false, guid, false},
      {1, true, guid, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status + " " + std::to_string(c.side) + std::to_string(c.isOutPdf));
    g_SetInfo->MakSide = static_cast<std::uint8_t>(c.side);
    g_IsOutPDF = c.isOutPdf;
    g_PrjAttri->StatusText = c.status;
    // There is no FormShow here, so the answer must already hold once the dialog is constructed.
    EXPECT_EQ(Make()->OutPdfVisible(), c.visible);
  }
  // The flag is global and outlives the test, so it is put back by hand for those that run after
  // it.
  g_IsOutPDF = false;
}

TEST_F(PrintAllTest, SwatchTakesAConfirmedColourForTheRestOfTheRun) {
  g_WaterColor = 0x00808080;
  auto dialog = Make();
  EXPECT_EQ(dialog->SwatchColor(), 0x00808080u);
  // The answer is queued before the click because the scripted UI gives it while the handler runs.
  ui_->AnswerCancel();
  dialog->PrintColorMouseUp();
  EXPECT_EQ(g_WaterColor, 0x00808080u);
  EXPECT_TRUE(view_.swatches.empty());

  ui_->AnswerColor(0x000000FF);
  dialog->PrintColorMouseUp();
  const auto asked = ui_->CallsOf(Kind::kChooseColor);
  // The cancelled request is counted too. The second must still offer the old colour, which shows
  // that the cancel changed nothing.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].color, 0x00808080u);
  EXPECT_EQ(g_WaterColor, 0x000000FFu);
  EXPECT_EQ(view_.swatches, (std::vector<std::uint32_t>{0x000000FF}));
  EXPECT_EQ(Make()->SwatchColor(), 0x000000FFu) << "the next dialog";
  g_WaterColor = 0x00808080;
}

TEST_F(PrintAllTest, PreviewTakesTheHighlightedItemAndEnablesOnEveryPath) {
  BidReport("表2-01 a");
  BidReport("表2-02 b");
  auto dialog = Make();
  dialog->FormShow();
  // The items are listed, but none is highlighted. The handler must leave before it disables the
  // commands, hence no entry in view_.enabled.
  dialog->btnPreviewClick();
  EXPECT_EQ(ui_->Messages(), Names{"请选择需要预览的报表"});
  EXPECT_EQ(preview_.runs, 0);
  EXPECT_TRUE(view_.enabled.empty());

  dialog->SelectNonClick();
  dialog->SetCurrent(ReportPage::kBid, 1);
  dialog->btnPreviewClick();
  EXPECT_EQ(preview_.runs, 1) << "the highlighted item, though not ticked";
  EXPECT_EQ(view_.enabled, (std::vector<bool>{false, true}));

  // A double click previews the item it is given, without a SetCurrent call first.
  dialog->ListDblClick(ReportPage::kBid, 0);
  EXPECT_EQ(preview_.runs, 2);

  // A raising run passes on to the general error box and leaves every command enabled.
  TestReport::throwInFill = true;
  // The earlier runs have left their own entries, so the record is emptied to show this run alone.
  view_.enabled.clear();
  EXPECT_THROW(dialog->btnPreviewClick(), Error);
  // The same off and on pair as in a normal run: the commands come back while the exception is
  // passing through.
  EXPECT_EQ(view_.enabled, (std::vector<bool>{false, true}));
  EXPECT_FALSE(dialog->Busy());
}

}  // namespace
}  // namespace morvex::test
