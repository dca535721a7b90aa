// The project window's settings and events, made by CreateProjectWindow in an MDI area
// under the offscreen platform over a program folder of the shipped settings: the row
// buttons and detail areas of each side, pages renamed or hidden before creation, clicks
// on buttons and navigation nodes, ActiveGrid, a cell edit of the project name, and
// Alt+Up from a grid editor, a notes editor and a fee-rate box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

#include <string>
#include <utility>
#include <vector>

#include "app/core/password_digest.h"
#include "app/core/project_controller.h"
#include "app/core/window_layout.h"
#include "app/ui/grid_view.h"
#include "app/ui/nav_dock.h"
#include "app/ui/notes_editor.h"
#include "app/ui/project_window.h"
#include "platform/ini/ini_file.h"
#include "platform/rtf/notes_document.h"
#include "tests/app/core/project_fixture.h"
#include "tests/app/when_modal.h"

namespace morvex {
namespace {

using testsupport::ScriptedUi;
using testsupport::WriteBytes;

class ProjectWindowPanelsTest : public testsupport::ProjectTest {
 protected:
  ProjectWindowPanelsTest() {
    area_.resize(1400, 900);
    area_.show();
  }
  ~ProjectWindowPanelsTest() override {
    for (QMdiSubWindow* window : area_.subWindowList()) delete window;
  }

  // The window of a new project (or the opened sample), shown and active.
  ProjectSubWindow& Create(bool opened = false) {
    if (opened) WriteOpenedSample();
    sub_ = CreateProjectWindow(area_, attributes, opened ? WorkFolder() + "ATemp.dat" : "",
                               [this](int state, MenuSide side) {
                                 menuCalls.emplace_back(state, side);
                               });
    EXPECT_NE(sub_, nullptr);
    area_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&area_));
    Settle();
    return *sub_;
  }
  ProjectWindow& W() { return sub_->Window(); }
  ProjectController& P() { return sub_->Project(); }
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  std::string Shown() { return W().Pages().currentWidget()->objectName().toStdString(); }
  QTreeWidgetItem* Node(const char* text) {
    QTreeWidgetItem* root = W().Navigation()->Tree().topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i)->text(0) == QString::fromUtf8(text)) return root->child(i);
    return nullptr;
  }
  void Click(QTreeWidgetItem* item) {
    QTreeWidget& tree = W().Navigation()->Tree();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
  }
  bool Hidden(const char* name) {
    if (QWidget* panel = W().Panel(name)) return panel->isHidden();
    if (QPushButton* button = W().Button(name)) return button->isHidden();
    ADD_FAILURE() << "no panel or button " << name;
    return false;
  }
  // Every panel and button shown or hidden, each detail area, each fee box's state.
  std::vector<std::pair<std::string, bool>> Snapshot() {
    std::vector<std::pair<std::string, bool>> shown;
    for (const auto* panels : {&ButtonPanels(), &DetailPanels()})
      for (const ButtonPanelDesign& panel : *panels) {
        shown.emplace_back(panel.name, !W().Panel(panel.name)->isHidden());
        for (const ButtonDesign& b : panel.buttons)
          shown.emplace_back(b.name, !W().Button(b.name)->isHidden());
      }
    for (const DetailAreaDesign& area : DetailAreas())
      shown.emplace_back(std::string(area.page), !W().DetailArea(area.page)->isHidden());
    shown.emplace_back("cbbgcxz", W().NatureBox().isEnabled());
    shown.emplace_back("redtZMain", W().TenderNotesEditor().isReadOnly());
    return shown;
  }
  // Types `text` into the cell and ends the edit with Enter.
  void TypeIntoCell(const char* grid, int row, const char* column, const char* text) {
    GridView& view = *W().View(grid);
    W().FocusGrid(grid);
    Settle();
    const QModelIndex cell = view.model()->index(row, view.Grid().FindColumnByName(column));
    view.setCurrentIndex(cell);
    QTest::keyClick(&view, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(cell));
    ASSERT_NE(editor, nullptr) << grid << " " << row << " " << column;
    editor->setText(QString::fromUtf8(text));
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
  }
  int JbxxRow(const char* reference) {
    GridModel& jbxx = *P().Grids().Model("DataViewjbxx");
    const int c = jbxx.FindColumnByName("CxTLCYyh");
    for (int r = 0; r < jbxx.RowCount(); ++r)
      if (jbxx.CellText(r, c) == reference) return r;
    ADD_FAILURE() << "no row " << reference;
    return 0;
  }

  QMdiArea area_;
  ProjectSubWindow* sub_ = nullptr;
};

// The shipped policy as the window shows it: on the tender side every row button of
// 基本信息 and of the bills, none under 工程汇总, the detail areas hidden and their panels
// shown; on the bid side each bill page's panel with "导出EXCEL" only, 基本信息 without a
// panel, the detail areas shown and their panels hidden. The tree is built, its first
// page shown.
TEST_F(ProjectWindowPanelsTest, EachSideGetsItsButtons) {
  for (bool tender : {true, false}) {
    SCOPED_TRACE(tender ? "tender" : "bid");
    SetSide(tender);
    Create();
    for (const char* name : {"CxTSjbxx_Add", "CxTSjbxx_ExportTpl", "CxTSfbfxjzgc_Add",
                             "btnJZImport", "CxTSrcjzycl_DelAll"})
      EXPECT_EQ(Hidden(name), !tender) << name;
    for (const char* name : {"btnJZeXPORT", "btnFDJCSExport", "CxTSfbfxjzgc_Buttons"})
      EXPECT_FALSE(Hidden(name)) << name;
    for (const char* name : {"CxTSgchz_Buttons", "CxTSqtxm_Buttons", "CxTFDJ_Buttons"})
      EXPECT_TRUE(Hidden(name)) << name;
    EXPECT_EQ(Hidden("CxTSjbxx_Buttons"), !tender);
    EXPECT_EQ(Hidden("CxTSrcjphb_Buttons"), tender);
    EXPECT_EQ(W().DetailArea("CxTSfbfxjzgc")->isHidden(), tender);
    EXPECT_EQ(Hidden("DataViewJZ_DEHL_Buttons"), !tender);
    EXPECT_EQ(Hidden("DataViewCS_DEQF_Add"), false);
    ASSERT_NE(W().Navigation(), nullptr);
    EXPECT_EQ(W().Navigation()->Tree().topLevelItem(0)->text(0), "工程A");
    EXPECT_EQ(Shown(), "CxTSzbsm");
    EXPECT_EQ(P().ActiveGrid(), "");
    delete sub_;
  }
}

// "TabCaption" and "TbVisibel" before creation: the page and its node renamed, LocateRow
// finds the node by the new caption; a tab hidden on the bid side only.
TEST_F(ProjectWindowPanelsTest, PagesRenamedAndHiddenBeforeCreation) {
  WriteBytes(Program("Config.ini"),
             ToGbk("[TabCaption]\r\nCxTSgchz=汇总表\r\nCxTSrcjphb=配合比\r\n"
                   "[TbVisibel]\r\nCxTSrcjphb=0\r\nCxTSqtxm=0\r\n"));
  for (bool tender : {true, false}) {
    SCOPED_TRACE(tender ? "tender" : "bid");
    SetSide(tender);
    Create(true);
    auto* tabs = W().findChild<QTabWidget*>("CxPCrcj");
    const int phb = tabs->indexOf(W().findChild<QWidget*>("CxTSrcjphb"));
    EXPECT_EQ(tabs->tabText(phb), "配合比");
    EXPECT_EQ(tabs->isTabVisible(phb), tender);
    EXPECT_EQ(Node("工程汇总"), nullptr);
    ASSERT_NE(Node("汇总表"), nullptr);
    EXPECT_EQ(Node("其他项目") != nullptr, tender);
    P().LocateRow("GCHZ", 1);
    Settle();
    EXPECT_EQ(W().Navigation()->Tree().currentItem(), Node("汇总表"));
    EXPECT_EQ(Shown(), "CxTSgchz");
    delete sub_;
  }
}

// Clicks on buttons call their binding's operations; clicks on nodes show pages, the
// root keeps the page.
TEST_F(ProjectWindowPanelsTest, ClicksOnButtonsAndNodes) {
  Create();
  Click(Node("基本信息"));
  EXPECT_EQ(Shown(), "CxTSjbxx");
  Click(W().Navigation()->Tree().topLevelItem(0));
  EXPECT_EQ(Shown(), "CxTSjbxx");

  GridModel& jbxx = *P().Grids().Model("DataViewjbxx");
  const int rows = jbxx.RowCount();
  QTest::mouseClick(W().Button("CxTSjbxx_Add"), Qt::LeftButton);
  ASSERT_EQ(jbxx.RowCount(), rows + 1);
  EXPECT_EQ(jbxx.CellText(rows, jbxx.FindColumnByName("CxTLCFlagLock")), "6");

  Click(Node("工料分析"));
  W().ShowPage("CxTSrcj", "CxTSrcjzycl");
  QTest::mouseClick(W().Button("CxTSrcjzycl_Add"), Qt::LeftButton);
  EXPECT_EQ(P().Grids().Model("DataViewRcjzycl")->RowCount(), 1);
  ui.Answer(kIdNo);
  QTest::mouseClick(W().Button("CxTSrcjzycl_DelAll"), Qt::LeftButton);
  EXPECT_EQ(P().Grids().Model("DataViewRcjzycl")->RowCount(), 1);
  ASSERT_EQ(ui.CallsOf(ScriptedUi::Call::kMessage).size(), 1u);
  EXPECT_EQ(ui.CallsOf(ScriptedUi::Call::kMessage)[0].text, "确定删除全部数据吗？");
}

// The grid that gets the focus is ActiveGrid; a click on an inner tab keeps it (the tab
// bar takes the focus), a page change resets it; LocateRow makes its grid ActiveGrid with the node current.
TEST_F(ProjectWindowPanelsTest, ActiveGridFollowsTheFocus) {
  Create(true);
  W().ShowPage("CxTSfbfx", "CxTSfbfxjzgc");
  W().View("DataViewJZGC")->setFocus();
  Settle();
  EXPECT_EQ(P().ActiveGrid(), "DataViewJZGC");
  QTabBar* tabs = W().findChild<QTabWidget*>("CxPCfbfx")->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  Settle();
  EXPECT_EQ(W().findChild<QTabWidget*>("CxPCfbfx")->currentIndex(), 1);
  EXPECT_EQ(P().ActiveGrid(), "DataViewJZGC");
  Click(Node("措施项目"));
  Settle();
  EXPECT_EQ(P().ActiveGrid(), "");

  P().LocateRow("JZBF", 3);
  Settle();
  EXPECT_EQ(P().ActiveGrid(), "DataViewJZGC");
  EXPECT_EQ(W().Navigation()->Tree().currentItem(), Node("分类分项"));
}

// Typing a name into the project-name row renames the project and the tree's root, not
// the caption; "a/b" shows the message and keeps the name; letters in the total row are
// emptied when the edit ends.
TEST_F(ProjectWindowPanelsTest, EditingTheProjectName) {
  Create();
  W().ShowPage("CxTSjbxx", "");
  const int nameRow = JbxxRow("JBXX_GCSX_GCMC");
  TypeIntoCell("DataViewjbxx", nameRow, "CxTLCContent", "工程B");
  EXPECT_EQ(attributes.ProjectName, "工程B");
  EXPECT_EQ(W().Navigation()->Tree().topLevelItem(0)->text(0), "工程B");
  EXPECT_EQ(sub_->windowTitle(), "工程A");

  TypeIntoCell("DataViewjbxx", nameRow, "CxTLCContent", "a/b");
  EXPECT_EQ(attributes.ProjectName, "工程B");
  EXPECT_EQ(W().Navigation()->Tree().topLevelItem(0)->text(0), "工程B");
  ASSERT_FALSE(ui.Messages().empty());
  EXPECT_EQ(ui.Messages().back(), "工程名称不能包含如下特殊字符,\r\n\\/\":?<>*|[]");

  g_ConfigMode = true;  // the total row is locked outside the mode
  GridModel& jbxx = *P().Grids().Model("DataViewjbxx");
  const int total = JbxxRow("YSST_GCHZ_HJ");
  const int content = jbxx.FindColumnByName("CxTLCContent");
  TypeIntoCell("DataViewjbxx", total, "CxTLCContent", "abc");
  EXPECT_EQ(jbxx.CellText(total, content), "");
  TypeIntoCell("DataViewjbxx", total, "CxTLCContent", "12.5");
  EXPECT_EQ(jbxx.CellText(total, content), "12.5");
}

// Alt+Up with the focus in a grid's cell editor, a notes editor or a fee-rate box asks
// for the password; the right one switches the mode on (everything shown) and off again
// (everything as before); a wrong one, Cancel and a busy program change nothing.
TEST_F(ProjectWindowPanelsTest, AltUpSwitchesTheConfigurationMode) {
  IniFile setting(Program("Setting.ini"));
  setting.WriteString("Set", "ConfigPassword", MakePasswordDigest("abc123"));
  Create();
  const auto before = Snapshot();
  NavDock* nav = W().Navigation();
  const auto altUp = [](QWidget* at) { QTest::keyClick(at, Qt::Key_Up, Qt::AltModifier); };

  W().ShowPage("CxTSjbxx", "");
  GridView& view = *W().View("DataViewjbxx");
  view.setFocus();
  view.setCurrentIndex(view.model()->index(JbxxRow("JBXX_GCSX_GCMC"),
                                           view.Grid().FindColumnByName("CxTLCContent")));
  QTest::keyClick(&view, Qt::Key_F2);
  QWidget* cellEditor = QApplication::focusWidget();
  ASSERT_NE(qobject_cast<QLineEdit*>(cellEditor), nullptr);
  ui.AnswerText("  abc123\t");
  altUp(cellEditor);
  Settle();
  EXPECT_TRUE(g_ConfigMode);
  EXPECT_EQ(ui.CallsOf(ScriptedUi::Call::kPromptPassword).size(), 1u);
  EXPECT_EQ(menuCalls.back(), (std::pair<int, MenuSide>{0, MenuSide::kConfigMode}));
  for (const auto& [name, shown] : Snapshot()) {
    if (name != "redtZMain") {
      EXPECT_TRUE(shown) << name;
    }
  }

  W().ShowPage("CxTSzbsm", "");
  W().TenderNotesEditor().setFocus();
  ui.AnswerText("ABC123");
  altUp(&W().TenderNotesEditor());
  EXPECT_TRUE(g_ConfigMode);
  ui.AnswerText("abc123");
  altUp(&W().TenderNotesEditor());
  Settle();
  EXPECT_FALSE(g_ConfigMode);
  EXPECT_EQ(menuCalls.back(), (std::pair<int, MenuSide>{1, MenuSide::kTender}));
  EXPECT_EQ(Snapshot(), before);

  W().ShowPage("CxTSflsz", "");
  W().NatureBox().setFocus();
  ui.AnswerCancel();
  altUp(&W().NatureBox());
  EXPECT_FALSE(g_ConfigMode);
  EXPECT_EQ(ui.CallsOf(ScriptedUi::Call::kPromptPassword).size(), 4u);

  g_Busy = true;
  altUp(&W().NatureBox());
  g_Busy = false;
  EXPECT_EQ(ui.CallsOf(ScriptedUi::Call::kPromptPassword).size(), 4u);
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(W().Navigation(), nav) << "the tree is built once";

  // The mode outlives the window: the next one opens with everything shown, and Alt+Up
  // there switches it off.
  ui.AnswerText("abc123");
  altUp(&W().NatureBox());
  ASSERT_TRUE(g_ConfigMode);
  delete sub_;
  Create();
  EXPECT_FALSE(W().Panel("CxTFDJ_Buttons")->isHidden());
  ui.AnswerText("abc123");
  altUp(&W().NatureBox());
  EXPECT_FALSE(g_ConfigMode);
  EXPECT_TRUE(W().Panel("CxTFDJ_Buttons")->isHidden());
}

// Under a modal box the hot key does nothing: the box has the keyboard, and the project
// window behind it asks no password.
TEST_F(ProjectWindowPanelsTest, AltUpDoesNothingUnderAModalBox) {
  IniFile setting(Program("Setting.ini"));
  setting.WriteString("Set", "ConfigPassword", MakePasswordDigest("abc123"));
  Create();
  W().ShowPage("CxTSzbsm", "");
  W().TenderNotesEditor().setFocus();
  QDialog box(&W());
  testsupport::WhenModal<QDialog> answer([](QDialog* d) {
    QTest::keyClick(d, Qt::Key_Up, Qt::AltModifier);
    QApplication::processEvents();
    d->reject();
  });
  box.exec();
  EXPECT_TRUE(answer.Seen());
  EXPECT_FALSE(g_ConfigMode);
  EXPECT_TRUE(ui.CallsOf(ScriptedUi::Call::kPromptPassword).empty());
}

// The notes of an opened package survive the window byte for byte: both pages shown, text
// selected and the cursor moved, the project saved, "ATemp.zb" and "ATemp.tb" are as they
// were. One word made bold changes "ATemp.zb", which reads back with that word bold.
TEST_F(ProjectWindowPanelsTest, NotesKeepTheirBytesUntilEdited) {
  const auto fixture = [](const char* name) {
    return testsupport::ReadBytes(std::string(MORVEX_FIXTURES_DIR) + "rtf/" + name);
  };
  WriteOpenedSample();
  WriteBytes(WorkFolder() + "ATemp.zb", fixture("basic.rtf"));
  WriteBytes(WorkFolder() + "ATemp.tb", fixture("three_pages.rtf"));
  sub_ = CreateProjectWindow(area_, attributes, WorkFolder() + "ATemp.dat", {});
  ASSERT_NE(sub_, nullptr);
  area_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&area_));
  for (const char* page : {"CxTSzbsm", "CxTStbsm"}) {
    W().ShowPage(page, "");
    QTextEdit& editor = std::string(page) == "CxTSzbsm" ? W().TenderNotesEditor()
                                                         : W().BidNotesEditor();
    editor.setFocus();
    Settle();
    for (int i = 0; i < 5; ++i) QTest::keyClick(&editor, Qt::Key_Down);
    QTest::keyClick(&editor, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier);
  }
  ASSERT_TRUE(P().SaveProject()) << ::testing::PrintToString(ui.Messages());
  EXPECT_EQ(testsupport::ReadBytes(WorkFolder() + "ATemp.zb"), fixture("basic.rtf"));
  EXPECT_EQ(testsupport::ReadBytes(WorkFolder() + "ATemp.tb"), fixture("three_pages.rtf"));

  W().ShowPage("CxTSzbsm", "");
  QTextEdit& editor = W().TenderNotesEditor();
  QTextCursor cursor = editor.textCursor();
  cursor.movePosition(QTextCursor::Start);
  cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
  const QString word = cursor.selectedText();
  ASSERT_FALSE(word.isEmpty());
  editor.setTextCursor(cursor);
  QTest::mouseClick(W().TenderNotesPage().ToolBar().widgetForAction(
                        &W().TenderNotesPage().Action(NotesItem::kBold)),
                    Qt::LeftButton);
  ASSERT_TRUE(P().SaveProject());
  const std::string saved = testsupport::ReadBytes(WorkFolder() + "ATemp.zb");
  EXPECT_NE(saved, fixture("basic.rtf"));
  NotesDocument read;
  read.load(saved);
  QTextCursor at(&read.document());
  at.setPosition(1);
  EXPECT_GE(at.charFormat().fontWeight(), QFont::Bold);
  EXPECT_EQ(read.plainText(), P().TenderNotes().plainText());
}

}  // namespace
}  // namespace morvex
