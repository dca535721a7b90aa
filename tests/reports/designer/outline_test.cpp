// Tests of the designer's outline and its captions.
#include <gtest/gtest.h>

#include <functional>

#include "reports/designer/outline_model.h"
#include "tests/reports/designer/design_fixtures.h"

namespace rpt::design {
namespace {

// Checks the captions of band kinds and pages, then builds the outline of a shipped template and
// walks it node by node. The walk looks up each node's path in the same model the outline was
// built from, so text, order and paths are checked against the real bands and objects.
TEST(Outline, CaptionsOfEveryBandKindAndPage) {
  const std::pair<BandKind, const char*> kinds[] = {
      {BandKind::kOverlay, "背景"},      {BandKind::kReportTitle, "报表标题"}, {BandKind::kPageHeader, "页眉"},
      {BandKind::kColumnHeader, "列头"}, {BandKind::kMasterData, "主数据"},    {BandKind::kDetailData, "明细数据"},
      {BandKind::kFooter, "数据尾"},     {BandKind::kPageFooter, "页脚"},      {BandKind::kReportSummary, "报表汇总"},
  };
  for (const auto& [kind, caption] : kinds) EXPECT_STREQ(BandCaption(kind), caption);
  EXPECT_EQ(PageTitle(0), "第1页");
  EXPECT_EQ(PageTitle(11), "第12页");
}

TEST(Outline, PagesHoldTheirBandsAndBandsTheirObjectsThenChildren) {
  const TemplateModel m = test::Shipped("resources/投标报表/表2-11 工程量清单单价组织表.fr3");
  const std::vector<OutlineNode> outline = BuildOutline(m);
  ASSERT_EQ(outline.size(), m.pages.size());
  EXPECT_EQ(outline[0].text, "第1页");
  ASSERT_EQ(outline[0].children.size(), m.pages[0].bands.size());
  // Every node's path leads to what it shows, and every object is in the outline once.
  int objects = 0;
  // A std::function so that the lambda can call itself; it returns void because ASSERT macros need
  // that, and a failed one leaves just the current node.
  std::function<void(const OutlineNode&)> walk = [&](const OutlineNode& n) {
    if (n.object) {
      ++objects;
      ASSERT_NE(FindObject(m, *n.object), nullptr);
    } else if (n.band) {
      const Band* b = FindBand(m, *n.band);
      ASSERT_NE(b, nullptr);
      // rfind from position 0 tests a prefix, so the text may go on after the caption.
      EXPECT_EQ(n.text.rfind(BandCaption(b->kind), 0), 0u) << n.text;
      ASSERT_EQ(n.children.size(), b->objects.size() + b->children.size());
      for (std::size_t i = 0; i < b->objects.size(); ++i) EXPECT_TRUE(n.children[i].object) << "objects first";
    }
    for (const OutlineNode& c : n.children) walk(c);
  };
  for (const OutlineNode& p : outline) walk(p);
  // The walk counts over all pages but is compared with page 0, so the template's other pages, if
  // any, must hold no objects.
  EXPECT_EQ(objects, static_cast<int>(PageObjects(m, 0).size()));
  const BandPath master{0, {2}};
  EXPECT_EQ(BandLabel(*FindBand(m, master)).rfind("主数据", 0), 0u);
}

}  // namespace
}  // namespace rpt::design
