// The project window's widgets under the offscreen platform, over the sample project's
// grids set up from the shipped column settings: its pages and their captions, what
// each page holds, the page and focus calls of the controller, the notes editors, the
// fee-rate choices and the grids' own editing switch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <memory>
#include <string>
#include <vector>

#include "app/core/fee_page.h"
#include "app/grid/field_keys.h"
#include "app/grid/project_grids.h"
#include "app/ui/grid_view.h"
#include "app/ui/project_window.h"
#include "data/uMXData.h"
#include "platform/rtf/notes_document.h"
#include "platform/text/gbk.h"
#include "tests/app/grid/grid_fixture.h"
#include "tests/support/files.h"
#include "tests/support/sample_project.h"

namespace morvex {
namespace {

using ::testing::ElementsAreArray;
using testsupport::WriteBytes;
using ::testing::UnorderedElementsAreArray;

class ProjectWindowTest : public testsupport::GridTest {
 protected:
  // The sample project's grids for the side, bound, set up and filled, and a window
  // over them.
  void Open(bool tenderSide, bool restoreFees = false) {
    SetSide(tenderSide);
    window_.reset();
    fees_.reset();
    grids_.reset();
    db_ = std::make_unique<TMXDataBase>(dir / "ATemp.dat");
    testsupport::BuildCleanSample(*db_);
    grids_ = std::make_unique<ProjectGrids>(*db_);
    const IniFile ini = Shipped();
    grids_->BindAll(ini);
    grids_->ApplyColumns(ini, false, tenderSide);
    grids_->ReloadAll();
    fees_ = std::make_unique<FeePage>(Grid("DataViewflsz"), dir / "费率设置.ini", dir / "FLSZ.ini");
    fees_->FillFeeSelections(restoreFees);
    window_ = std::make_unique<ProjectWindow>(*grids_, tenderNotes_, bidNotes_, *fees_);
  }
  // The window, shown and active.
  ProjectWindow& Shown() {
    window_->resize(1200, 800);
    window_->show();
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    return *window_;
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  GridModel& Grid(std::string_view grid) { return *grids_->Model(grid); }
  int Col(std::string_view grid, std::string_view column) {
    const int c = Grid(grid).FindColumnByName(column);
    EXPECT_GE(c, 0) << "no column " << column;
    return c;
  }
  static QLineEdit* EditorAt(GridView& view, int row, int column) {
    return qobject_cast<QLineEdit*>(view.indexWidget(view.model()->index(row, column)));
  }

  NotesDocument tenderNotes_;
  NotesDocument bidNotes_;
  std::unique_ptr<TMXDataBase> db_;
  std::unique_ptr<ProjectGrids> grids_;
  std::unique_ptr<FeePage> fees_;
  std::unique_ptr<ProjectWindow> window_;
};

// Counts the resets of a grid: one for each fill of a column by the fee page.
class ResetCounter : public GridModelListener {
 public:
  explicit ResetCounter(GridModel& grid) : grid_(grid) { grid_.AddListener(this); }
  ~ResetCounter() override { grid_.RemoveListener(this); }
  void OnReset() override { ++count; }
  int count = 0;

 private:
  GridModel& grid_;
};

// A page's component name and caption.
struct PageName {
  std::string name;
  std::string caption;
  bool operator==(const PageName&) const = default;
};
void PrintTo(const PageName& p, std::ostream* os) { *os << p.name << " " << p.caption; }

// ---- pages ---------------------------------------------------------------------------

// CxPCMain holds the eleven pages in order, each captioned by its window title; three
// hold a tab control whose tabs carry the inner pages' captions.
TEST_F(ProjectWindowTest, PagesInOrderWithTheirCaptions) {
  Open(true);
  ProjectWindow& w = *window_;
  EXPECT_EQ(w.objectName(), "frmChild");
  EXPECT_EQ(w.Pages().objectName(), "CxPCMain");
  std::vector<PageName> pages;
  for (int i = 0; i < w.Pages().count(); ++i)
    pages.push_back({w.Pages().widget(i)->objectName().toStdString(),
                     w.Pages().widget(i)->windowTitle().toStdString()});
  EXPECT_THAT(pages, ElementsAreArray<PageName>({{"CxTSzbsm", "招标说明"},
                                                 {"CxTStbsm", "填表须知"},
                                                 {"CxTSjbxx", "基本信息"},
                                                 {"CxTSflsz", "费率设置"},
                                                 {"CxTSfbfx", "分类分项"},
                                                 {"CxTCSXM", "措施项目"},
                                                 {"CxTSqtxm", "其他项目"},
                                                 {"CxTSlxxm", "零星工作"},
                                                 {"CxTSgchz", "工程汇总"},
                                                 {"CxTSrcj", "工料分析"},
                                                 {"CxTSFB", "风水电"}}));

  struct Inner {
    const char* page;
    const char* tabs;
    std::vector<PageName> inner;
  };
  const Inner inners[] = {
      {"CxTSfbfx",
       "CxPCfbfx",
       {{"CxTSfbfxjzgc", "建筑工程"},
        {"CxTSfbfxjdgc", "机电设备及安装工程"},
        {"CxTSfbfxjsgc", "金属结构及安装工程"}}},
      {"CxTSrcj",
       "CxPCrcj",
       {{"CxTSrcjzycl", "主要材料"},
        {"CxTSrcjcjhz", "人材机汇总"},
        {"CxTSrcjjgcl", "甲供材料"},
        {"CxTSrcjjgjx", "甲供机械"},
        {"CxTSrcjphb", "混凝土砂浆配合比"},
        {"CxTSrcjjxtb", "施工机械台班"}}},
      {"CxTSFB",
       "CxPCXZ",
       {{"CxTFDJ", "风单价"},
        {"CxTSDJ", "水单价"},
        {"CxTDDJ", "电单价"},
        {"CxTSSL", "砂石料"},
        {"CxSSLGX", "砂石料工序"}}},
  };
  for (const Inner& in : inners) {
    SCOPED_TRACE(in.page);
    auto* page = w.Pages().findChild<QWidget*>(in.page);
    ASSERT_NE(page, nullptr);
    auto* tabs = page->findChild<QTabWidget*>(in.tabs);
    ASSERT_NE(tabs, nullptr);
    std::vector<PageName> shown;
    for (int i = 0; i < tabs->count(); ++i) {
      EXPECT_EQ(tabs->tabText(i), tabs->widget(i)->windowTitle());
      shown.push_back({tabs->widget(i)->objectName().toStdString(),
                       tabs->widget(i)->windowTitle().toStdString()});
    }
    EXPECT_EQ(shown, in.inner);
  }
}

// Every grid has its view, named after it, on its page; a bill page splits its bill
// grid, above, from the tabs "定额含量" and "定额取费" of its two detail grids.
TEST_F(ProjectWindowTest, EachGridOnItsPage) {
  Open(false);
  ProjectWindow& w = *window_;
  struct Page {
    const char* page;
    std::vector<const char*> grids;
  };
  const Page pages[] = {
      {"CxTSjbxx", {"DataViewjbxx"}},
      {"CxTSflsz", {"DataViewflsz"}},
      {"CxTSfbfxjzgc", {"DataViewJZGC", "DataViewJZ_DEHL", "DataViewJZ_DEQF"}},
      {"CxTSfbfxjdgc", {"DataViewJDGC", "DataViewJD_DEHL", "DataViewJD_DEQF"}},
      {"CxTSfbfxjsgc", {"DataViewJSGC", "DataViewJS_DEHL", "DataViewJS_DEQF"}},
      {"CxTCSXM", {"DataViewCSXM", "DataViewCS_DEHL", "DataViewCS_DEQF"}},
      {"CxTSqtxm", {"DataViewqtxm"}},
      {"CxTSlxxm", {"DataViewlxxm"}},
      {"CxTSgchz", {"DataViewgchz"}},
      {"CxTSrcjzycl", {"DataViewRcjzycl"}},
      {"CxTSrcjcjhz", {"DataViewRcjhz"}},
      {"CxTSrcjjgcl", {"DataViewRcjjgcl"}},
      {"CxTSrcjjgjx", {"DataViewRcjjgjx"}},
      {"CxTSrcjphb", {"DataViewRcjphb"}},
      {"CxTSrcjjxtb", {"DataViewRcjjxtb"}},
      {"CxTFDJ", {"DataViewFDJ"}},
      {"CxTSDJ", {"DataViewSDJ"}},
      {"CxTDDJ", {"DataViewDDJ"}},
      {"CxTSSL", {"DataViewSSL"}},
      {"CxSSLGX", {"DataViewSSLGX"}},
  };
  std::size_t placed = 0;
  for (const Page& p : pages) {
    SCOPED_TRACE(p.page);
    auto* page = w.findChild<QWidget*>(p.page);
    ASSERT_NE(page, nullptr);
    std::vector<std::string> found;
    for (const GridView* view : page->findChildren<GridView*>())
      found.push_back(view->objectName().toStdString());
    EXPECT_THAT(found, UnorderedElementsAreArray(p.grids));
    for (const char* grid : p.grids) {
      GridView* view = w.View(grid);
      ASSERT_NE(view, nullptr) << grid;
      EXPECT_EQ(&view->Grid(), &Grid(grid));
    }
    placed += p.grids.size();
    if (p.grids.size() == 3) {
      auto* splitter = page->findChild<QSplitter*>();
      ASSERT_NE(splitter, nullptr);
      EXPECT_EQ(splitter->orientation(), Qt::Vertical);
      ASSERT_EQ(splitter->count(), 2);
      // Each grid stands in a pane of its own with the panel of its row buttons.
      EXPECT_EQ(w.View(p.grids[0])->parentWidget(), splitter->widget(0));
      auto* details = qobject_cast<QTabWidget*>(splitter->widget(1));
      ASSERT_NE(details, nullptr);
      ASSERT_EQ(details->count(), 2);
      EXPECT_EQ(details->tabText(0), "定额含量");
      EXPECT_EQ(w.View(p.grids[1])->parentWidget(), details->widget(0));
      EXPECT_EQ(details->tabText(1), "定额取费");
      EXPECT_EQ(w.View(p.grids[2])->parentWidget(), details->widget(1));
    }
  }
  EXPECT_EQ(placed, DataViews().size());
  EXPECT_EQ(w.View("dataviewjbxx"), nullptr);
}

// ShowPage shows the page and its inner page; a name that is no page's changes nothing,
// an inner name that is not the page's leaves the page's tabs as they are.
TEST_F(ProjectWindowTest, ShowPageAndTheActiveCaption) {
  Open(true);
  ProjectWindow& w = *window_;
  auto* fbfx = w.findChild<QTabWidget*>("CxPCfbfx");
  auto* rcj = w.findChild<QTabWidget*>("CxPCrcj");
  struct Case {
    const char* page;
    const char* inner;
    const char* caption;  // the active page's afterwards
    int fbfxTab, rcjTab;  // the tabs shown afterwards
  } cases[] = {
      {"CxTSfbfx", "CxTSfbfxjsgc", "分类分项", 2, 0},
      {"CxTSrcj", "CxTSrcjphb", "工料分析", 2, 4},
      {"CxTSgchz", "", "工程汇总", 2, 4},
      {"CxTSXYZ", "CxTSfbfxjzgc", "工程汇总", 2, 4},
      {"CxTSfbfxjzgc", "", "工程汇总", 2, 4},  // an inner page is no page of CxPCMain
      {"CxTSfbfx", "CxTSrcjzycl", "分类分项", 2, 4},
      {"CxTSfbfx", "CxTSfbfxjzgc", "分类分项", 0, 4},
      {"CxTSzbsm", "", "招标说明", 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.inner);
    w.ShowPage(c.page, c.inner);
    EXPECT_EQ(w.ActivePageCaption(), c.caption);
    EXPECT_EQ(fbfx->currentIndex(), c.fbfxTab);
    EXPECT_EQ(rcj->currentIndex(), c.rcjTab);
  }
}

// FocusGrid gives the named grid the input focus, showing the tab it stands on (a
// detail grid's); another name leaves the focus where it is.
TEST_F(ProjectWindowTest, FocusGrid) {
  Open(true);
  ProjectWindow& w = Shown();
  w.ShowPage("CxTSfbfx", "CxTSfbfxjzgc");
  w.FocusGrid("DataViewJZGC");
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), w.View("DataViewJZGC"));
  w.ShowPage("CxTCSXM", "");
  w.FocusGrid("DataViewCS_DEQF");
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), w.View("DataViewCS_DEQF"));
  EXPECT_TRUE(w.View("DataViewCS_DEQF")->isVisible());
  EXPECT_EQ(w.ActivePageCaption(), "措施项目");
  w.FocusGrid("DataViewXYZ");
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), w.View("DataViewCS_DEQF"));
}

// ---- editing -------------------------------------------------------------------------

// With the grid's own switch off a cell the binding lets a person edit takes no typing,
// no double click, no F2 and no Space; switched on again, the same cell takes them.
TEST_F(ProjectWindowTest, AReadOnlyGridTakesNoTyping) {
  struct Case {
    bool tender;
    const char* page;
    const char* inner;
    const char* grid;
    const char* column;
    int row;
  } cases[] = {
      {false, "CxTSfbfx", "CxTSfbfxjzgc", "DataViewJZGC", "CxTLCJzgc_Rate", 3},
      {true, "CxTSrcj", "CxTSrcjzycl", "DataViewRcjzycl", "CxTLCZycl_ZBCL", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    Open(c.tender);
    ProjectWindow& w = Shown();
    w.ShowPage(c.page, c.inner);
    GridView& view = *w.View(c.grid);
    GridModel& grid = Grid(c.grid);
    const int column = Col(c.grid, c.column);
    const bool flag = grid.Column(column).kind == ColumnKind::kFlag;
    const std::string before = grid.CellText(c.row, column);
    const QModelIndex cell = view.model()->index(c.row, column);
    for (bool editable : {false, true}) {
      SCOPED_TRACE(editable ? "editable" : "read-only");
      grid.SetEditable(editable);
      view.setFocus();
      view.setCurrentIndex(cell);
      if (flag) {
        QTest::keyClick(&view, Qt::Key_Space);
        EXPECT_EQ(grid.CellText(c.row, column) != before, editable);
      } else {
        QTest::keyClick(&view, Qt::Key_7);
        QLineEdit* editor = EditorAt(view, c.row, column);
        EXPECT_EQ(editor != nullptr, editable);
        if (editor != nullptr) QTest::keyClick(editor, Qt::Key_Return);
        Settle();
        EXPECT_EQ(grid.CellText(c.row, column), editable ? "7" : before);
        QTest::keyClick(&view, Qt::Key_F2);
        EXPECT_EQ(EditorAt(view, c.row, column) != nullptr, editable);
        if (QLineEdit* open = EditorAt(view, c.row, column)) QTest::keyClick(open, Qt::Key_Escape);
      }
      Settle();
    }
    EXPECT_TRUE(ui.Messages().empty());
  }
}

// The notes editors work on the project's documents; read-only, typing changes nothing.
TEST_F(ProjectWindowTest, NotesEditorsOnTheProjectsDocuments) {
  tenderNotes_.load(ToGbk("招标说明"));
  Open(true);
  ProjectWindow& w = Shown();
  EXPECT_EQ(w.TenderNotesEditor().objectName(), "redtZMain");
  EXPECT_EQ(w.BidNotesEditor().objectName(), "redtTMain");
  EXPECT_EQ(w.TenderNotesEditor().document(), &tenderNotes_.document());
  EXPECT_EQ(w.BidNotesEditor().document(), &bidNotes_.document());
  EXPECT_EQ(w.TenderNotesEditor().toPlainText(), "招标说明");
  struct Case {
    const char* page;
    QTextEdit* editor;
    NotesDocument* notes;
  } cases[] = {{"CxTSzbsm", &w.TenderNotesEditor(), &tenderNotes_},
               {"CxTStbsm", &w.BidNotesEditor(), &bidNotes_}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    w.ShowPage(c.page, "");
    c.editor->setFocus();
    w.SetNotesReadOnly(true);
    QTest::keyClicks(c.editor, "xy");
    EXPECT_FALSE(c.notes->isModified());
    EXPECT_FALSE(c.editor->toPlainText().contains("xy"));
    w.SetNotesReadOnly(false);
    QTest::keyClicks(c.editor, "xy");
    EXPECT_TRUE(c.notes->isModified());
    EXPECT_TRUE(QString::fromStdString(c.notes->plainText()).contains("xy"));
  }
}

// The three choices stand in the order of their labels and show the fee page's lists.
// A pick (the keyboard's Down) runs its own handler once: the nature fills both limits of
// the row of 费率ID 1 in one fill of the grid, the region the tax rate, the category no
// cell. Typed text goes nowhere.
TEST_F(ProjectWindowTest, FeeChoicesPickButTakeNoTyping) {
  WriteBytes(dir / "费率设置.ini",
             ToGbk("[FlszItems]\r\n工程性质=甲,乙,\r\n工程类别=一类,二类,\r\n计税施工地区=R,S,\r\n"
                   "[甲(上)]\r\n1=1.5\r\n[甲(下)]\r\n1=0.5\r\n[乙(上)]\r\n1=4\r\n"
                   "[乙(下)]\r\n1=2\r\n[R]\r\n1=9\r\n"));
  Open(true);
  ProjectWindow& w = Shown();
  w.ShowPage("CxTSflsz", "");
  const QList<QComboBox*> boxes = w.findChild<QWidget*>("CxTSflsz")->findChildren<QComboBox*>();
  ASSERT_EQ(boxes.size(), 3);
  EXPECT_EQ(boxes[0], &w.NatureBox());
  EXPECT_EQ(boxes[1], &w.CategoryBox());
  EXPECT_EQ(boxes[2], &w.RegionBox());
  EXPECT_EQ(w.NatureBox().objectName(), "cbbgcxz");
  EXPECT_EQ(w.CategoryBox().objectName(), "cbbgclb");
  EXPECT_EQ(w.RegionBox().objectName(), "cbbgcdq");

  GridModel& fees = Grid("DataViewflsz");
  const int upper = fees.FindColumnByCaption("措施费（上限）");
  const int lower = fees.FindColumnByCaption("措施费（下限）");
  const int tax = fees.FindColumnByCaption("税金");
  ASSERT_EQ(fees.CellText(0, fees.FindColumnByCaption("费率ID")), "1");
  const std::string taxBefore = fees.CellText(0, tax);
  ResetCounter resets(fees);
  const auto items = [](QComboBox& box) {
    std::vector<std::string> list;
    for (int i = 0; i < box.count(); ++i) list.push_back(box.itemText(i).toStdString());
    return list;
  };
  const auto type = [](QComboBox& box, const char* text) {
    box.setFocus();
    QTest::keyClicks(&box, text);
    QTest::keyClick(&box, Qt::Key_Return);
  };
  struct Step {
    QComboBox* box;
    bool typing;  // types "XY" and Return, else presses Down
    const char* shown;
    FeeSelections selections;
    int resets;
    const char* upper;
    const char* lower;
    std::string tax;
  } steps[] = {
      {&w.NatureBox(), false, "甲", {"甲", "", ""}, 1, "1.5", "0.5", taxBefore},
      {&w.NatureBox(), true, "甲", {"甲", "", ""}, 1, "1.5", "0.5", taxBefore},
      {&w.NatureBox(), false, "乙", {"乙", "", ""}, 2, "4", "2", taxBefore},
      {&w.CategoryBox(), false, "一类", {"乙", "一类", ""}, 2, "4", "2", taxBefore},
      {&w.CategoryBox(), true, "一类", {"乙", "一类", ""}, 2, "4", "2", taxBefore},
      {&w.RegionBox(), false, "R", {"乙", "一类", "R"}, 3, "4", "2", "9"},
      {&w.RegionBox(), true, "R", {"乙", "一类", "R"}, 3, "4", "2", "9"},
  };
  EXPECT_THAT(items(w.NatureBox()), ElementsAreArray({"甲", "乙"}));
  EXPECT_THAT(items(w.CategoryBox()), ElementsAreArray({"一类", "二类"}));
  EXPECT_THAT(items(w.RegionBox()), ElementsAreArray({"R", "S"}));
  for (QComboBox* box : boxes) {
    EXPECT_TRUE(box->isEditable());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->currentText(), "");
  }
  for (const Step& step : steps) {
    SCOPED_TRACE(step.box->objectName().toStdString() + (step.typing ? " typing" : " pick"));
    if (step.typing) {
      type(*step.box, "XY");
    } else {
      step.box->setFocus();
      QTest::keyClick(step.box, Qt::Key_Down);
    }
    Settle();
    EXPECT_EQ(step.box->currentText().toStdString(), step.shown);
    EXPECT_EQ(step.box->count(), 2);
    EXPECT_EQ(fees_->Selections(), step.selections);
    EXPECT_EQ(resets.count, step.resets);
    EXPECT_EQ(fees.CellText(0, upper), step.upper);
    EXPECT_EQ(fees.CellText(0, lower), step.lower);
    EXPECT_EQ(fees.CellText(0, tax), step.tax);
  }
}

// Saved choices are shown as restored, a text that is no item of its list too, without
// a handler run; on the bid side the choices are disabled.
TEST_F(ProjectWindowTest, FeeChoicesShowRestoredTextsAndTheEnabledState) {
  WriteBytes(dir / "费率设置.ini", ToGbk("[FlszItems]\r\n工程性质=甲,乙,\r\n[乙(上)]\r\n1=4\r\n"));
  WriteBytes(dir / "FLSZ.ini",
             ToGbk("[费率设置]\r\n工程性质=乙\r\n工程类别=三类\r\n施工地区=Z\r\n"));
  Open(false, true);
  ProjectWindow& w = *window_;
  GridModel& fees = Grid("DataViewflsz");
  const int upper = fees.FindColumnByCaption("措施费（上限）");
  const std::string saved = fees.CellText(0, upper);
  EXPECT_EQ(w.NatureBox().currentText(), "乙");
  EXPECT_EQ(w.NatureBox().currentIndex(), 1);
  EXPECT_EQ(w.CategoryBox().currentText(), "三类");
  EXPECT_EQ(w.RegionBox().currentText(), "Z");
  EXPECT_EQ(fees.CellText(0, upper), saved);
  for (QComboBox* box : {&w.NatureBox(), &w.CategoryBox(), &w.RegionBox()}) {
    EXPECT_TRUE(box->isEnabled());
  }
  fees_->ApplyEnabled(false, false);
  for (QComboBox* box : {&w.NatureBox(), &w.CategoryBox(), &w.RegionBox()}) {
    EXPECT_FALSE(box->isEnabled());
  }
  fees_->ApplyEnabled(true, false);
  EXPECT_TRUE(w.NatureBox().isEnabled());
}

// CommitPendingEdits hands an editor open in any grid to its binding; a refused text
// gives false.
TEST_F(ProjectWindowTest, CommitPendingEditsReachesEveryGrid) {
  Open(false);
  ProjectWindow& w = Shown();
  EXPECT_TRUE(w.CommitPendingEdits());
  w.ShowPage("CxTCSXM", "");
  GridView& view = *w.View("DataViewCSXM");
  const int rate = Col("DataViewCSXM", "CxTLCCsxm_Rate");
  view.setFocus();
  view.setCurrentIndex(view.model()->index(2, rate));
  QTest::keyClicks(&view, "abc");
  ASSERT_NE(EditorAt(view, 2, rate), nullptr);
  EXPECT_FALSE(w.CommitPendingEdits());
  EXPECT_EQ(ui.Messages().size(), 1u);
  QLineEdit* editor = EditorAt(view, 2, rate);
  ASSERT_NE(editor, nullptr);
  editor->clear();
  QTest::keyClicks(editor, "42");
  EXPECT_TRUE(w.CommitPendingEdits());
  EXPECT_EQ(Grid("DataViewCSXM").CellText(2, rate), "42");
}

}  // namespace
}  // namespace morvex
