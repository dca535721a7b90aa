// The project window made by CreateProjectWindow in an MDI area under the offscreen
// platform, over a program folder of the shipped settings and templates: a new and an
// opened project, an opening that fails, LocateRow on the real window (for every table
// key), the editing locks in the views, and the close button's question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QStyleOptionTitleBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/project_controller.h"
#include "app/ui/grid_view.h"
#include "app/ui/notes_editor.h"
#include "app/ui/project_window.h"
#include "data/uMXData.h"
#include "platform/error.h"
#include "tests/app/core/project_fixture.h"
#include "tests/support/project_builder.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

class ProjectSubWindowTest : public testsupport::ProjectTest {
 protected:
  ProjectSubWindowTest() {
    area_.resize(1200, 800);
    area_.show();
  }
  ~ProjectSubWindowTest() override {
    for (QMdiSubWindow* window : area_.subWindowList()) delete window;
  }

  ProjectSubWindow* Create(const std::string& dataFile = "") {
    return CreateProjectWindow(area_, attributes, dataFile, [this](int state, MenuSide side) {
      menuCalls.emplace_back(state, side);
    });
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Clicks the close button of the subwindow's title bar.
  static void ClickCloseButton(QMdiSubWindow& window) {
    window.showNormal();
    window.resize(900, 600);
    Settle();
    QStyleOptionTitleBar option;
    option.initFrom(&window);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = window.windowFlags();
    option.titleBarState = int(window.windowState());
    option.state |= QStyle::State_Active;
    option.text = window.windowTitle();
    // As the subwindow lays its title bar out: inside a 4-pixel border, as high as the
    // style's title bar.
    const int border = 4;
    const int height = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &window);
    option.rect = QRect(border, border, window.width() - 2 * border, height);
    const QRect button = window.style()->subControlRect(QStyle::CC_TitleBar, &option,
                                                        QStyle::SC_TitleBarCloseButton, &window);
    ASSERT_TRUE(button.isValid());
    // The subwindow presses the control the pointer moved over, as a person's pointer does.
    const QPointF at(button.center());
    QMouseEvent move(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QTest::mouseClick(&window, Qt::LeftButton, {}, button.center());
  }

  QMdiArea area_;
};

// A new project: one maximised subwindow titled with the project name, its window the
// controller's view, showing the template rows and the fee page's lists.
TEST_F(ProjectSubWindowTest, ANewProjectOpensOneMaximisedWindow) {
  ProjectSubWindow* sub = Create();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(area_.subWindowList(), QList<QMdiSubWindow*>{sub});
  EXPECT_TRUE(sub->isMaximized());
  EXPECT_EQ(sub->windowTitle(), "工程A");
  EXPECT_EQ(sub->widget(), &sub->Window());
  EXPECT_EQ(sub->Window().objectName(), "frmChild");
  EXPECT_EQ(sub->Project().View(), &sub->Window());
  EXPECT_EQ(sub->Window().View("DataViewjbxx")->model()->rowCount(), 9);
  EXPECT_EQ(sub->Window().View("DataViewflsz")->model()->rowCount(), 8);
  EXPECT_EQ(sub->Window().NatureBox().count(), 3);
  EXPECT_EQ(sub->Window().NatureBox().currentText(), "");
  EXPECT_TRUE(sub->Window().NatureBox().isEnabled());
  EXPECT_EQ(sub->Window().TenderNotesEditor().document(), &sub->Project().TenderNotes().document());
  EXPECT_TRUE(sub->Window().TenderNotesEditor().toPlainText().startsWith("招标说明"));

  // The caption stays when the name changes.
  attributes.ProjectName = "工程B";
  EXPECT_EQ(sub->windowTitle(), "工程A");
}

// No "GridColumns.ini": its message and no window; a damaged "ATemp.dat": the error
// reaches the caller and no window is left.
TEST_F(ProjectSubWindowTest, AFailedOpeningLeavesNoWindow) {
  WriteOpenedSample();
  const std::string bytes = ReadBytes(WorkFolder() + "ATemp.dat");
  WriteBytes(WorkFolder() + "ATemp.dat", bytes.substr(0, bytes.size() / 2));
  try {
    Create(WorkFolder() + "ATemp.dat");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "文件数据已损坏！");
  }
  Settle();
  EXPECT_TRUE(area_.subWindowList().empty());

  fs::remove(Program("GridColumns.ini"));
  EXPECT_EQ(Create(), nullptr);
  EXPECT_EQ(Shown(), std::vector<std::string>{"提示|列配置文件不存在,无法打开...."});
  EXPECT_TRUE(area_.subWindowList().empty());
}

// LocateRow("JZBF", 3) on the opened sample shows 分类分项 / 建筑工程 with the bill
// grid focused on its third row.
TEST_F(ProjectSubWindowTest, LocateRowShowsTheBillGridWithTheRowCurrent) {
  WriteOpenedSample();
  ProjectSubWindow* sub = Create(WorkFolder() + "ATemp.dat");
  ASSERT_NE(sub, nullptr);
  area_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&area_));
  ProjectWindow& w = sub->Window();
  w.ShowPage("CxTSgchz", "");
  sub->Project().LocateRow("JZBF", 3);
  Settle();
  EXPECT_EQ(w.Pages().currentWidget()->objectName(), "CxTSfbfx");
  EXPECT_EQ(w.findChild<QTabWidget*>("CxPCfbfx")->currentWidget()->objectName(), "CxTSfbfxjzgc");
  GridView& view = *w.View("DataViewJZGC");
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(QApplication::focusWidget(), &view);
  EXPECT_EQ(view.currentIndex().row(), 2);
  EXPECT_EQ(view.Grid().FocusedRow(), 2);
  // One row is selected, the current one.
  EXPECT_EQ(view.selectionModel()->selectedRows().size(), 1);

  sub->Project().LocateRow("GCHZ", 0);
  Settle();
  EXPECT_EQ(w.ActivePageCaption(), "工程汇总");
  EXPECT_EQ(QApplication::focusWidget(), w.View("DataViewgchz"));
}

// LocateRow for every table key on the real window, over a project with rows in every
// table: the key's grid is shown with the input focus and the row current.
TEST_F(ProjectSubWindowTest, LocateRowShowsTheGridOfEveryKey) {
  const std::pair<const char*, const char*> keys[] = {
      {"JZBF", "DataViewJZGC"},     {"JDBF", "DataViewJDGC"},      {"JSBF", "DataViewJSGC"},
      {"LSBF", "DataViewCSXM"},     {"ZYCL", "DataViewRcjzycl"},   {"JBXX", "DataViewjbxx"},
      {"FLSZ", "DataViewflsz"},     {"GCHZ", "DataViewgchz"},      {"QTXM", "DataViewqtxm"},
      {"LXGZ", "DataViewlxxm"},     {"JRG", "DataViewlxxm"},       {"RCJHZ", "DataViewRcjhz"},
      {"JGCL", "DataViewRcjjgcl"},  {"JGJX", "DataViewRcjjgjx"},   {"HNTSJPHB", "DataViewRcjphb"},
      {"SGJXTB", "DataViewRcjjxtb"},
  };
  WriteOpenedSample("", [](TMXDataBase& db) { FillFindingTables(db, 3); });
  ProjectSubWindow* sub = Create(WorkFolder() + "ATemp.dat");
  ASSERT_NE(sub, nullptr);
  area_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&area_));
  ProjectWindow& w = sub->Window();
  int row = 2;
  for (const auto& [key, grid] : keys) {
    SCOPED_TRACE(key);
    row = row == 2 ? 3 : 2;
    w.ShowPage(std::string(key) == "JBXX" ? "CxTSqtxm" : "CxTSjbxx", "");  // another page
    sub->Project().LocateRow(key, row);
    Settle();
    GridView& view = *w.View(grid);
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &view);
    EXPECT_EQ(view.currentIndex().row(), row - 1);
    EXPECT_EQ(sub->Project().ActiveGrid(), grid);
  }
}

// A text still in its editor in the bill grid and in a quota-charge grid reaches
// "ATemp.dat" when the project's grids are stored: the window's open editors are handed
// over first.
TEST_F(ProjectSubWindowTest, StoringTheGridsTakesTheOpenEditors) {
  WriteOpenedSample(
      "", [](TMXDataBase& db) { testsupport::AddCharge(*db.JZGC().Items(3), "1", "措施费", 10); });
  ProjectSubWindow* sub = Create(WorkFolder() + "ATemp.dat");
  ASSERT_NE(sub, nullptr);
  area_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&area_));
  ProjectWindow& w = sub->Window();
  const auto type = [&](const char* grid, const char* column, int row, const char* text) {
    GridView& view = *w.View(grid);
    w.FocusGrid(grid);
    Settle();
    const QModelIndex cell = view.model()->index(row, view.Grid().FindColumnByName(column));
    ASSERT_TRUE(sub->Project().Grids().Binding(grid)->CanEditCell(cell.row(), cell.column()));
    view.setCurrentIndex(cell);
    // The first key opens the editor, which takes the rest.
    QTest::keyClick(&view, text[0]);
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(cell));
    ASSERT_NE(editor, nullptr) << grid;
    QTest::keyClicks(editor, text + 1);
    EXPECT_EQ(editor->text(), text);
  };
  w.ShowPage("CxTSfbfx", "CxTSfbfxjzgc");
  type("DataViewJZGC", "CxTLCJzgc_Name", 3, "abc");
  ASSERT_EQ(w.View("DataViewJZ_DEQF")->model()->rowCount(), 1);
  type("DataViewJZ_DEQF", "CxTLCJzDeqf_Remark", 0, "xyz");

  sub->Project().StoreGridsToProject({});
  TMXDataBase stored(WorkFolder() + "ATemp.dat");
  stored.LoadAll();
  EXPECT_EQ(stored.JZGC().Items(3)->Data()->Name.Get(), "abc");
  ASSERT_EQ(stored.JZGC().Items(3)->DEQF().Count(), 1);
  EXPECT_EQ(stored.JZGC().Items(3)->DEQF().Items(0)->Data()->Remark.Get(), "xyz");
}

// A project saved while a generated file was written: every grid but 基本信息 takes no
// typing, and the notes editors are read-only.
TEST_F(ProjectSubWindowTest, EditLocksReachTheViews) {
  WriteOpenedSample();
  attributes.GeneratedMark = "True";
  ProjectSubWindow* sub = Create(WorkFolder() + "ATemp.dat");
  ASSERT_NE(sub, nullptr);
  area_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&area_));
  ProjectWindow& w = sub->Window();
  EXPECT_TRUE(w.TenderNotesEditor().isReadOnly());
  EXPECT_TRUE(w.BidNotesEditor().isReadOnly());
  // Only "保存" and "复制" stay usable on the notes pages of a generated project.
  for (NotesEditor* page : {&w.TenderNotesPage(), &w.BidNotesPage()})
    for (int i = 0; i < kNotesItemCount; ++i) {
      const auto item = static_cast<NotesItem>(i);
      const bool keeps = item == NotesItem::kSave || item == NotesItem::kCopy;
      EXPECT_EQ(page->Action(item).isEnabled(), keeps) << page->objectName().toStdString() << " item " << i;
    }
  w.ShowPage("CxTSfbfx", "CxTSfbfxjzgc");
  GridView& view = *w.View("DataViewJZGC");
  const int name = view.Grid().FindColumnByName("CxTLCJzgc_Name");
  const std::string before = view.Grid().CellText(3, name);
  view.setFocus();
  view.setCurrentIndex(view.model()->index(3, name));
  QTest::keyClicks(&view, "xy");
  QTest::keyClick(&view, Qt::Key_Return);
  Settle();
  EXPECT_EQ(view.Grid().CellText(3, name), before);
  EXPECT_EQ(view.indexWidget(view.model()->index(3, name)), nullptr);
}

// The close button asks the save question: Cancel keeps the window and tells the main
// window nothing; No closes it, tells (0, tender) and removes the working folder.
TEST_F(ProjectSubWindowTest, TheCloseButtonAsksTheQuestion) {
  ProjectSubWindow* sub = Create();
  ASSERT_NE(sub, nullptr);
  QPointer<ProjectSubWindow> alive(sub);
  ui.Answer(kIdCancel);
  ClickCloseButton(*sub);
  Settle();
  ASSERT_FALSE(alive.isNull());
  EXPECT_EQ(area_.subWindowList().size(), 1);
  EXPECT_TRUE(menuCalls.empty());
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text, "是否保存 [工程A] 工程？");
  EXPECT_TRUE(fs::is_directory(WorkFolder()));

  ui.Answer(kIdNo);
  ClickCloseButton(*sub);
  Settle();
  EXPECT_TRUE(alive.isNull());
  EXPECT_TRUE(area_.subWindowList().empty());
  EXPECT_EQ(menuCalls, (std::vector<std::pair<int, MenuSide>>{{0, MenuSide::kTender}}));
  EXPECT_EQ(ui.Calls().size(), 2u);
  EXPECT_FALSE(fs::exists(WorkFolder()));
}

}  // namespace
}  // namespace morvex
