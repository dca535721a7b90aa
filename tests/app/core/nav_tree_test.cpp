// Tests of the navigation tree's model: its nodes after the first layout, the current
// node and the page making a node current shows.
#include "app/core/nav_tree.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::TempDir;
using Page = std::optional<std::string>;

// The layout of a tender-side (or bid-side) window outside the mode under `config`.
WindowLayout Layout(const std::string& config, bool tender = true) {
  // The folder goes out of scope on return while the tests go on using the layout, so the layout
  // has to carry its values itself.
  TempDir dir;
  testsupport::WriteBytes(dir / "Config.ini", ToGbk(config));
  return ComputeWindowLayout(IniFile(dir / "Config.ini"), tender, false);
}

// The page nodes as "text/image".
std::vector<std::string> PageNodes(const NavTree& tree) {
  std::vector<std::string> nodes;
  // Node 0 is the root, so the page nodes start at 1. The check inside the loop also shows that
  // page nodes carry no code, unlike the root's "ROOT".
  for (std::size_t i = 1; i < tree.Nodes().size(); ++i) {
    const NavNode& node = tree.Nodes()[i];
    EXPECT_EQ(node.code, "") << node.text;
    nodes.push_back(node.text + "/" + std::to_string(node.image));
  }
  return nodes;
}

// A page's image is its position among the shown pages, so hiding the first page moves "填表须知" from
// 1 to 0. Hiding inner pages leaves the nodes as they are. The tender side follows "ZbVisibel" and
// the bid side "TbVisibel", which is why one config gives two different trees.
TEST(NavTreeTest, RootAndOneNodePerShownPageOfTheMainPageControl) {
  const struct {
    const char* what;
    const char* config;
    bool tender;
    std::vector<std::string> nodes;
    Page first;
  } cases[] = {
      {"designed pages", "", true,
       {"招标说明/0", "填表须知/1", "基本信息/2", "费率设置/3", "分类分项/4", "措施项目/5",
        "其他项目/6", "零星工作/7", "工程汇总/8", "工料分析/9", "风水电/10"},
       "CxTSzbsm"},
      {"a renamed page, an inner page hidden", "[TabCaption]\nCxTSgchz=汇总表\n[ZbVisibel]\n"
       "CxTSrcjphb=0\nCxTSfbfxjzgc=0\n", true,
       {"招标说明/0", "填表须知/1", "基本信息/2", "费率设置/3", "分类分项/4", "措施项目/5",
        "其他项目/6", "零星工作/7", "汇总表/8", "工料分析/9", "风水电/10"},
       "CxTSzbsm"},
      {"pages hidden on the tender side", "[ZbVisibel]\nCxTSzbsm=0\nCxTSgchz=0\n", true,
       {"填表须知/0", "基本信息/1", "费率设置/2", "分类分项/3", "措施项目/4", "其他项目/5",
        "零星工作/6", "工料分析/7", "风水电/8"},
       "CxTStbsm"},
      {"... shown on the bid side", "[ZbVisibel]\nCxTSzbsm=0\nCxTSgchz=0\n", false,
       {"招标说明/0", "填表须知/1", "基本信息/2", "费率设置/3", "分类分项/4", "措施项目/5",
        "其他项目/6", "零星工作/7", "工程汇总/8", "工料分析/9", "风水电/10"},
       "CxTSzbsm"},
      {"every page hidden", "[TbVisibel]\nCxTSzbsm=0\nCxTStbsm=0\nCxTSjbxx=0\nCxTSflsz=0\n"
       "CxTSfbfx=0\nCxTCSXM=0\nCxTSqtxm=0\nCxTSlxxm=0\nCxTSgchz=0\nCxTSrcj=0\nCxTSFB=0\n", false,
       {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const NavTree tree("工程A", Layout(c.config, c.tender));
    EXPECT_EQ(tree.Root().text, "工程A");
    EXPECT_EQ(tree.Root().code, "ROOT");
    // The root's image is fixed at 10, even when fewer pages are shown. In the full tree the last
    // page has the same number.
    EXPECT_EQ(tree.Root().image, 10);
    EXPECT_EQ(PageNodes(tree), c.nodes);
    // A new tree starts on its first page node. Without page nodes the current node is -1, not the
    // root.
    EXPECT_EQ(tree.Current(), c.nodes.empty() ? -1 : 1);
    EXPECT_EQ(tree.FirstPage(), c.first);
  }
}

TEST(NavTreeTest, MakingANodeCurrentShowsItsPageUnlessItIsShown) {
  NavTree tree("工程A", Layout(""));
  const struct {
    const char* what;
    int node;
    const char* shown;
    Page page;
    int current;
  } steps[] = {
      {"a page node", 3, "CxTSzbsm", "CxTSjbxx", 3},
      {"the root", NavTree::kRoot, "CxTSjbxx", std::nullopt, NavTree::kRoot},
      {"the page already shown", 3, "CxTSjbxx", std::nullopt, 3},
      {"the last node", 11, "CxTSjbxx", "CxTSFB", 11},
      {"no node", 12, "CxTSFB", std::nullopt, 11},
      {"no node", -1, "CxTSFB", std::nullopt, 11},
  };
  // The steps share one tree, so their order matters: the last two expect the 11 left by the step
  // before them. Each passes the page on screen as `shown` and gets back the page to switch to, or
  // nothing if no switch is needed. The node becomes current even when its page is already shown.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(tree.MakeCurrent(s.node, s.shown), s.page);
    EXPECT_EQ(tree.Current(), s.current);
  }
}

TEST(NavTreeTest, SelectNavNodeFindsAPageNodeByItsText) {
  NavTree tree("工程A", Layout("[TabCaption]\nCxTSgchz=汇总表\n"));
  // The text is looked up among the page nodes; the fifth page is node 5 because the root takes 0.
  EXPECT_EQ(tree.SelectNavNode("分类分项", "CxTSzbsm"), Page("CxTSfbfx"));
  EXPECT_EQ(tree.Current(), 5);
  EXPECT_EQ(tree.SelectNavNode("汇总表", "CxTSfbfx"), Page("CxTSgchz"));
  EXPECT_EQ(tree.Current(), 9);
  // The caption replaced by the config, the root's own text, a text no node has and the empty text
  // all find nothing and leave node 9 current.
  for (const char* unknown : {"工程汇总", "工程A", "建筑工程", ""}) {
    EXPECT_EQ(tree.SelectNavNode(unknown, "CxTSgchz"), std::nullopt) << unknown;
    EXPECT_EQ(tree.Current(), 9) << unknown;
  }
  // The node is found here, but its page is on screen already. The result is the same as for an
  // unknown text, so it alone does not tell the two apart.
  EXPECT_EQ(tree.SelectNavNode("汇总表", "CxTSgchz"), std::nullopt) << "the page shown";
  EXPECT_EQ(tree.Current(), 9);
}

TEST(NavTreeTest, LaterLayoutsKeepTheNodesAndDecideTheirPages) {
  NavTree tree("工程A", Layout(""));
  // A copy, so that the nodes can be compared after the layout has been replaced.
  const std::vector<NavNode> built = tree.Nodes();
  tree.SetLayout(Layout("[TabCaption]\nCxTSqtxm=其他\n[ZbVisibel]\nCxTSgchz=0\n"));
  ASSERT_EQ(tree.Nodes().size(), built.size());
  for (std::size_t i = 0; i < built.size(); ++i) {
    EXPECT_EQ(tree.Nodes()[i].text, built[i].text);
    EXPECT_EQ(tree.Nodes()[i].image, built[i].image);
  }
  // "其他项目" was renamed, "工程汇总" hidden: their nodes show nothing but become current.
  EXPECT_EQ(tree.SelectNavNode("其他项目", "CxTSzbsm"), std::nullopt);
  // The node keeps its old text, and no page of the new layout has that caption, so there is no
  // page to show.
  EXPECT_EQ(tree.Current(), 7);
  EXPECT_EQ(tree.SelectNavNode("工程汇总", "CxTSzbsm"), std::nullopt);
  EXPECT_EQ(tree.Current(), 9);
  EXPECT_EQ(tree.SelectNavNode("工料分析", "CxTSzbsm"), Page("CxTSrcj"));
  // With the first layout back, the same node finds its page again: the page is looked up in the
  // layout in force at each selection, not stored when the node is built.
  tree.SetLayout(Layout(""));
  EXPECT_EQ(tree.SelectNavNode("工程汇总", "CxTSrcj"), Page("CxTSgchz"));
}

TEST(NavTreeTest, DuplicateCaptionsShowTheFirstShownPage) {
  // Two pages captioned "X", the first hidden: the node of the second shows the second.
  NavTree tree("工程A",
               Layout("[TabCaption]\nCxTSqtxm=X\nCxTSlxxm=X\n[ZbVisibel]\nCxTSqtxm=0\n"));
  // Only one node has the text "X", since the hidden page got none when the tree was built.
  EXPECT_EQ(tree.SelectNavNode("X", "CxTSzbsm"), Page("CxTSlxxm"));
  tree.SetLayout(Layout("[TabCaption]\nCxTSqtxm=X\nCxTSlxxm=X\n"));
  // Now both pages are shown and the first in page order wins, although the node was made for
  // CxTSlxxm. The match goes by caption, not by the page the node came from.
  EXPECT_EQ(tree.SelectNavNode("X", "CxTSzbsm"), Page("CxTSqtxm"));
}

TEST(NavTreeTest, TheRootTakesANewProjectName) {
  NavTree tree("工程A", Layout(""));
  tree.SetRootText("工程B");
  EXPECT_EQ(tree.Root().text, "工程B");
  EXPECT_EQ(tree.Root().code, "ROOT");
  // The root's text is never a match for SelectNavNode, not even after renaming, so the first page
  // node stays current.
  EXPECT_EQ(tree.SelectNavNode("工程B", "CxTSzbsm"), std::nullopt);
  EXPECT_EQ(tree.Current(), 1);
}

}  // namespace
}  // namespace morvex
