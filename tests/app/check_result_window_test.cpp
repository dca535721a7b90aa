// The check result window under the offscreen platform: its frame, the two trees after a
// run with planted findings, a double-click that locates, the repair action, the grade
// pictures, the bar's range, and the one window of ShowCheckResult with its lifecycle
// (replaced by the other kind, closed by its button and with its project window).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/core/project_controller.h"
#include "app/ui/check_colors.h"
#include "app/ui/check_list_model.h"
#include "app/ui/findings_item_model.h"
#include "app/ui/frm_check_result.h"
#include "app/ui/project_window.h"
#include "checks/check_engine.h"
#include "reports/preview/preview_window.h"
#include "tests/app/core/project_fixture.h"
#include "tests/reports/runtime_fakes.h"
#include "tests/support/committed_findings.h"
#include "tests/support/fake_child.h"
#include "tests/support/planting_check.h"
#include "tests/support/sample_project.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testsupport::FakeChild;
using testsupport::PlantedFinding;
using Strings = std::vector<std::string>;

// The tests share one engine, one database, a fake project child and at most one window made by
// Window(). Tests of the window's lifecycle go through ShowCheckResult instead, whose window is
// reached by CheckResultWindow(). The constructor must finish the rules and the work folder before
// a window is opened, since opening reads them.
class CheckResultWindowTest : public testsupport::ProjectTest {
 protected:
  CheckResultWindowTest() {
    engine.Install();
    // The types registered here have to match the ones given to WriteRules below. Each check
    // reports what a test planted for its type, so a type without planted findings, such as "C" in
    // most tests, comes out clean.
    for (const char* type : {"A", "B", "C"}) testsupport::RegisterPlantingCheck(engine.Factory(), type);
    // The pictures are copied into the test's own folder, so a test may delete one without
    // touching the built program.
    fs::copy(std::string(MORVEX_PROGRAM_DIR) + "工程资源", dir / "工程资源", fs::copy_options::recursive);
    WriteRules({"A", "B", "C"});
    fs::create_directories(WorkFolder());
    data = std::make_unique<TMXDataBase>(WorkFolder() + "ATemp.dat");
    data->SaveAll();
  }
  ~CheckResultWindowTest() override {
    // The windows go first because their controllers hold plain pointers to `child` and `data`.
    // CheckResultWindow() is null when no shared window is open, and deleting null does nothing.
    // Planted findings are cleared last, so that none reach the next test.
    delete CheckResultWindow();
    window_.reset();
    testsupport::ClearPlantedFindings();
  }

  // The calculation rules of the tender side: one planting rule per type.
  void WriteRules(const Strings& types) {
    // For "A" this yields a rule of CheckType "A" named "检查A", the name by which the filter box
    // later lists it. MustRepear is "1" for each rule.
    std::string rules;
    for (const std::string& t : types)
      rules += "<Check CheckType=\"" + t + "\" Description=\"\" Expression=\"\" Name=\"检查" + t +
               "\" MustRepear=\"1\"/>";
    // The bytes are converted to GBK to agree with the encoding the XML header declares. Writing
    // the UTF-8 source text as it stands would garble the Chinese names.
    testsupport::WriteBytes(Program("Rule/招标/CheckConfig.XML"),
                            ToGbk("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Config>" + rules +
                                  "</Config>"));
  }

  // A window of kind 0 over `child`, opened and shown.
  TfrmCheckResult& Window() {
    // The window is made on the first call, so whatever affects opening, such as the side or the
    // rule files, must be set up before a test first calls Window(), Child() or Click().
    if (window_ == nullptr) {
      auto controller = std::make_unique<CheckResultController>();
      // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and does not compile
      // in a function that returns one.
      EXPECT_TRUE(controller->Open(0, &child, data.get()));
      // The window has WA_DeleteOnClose but is owned by window_ here. A test must not close it, or
      // Qt and the unique_ptr would both delete it. Tests that close a window use the one of
      // ShowCheckResult.
      window_ = std::make_unique<TfrmCheckResult>(std::move(controller));
      window_->show();
    }
    return *window_;
  }
  template <class W>
  W& Child(const char* name) {
    // The lookup is by object name and by type, so it fails when the widget exists but is of
    // another class. A missing widget is reported with its name before the dereference.
    W* w = Window().findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return *w;
  }
  void Click(const char* button) {
    QTest::mouseClick(&Child<QPushButton>(button), Qt::LeftButton);
  }
  // Lets pending events run and frees what was closed, twice over (a window freed can close
  // another).
  static void Settle() {
    for (int round = 0; round < 2; ++round) {
      // processEvents alone does not free an object passed to deleteLater when no event loop is
      // running around it, so the deferred deletes are sent explicitly afterwards.
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // A press and release, then the double click (QTest sends the double click alone).
  static void DoubleClick(QTreeView& view, const QModelIndex& index) {
    // visualRect gives a usable place only for a row that is laid out and in view, hence the
    // scroll first. The clicks go to the viewport, because that is the widget an item view takes
    // its mouse events from and whose coordinates visualRect uses.
    view.scrollTo(index);
    const QPoint at = view.visualRect(index).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
  }

  // The order of these members matters: they are destroyed from the last to the first, so the
  // window goes before the child and the database it uses, and the engine goes last.
  TCheckEngine engine;
  std::unique_ptr<TMXDataBase> data;
  FakeChild child;
  std::unique_ptr<TfrmCheckResult> window_;
};

// Pins the state before any run: the button still says "检查", the filter box and the repair action
// are disabled, and the update button is hidden. Later tests check how a run changes these.
TEST_F(CheckResultWindowTest, FrameAndNames) {
  TfrmCheckResult& w = Window();
  EXPECT_EQ(w.objectName(), "frmCheckResult");
  EXPECT_EQ(w.size(), QSize(943, 616));
  EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w.testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(w.windowTitle(), "计算性检查");
  EXPECT_EQ(w.font().pixelSize(), 12);
  auto& pages = Child<QTabWidget>("cxPageControl1");
  EXPECT_EQ(pages.tabText(0), "检查类目");
  EXPECT_EQ(pages.tabText(1), "详细");
  EXPECT_EQ(Child<QLabel>("img1").maximumSize(), QSize(240, 121));
  EXPECT_EQ(Child<QLabel>("imgLeft").maximumSize(), QSize(96, 96));
  EXPECT_FALSE(Child<QLabel>("img1").pixmap().isNull());
  EXPECT_EQ(Child<QWidget>("pnltop").maximumHeight(), 121);
  EXPECT_EQ(Child<QWidget>("pnltop").minimumHeight(), 121);
  EXPECT_EQ(Child<QLabel>("lblResult").font().pixelSize(), 16);
  EXPECT_TRUE(Child<QLabel>("lblResult").font().bold());
  EXPECT_EQ(Child<QLabel>("lbl1").palette().color(QPalette::WindowText), QColor(128, 0, 128));
  EXPECT_EQ(Child<QPushButton>("btn").text(), "检查");
  EXPECT_FALSE(Child<QComboBox>("cbb").isEnabled());
  EXPECT_TRUE(Child<QPushButton>("BtnUpDate").isHidden());
  EXPECT_FALSE(w.RepairAction().isEnabled());
  // The hidden columns are in the models and hidden in the views.
  for (const int c : {CheckListItemModel::kCheckType, CheckListItemModel::kExpression})
    EXPECT_TRUE(w.CheckTree().isColumnHidden(c));
  // Kind 0 shows this column. Kind 1 hides it, which ShowCheckResultKeepsOneWindow checks.
  EXPECT_FALSE(w.CheckTree().isColumnHidden(CheckListItemModel::kMustRepear));
  for (const int c : {FindingsItemModel::kTableId, FindingsItemModel::kCheckName,
                      FindingsItemModel::kMustRepear, FindingsItemModel::kShuju,
                      FindingsItemModel::kModule})
    EXPECT_TRUE(w.FindingsTree().isColumnHidden(c));
}

// Walks `model` below `parent` against `nodes` (the findings tree the window shows).
void ExpectTree(const QTreeView& view, const QModelIndex& parent, const std::vector<TFindingNode>& nodes) {
  // Each level compares its row count first, since nodes[r] below would run past the end if the
  // model had more rows. A failed ASSERT leaves only the current level, and the callers go on with
  // the next row.
  const QAbstractItemModel& model = *view.model();
  ASSERT_EQ(model.rowCount(parent), static_cast<int>(nodes.size()));
  for (int r = 0; r < model.rowCount(parent); ++r) {
    const TFindingNode& node = nodes[r];
    const QModelIndex first = model.index(r, 0, parent);
    auto cell = [&](int column) { return model.index(r, column, parent).data().toString().toStdString(); };
    if (node.IsFinding) {
      // The position in this list is the column number, so the list needs at least kCount entries
      // in column order. A finding leaves the second column empty and shows a fixed "1" in the
      // tenth.
      const Strings expected = {node.Row.UIDText, "", node.Row.CheckType, node.Row.RowId,
                                node.Row.Code, node.Row.Name, node.Row.Value, node.Row.CalValue,
                                node.Row.MustRepear, "1", node.Row.Module};
      for (int c = 0; c < FindingsItemModel::kCount; ++c) EXPECT_EQ(cell(c), expected[c]) << c;
      EXPECT_EQ(first.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
      EXPECT_EQ(model.rowCount(first), 0);
      // Said in the flags too, so that expanding the list keeps nothing per finding row.
      EXPECT_TRUE(first.flags() & Qt::ItemNeverHasChildren);
    } else {
      EXPECT_FALSE(first.flags() & Qt::ItemNeverHasChildren);
      EXPECT_EQ(cell(FindingsItemModel::kXMMC), node.Title);
      EXPECT_EQ(cell(FindingsItemModel::kShuju), "0");
      // Groups must already be open when the window shows them, without the user expanding
      // anything.
      EXPECT_TRUE(view.isExpanded(first)) << node.Title;
      EXPECT_EQ(first.data(Qt::BackgroundRole).value<QColor>(), QColor(232, 255, 255));
      const QIcon picture =
          model.index(r, FindingsItemModel::kXMMC, parent).data(Qt::DecorationRole).value<QIcon>();
      const QImage node3(QStringLiteral(":/check/check_node3.png"));
      // QImage equality also compares the pixel format, so the icon's image is converted to that
      // of the resource before the pixels are compared.
      EXPECT_EQ(picture.pixmap(node3.size()).toImage().convertToFormat(node3.format()), node3)
          << node.Title << ": node picture 3";
      // Checks the way back up as well: a view relies on parent() undoing index(), and a mismatch
      // shows up as broken selection or expansion.
      EXPECT_EQ(model.parent(first), parent);
      ExpectTree(view, first, node.Children);
    }
  }
}

// "A" and "B" each have two findings and "C" has none, so one run shows both kinds of result cell.
// Two failing checks of three give the grade "差".
TEST_F(CheckResultWindowTest, ARunShowsTheChecksAndTheFindings) {
  testsupport::PlantFindings("A", {{"JZBF", 3, "010101", "土方"}, {"ZYCL", 1, "C1", "水泥"}});
  testsupport::PlantFindings("B", {{"JBXX", 2}, {"FBFX", 1}});
  TfrmCheckResult& w = Window();
  const QAbstractItemModel& checks = *w.CheckTree().model();
  // The model has one top row, "工程项目", and the checks are its children in the order of the rules:
  // row 0 is "A", row 2 is "C".
  const QModelIndex root = checks.index(0, 0);
  EXPECT_EQ(checks.index(0, CheckListItemModel::kIndex).data().toString(), "工程项目");
  ASSERT_EQ(checks.rowCount(root), 3);
  // Before the run a check's name is grey.
  const QModelIndex pending = checks.index(0, CheckListItemModel::kName, root);
  EXPECT_EQ(pending.data(Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
  EXPECT_EQ(checks.index(0, CheckListItemModel::kIndex, root).data(Qt::BackgroundRole).value<QColor>(),
            QColor(232, 255, 255));

  Click("btn");
  EXPECT_EQ(Child<QPushButton>("btn").text(), "重新检查");
  EXPECT_EQ(Child<QLabel>("lblResult").text(), "你的工程检查状况为:差");
  EXPECT_EQ(Child<QLabel>("lblResult").palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(Child<QLabel>("lblCheckTips").palette().color(QPalette::WindowText), QColor(0, 128, 0));
  EXPECT_TRUE(Child<QComboBox>("cbb").isEnabled());
  // Three checks plus one entry ahead of them that filters nothing. Entry i therefore stands for
  // Items(i - 1), and choosing entry 2 below selects Items(1), "检查B".
  EXPECT_EQ(Child<QComboBox>("cbb").count(), 4);
  const QModelIndex result = checks.index(0, CheckListItemModel::kResult, root);
  EXPECT_EQ(result.data().toString(), "点击查看错误(异常)");
  EXPECT_EQ(result.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_TRUE(result.data(Qt::FontRole).value<QFont>().underline());
  const QModelIndex clean = checks.index(2, CheckListItemModel::kResult, root);
  EXPECT_EQ(clean.data().toString(), "未发现错误(异常)");
  EXPECT_EQ(clean.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));

  // The expected tree comes from the same grouping function and the same results the run left in
  // CheckManager. This tests that the window shows the tree faithfully, not that the grouping is
  // right.
  const std::vector<TFindingNode> expected = BuildFindingsTree(CheckManager->GetResults());
  ExpectTree(w.FindingsTree(), {}, expected);
  // With a filter: only its findings.
  Child<QComboBox>("cbb").setCurrentIndex(2);
  ExpectTree(w.FindingsTree(), {}, BuildFindingsTree(CheckManager->GetResults(),
                                                      {true, w.Controller().Config()->Items(1)}));
}

// A calculation run of the bid side's shipped rules over the seeded sample project: the
// committed findings, shown in the tree exactly as BuildFindingsTree groups them.
TEST_F(CheckResultWindowTest, ASeededRunShowsItsFindingsGroupedByTable) {
  // The side has to be set before Window() is called, because the rules are chosen when the
  // controller opens. The planting rules the fixture wrote are for the tender side and do not take
  // part here.
  SetSide(false);
  testsupport::BuildSampleProject(*data, testsupport::SampleVariant::SeededCalculation);
  data->SaveAll();
  child.region = "北京";
  child.category = "一类工程";
  child.nature = "新建";
  TfrmCheckResult& w = Window();
  Click("btn");
  // The run's messages and findings are asserted before the tree is looked at, so a failing check
  // is told apart from a display error.
  ASSERT_EQ(ui.Messages(), Strings{});
  ASSERT_EQ(testsupport::FindingsOf(CheckManager->GetResults()),
            testsupport::ReadCommittedFindings("rule_bid.tsv"));
  EXPECT_EQ(Child<QLabel>("lblResult").text(), "你的工程检查状况为:差");
  const std::vector<TFindingNode> expected = BuildFindingsTree(CheckManager->GetResults());
  ASSERT_EQ(expected.size(), 1u);
  // The groups of the committed findings, in the tree's order.
  Strings groups;
  // A group whose first child is a finding is listed by its own title, as "工程汇总" is. Each table
  // below a group is listed with the group's title in front, as in "分部分项/建筑工程". at(0) throws if a
  // group is empty, so an empty group fails the test.
  for (const TFindingNode& group : expected[0].Children) {
    if (group.Children.at(0).IsFinding) groups.push_back(group.Title);
    for (const TFindingNode& table : group.Children)
      if (!table.IsFinding) groups.push_back(group.Title + "/" + table.Title);
  }
  EXPECT_EQ(groups, (Strings{"工程汇总", "其他项目", "零星工作项目", "计日工项目",
                             "分部分项/建筑工程", "分部分项/机电设备及安装工程",
                             "分部分项/金属结构及安装工程", "分部分项/措施项目"}));
  ASSERT_EQ(w.FindingsTree().objectName(), "CheckList");
  ExpectTree(w.FindingsTree(), {}, expected);
}

TEST_F(CheckResultWindowTest, ADoubleClickLocatesAndTheActionRepairs) {
  testsupport::PlantFindings("A", {{"JZBF", 3}});
  TfrmCheckResult& w = Window();
  Click("btn");
  Settle();
  // A double-click on the result cell of "检查A" shows its findings.
  QTreeView& checks = w.CheckTree();
  // Row 0 below the root is "检查A", the only check with a finding here.
  const QModelIndex cell = checks.model()->index(0, CheckListItemModel::kResult, checks.model()->index(0, 0));
  DoubleClick(checks, cell);
  EXPECT_EQ(Child<QTabWidget>("cxPageControl1").currentWidget()->objectName(), "cxtb_Info");
  EXPECT_EQ(Child<QComboBox>("cbb").currentText(), "检查A");
  // The page has just changed, so pending events run before positions in the findings tree are
  // asked for.
  Settle();

  QTreeView& findings = w.FindingsTree();
  // The loop below follows first children down to a row without children. With a single planted
  // finding, that row is the finding itself.
  QModelIndex index = findings.model()->index(0, 0);
  while (findings.model()->rowCount(index) > 0) index = findings.model()->index(0, 0, index);
  const QModelIndex code = index.siblingAtColumn(FindingsItemModel::kCode);
  child.ClearCalls();
  DoubleClick(findings, code);
  // The table and the row id are those planted above, "JZBF" and 3. The calls were cleared just
  // before, so the double-click causes exactly this one call on the child.
  EXPECT_EQ(child.Calls(), Strings{"LocateRow JZBF 3"});

  ASSERT_TRUE(w.RepairAction().isEnabled());
  child.ClearCalls();
  ui.ClearCalls();
  w.RepairAction().trigger();
  // The grids are stored to the project before any other call on the child, and they are reloaded
  // exactly once, after that. A reload that came first could drop what the grids had not yet
  // stored.
  EXPECT_EQ(child.Calls().front(), "StoreGridsToProject");
  EXPECT_EQ(child.CountOf("ReloadGrids"), 1);
  EXPECT_EQ(ui.Messages(), Strings{"修正完成，请重新检查!"});
  EXPECT_TRUE(Child<QPushButton>("BtnUpDate").isHidden());
}

TEST_F(CheckResultWindowTest, AMissingGradePictureLeavesTheOldOne) {
  // Only the copy in the test's folder is removed, and before the run, so the picture is missing
  // at the moment the grade asks for it.
  fs::remove(dir / "工程资源/chk_23.png");
  testsupport::PlantFindings("A", {{"JZBF", 1}});
  testsupport::PlantFindings("B", {{"JZBF", 2}});
  Window();
  const QImage before = Child<QLabel>("imgLeft").pixmap().toImage();
  EXPECT_EQ(before, QImage(QString::fromStdString(Program("工程资源/chk_11.png"))).convertToFormat(before.format()));
  Click("btn");
  // The grade is asserted first. Otherwise an unchanged left picture could simply mean that the
  // run had not changed the grade. The right picture still changes to chk_33.png, so one failed
  // load does not stop the other.
  ASSERT_EQ(Child<QLabel>("lblResult").text(), "你的工程检查状况为:差");
  EXPECT_EQ(Child<QLabel>("imgLeft").pixmap().toImage(), before);
  const QImage right = Child<QLabel>("imgRight").pixmap().toImage();
  EXPECT_EQ(right, QImage(QString::fromStdString(Program("工程资源/chk_33.png"))).convertToFormat(right.format()));
}

TEST_F(CheckResultWindowTest, TheBarNeverShowsBusy) {
  // A QProgressBar whose minimum and maximum are both 0 shows the moving busy indicator. A total
  // of 0 is therefore raised to a maximum of 1, while the text is still passed on to the label.
  Window().Controller().OnCheckProgress(0, 0, "检查初始化...");
  EXPECT_EQ(Child<QProgressBar>("Pgsbar").maximum(), 1);
  EXPECT_EQ(Child<QProgressBar>("Pgsbar").minimum(), 0);
  EXPECT_EQ(Child<QLabel>("lblResult").text(), "检查初始化...");
}

TEST_F(CheckResultWindowTest, ShowCheckResultKeepsOneWindow) {
  ShowCheckResult(nullptr, 0);
  // A QPointer turns null when its object is deleted, which lets the test see that a window was
  // freed and not merely hidden.
  QPointer<TfrmCheckResult> first = CheckResultWindow();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->windowTitle(), "计算性检查");
  // Kind 1 reads its rules from another folder. create_directories returns true only if it made
  // something, so this also confirms the folder was not there before.
  ASSERT_TRUE(fs::create_directories(dir / "RuleSpecial/招标"));
  testsupport::WriteBytes(Program("RuleSpecial/招标/CheckConfig.XML"),
                          testsupport::ReadBytes(Program("Rule/招标/CheckConfig.XML")));
  ShowCheckResult(nullptr, 1);
  QPointer<TfrmCheckResult> second = CheckResultWindow();
  // No events are processed in between, so replacing a window of the other kind deletes the old
  // one at once, not by a deferred delete.
  EXPECT_EQ(first, nullptr);  // freed
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->windowTitle(), "规范性检查");
  EXPECT_TRUE(second->CheckTree().isColumnHidden(CheckListItemModel::kMustRepear));
  ShowCheckResult(nullptr, 0);
  QPointer<TfrmCheckResult> third = CheckResultWindow();
  EXPECT_EQ(second, nullptr);
  ASSERT_NE(third, nullptr);
  // The position is moved away from the default so that a rebuilt or newly placed window would be
  // noticed. Asking for the same kind again must keep both the object and its place.
  third->move(40, 50);
  const QPoint position = third->pos();
  ShowCheckResult(nullptr, 0);
  EXPECT_EQ(CheckResultWindow(), third.data());
  EXPECT_EQ(third->pos(), position);

  // A failed open changes nothing.
  fs::remove(Program("Rule/招标/CheckConfig.XML"));
  ui.ClearCalls();
  ShowCheckResult(nullptr, 0);
  // The rule file is gone, so opening fails with a single message, and the window already open
  // stays.
  EXPECT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(CheckResultWindow(), third.data());

  // While busy nothing is opened, replaced or shown: the busy window stays.
  testsupport::WriteBytes(Program("Rule/招标/CheckConfig.XML"),
                          testsupport::ReadBytes(Program("RuleSpecial/招标/CheckConfig.XML")));
  ui.ClearCalls();
  g_Busy = true;
  // Kind 0 is the kind already shown and kind 1 would replace it, so both paths are tried while
  // busy. Neither may even show a message.
  for (const int kind : {0, 1}) ShowCheckResult(nullptr, kind);
  EXPECT_EQ(CheckResultWindow(), third.data());
  EXPECT_TRUE(ui.Calls().empty());

  // Closing is refused while busy; the button closes.
  EXPECT_FALSE(third->close());
  // The flag is global, so it is cleared here both for the button to work and for the tests that
  // follow.
  g_Busy = false;
  QTest::mouseClick(third->findChild<QPushButton*>("BtnCancel"), Qt::LeftButton);
  // CheckResultWindow() forgets the window as soon as it closes, while the object itself lives
  // until Settle() runs the deferred delete.
  EXPECT_EQ(CheckResultWindow(), nullptr);
  Settle();
  EXPECT_EQ(third, nullptr);
}

// "预览" previews the check report as a child of the result window, which stays on top.
TEST_F(CheckResultWindowTest, ThePreviewIsAChildOfTheWindow) {
  fs::copy(std::string(MORVEX_PROGRAM_DIR) + "检查报表", dir / "检查报表", fs::copy_options::recursive);
  test::RecordingPreview preview;
  rpt::InstallPreviewUi(&preview);
  ShowCheckResult(nullptr, 0);
  TfrmCheckResult* shown = CheckResultWindow();
  ASSERT_NE(shown, nullptr);
  shown->findChild<QTabWidget*>("cxPageControl1")->setCurrentIndex(1);
  QApplication::setActiveWindow(shown);
  // Asserted before the click, so that a wrong parent cannot be put down to another window being
  // active.
  ASSERT_EQ(QApplication::activeWindow(), shown);
  QTest::mouseClick(shown->findChild<QPushButton*>("btn1"), Qt::LeftButton);
  EXPECT_EQ(preview.runs, 1);
  EXPECT_EQ(preview.parent, shown);
  rpt::InstallPreviewUi(nullptr);
}

TEST_F(CheckResultWindowTest, TheWindowClosesWithItsProjectWindow) {
  QMdiArea area;
  area.resize(1200, 800);
  area.show();
  ProjectSubWindow* project = CreateProjectWindow(area, attributes, "", [](int, MenuSide) {});
  ASSERT_NE(project, nullptr);
  ShowCheckResult(project, 0);
  QPointer<TfrmCheckResult> shown = CheckResultWindow();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Controller().Child(), &project->Project());
  // Closing the project asks whether to save, so the answer has to be queued before close() is
  // called.
  ui.Answer(kIdNo);  // 是否保存 ... ？
  project->close();
  Settle();
  // Both are checked after Settle(): the shared pointer no longer names a window, and the object
  // is really freed.
  EXPECT_EQ(CheckResultWindow(), nullptr);
  EXPECT_EQ(shown, nullptr);
}

// Every grade picture the window names is a 96 × 96 PNG with alpha in the resources and in
// the built program folder, and not one plain colour; the compiled-in pictures decode at
// their sizes.
TEST_F(CheckResultWindowTest, PicturesExistAndDecode) {
  Window();  // registers the compiled-in pictures
  for (const char* name : {"chk_11.png", "chk_21.png", "chk_22.png", "chk_23.png", "chk_31.png",
                           "chk_32.png", "chk_33.png"}) {
    // The source folder and the built folder are both tested, since a picture can be present in
    // the first and still not have been copied to the second.
    for (const std::string folder : {std::string(MORVEX_SOURCE_DIR) + "resources/工程资源/",
                                     std::string(MORVEX_PROGRAM_DIR) + "工程资源/"}) {
      SCOPED_TRACE(folder + name);
      QImage image;
      ASSERT_TRUE(image.load(QString::fromStdString(folder + name), "PNG"));
      EXPECT_EQ(image.size(), QSize(96, 96));
      EXPECT_TRUE(image.hasAlphaChannel());
      bool varied = false;
      // Stops at the first pixel that differs from the top left one, so only a picture of one
      // colour is scanned in full.
      for (int y = 0; y < image.height() && !varied; ++y)
        for (int x = 0; x < image.width() && !varied; ++x) varied = image.pixel(x, y) != image.pixel(0, 0);
      EXPECT_TRUE(varied);
    }
  }
  // The banner's size is also the maximum size of img1 in FrameAndNames, so it fits there
  // unscaled.
  const std::pair<const char*, QSize> compiled[] = {
      {":/check/check_banner.png", {240, 121}}, {":/check/check_node0.png", {16, 16}},
      {":/check/check_node1.png", {16, 16}},    {":/check/check_node2.png", {16, 16}},
      {":/check/check_node3.png", {16, 16}}};
  for (const auto& [path, size] : compiled) {
    SCOPED_TRACE(path);
    QImage image;
    ASSERT_TRUE(image.load(QString::fromUtf8(path)));
    EXPECT_EQ(image.size(), size);
  }
}

}  // namespace
}  // namespace morvex
