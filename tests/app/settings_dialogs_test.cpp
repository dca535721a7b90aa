// The three settings dialogs of the configuration mode under the offscreen platform, through
// the real main window over a program folder of the shipped settings: the gates, each dialog
// over its real source (the page table and the window's captions, a bill grid as shown, the
// live menus), what "确定" writes and what the window shows afterwards.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeView>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/project_controller.h"
#include "app/core/window_layout.h"
#include "app/grid/project_grids.h"
#include "app/ui/main_window.h"
#include "app/ui/project_window.h"
#include "app/ui/settings_dialogs.h"
#include "app/ui/settings_tree_model.h"
#include "platform/ini/ini_file.h"
#include "tests/app/core/project_fixture.h"
#include "tests/app/when_modal.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Runs the commands through a real main window and project, with the base fixture's scripted `ui`
// taking the message boxes. A test first calls WithProject, then sets g_ConfigMode and the active
// grid where the command needs them, and answers the dialog through RunDialog.
class SettingsDialogsTest : public testsupport::ProjectTest {
 protected:
  SettingsDialogsTest() {
    // The tests get their own copy of the menu settings, since some of them remove or rewrite the
    // file.
    fs::copy(std::string(MORVEX_PROGRAM_DIR) + "MenuSet.ini", dir / "MenuSet.ini");
  }
  ~SettingsDialogsTest() override {
    // The window goes while the base fixture is still whole; the project was opened with a pointer
    // to `attributes`.
    if (main_) main_.reset();
  }

  // The main window of the side set last with a new project open.
  TfrmMain& WithProject() {
    // Replaces the window of an earlier call, so references taken from that one are no longer
    // valid.
    main_ = std::make_unique<TfrmMain>();
    ProjectSetup setup;
    setup.attributes = &attributes;
    MainController& controller = main_->Controller();
    // The callback holds the controller by reference, which works because the controller belongs
    // to `main_` and is used only while that window lives.
    setup.menuCallback = [&controller](int state, MenuSide side) {
      controller.ApplyMenuProfile(state, side);
    };
    EXPECT_NE(main_->OpenProjectWindow(setup), nullptr);
    return *main_;
  }
  // Call only after WithProject: neither the window nor its project is checked for null here.
  ProjectController& Project() { return *main_->Project(); }

  // Runs the command `item` of the main window; `act` answers the dialog it opens. Returns
  // the dialog's object name and caption ("" when none opened).
  std::string RunDialog(const char* item, const std::function<void(QDialog&)>& act) {
    std::string seen;
    // The name and caption are taken before `act` runs, because `act` usually closes the dialog.
    // Run comes back only after that, so `act` has to leave the dialog closed.
    testsupport::WhenModal<QDialog> when([&](QDialog* dialog) {
      seen = dialog->objectName().toStdString() + "|" + dialog->windowTitle().toStdString();
      act(*dialog);
    });
    main_->Controller().Run(item);
    return seen;
  }
  static void Click(QDialog& dialog, const char* button) {
    QPushButton* found = dialog.findChild<QPushButton*>(button);
    // A failed assertion leaves only this function; the caller's `act` carries on after it.
    ASSERT_NE(found, nullptr) << button;
    found->click();
  }
  // The row of `tree` whose column `column` reads `text`, searched depth first.
  static QModelIndex Find(const QTreeView& tree, int column, const QString& text,
                          const QModelIndex& parent = {}) {
    // A row is compared before its children, and its children hang under column 0, so the
    // recursion goes down from column 0 whatever `column` is searched. The index found lies in
    // `column`; callers reach other cells of the row with siblingAtColumn. An invalid index means
    // no match.
    const QAbstractItemModel& model = *tree.model();
    for (int r = 0; r < model.rowCount(parent); ++r) {
      const QModelIndex index = model.index(r, column, parent);
      if (index.data().toString() == text) return index;
      const QModelIndex inner = Find(tree, column, text, model.index(r, 0, parent));
      if (inner.isValid()) return inner;
    }
    return {};
  }
  // Reads the columns' internal names, kept under UserRole, and not the captions the user sees.
  static Strings HeaderNames(const QTreeView& tree) {
    Strings names;
    for (int c = 0; c < tree.model()->columnCount(); ++c)
      names.push_back(tree.model()->headerData(c, Qt::Horizontal, Qt::UserRole).toString().toStdString());
    return names;
  }

  // Empty until WithProject, and again after a reset.
  std::unique_ptr<TfrmMain> main_;
};

// All three commands are refused with a message while the mode is off. They are run without
// RunDialog, since no dialog is expected.
TEST_F(SettingsDialogsTest, OutsideTheModeEachCommandTellsAndOpensNothing) {
  WithProject();
  // With a grid active, the refusal of "TbxRowSet" can only come from the mode; without one, that
  // command opens nothing even inside the mode.
  Project().SetActiveGrid("DataViewJZGC");
  const std::pair<const char*, const char*> cases[] = {
      {"TbxMeunSet", "提示|不处于二次开发状态下，不能进行菜单设置！"},
      {"TbxFrmSet", "提示|不处于二次开发状态下，不能进行列设置！"},
      {"TbxRowSet", "提示|不处于二次开发状态下，不能进行列设置！"},
  };
  for (const auto& [item, shown] : cases) {
    SCOPED_TRACE(item);
    // Drops the message of the case before, so that Shown() holds just this command's.
    ui.ClearCalls();
    main_->Controller().Run(item);
    EXPECT_EQ(Shown(), Strings{shown});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

TEST_F(SettingsDialogsTest, InTheModeEachCommandOpensItsDialog) {
  WithProject();
  g_ConfigMode = true;
  Project().SetActiveGrid("DataViewJZGC");
  const Strings files = {"MenuSet.ini", "Config.ini", "GridColumns.ini"};
  Strings before;
  // The whole bytes are kept, so that even a rewrite with equal values but another layout would be
  // noticed.
  for (const std::string& file : files) before.push_back(testsupport::ReadBytes(Program(file)));
  // Cancel, and the close button (Escape), after a change of a caption: nothing is written.
  const auto cancel = [](QDialog& dialog) {
    QAbstractItemModel& model = *dialog.findChild<QTreeView*>()->model();
    // The caption is in column 0 of the tab dialog but in column 1 of the column and menu dialogs,
    // so both are tried and the result of setData is ignored.
    for (int column : {0, 1}) model.setData(model.index(0, column), "改", Qt::EditRole);
    dialog.reject();
  };
  const auto close = [](QDialog& dialog) { dialog.close(); };
  EXPECT_EQ(RunDialog("TbxMeunSet", cancel), "frmMenu|frmMenu");
  EXPECT_EQ(RunDialog("TbxFrmSet", cancel), "frmSetTabSheet|插页设置");
  EXPECT_EQ(RunDialog("TbxRowSet", cancel), "frmSetColumns|网格列设置");
  EXPECT_EQ(RunDialog("TbxFrmSet", close), "frmSetTabSheet|插页设置");
  EXPECT_EQ(RunDialog("TbxRowSet", close), "frmSetColumns|网格列设置");
  EXPECT_TRUE(Shown().empty());
  for (std::size_t i = 0; i < files.size(); ++i)
    EXPECT_EQ(testsupport::ReadBytes(Program(files[i])), before[i]) << files[i];
  // The files alone would not show a change made to the live window, so its layout is checked as
  // well.
  EXPECT_EQ(Project().Layout().FindPage("CxTSjbxx")->caption, "基本信息");

  // No grid had the focus: nothing opens.
  Project().SetActiveGrid("");
  main_->Controller().Run("TbxRowSet");
  EXPECT_TRUE(Shown().empty());
}

// Each dialog opens at 96 dpi with every column in view, under a header whose band row is
// there only when its columns name bands (the column dialog's one band has no caption).
TEST_F(SettingsDialogsTest, EachDialogOpensWithEveryColumnInViewAndItsBandsOnly) {
  WithProject();
  g_ConfigMode = true;
  Project().SetActiveGrid("DataViewJZGC");
  struct Case {
    const char* item;
    const char* tree;
    bool bandRow;
  };
  const Case cases[] = {
      {"TbxFrmSet", "DataViewTabSet", true},
      {"TbxRowSet", "DataViewClinet", false},
      {"TbxMeunSet", "DataViewSetMenu", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const std::string seen = RunDialog(c.item, [&](QDialog& dialog) {
      // The opening widths are promised for this resolution only; at another one the comparisons
      // below would mean nothing.
      ASSERT_EQ(dialog.logicalDpiX(), 96);
      const auto& tree = *dialog.findChild<QTreeView*>(c.tree);
      const QHeaderView& header = *tree.header();
      // Adds up the visible sections only, as the column dialog hides its column 0. If the sum
      // fits the viewport there is nothing to scroll to, hence the maximum of 0 below.
      int sections = 0;
      for (int s = 0; s < header.count(); ++s)
        if (!header.isSectionHidden(s)) sections += header.sectionSize(s);
      EXPECT_GE(tree.viewport()->width(), sections);
      EXPECT_EQ(tree.horizontalScrollBar()->maximum(), 0);
      // Each band's caption fits above the shown sections of its run.
      const QAbstractItemModel& model = *tree.model();
      // Gives the band caption of a column; neighbouring columns with equal captions form one run.
      const auto band = [&](int s) { return model.headerData(s, Qt::Horizontal, SettingsTreeModel::BandRole).toString(); };
      // Walks the runs. With bands A, A, B the inner loop stops at 2, the step back makes `last`
      // 1, and the next run starts at 2. Each run takes in at least its first column, so the loop
      // always moves on.
      for (int first = 0, last = 0; first < header.count(); first = last + 1) {
        int width = 0;
        for (last = first; last < header.count() && band(last) == band(first); ++last)
          if (!header.isSectionHidden(last)) width += header.sectionSize(last);
        --last;
        if (!band(first).isEmpty())
          EXPECT_GE(width, header.fontMetrics().horizontalAdvance(band(first))) << band(first).toStdString();
      }
      // A plain row of captions over the same columns: a band row makes the header taller.
      QHeaderView plain(Qt::Horizontal, const_cast<QTreeView*>(&tree));
      // Both headers now carry the same captions, so additional height in the dialog's own header
      // can only come from a band row.
      plain.setModel(tree.model());
      // Works in both directions: the tab and menu dialogs must be taller than the plain header,
      // and the column dialog must not be.
      EXPECT_EQ(header.sizeHint().height() > plain.sizeHint().height(), c.bandRow);
      dialog.reject();
    });
    // An empty text means that no dialog opened and none of the checks above ran.
    EXPECT_FALSE(seen.empty());
  }
}

// The tree has a single top row for the page control, with the main pages under it in the order of
// MainPages(). Column 0 holds the title and column 1 the page's name.
TEST_F(SettingsDialogsTest, TabDialogListsThePagesAndANewTitleShowsAtOnce) {
  WithProject();
  g_ConfigMode = true;
  const std::string config = Program("Config.ini");
  const std::string before = testsupport::ReadBytes(config);
  const std::string seen = RunDialog("TbxFrmSet", [&](QDialog& dialog) {
    const auto& tree = *dialog.findChild<QTreeView*>("DataViewTabSet");
    ASSERT_EQ(HeaderNames(tree).front(), "CxTLCtip");
    EXPECT_EQ(HeaderNames(tree).back(), "CxTLCTExport");
    const QAbstractItemModel& model = *tree.model();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), "工程项目");
    EXPECT_EQ(model.index(0, 1).data().toString(), "TcxPageControl");
    EXPECT_EQ(model.index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    const QModelIndex top = model.index(0, 0);
    ASSERT_EQ(model.rowCount(top), static_cast<int>(MainPages().size()));
    for (int r = 0; r < model.rowCount(top); ++r)
      EXPECT_EQ(model.index(r, 1, top).data().toString().toStdString(), MainPages()[r].name);
    const QModelIndex bills = Find(tree, 1, "CxTSfbfx");
    ASSERT_TRUE(bills.isValid());
    // The index found is in column 1, but child rows belong to column 0, so the count is taken
    // from there.
    EXPECT_EQ(model.rowCount(bills.siblingAtColumn(0)), 3);
    const QModelIndex basics = Find(tree, 1, "CxTSjbxx");
    // Edits the title cell of the row that was found by its page name.
    ASSERT_TRUE(tree.model()->setData(basics.siblingAtColumn(0), "基本", Qt::EditRole));
    Click(dialog, "btnOk");
  });
  EXPECT_EQ(seen, "frmSetTabSheet|插页设置");
  // The new title has to arrive in two places, the file and the layout of the open window, without
  // the project being opened again.
  EXPECT_EQ(IniFile(config).ReadString("TabCaption", "CxTSjbxx", ""), "基本");
  EXPECT_EQ(Project().Layout().FindPage("CxTSjbxx")->caption, "基本");
  EXPECT_NE(testsupport::ReadBytes(config), before);
}

// With the shipped "Config.ini", confirming unchanged changes nothing the window shows.
TEST_F(SettingsDialogsTest, TabDialogConfirmedUnchangedKeepsTheLayoutOnBothSides) {
  for (const bool tender : {true, false}) {
    SCOPED_TRACE(tender ? "tender" : "bid");
    // Must come before WithProject, since the main window takes the side that was set last.
    SetSide(tender);
    WithProject();
    g_ConfigMode = true;
    const IniFile shipped(Program("Config.ini"));
    // Both outside layouts are compared, whichever side is open, because one "Config.ini" serves
    // the two sides and OK rewrites it.
    const WindowLayout outside[] = {ComputeWindowLayout(shipped, true, false),
                                    ComputeWindowLayout(shipped, false, false)};
    // Taken after the mode is switched on and before the dialog opens, so it is the state that OK
    // must reproduce.
    const WindowLayout inside = Project().ApplyWindowSettings();  // the layout of the mode
    RunDialog("TbxFrmSet", [](QDialog& dialog) { Click(dialog, "btnOk"); });
    const IniFile written(Program("Config.ini"));
    EXPECT_EQ(ComputeWindowLayout(written, true, false), outside[0]);
    EXPECT_EQ(ComputeWindowLayout(written, false, false), outside[1]);
    EXPECT_EQ(Project().Layout(), inside);
    // The next pass has to open its project with the mode off and without the window of this side.
    g_ConfigMode = false;
    main_.reset();
  }
}

TEST_F(SettingsDialogsTest, AFailedWriteShowsTheMessageAndKeepsTheDialogOpen) {
  WithProject();
  g_ConfigMode = true;
  const std::string config = Program("Config.ini");
  bool open = false;
  // A directory in the file's place makes the write fail. OK must then show one message and leave
  // the dialog open, with the user's input still in it.
  RunDialog("TbxFrmSet", [&](QDialog& dialog) {
    fs::remove(config);
    fs::create_directory(config);  // cannot be replaced by a file
    Click(dialog, "btnOk");
    // Read while the dialog exists; after RunDialog there is nothing left to ask.
    open = dialog.isVisible();
    // With the directory gone a write would succeed again, so the missing file at the end shows
    // that rejecting the dialog writes nothing.
    fs::remove(config);
    dialog.reject();
  });
  EXPECT_TRUE(open);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Calls().back().caption, "提示");
  EXPECT_FALSE(fs::exists(config));
}

// The last of 36 columns goes up two places, from 35 to 33. The two it passes each move down by
// one, 33 to 34 and 34 to 35.
TEST_F(SettingsDialogsTest, ColumnDialogMovesARowAndTheGridShowsTheNewOrder) {
  WithProject();
  g_ConfigMode = true;
  Project().SetActiveGrid("DataViewJZGC");
  // Refers to the live grid model, so the same reference shows the new order after OK.
  const GridModel& grid = *Project().Grids().Model("DataViewJZGC");
  ASSERT_EQ(grid.ColumnCount(), 36);
  // Names are copied before the dialog opens, because Column(35) is a different column afterwards.
  const std::string last = grid.Column(35).name;
  const std::string passed[] = {grid.Column(33).name, grid.Column(34).name};
  RunDialog("TbxRowSet", [&](QDialog& dialog) {
    auto& tree = *dialog.findChild<QTreeView*>("DataViewClinet");
    EXPECT_TRUE(tree.isColumnHidden(0));
    // Row r of the dialog stands for column r of the grid; its name sits in the hidden column 0.
    const QAbstractItemModel& model = *tree.model();
    ASSERT_EQ(model.rowCount(), 36);
    for (int r = 0; r < 36; ++r)
      EXPECT_EQ(model.index(r, 0).data().toString().toStdString(), grid.Column(r).name);
    // The current cell is set in column 1, as column 0 is hidden. The moved row stays current, so
    // the second press moves the same row again.
    tree.setCurrentIndex(model.index(35, 1));
    Click(dialog, "btnBtnPrior");
    Click(dialog, "btnBtnPrior");
    EXPECT_EQ(model.index(33, 0).data().toString().toStdString(), last);
    Click(dialog, "btnBtnOK");
  });
  // The file keeps each column's place from 0 under its name with "_Order" added; the default of
  // -1 would show a missing key.
  const IniFile written(Program("GridColumns.ini"));
  EXPECT_EQ(written.ReadInteger("DataViewJZGC", last + "_Order", -1), 33);
  EXPECT_EQ(written.ReadInteger("DataViewJZGC", passed[0] + "_Order", -1), 34);
  EXPECT_EQ(grid.Column(33).name, last);
  EXPECT_EQ(grid.Column(34).name, passed[0]);
  EXPECT_EQ(grid.Column(35).name, passed[1]);
}

// The binding finds its row-key and FlagLock columns again at their new places: every row keeps
// its key and lock code in the grid, through the store into the project and a fill from it.
TEST_F(SettingsDialogsTest, TheRowKeyColumnMovedFirstKeepsEveryRowsKeyAndLock) {
  WithProject();
  g_ConfigMode = true;
  Project().SetActiveGrid("DataViewJZGC");
  GridModel& grid = *Project().Grids().Model("DataViewJZGC");
  // The appended rows get their keys here; three of them are enough to reveal keys that are
  // swapped or lost.
  for (int i = 0; i < 3; ++i) Project().Grids().Binding("DataViewJZGC")->AppendRow();
  std::string uid;
  std::string lock;
  // The two columns are looked up by their designed captions, and from then on by name, which
  // stays the same when they move.
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    if (grid.Column(c).designedCaption == "UID") uid = grid.Column(c).name;
    if (grid.Column(c).designedCaption == "FlagLock") lock = grid.Column(c).name;
  }
  ASSERT_FALSE(uid.empty());
  // The key column must not be first already, or the dialog would have nothing to move.
  ASSERT_GT(grid.FindColumnByName(uid), 0);
  // Cells are read by column name, so the lists can be compared before and after the move whatever
  // the column's place.
  const Strings keys = Cells(grid, uid);
  const Strings locks = Cells(grid, lock);
  ASSERT_EQ(keys.size(), 3u);
  // Empty keys would compare equal even if the binding had lost them.
  EXPECT_FALSE(keys[0].empty());

  RunDialog("TbxRowSet", [&](QDialog& dialog) {
    auto& tree = *dialog.findChild<QTreeView*>("DataViewClinet");
    QModelIndex row = Find(tree, 0, QString::fromStdString(uid));
    ASSERT_TRUE(row.isValid());
    tree.setCurrentIndex(row.siblingAtColumn(1));
    // One press for each place: a column at 5 needs five. The count is a plain number taken at the
    // start, so the moving rows don't disturb it.
    for (int place = row.row(); place > 0; --place) Click(dialog, "btnBtnPrior");
    Click(dialog, "btnBtnOK");
  });
  EXPECT_EQ(grid.FindColumnByName(uid), 0);
  EXPECT_EQ(Cells(grid, uid), keys);
  EXPECT_EQ(Cells(grid, lock), locks);
  // The store comes first, since the reload fills the grid from the project. A binding that still
  // used the old places would write keys or locks from the wrong columns, and the reload would
  // bring them back changed.
  Project().StoreGridsToProject({});
  Project().ReloadGrids();
  EXPECT_EQ(Cells(grid, uid), keys);
  EXPECT_EQ(Cells(grid, lock), locks);
}

TEST_F(SettingsDialogsTest, RenamingALookedUpColumnAsksAndCancelWritesNothing) {
  WithProject();
  g_ConfigMode = true;
  Project().SetActiveGrid("DataViewJZGC");
  const std::string before = testsupport::ReadBytes(Program("GridColumns.ini"));
  // The answer is queued before the dialog opens, because the question appears while the click on
  // OK is still running.
  ui.Answer(kIdCancel);
  RunDialog("TbxRowSet", [&](QDialog& dialog) {
    auto& tree = *dialog.findChild<QTreeView*>("DataViewClinet");
    // Column 1 holds the caption; this is one that the program uses to look up a column, so
    // changing it raises the question.
    const QModelIndex main = Find(tree, 1, "主要清单");
    ASSERT_TRUE(main.isValid());
    tree.model()->setData(main, "主要", Qt::EditRole);
    Click(dialog, "btnBtnOK");
    // Cancel answers only the question and returns the user to the dialog, so the test has to
    // close it itself.
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
  });
  // Exactly one question, and the file is byte for byte as before.
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_TRUE(ui.Messages()[0].starts_with("以下列标题是程序查找列所用的标题")) << ui.Messages()[0];
  EXPECT_EQ(testsupport::ReadBytes(Program("GridColumns.ini")), before);
}

// Builds a small bar and toolbar without a window. The walk goes depth first, the bar before the
// toolbar, and the number in each entry is the index of its parent within the walk itself, -1 at
// the top: "TbxDeep" has 1 because "TbxSub" is entry 1.
TEST_F(SettingsDialogsTest, MenuWalkListsSubmenusDeepAndOnlyTheBarsSeparators) {
  QMenuBar bar;
  QToolBar toolbar;
  QMenu* file = bar.addMenu("文件");
  // The name belongs on the menu's action, as that is what the walk reports for a submenu.
  file->menuAction()->setObjectName("TbxFile");
  QMenu* sub = file->addMenu("子");
  sub->menuAction()->setObjectName("TbxSub");
  // This separator inside a menu must be left out, as must the toolbar's one below; only
  // "TbxBarSep" is listed, with an empty caption.
  file->addSeparator();
  QMenu* deep = sub->addMenu("深");
  deep->menuAction()->setObjectName("TbxDeep");
  deep->addAction("三级")->setObjectName("TbxThird");
  bar.addSeparator()->setObjectName("TbxBarSep");
  toolbar.addAction("新建")->setObjectName("TspNew");
  toolbar.addSeparator()->setObjectName("TBSeparatorItem1");
  toolbar.addAction("");  // made at run time: no name

  // An item without a name is still listed, so the last entry has neither name nor caption.
  Strings walked;
  for (const MenuItemSource& item : WalkMenus(bar, toolbar))
    walked.push_back(item.name + "|" + item.caption + "|" + std::to_string(item.parent));
  EXPECT_EQ(walked, (Strings{"TbxFile|文件|-1", "TbxSub|子|0", "TbxDeep|深|1", "TbxThird|三级|2",
                             "TbxBarSep||-1", "TspNew|新建|-1", "||-1"}));
}

TEST_F(SettingsDialogsTest, MenuDialogWritesEveryRowAndTheCaptionShowsAfterTheMode) {
  WithProject();
  // With the old file gone, what is read below can only come from this dialog's OK.
  fs::remove(Program("MenuSet.ini"));
  // Set before the command runs, because the dialog lists the menus as they are when it opens.
  main_->SetReportItems(ReportMenu::kTender, {"表2-01 a"});
  g_ConfigMode = true;
  RunDialog("TbxMeunSet", [&](QDialog& dialog) {
    auto& tree = *dialog.findChild<QTreeView*>("DataViewSetMenu");
    EXPECT_EQ(HeaderNames(tree).front(), "CxTLMenu_Name");
    const QModelIndex open = Find(tree, 0, "TbxOpen");
    ASSERT_TRUE(open.isValid());
    // Without a settings file the box starts unticked, which is what OK later writes as "0".
    EXPECT_EQ(open.siblingAtColumn(2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // A report item is listed without a name, under its submenu.
    const QModelIndex report = Find(tree, 1, "表2-01 a");
    ASSERT_TRUE(report.isValid());
    EXPECT_EQ(report.siblingAtColumn(0).data().toString(), "");
    EXPECT_EQ(report.parent().siblingAtColumn(0).data().toString(), "SpTBXSubmenuItem1");
    tree.model()->setData(open.siblingAtColumn(1), "打开工程", Qt::EditRole);
    Click(dialog, "btnOK");
  });
  // Keys are the item's name followed by the property, such as "TbxOpenCaption". For the report
  // item without a name a single space stands in front, giving " Caption" and " Enabled".
  const IniFile written(Program("MenuSet.ini"));
  EXPECT_EQ(written.ReadString("_Caption", "TbxOpenCaption", ""), "打开工程");
  // "TspImport" gets its visible flag in the sections below but no caption key.
  EXPECT_FALSE(written.ValueExists("_Caption", "TspImportCaption"));
  EXPECT_EQ(written.ReadString("_Caption", " Caption", ""), "表2-01 a");
  // The flags are written to all four sections, not just those of the open side: four sections
  // with four keys make 16 values, each "0" because nothing was ticked.
  for (const char* section : {"Zb_initialize", "Zb_New", "Tb_initialize", "tb_new"})
    for (const char* key : {"TbxOpenVisible", "TbxOpenEnabled", "TspImportVisible", " Enabled"})
      EXPECT_EQ(written.ReadString(section, key, ""), "0") << section << " " << key;

  // The new caption reaches the live menu item when a profile is applied with the mode off, so the
  // mode is left first.
  g_ConfigMode = false;
  main_->Controller().ApplyMenuProfile(1, MenuSide::kTender);
  EXPECT_EQ(main_->Item("TbxOpen")->text(), "打开工程");
}

}  // namespace
}  // namespace morvex
