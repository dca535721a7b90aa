// The main window under the offscreen platform, over a program folder of the shipped
// settings, templates, menu profiles and background: its frame built from the menu
// table, the status panels and the background at creation on both sides, the
// shortcuts, the open dialog, a project made, saved, closed and opened again through
// the real window, and the check windows its commands open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/menu_model.h"
#include "app/core/project_controller.h"
#include "app/core/small_dialogs.h"
#include "checks/check_engine.h"
#include "app/ui/frm_check_result.h"
#include "app/ui/frm_print_all.h"
#include "app/ui/frm_set_evaluate.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/picture_mdi_area.h"
#include "app/ui/project_window.h"
#include "app/ui/qt_ui.h"
#include "reports/preview/preview_window.h"
#include "tests/app/core/project_fixture.h"
#include "tests/app/when_modal.h"
#include "tests/reports/runtime_fakes.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class MainWindowTest : public testsupport::ProjectTest {
 protected:
  MainWindowTest() {
    for (const char* entry : {"MenuSet.ini", "工程资源"})
      fs::copy(std::string(MORVEX_PROGRAM_DIR) + entry, dir / entry, fs::copy_options::recursive);
  }
  ~MainWindowTest() override { main_.reset(); }

  // The main window, made for the side set last on first use.
  TfrmMain& Main() {
    if (main_ == nullptr) main_ = std::make_unique<TfrmMain>();
    return *main_;
  }
  // Shows the main window and makes it the active window, so that its shortcuts work.
  void ShowActive() {
    Main().show();
    Main().activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &Main());
  }
  // Presses `key` in the active main window.
  void Press(const QKeySequence& key) {
    ShowActive();
    QTest::keySequence(&Main(), key);
  }
  QAction& Item(const char* name) {
    QAction* item = Main().Item(name);
    EXPECT_NE(item, nullptr) << name;
    return *item;
  }
  ProjectSubWindow* Project() { return Main().ProjectWindow(); }
  // Makes the project "工程A" through the attributes dialog of the command "新建".
  void NewProject() {
    testsupport::WhenModal<QDialog> attributes([](QDialog* dialog) {
      const std::pair<const char*, const char*> fields[] = {
          {"edtName", "工程A"}, {"edtUnit", "水利局"},   {"edtPassword", "abc"},
          {"edtRePass", "abc"}, {"edtLockPass", "lock"}, {"edtRepLockPass", "lock"}};
      for (const auto& [field, text] : fields)
        dialog->findChild<QLineEdit*>(field)->setText(QString::fromUtf8(text));
      dialog->findChild<QPushButton*>("btnOk")->click();
    });
    Item("TbxNew").trigger();
    ASSERT_TRUE(attributes.Seen());
    ASSERT_NE(Project(), nullptr);
  }

  std::unique_ptr<TfrmMain> main_;
};

// Every named entry of the menu table is one QAction of the window named like it, under
// its parent, with its caption and shortcut; submenus are QMenus named like their
// entries, their menuAction() too; menu separators are unnamed; the toolbar shows
// pictures over the captions.
TEST_F(MainWindowTest, FrameIsBuiltFromTheMenuTable) {
  TfrmMain& main = Main();
  EXPECT_EQ(main.objectName(), "frmMain");
  EXPECT_EQ(main.menuBar()->objectName(), "stbMenu");
  EXPECT_EQ(main.Toolbar().objectName(), "stbTopMenu");
  EXPECT_EQ(main.Toolbar().toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  EXPECT_EQ(main.statusBar()->objectName(), "SBState");
  EXPECT_EQ(main.font().family(), "宋体");
  EXPECT_EQ(main.font().pointSize(), 9);
  EXPECT_TRUE(main.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(main.normalGeometry().size(), QSize(1024, 565));

  std::vector<QAction*> walked;  // the menus' and the toolbar's actions, depth first
  const auto walk = [&](const auto& self, const QList<QAction*>& actions) -> void {
    for (QAction* action : actions) {
      walked.push_back(action);
      if (action->menu() != nullptr) self(self, action->menu()->actions());
    }
  };
  walk(walk, main.menuBar()->actions());
  walk(walk, main.Toolbar().actions());
  const auto entries = MainMenuEntries();
  ASSERT_EQ(walked.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const MenuEntry& entry = entries[i];
    QAction* action = walked[i];
    SCOPED_TRACE(std::string(entry.name) + " at " + std::to_string(i));
    EXPECT_EQ(action->objectName().toStdString(), entry.name);
    EXPECT_EQ(action->isSeparator(),
              entry.kind == MenuKind::kMenuSeparator || entry.kind == MenuKind::kToolbarSeparator);
    if (entry.name.empty()) continue;
    EXPECT_EQ(action, main.Item(entry.name));
    if (entry.name != "TspImport") {
      EXPECT_EQ(action->text().toStdString(), entry.caption);
    }
    EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText).toStdString(),
              entry.shortcut);
    if (entry.kind == MenuKind::kSubmenu) {
      ASSERT_NE(main.Submenu(entry.name), nullptr);
      EXPECT_EQ(main.Submenu(entry.name)->menuAction(), action);
      EXPECT_EQ(main.Submenu(entry.name)->objectName().toStdString(), entry.name);
    }
    if (entry.kind == MenuKind::kToolbarButton) {
      EXPECT_FALSE(action->icon().isNull());
    }
  }
}

// Creation: the status panels (250, 150, 750 and 150 pixels, the last right-aligned),
// the version and the state, `TspImport`'s caption and the start profile of the side.
TEST_F(MainWindowTest, CreationShowsTheSidesStateAndProfile) {
  struct Case {
    bool tender;
    const char* state;
    const char* importCaption;
    bool newShown;     // `TbxNew` of the side's initial profile
    bool importShown;  // `TbxImport`
  } cases[] = {
      {true, "当前状态：【招标】", "导入招标清单", true, false},
      {false, "当前状态：【投标】", "导入组价文件", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    main_.reset();
    SetSide(c.tender);
    TfrmMain& main = Main();
    const int widths[] = {250, 150, 750, 150};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(main.StatusPanel(i).width(), widths[i]) << i;
    EXPECT_TRUE(main.StatusPanel(3).alignment() & Qt::AlignRight);
    EXPECT_EQ(main.StatusPanel(0).text().toStdString(), "版本： " + GetFileVersionText(true));
    EXPECT_EQ(main.StatusPanel(3).text().toStdString(), c.state);
    EXPECT_EQ(Item("TspImport").text().toStdString(), c.importCaption);
    EXPECT_EQ(Item("TbxNew").isVisible(), c.newShown);
    EXPECT_EQ(Item("TbxImport").isVisible(), c.importShown);
    EXPECT_TRUE(Item("TbxOpen").isEnabled());
    EXPECT_TRUE(Item("TbxSave").isVisible());
    EXPECT_FALSE(Item("TbxSave").isEnabled());
    EXPECT_FALSE(Item("TbxMeunSet").isVisible());
  }
}

// The MDI area shows the picture of "工程资源/backpic.bmp" (drawn in its middle:
// picture_mdi_area_test.cpp); without the file there is none.
TEST_F(MainWindowTest, BackgroundIsTheProgramFoldersPicture) {
  const QImage shipped(QString::fromStdString(Program("工程资源/backpic.bmp")));
  ASSERT_FALSE(shipped.isNull());
  EXPECT_EQ(Main().MdiArea().Picture().size(), shipped.size());
  main_.reset();
  fs::remove(Program("工程资源/backpic.bmp"));
  EXPECT_TRUE(Main().MdiArea().Picture().isNull());
}

// A shortcut of a shown and enabled item runs its command; of a disabled or hidden one,
// nothing (a question nobody answers would fail the test).
TEST_F(MainWindowTest, ShortcutsRunEnabledItemsOnly) {
  ShowActive();
  struct Case {
    const char* item;
    QKeySequence key;
    const char* message;  // the command's message when it runs
  } cases[] = {
      {"TbxHelp", QKeySequence(Qt::Key_F1), "帮助文件["},
      {"TbxHomePage", QKeySequence(Qt::CTRL | Qt::Key_H), "未设置[公司主页]的网址。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    QAction& item = Item(c.item);
    const std::string caption = item.text().toStdString();
    for (const auto& [visible, enabled] : {std::pair{true, false}, std::pair{false, true}}) {
      Main().ShowMenuItem(c.item, caption, visible, enabled);
      ui.ClearCalls();
      Press(c.key);
      EXPECT_TRUE(Shown().empty()) << visible << enabled;
    }
    Main().ShowMenuItem(c.item, caption, true, true);
    Press(c.key);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find(c.message), std::string::npos) << Shown()[0];
    ui.ClearCalls();
  }

  // Ctrl+O asks for a package; Ctrl+A shows the about box; Ctrl+Q closes the window.
  ui.AnswerCancel();
  Press(QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(ui.CallsOf(testsupport::ScriptedUi::Call::kOpenFile).size(), 1u);
  {
    testsupport::WhenModal<QDialog> about([](QDialog* dialog) {
      EXPECT_EQ(dialog->objectName(), "frmAboutBox");
      dialog->reject();
    });
    Press(QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_TRUE(about.Seen());
  }
  Main().ShowMenuItem("TbxExit", "退出", true, false);
  Press(QKeySequence(Qt::CTRL | Qt::Key_Q));
  QApplication::processEvents();
  EXPECT_TRUE(Main().isVisible());
  Main().ShowMenuItem("TbxExit", "退出", true, true);
  Press(QKeySequence(Qt::CTRL | Qt::Key_Q));
  QApplication::processEvents();
  EXPECT_FALSE(Main().isVisible());
}

// The close box asks the controller: nothing while g_Busy is set, then the project's
// save question; Cancel keeps both windows, No closes both and empties "我的工程/".
TEST_F(MainWindowTest, CloseBoxAsksTheProjectFirst) {
  TPrjAttri attributes;
  attributes.ProjectName = "工程A";
  ASSERT_NE(Main().OpenProjectWindow({&attributes, "", {}, nullptr}), nullptr);
  Main().show();
  g_Busy = true;
  EXPECT_FALSE(Main().close());
  g_Busy = false;
  EXPECT_TRUE(ui.Calls().empty());
  ui.Answer(kIdCancel);
  EXPECT_FALSE(Main().close());
  EXPECT_TRUE(Main().isVisible());
  EXPECT_NE(Project(), nullptr);
  ui.Answer(kIdNo);
  EXPECT_TRUE(Main().close());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Project(), nullptr);
  EXPECT_EQ(Shown(), (Strings{"提示|是否保存 [工程A] 工程？", "提示|是否保存 [工程A] 工程？"}));
  ASSERT_TRUE(fs::is_directory(g_ProjectDir));
  EXPECT_TRUE(fs::is_empty(g_ProjectDir));
  main_.reset();
}

// `TbxOpen` through the Qt interface: Qt's dialog lists "*.SL (*.SL)" and opens in
// "招标文件/", made when missing.
TEST_F(MainWindowTest, OpenDialogShowsThePackages) {
  QtUi qt;
  InstallUi(&qt);
  Main().show();
  bool seen = false;
  testsupport::WhenModal<QFileDialog> dialog([&](QFileDialog* d) {
    seen = true;
    EXPECT_EQ(d->nameFilters(), QStringList{"*.SL (*.SL)"});
    EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(fs::path(d->directory().absolutePath().toStdString()), fs::path(Program("招标文件")));
    d->reject();
  });
  Item("TbxOpen").trigger();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(Main().StatusPanel(2).text().isEmpty());
  main_.reset();  // while the interface it was made with lives
  InstallUi(&ui);
}

// A person's whole round through the real window: New "工程A" with its passwords, a row
// added to the basic information and typed into, Save, Close without saving again, Open
// the saved package with its password (the row is back), Exit: "我的工程/" is left
// empty.
TEST_F(MainWindowTest, NewSaveCloseOpenExit) {
  ShowActive();
  {
    testsupport::WhenModal<QDialog> attributes([](QDialog* dialog) {
      EXPECT_EQ(dialog->objectName(), "frmPrjAttr");
      const std::pair<const char*, const char*> fields[] = {
          {"edtName", "工程A"}, {"edtUnit", "水利局"},   {"edtPassword", "abc"},
          {"edtRePass", "abc"}, {"edtLockPass", "lock"}, {"edtRepLockPass", "lock"}};
      for (const auto& [field, text] : fields)
        dialog->findChild<QLineEdit*>(field)->setText(QString::fromUtf8(text));
      dialog->findChild<QPushButton*>("btnOk")->click();
    });
    Press(QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_TRUE(attributes.Seen());
  }
  ASSERT_NE(Project(), nullptr);
  EXPECT_EQ(Project()->windowTitle(), "工程A");
  const std::string package = Program("招标文件/工程A.SL");
  EXPECT_EQ(Main().StatusPanel(2).text().toStdString(), package);
  EXPECT_TRUE(Item("TbxSave").isEnabled());

  ProjectWindow& window = Project()->Window();
  GridView& basics = *window.View("DataViewjbxx");
  const int rows = basics.model()->rowCount();
  QTest::mouseClick(window.Button("CxTSjbxx_Add"), Qt::LeftButton);
  ASSERT_EQ(basics.model()->rowCount(), rows + 1);
  const int content = basics.Grid().FindColumnByName("CxTLCContent");
  ASSERT_TRUE(basics.model()->setData(basics.model()->index(rows, content), "甲方内容"));
  // The rows the tender side must fill before a save (the project name's holds it).
  const int required = basics.Grid().FindColumnByName("CxTLCBtx");
  for (int row = 0; row < rows; ++row) {
    if (basics.Grid().CellText(row, required) == "招标" &&
        basics.Grid().CellText(row, content).empty()) {
      ASSERT_TRUE(basics.model()->setData(basics.model()->index(row, content), "必填内容"));
    }
  }

  Press(QKeySequence(Qt::CTRL | Qt::Key_S));
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_TRUE(Shown()[0].starts_with("提示|工程保存成功！耗时:")) << Shown()[0];
  EXPECT_TRUE(fs::is_regular_file(package));

  ui.ClearCalls();
  ui.Answer(kIdNo);
  Item("TbxClose").trigger();
  QApplication::processEvents();
  EXPECT_EQ(Project(), nullptr);
  EXPECT_EQ(Shown(), Strings{"提示|是否保存 [工程A] 工程？"});
  EXPECT_FALSE(Item("TbxSave").isEnabled());

  ui.ClearCalls();
  ui.AnswerText(package);
  ui.AnswerText("abc");
  Press(QKeySequence(Qt::CTRL | Qt::Key_O));
  ASSERT_NE(Project(), nullptr);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Main().StatusPanel(2).text().toStdString(), package);
  GridView& opened = *Project()->Window().View("DataViewjbxx");
  ASSERT_EQ(opened.model()->rowCount(), rows + 1);
  EXPECT_EQ(opened.Grid().CellText(rows, content), "甲方内容");
  EXPECT_EQ(g_PrjAttri->OwnerUnit, "");  // not stored in the package
  EXPECT_EQ(g_PrjAttri->ProjectName, "工程A");

  ui.Answer(kIdNo);
  Press(QKeySequence(Qt::CTRL | Qt::Key_Q));
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Main().isVisible());
  EXPECT_EQ(Project(), nullptr);
  ASSERT_TRUE(fs::is_directory(g_ProjectDir));
  EXPECT_TRUE(fs::is_empty(g_ProjectDir));
  EXPECT_TRUE(fs::is_regular_file(package));
}

// "报表打印" stores the grids (a row added to a grid reaches the project first) and shows the
// report list modally over the main window, with the program folder's templates on both
// pages of the tender side; "退出" closes it and the command ends.
TEST_F(MainWindowTest, ReportListStoresTheGridsAndShowsTheDialogModally) {
  for (const char* folder : {"投标报表", "招标报表"})
    fs::copy(std::string(MORVEX_PROGRAM_DIR) + folder, dir / folder, fs::copy_options::recursive);
  ShowActive();
  NewProject();
  ProjectWindow& window = Project()->Window();
  GridView& basics = *window.View("DataViewjbxx");
  const int rows = basics.model()->rowCount();
  QTest::mouseClick(window.Button("CxTSjbxx_Add"), Qt::LeftButton);
  ASSERT_EQ(basics.model()->rowCount(), rows + 1);
  TMXDataBase& database = Project()->Project().DataBase();
  ASSERT_NE(database.JBXX().Count(), rows + 1) << "not stored yet";
  ui.ClearCalls();

  int stored = -1;
  QStringList tender, bid;
  bool modal = false, overMain = false, bothPages = false;
  testsupport::WhenModal<TfrmPrintAll> when([&](TfrmPrintAll* dialog) {
    stored = database.JBXX().Count();
    modal = dialog->isModal();
    overMain = dialog->parentWidget() == &Main();
    bothPages = dialog->findChild<QTabWidget*>("cxpgcntrl1")->isTabVisible(0);
    for (auto [list, names] : {std::pair{"CheckListBox1", &tender}, std::pair{"CheckListBox2", &bid}}) {
      auto* widget = dialog->findChild<QListWidget*>(list);
      for (int i = 0; i < widget->count(); ++i) *names << widget->item(i)->text();
    }
    QTest::mouseClick(dialog->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
  });
  Item("TspReport").trigger();
  ASSERT_TRUE(when.Seen());
  EXPECT_EQ(stored, rows + 1);
  EXPECT_TRUE(modal);
  EXPECT_TRUE(overMain);
  EXPECT_TRUE(bothPages);
  ASSERT_EQ(bid.size(), 26);
  EXPECT_EQ(bid.front(), "表2-1-2 总说明");
  EXPECT_EQ(bid[1].left(5), "表2-01");
  ASSERT_EQ(tender.size(), 13);
  EXPECT_EQ(tender.front(), "表2-2 填表说明");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(Shown().empty());
}

// The check result window the main window opens previews the check report with "预览", as a
// child of that window.
TEST_F(MainWindowTest, TheCheckResultWindowPreviewsTheCheckReport) {
  fs::copy(std::string(MORVEX_PROGRAM_DIR) + "检查报表", dir / "检查报表", fs::copy_options::recursive);
  test::RecordingPreview preview;
  rpt::InstallPreviewUi(&preview);
  TCheckEngine engine;
  engine.Install();
  ShowActive();
  NewProject();
  Main().Controller().Run("TspCalCheck");
  TfrmCheckResult* shown = CheckResultWindow();
  ASSERT_NE(shown, nullptr);
  shown->findChild<QTabWidget*>("cxPageControl1")->setCurrentIndex(1);
  QApplication::setActiveWindow(shown);
  QTest::mouseClick(shown->findChild<QPushButton*>("btn1"), Qt::LeftButton);
  EXPECT_EQ(preview.runs, 1);
  EXPECT_EQ(preview.parent, shown);
  rpt::InstallPreviewUi(nullptr);
  delete CheckResultWindow();
}

// The check commands reach the window's own check windows: the calculation check opens the
// result window for the project window, the evaluation items the modal dialog over the main
// window for the project's tables.
TEST_F(MainWindowTest, CheckCommandsReachTheWindowsCheckWindows) {
  TCheckEngine engine;
  engine.Install();
  ShowActive();
  NewProject();
  ui.ClearCalls();
  Main().Controller().Run("TspCalCheck");
  ASSERT_NE(CheckResultWindow(), nullptr);
  EXPECT_EQ(CheckResultWindow()->Controller().Child(), &Project()->Project());
  EXPECT_EQ(CheckResultWindow()->parentWidget(), &Main());
  EXPECT_TRUE(Shown().empty());
  bool shown = false;
  testsupport::WhenModal<TfrmSetEvaluate> when([&](TfrmSetEvaluate* dialog) {
    shown = dialog->parentWidget() == &Main() &&
            dialog->Lists()[0].rows.size() ==
                BuildEvaluationLists(Project()->Project().DataBase())[0].rows.size();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  Main().Controller().Run("TspSetPS");
  EXPECT_TRUE(when.Seen());
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Shown().empty());
  delete CheckResultWindow();
}

// Each check command of the toolbar, enabled once a project is open, reads its own rule
// folder of the side: without it, the box names the folder and no window opens; with the
// shipped folder, the result window of its kind opens for the project window, listing that
// folder's rules.
TEST_F(MainWindowTest, EachCheckCommandOpensTheWindowOfItsKind) {
  TCheckEngine engine;
  engine.Install();
  ShowActive();
  NewProject();
  struct Case {
    const char* item;
    const char* folder;
    int kind;
    const char* caption;
  };
  for (const Case& c : {Case{"TspCalCheck", "Rule", 0, "计算性检查"},
                        Case{"TspCheck", "RuleSpecial", 1, "规范性检查"}}) {
    SCOPED_TRACE(c.item);
    ASSERT_TRUE(Item(c.item).isEnabled());
    fs::remove_all(Program(c.folder));
    delete CheckResultWindow();
    ui.ClearCalls();
    Item(c.item).trigger();
    EXPECT_EQ(CheckResultWindow(), nullptr);
    EXPECT_EQ(Shown(), Strings{"提示|缺失[" + g_AppPath + c.folder + "/招标/]文件夹"});

    fs::copy(std::string(MORVEX_PROGRAM_DIR) + c.folder, Program(c.folder), fs::copy_options::recursive);
    ui.ClearCalls();
    Item(c.item).trigger();
    TfrmCheckResult* shown = CheckResultWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle().toStdString(), c.caption);
    EXPECT_EQ(shown->Controller().Kind(), c.kind);
    EXPECT_EQ(shown->Controller().Child(), &Project()->Project());
    const std::unique_ptr<TCheckRW> rules =
        TCheckRW::LoadCheckConfig(Program(std::string(c.folder) + "/招标/CheckConfig.XML"));
    ASSERT_NE(rules, nullptr);
    Strings expected, listed;
    for (int i = 0; i < rules->Count(); ++i) expected.push_back(rules->Items(i)->Name);
    for (const CheckRowState& row : shown->Controller().State().CheckRows) listed.push_back(row.Name);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(listed, expected);
  }
  delete CheckResultWindow();
}

// The result window opened by the calculation check command: closing it is refused while
// g_Busy is set, and so is closing the project window, which keeps it; "关闭" closes it;
// closing the project window (its save question answered No) closes it too.
TEST_F(MainWindowTest, TheResultWindowClosesWithTheProjectWindow) {
  TCheckEngine engine;
  engine.Install();
  ShowActive();
  NewProject();
  Main().Controller().Run("TspCalCheck");
  QPointer<TfrmCheckResult> shown = CheckResultWindow();
  ASSERT_NE(shown, nullptr);

  g_Busy = true;
  EXPECT_FALSE(shown->close());
  ui.ClearCalls();
  Item("TbxClose").trigger();
  QApplication::processEvents();
  g_Busy = false;
  EXPECT_NE(Project(), nullptr);
  EXPECT_EQ(CheckResultWindow(), shown.data());
  EXPECT_TRUE(shown->isVisible());
  EXPECT_TRUE(Shown().empty());

  QTest::mouseClick(shown->findChild<QPushButton*>("BtnCancel"), Qt::LeftButton);
  EXPECT_EQ(CheckResultWindow(), nullptr);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shown, nullptr);

  Main().Controller().Run("TspCalCheck");
  shown = CheckResultWindow();
  ASSERT_NE(shown, nullptr);
  ui.ClearCalls();
  ui.Answer(kIdNo);
  Item("TbxClose").trigger();
  for (int round = 0; round < 2; ++round) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(Shown(), Strings{"提示|是否保存 [工程A] 工程？"});
  EXPECT_EQ(Project(), nullptr);
  EXPECT_EQ(CheckResultWindow(), nullptr);
  EXPECT_EQ(shown, nullptr);
}

}  // namespace
}  // namespace morvex
