// The navigation panel under the offscreen platform, over a page stack of the window's
// pages: the tree as built (texts, images, row heights, fonts and colours), clicks on
// nodes, SelectNavNode, a later layout that renames or hides pages, a renamed root and
// the close button.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/core/window_layout.h"
#include "app/ui/nav_dock.h"
#include "app/ui/project_icons.h"
#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class NavDockTest : public ::testing::Test {
 protected:
  // A window whose page stack holds the pages of CxPCMain, and the panel built over it
  // for the layout of `config` ("Config.ini" lines, written in GBK) on the tender or the bid side.
  void Build(const std::string& config = "", bool tenderSide = true) {
    testsupport::WriteBytes(dir_ / "Config.ini", ToGbk(config));
    window_ = std::make_unique<QMainWindow>();
    pages_ = new QStackedWidget;
    pages_->setObjectName(QStringLiteral("CxPCMain"));
    for (const PageDesign& design : MainPages()) {
      auto* page = new QWidget;
      page->setObjectName(QString::fromUtf8(design.name.data(), qsizetype(design.name.size())));
      pages_->addWidget(page);
    }
    window_->setCentralWidget(pages_);
    dock_ = new NavDock("工程A", Layout(tenderSide), *pages_);
    window_->addDockWidget(Qt::LeftDockWidgetArea, dock_);
    window_->resize(900, 700);
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  WindowLayout Layout(bool tenderSide) {
    return ComputeWindowLayout(IniFile(dir_ / "Config.ini"), tenderSide, false);
  }
  QTreeWidget& Tree() { return dock_->Tree(); }
  QTreeWidgetItem* Root() { return Tree().topLevelItem(0); }
  std::string Shown() { return pages_->currentWidget()->objectName().toStdString(); }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (int i = 0; i < Root()->childCount(); ++i)
      texts.push_back(Root()->child(i)->text(0).toStdString());
    return texts;
  }
  // A person's click on the node `item`.
  void Click(QTreeWidgetItem* item) {
    const QRect rect = Tree().visualItemRect(item);
    ASSERT_TRUE(rect.isValid());
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, rect.center());
  }
  QTreeWidgetItem* Node(const char* text) {
    for (int i = 0; i < Root()->childCount(); ++i)
      if (Root()->child(i)->text(0) == QString::fromUtf8(text)) return Root()->child(i);
    ADD_FAILURE() << "no node " << text;
    return Root();
  }

  testsupport::TempDir dir_;
  std::unique_ptr<QMainWindow> window_;
  QStackedWidget* pages_ = nullptr;
  NavDock* dock_ = nullptr;
};

// The panel and its tree as built: names, title, the root with code "ROOT" and image 10
// over one node per page with its caption and the image of its position, 26 px rows,
// the root expanded and the first page current and shown.
TEST_F(NavDockTest, BuiltTree) {
  Build();
  EXPECT_EQ(dock_->objectName(), "SpDock");
  EXPECT_EQ(dock_->windowTitle().toStdString(), "项目导航栏");
  EXPECT_EQ(window_->dockWidgetArea(dock_), Qt::LeftDockWidgetArea);
  EXPECT_EQ(Tree().objectName(), "VirTree");
  EXPECT_TRUE(Tree().isHeaderHidden());
  ASSERT_EQ(Tree().topLevelItemCount(), 1);
  EXPECT_EQ(Root()->text(0).toStdString(), "工程A");
  EXPECT_EQ(dock_->Model().Root().code, "ROOT");
  EXPECT_TRUE(Root()->isExpanded());
  EXPECT_THAT(Texts(), ElementsAre("招标说明", "填表须知", "基本信息", "费率设置", "分类分项",
                                   "措施项目", "其他项目", "零星工作", "工程汇总", "工料分析",
                                   "风水电"));
  const auto same = [](const QIcon& a, const QIcon& b) {
    return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
  };
  EXPECT_TRUE(same(Root()->icon(0), NavImage(10)));
  EXPECT_FALSE(same(NavImage(0), NavImage(10)));
  for (int i = 0; i < Root()->childCount(); ++i) {
    EXPECT_TRUE(same(Root()->child(i)->icon(0), NavImage(i))) << i;
  }
  EXPECT_EQ(Tree().visualItemRect(Root()).height(), NavDock::kRowHeight);
  EXPECT_EQ(Tree().visualItemRect(Root()->child(4)).height(), NavDock::kRowHeight);
  EXPECT_EQ(Tree().currentItem(), Root()->child(0));
  EXPECT_EQ(Shown(), "CxTSzbsm");
}

// The current node is 13 pt bold blue, the others 11 pt black, bold only the root; the
// style follows a click.
TEST_F(NavDockTest, CurrentNodeStyle) {
  Build();
  Click(Node("工程汇总"));
  for (int node = 0; node <= Root()->childCount(); ++node) {
    QTreeWidgetItem* item = node == 0 ? Root() : Root()->child(node - 1);
    const bool current = item == Node("工程汇总");
    SCOPED_TRACE(item->text(0).toStdString());
    EXPECT_EQ(item->font(0).pointSize(), current ? 13 : 11);
    EXPECT_EQ(item->font(0).bold(), current || node == 0);
    EXPECT_EQ(item->foreground(0).color(), current ? QColor(0, 0, 255) : QColor(Qt::black));
  }
}

// A click on a node shows its page; the root keeps the page shown; the node of the page
// already shown signals no page change.
TEST_F(NavDockTest, ClicksShowPages) {
  Build();
  QSignalSpy changes(pages_, &QStackedWidget::currentChanged);
  Click(Node("基本信息"));
  EXPECT_EQ(Shown(), "CxTSjbxx");
  Click(Root());
  EXPECT_EQ(Shown(), "CxTSjbxx");
  EXPECT_EQ(Tree().currentItem(), Root());
  EXPECT_EQ(Root()->font(0).pointSize(), 13);
  pages_->setCurrentIndex(4);  // shown by another road, as LocateRow does
  changes.clear();
  Click(Node("分类分项"));
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(Tree().currentItem(), Node("分类分项"));
  QTest::keyClick(&Tree(), Qt::Key_Down);
  EXPECT_EQ(Shown(), "CxTCSXM");
}

// SelectNavNode makes the node of a caption current and shows its page; an unknown
// caption changes nothing.
TEST_F(NavDockTest, SelectNavNode) {
  Build();
  dock_->SelectNavNode("工料分析");
  EXPECT_EQ(Tree().currentItem(), Node("工料分析"));
  EXPECT_EQ(Node("工料分析")->font(0).pointSize(), 13);
  EXPECT_EQ(Shown(), "CxTSrcj");
  dock_->SelectNavNode("没有的页");
  EXPECT_EQ(Tree().currentItem(), Node("工料分析"));
  EXPECT_EQ(Shown(), "CxTSrcj");
}

// A page renamed by "TabCaption" has a node of that caption; one hidden for the side has
// none, and the first shown page is shown at the start.
TEST_F(NavDockTest, TreeOfTheFirstLayout) {
  Build("[TabCaption]\r\nCxTSgchz=汇总表\r\n[ZbVisibel]\r\nCxTSzbsm=0\r\nCxTSlxxm=0\r\n");
  EXPECT_THAT(Texts(), ElementsAre("填表须知", "基本信息", "费率设置", "分类分项", "措施项目",
                                   "其他项目", "汇总表", "工料分析", "风水电"));
  EXPECT_EQ(Shown(), "CxTStbsm");
  Click(Node("汇总表"));
  EXPECT_EQ(Shown(), "CxTSgchz");

  Build("[ZbVisibel]\r\nCxTSzbsm=0\r\n", false);
  EXPECT_EQ(Texts().size(), 11u);
}

// A later layout keeps the nodes: a page hidden or renamed since keeps its node, which
// then shows nothing; the root takes a new project name.
TEST_F(NavDockTest, LaterLayoutKeepsTheNodes) {
  Build();
  testsupport::WriteBytes(dir_ / "Config.ini",
                         ToGbk("[ZbVisibel]\r\nCxTSqtxm=0\r\n[TabCaption]\r\nCxTSgchz=汇总表\r\n"));
  dock_->SetLayout(Layout(true));
  EXPECT_EQ(Texts().size(), 11u);
  Click(Node("其他项目"));
  EXPECT_EQ(Shown(), "CxTSzbsm");
  Click(Node("工程汇总"));
  EXPECT_EQ(Shown(), "CxTSzbsm");
  dock_->SetRootText("工程B");
  EXPECT_EQ(Root()->text(0).toStdString(), "工程B");
  EXPECT_EQ(dock_->Model().Root().text, "工程B");
}

// The panel's close button hides it.
TEST_F(NavDockTest, CloseButtonHidesThePanel) {
  Build();
  auto* close = dock_->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_TRUE(dock_->isHidden());
  EXPECT_EQ(window_->findChild<NavDock*>(), dock_);
}

}  // namespace
}  // namespace morvex
