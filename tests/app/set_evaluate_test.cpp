// The evaluation-items dialog under the offscreen platform, answered as a person would:
// its names, size, placement and tables; ticking by a click on the box and by Space; OK
// handing the flags over, and the ways out that hand over nothing.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "app/ui/evaluation_table_model.h"
#include "app/ui/frm_set_evaluate.h"
#include "data/uMXData.h"
#include "tests/app/when_modal.h"
#include "tests/support/fake_child.h"
#include "tests/support/project_builder.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::FakeChild;
using testsupport::TempDir;
using testsupport::WhenModal;
using Strings = std::vector<std::string>;

// Finds a descendant of `window` by its object name, at any depth, because findChild searches
// recursively. A missing child only records a failure and gives null, so a caller that goes on to
// use the pointer asserts on it first.
template <class T = QWidget>
T* Child(const QWidget* window, const char* name) {
  T* child = window->findChild<T*>(QString::fromUtf8(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// JZGC holds four rows here: kind "1" at 0, its bill at 1, kind "2" at 2 and its bill at 3. The
// dialog lists the kinds but hands over the UIDs of the bills, so dialog row 1 is list row 2 and
// its call names Uid(3).
class SetEvaluateTest : public ::testing::Test {
 protected:
  SetEvaluateTest() {
    TFBFXDataList& jz = db.JZGC();
    testsupport::AddSampleRow(jz, {.type = "1", .code = "", .name = "建筑工程"});
    // The set flag makes the dialog's row "1" open ticked, while the bill added below leaves row
    // "2" unticked, so the tests start from both states.
    AddBill(jz, "土方开挖", true);
    testsupport::AddSampleRow(jz, {.type = "2", .code = "", .name = "土方工程"});
    AddBill(jz, "土方回填", false);
    testsupport::AddSampleMaterial(db.ZYCL(), "C001", "水泥", "t", 100, 450, 400);
    main.resize(1000, 700);
    main.show();
  }

  void AddBill(TFBFXDataList& list, std::string_view name, bool mainflag) {
    TFBFXDataItem& item =
        testsupport::AddSampleRow(list, {.type = "8", .code = "", .name = name, .quantity = 1});
    item.Data()->Mainflag.Set(mainflag);
  }
  // The UID text of JZGC row `row` (from 0, all kinds).
  std::string Uid(int row) { return GuidToString(db.JZGC().Items(row)->Data()->UID); }

  // Shows the dialog over the main window, runs `act` on it and gives the result.
  bool Run(const std::function<void(TfrmSetEvaluate*)>& act) {
    // The watcher has to exist before the dialog is shown, since ShowSetEvaluate returns only
    // after the dialog is closed. `act` must therefore end the dialog itself, and Seen() proves
    // that its checks really ran.
    WhenModal<TfrmSetEvaluate> when(act);
    const bool result = ShowSetEvaluate(db, child, &main);
    EXPECT_TRUE(when.Seen());
    return result;
  }

  // Declared before `db`, whose file lies in this folder: members are destroyed in reverse order,
  // so the database goes before its folder does.
  TempDir dir;
  TMXDataBase db{dir / "ATemp.dat"};
  FakeChild child;
  QMainWindow main;
};

TEST_F(SetEvaluateTest, TheDialogShowsItsTabsAndTables) {
  Run([&](TfrmSetEvaluate* d) {
    EXPECT_EQ(d->objectName(), "frmSetEvaluate");
    EXPECT_EQ(d->windowTitle(), "设置评审项目");
    EXPECT_EQ(d->size(), QSize(836, 508));
    EXPECT_EQ(d->parentWidget(), &main);
    EXPECT_TRUE(d->isModal());
    // Centres are whole pixels, so an odd size difference can shift each axis by one; one in x and
    // one in y give the allowed length of 2.
    EXPECT_LE((d->frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 2);

    auto* pages = Child<QTabWidget>(d, "rzMainPage1");
    ASSERT_NE(pages, nullptr);
    const struct {
      const char* tab;
      const char* caption;
      const char* table;
      // `rows` counts what the dialog lists, so the four JZGC rows give 2. The UID column follows
      // the flag column in each table; the material table has two more columns, hence 7 and 8 in
      // place of 5 and 6.
      int rows, flagColumn, uidColumn;
    } tabs[] = {{"rzjzgc", "建筑工程", "Cxjzgc", 2, 5, 6},
                {"rzjdgc", "机电设备及安装工程", "Cxjdgc", 0, 5, 6},
                {"rzjsgc", "金属结构设备及安装工程", "Cxjsgc", 0, 5, 6},
                {"rzcsxm", "措施项目", "Cxcsxm", 0, 5, 6},
                {"rzzycl", "主要材料", "Cxzycl", 1, 7, 8}};
    ASSERT_EQ(pages->count(), 5);
    EXPECT_EQ(pages->currentIndex(), 0);
    for (int i = 0; i < 5; ++i) {
      const auto& t = tabs[i];
      SCOPED_TRACE(t.tab);
      EXPECT_EQ(pages->widget(i)->objectName().toStdString(), t.tab);
      EXPECT_EQ(pages->tabText(i).toStdString(), t.caption);
      auto* table = Child<QTableView>(pages->widget(i), t.table);
      ASSERT_NE(table, nullptr);
      const QAbstractItemModel* model = table->model();
      EXPECT_EQ(model->rowCount(), t.rows);
      EXPECT_TRUE(table->showGrid());
      EXPECT_FALSE(table->isSortingEnabled());
      EXPECT_TRUE(table->verticalHeader()->isHidden());
      EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
      // The UID column has to stay in the model to name the bill or material on OK, but it is the
      // one column the user doesn't see.
      for (int c = 0; c < model->columnCount(); ++c)
        EXPECT_EQ(table->isColumnHidden(c), c == t.uidColumn) << c;
      EXPECT_EQ(model->headerData(t.flagColumn, Qt::Horizontal).toString(), "是否设置为评审项目");
      EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
      // Three of the five tables are empty here, and an index into an empty model would be
      // invalid.
      if (t.rows > 0) {
        const QModelIndex flag = model->index(0, t.flagColumn);
        EXPECT_TRUE(model->flags(flag).testFlag(Qt::ItemIsUserCheckable));
        EXPECT_FALSE(model->flags(flag).testFlag(Qt::ItemIsEditable));
        // The cell is a bare box: it can be ticked but not edited, and it has no text beside the
        // box.
        EXPECT_FALSE(model->data(flag, Qt::DisplayRole).isValid());
        EXPECT_EQ(model->data(model->index(0, 0)).toString(), "1");
      }
    }
    auto* pnl1 = Child(d, "pnl1");
    ASSERT_NE(pnl1, nullptr);
    EXPECT_EQ(pnl1->height(), 49);
    auto* ok = Child<QPushButton>(pnl1, "btnOk");
    auto* cancel = Child<QPushButton>(pnl1, "btnCancel");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->text(), "确定");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancel->text(), "取消");
    // Ends the modal loop so that Run can return; this test ignores the result.
    d->reject();
  });
}

// Row "1" opens ticked and row "2" is ticked by the click, so both bills are handed over with 1,
// while the untouched material goes over with 0.
TEST_F(SetEvaluateTest, AClickOnTheBoxAndOkHandTheInvertedFlagOver) {
  bool shownChecked = true;
  EXPECT_TRUE(Run([&](TfrmSetEvaluate* d) {
    QTableView* table = d->Table(0);
    const QModelIndex box = table->model()->index(1, 5);  // JZGC row "2", unticked
    // visualRect gives viewport coordinates, so the click is sent to the viewport and not to the
    // table.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(box).center());
    shownChecked = table->model()->data(box, Qt::CheckStateRole).toInt() == Qt::Checked;
    QTest::mouseClick(Child<QPushButton>(d, "btnOk"), Qt::LeftButton);
  }));
  EXPECT_TRUE(shownChecked);
  // Rows that were not touched are handed over too, bills in list order and then the material; the
  // three empty tables add no calls.
  EXPECT_EQ(
      child.Calls(),
      (Strings{"SetJZGCMainBills " + Uid(1) + " 1", "SetJZGCMainBills " + Uid(3) + " 1",
               "SetZYCLEvaluateItems " + GuidToString(db.ZYCL().Items(0)->Data()->UID) + " 0"}));
}

// Row "1" starts ticked and gets one press, so it ends at 0. Row "2" starts unticked and gets
// three, going 1, 0, 1, which shows that Space also takes a tick away again.
TEST_F(SetEvaluateTest, SpaceTogglesTheCurrentRowWhicheverCellIsCurrent) {
  EXPECT_TRUE(Run([&](TfrmSetEvaluate* d) {
    QTableView* table = d->Table(0);
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 1));  // the "编号" cell of row "1"
    QTest::keyClick(table, Qt::Key_Space);
    table->setCurrentIndex(table->model()->index(1, 5));  // the box of row "2"
    QTest::keyClick(table, Qt::Key_Space);
    QTest::keyClick(table, Qt::Key_Space);
    QTest::keyClick(table, Qt::Key_Space);
    QTest::mouseClick(Child<QPushButton>(d, "btnOk"), Qt::LeftButton);
  }));
  // Two bills and one material; the material's call comes last and isn't compared here.
  ASSERT_EQ(child.Calls().size(), 3u);
  EXPECT_EQ(child.Calls()[0], "SetJZGCMainBills " + Uid(1) + " 0");
  EXPECT_EQ(child.Calls()[1], "SetJZGCMainBills " + Uid(3) + " 1");
}

TEST_F(SetEvaluateTest, EscapeCancelAndTheCloseButtonHandNothingOver) {
  const std::pair<const char*, std::function<void(TfrmSetEvaluate*)>> ways[] = {
      {"Escape", [](TfrmSetEvaluate* d) { QTest::keyClick(d->Table(0), Qt::Key_Escape); }},
      {"btnCancel",
       [](TfrmSetEvaluate* d) {
         QTest::mouseClick(Child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
       }},
      {"close", [](TfrmSetEvaluate* d) { d->close(); }},
  };
  // One `child` serves all three ways, so a call made by an earlier way would still show in the
  // later checks.
  for (const auto& way : ways) {
    SCOPED_TRACE(way.first);
    EXPECT_FALSE(Run([&](TfrmSetEvaluate* d) {
      // Takes the tick off row "1" first, so that there is a real change which leaving the dialog
      // must drop.
      d->Table(0)->model()->setData(d->Table(0)->model()->index(0, 5), Qt::Unchecked,
                                    Qt::CheckStateRole);
      way.second(d);
    }));
    EXPECT_TRUE(child.Calls().empty());
  }
}

}  // namespace
}  // namespace morvex
