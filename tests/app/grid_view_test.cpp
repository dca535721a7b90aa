// The grid widget and its table model under the offscreen platform: what the views show
// of the shipped column settings and the sample project, editing through the bindings,
// check boxes, the bill grids' detail views, the current row against the focused row,
// and the adapter against every change of a grid model.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "app/grid/field_keys.h"
#include "app/grid/project_grids.h"
#include "app/ui/grid_table_model.h"
#include "app/ui/grid_view.h"
#include "app/ui/qt_ui.h"
#include "data/uMXData.h"
#include "tests/app/grid/grid_fixture.h"
#include "tests/support/project_builder.h"
#include "tests/support/sample_project.h"

namespace morvex {
namespace {

using ::testing::ElementsAre;

class GridViewTest : public testsupport::GridTest {
 protected:
  // Makes a project built by `build`, and its 28 grids bound to and set up from the
  // shipped "GridColumns.ini" for the side, outside the configuration mode, and filled.
  void Open(bool tenderSide, const std::function<void(TMXDataBase&)>& build) {
    SetSide(tenderSide);
    views_.clear();
    grids_.reset();
    db_ = std::make_unique<TMXDataBase>(dir / "ATemp.dat");
    build(*db_);
    grids_ = std::make_unique<ProjectGrids>(*db_);
    const IniFile ini = Shipped();
    grids_->BindAll(ini);
    grids_->ApplyColumns(ini, false, tenderSide);
    grids_->ReloadAll();
  }
  void OpenSample(bool tenderSide) {
    Open(tenderSide, [](TMXDataBase& db) { testsupport::BuildCleanSample(db); });
  }

  GridModel& Grid(std::string_view grid) { return *grids_->Model(grid); }
  TDataControl& Binding(std::string_view grid) { return *grids_->Binding(grid); }
  int Col(std::string_view grid, std::string_view column) {
    const int c = Grid(grid).FindColumnByName(column);
    EXPECT_GE(c, 0) << "no column " << column;
    return c;
  }

  // A view of `grid`, not shown.
  GridView& View(std::string_view grid) {
    auto& view = views_[std::string(grid)];
    if (!view) view = std::make_unique<GridView>(Grid(grid), Binding(grid));
    return *view;
  }
  // The same view, shown and active.
  GridView& ShowView(std::string_view grid) {
    GridView& view = View(grid);
    view.resize(900, 400);
    view.show();
    view.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    return view;
  }

  static QPoint CenterOf(GridView& view, int row, int column) {
    const QModelIndex index = view.model()->index(row, column);
    view.scrollTo(index);
    return view.visualRect(index).center();
  }
  // A press and release, then the double click (QTest sends the double click alone).
  static void DoubleClick(GridView& view, int row, int column) {
    const QPoint at = CenterOf(view, row, column);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
  }
  static void Click(GridView& view, int row, int column) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, CenterOf(view, row, column));
  }
  // Runs what the last events queued, and what that queued in turn.
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  static QLineEdit* EditorAt(GridView& view, int row, int column) {
    return qobject_cast<QLineEdit*>(view.indexWidget(view.model()->index(row, column)));
  }

  std::unique_ptr<TMXDataBase> db_;
  std::unique_ptr<ProjectGrids> grids_;
  std::map<std::string, std::unique_ptr<GridView>> views_;
};

// ---- what the views show -------------------------------------------------------------

// Every grid's view on either side against the shipped file read directly: the column
// at position p is the one whose _Order is p, with the file's caption and width, hidden
// exactly when the side's _ZBVisibled/_TBVisibled is 0.
TEST_F(GridViewTest, ColumnsFollowTheShippedFile) {
  const IniFile ini = Shipped();
  for (bool tender : {true, false}) {
    OpenSample(tender);
    for (const DataView& dv : DataViews()) {
      GridView& view = View(dv.grid);
      EXPECT_EQ(view.objectName().toStdString(), dv.grid);
      QAbstractItemModel& model = *view.model();
      for (int c = 0; c < model.columnCount(); ++c) {
        const std::string name =
            model.headerData(c, Qt::Horizontal, GridTableModel::kColumnNameRole).toString().toStdString();
        SCOPED_TRACE(std::string(dv.grid) + " " + name + (tender ? " tender" : " bid"));
        const std::string section(dv.grid);
        EXPECT_EQ(ini.ReadString(section, name + "_Order", ""), std::to_string(c));
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString().toStdString(),
                  ini.ReadString(section, name + "_Caption", "?"));
        const bool visible =
            ini.ReadString(section, name + (tender ? "_ZBVisibled" : "_TBVisibled"), "?") == "1";
        EXPECT_EQ(view.isColumnHidden(c), !visible);
        if (visible) {
          EXPECT_EQ(std::to_string(view.columnWidth(c)), ini.ReadString(section, name + "_Width", "?"));
        }
      }
    }
  }
}

// No visible column of the shipped file cuts its caption: the header's text fits its
// section in the program's own header font.
TEST_F(GridViewTest, CaptionsFitTheirColumns) {
  OpenSample(true);
  for (const DataView& dv : DataViews()) {
    GridView& view = View(dv.grid);
    QHeaderView& header = *view.horizontalHeader();
    const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int c = 0; c < view.model()->columnCount(); ++c) {
      if (view.isColumnHidden(c)) continue;
      const QString caption = view.model()->headerData(c, Qt::Horizontal).toString();
      EXPECT_LE(header.fontMetrics().horizontalAdvance(caption) + margins, view.columnWidth(c))
          << dv.grid << " " << caption.toStdString();
    }
  }
}

// The row indicator numbers the rows from 1; every row is 22 pixels high; the rows at
// even positions are painted in the even-row colour, the others in the view's base.
TEST_F(GridViewTest, RowNumbersHeightsAndEvenRowColour) {
  OpenSample(false);
  GridView& view = ShowView("DataViewJZGC");
  const int rows = Grid("DataViewJZGC").RowCount();
  ASSERT_EQ(rows, 13);
  for (int r = 0; r < rows; ++r) {
    EXPECT_EQ(view.model()->headerData(r, Qt::Vertical).toString(), QString::number(r + 1));
    EXPECT_EQ(view.rowHeight(r), 22);
  }
  EXPECT_EQ(view.RowHeight(), 22);
  // 项目特征 is empty in every sample row; row 1 is the current row after the focus.
  const int attr = Col("DataViewJZGC", "CxTLCJzgc_Attr");
  const QImage image = view.grab().toImage();
  for (int r = 2; r < rows; ++r) {
    const QModelIndex index = view.model()->index(r, attr);
    EXPECT_EQ(index.data(Qt::BackgroundRole).value<QColor>(),
              r % 2 == 0 ? QColor(232, 255, 255) : QColor());
    const QPoint at = view.visualRect(index).center() + view.viewport()->pos();
    EXPECT_EQ(image.pixelColor(at), r % 2 == 0 ? QColor(232, 255, 255)
                                                : view.palette().color(QPalette::Base))
        << "row " << r + 1;
  }
}

// Number columns show their values right-aligned, text columns left-aligned.
TEST_F(GridViewTest, NumberColumnsAreRightAligned) {
  OpenSample(true);
  for (const DataView& dv : DataViews()) {
    GridModel& grid = Grid(dv.grid);
    if (grid.RowCount() == 0) continue;
    for (int c = 0; c < grid.ColumnCount(); ++c) {
      const auto a = View(dv.grid).model()->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
      if (grid.Column(c).kind == ColumnKind::kNumber) {
        EXPECT_TRUE(a & Qt::AlignRight) << dv.grid << " " << grid.Column(c).name;
      }
      if (grid.Column(c).kind == ColumnKind::kText) {
        EXPECT_TRUE(a & Qt::AlignLeft) << dv.grid << " " << grid.Column(c).name;
      }
    }
  }
}

// ---- editing -------------------------------------------------------------------------

// The bid side: 建安单价 is the bid side's, 项目编码 the tender side's; row 1 is locked
// (FlagLock 0), row 2 free, row 3 a tender row (6). A double click, F2 and typing open
// an editor exactly where the binding allows, and flags() says the same for every cell.
TEST_F(GridViewTest, EditorsOpenOnlyWhereTheBindingAllows) {
  Open(false, [](TMXDataBase& db) {
    testsupport::BuildCleanSample(db);
    db.JZGC().Items(0)->Data()->FlagLock = 0;
    db.JZGC().Items(2)->Data()->FlagLock = 6;
  });
  const std::string_view g = "DataViewJZGC";
  GridView& view = ShowView(g);
  const int rate = Col(g, "CxTLCJzgc_Rate");
  const int code = Col(g, "CxTLCJzgc_Code");
  struct Case {
    int row, column;
    bool editable;
  } cases[] = {{0, rate, false}, {1, rate, true}, {2, rate, false}, {1, code, false}};
  enum Trigger { kDoubleClick, kF2, kTyping };
  for (const Case& c : cases) {
    EXPECT_EQ(Binding(g).CanEditCell(c.row, c.column), c.editable);
    for (Trigger trigger : {kDoubleClick, kF2, kTyping}) {
      SCOPED_TRACE("row " + std::to_string(c.row + 1) + " column " + std::to_string(c.column) +
                   " trigger " + std::to_string(trigger));
      view.setCurrentIndex(view.model()->index(c.row, c.column));
      if (trigger == kDoubleClick) DoubleClick(view, c.row, c.column);
      if (trigger == kF2) QTest::keyClick(&view, Qt::Key_F2);
      if (trigger == kTyping) QTest::keyClick(&view, Qt::Key_7);
      QLineEdit* editor = EditorAt(view, c.row, c.column);
      EXPECT_EQ(editor != nullptr, c.editable);
      if (editor != nullptr) {
        if (trigger == kTyping) {
          EXPECT_EQ(editor->text(), "7");
        }
        QTest::keyClick(editor, Qt::Key_Escape);
      }
      EXPECT_EQ(EditorAt(view, c.row, c.column), nullptr);
    }
  }
  EXPECT_TRUE(ui.Messages().empty());
  const GridTableModel& model = view.TableModel();
  for (int r = 0; r < model.rowCount(); ++r)
    for (int c = 0; c < model.columnCount(); ++c) {
      const Qt::ItemFlags f = model.flags(model.index(r, c));
      const bool flag = Grid(g).Column(c).kind == ColumnKind::kFlag;
      EXPECT_EQ(bool(f & (flag ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable)),
                Binding(g).CanEditCell(r, c));
      EXPECT_FALSE(f & (flag ? Qt::ItemIsEditable : Qt::ItemIsUserCheckable));
    }
}

// "abc" and Return in a number cell: the binding's message, the cell as it was, and the
// editor still open on its cell with the text typed. Clicking another row then asks
// again and brings the editor and its row back; Escape gives the edit up.
TEST_F(GridViewTest, RefusedTextStaysInItsEditor) {
  OpenSample(false);
  const std::string_view g = "DataViewJZGC";
  GridView& view = ShowView(g);
  const int rate = Col(g, "CxTLCJzgc_Rate");
  const std::string before = Grid(g).CellText(2, rate);
  DoubleClick(view, 2, rate);
  QLineEdit* editor = EditorAt(view, 2, rate);
  ASSERT_NE(editor, nullptr);
  editor->clear();
  QTest::keyClicks(editor, "abc");
  QTest::keyClick(editor, Qt::Key_Return);
  Settle();
  const std::string message = "提示|[建筑工程]第3行[建安单价]：“abc”不是有效的数值";
  EXPECT_THAT(Shown(), ElementsAre(message));
  EXPECT_EQ(EditorAt(view, 2, rate), editor);
  EXPECT_EQ(editor->text(), "abc");
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_EQ(Grid(g).CellText(2, rate), before);
  EXPECT_FALSE(Grid(g).IsCellChanged(2, rate));

  Click(view, 6, rate);
  Settle();
  EXPECT_THAT(Shown(), ElementsAre(message, message));
  EXPECT_EQ(EditorAt(view, 2, rate), editor);
  EXPECT_EQ(view.currentIndex().row(), 2);
  EXPECT_EQ(Grid(g).FocusedRow(), 2);
  EXPECT_TRUE(editor->hasFocus());

  QTest::keyClick(editor, Qt::Key_Escape);
  Settle();
  EXPECT_EQ(EditorAt(view, 2, rate), nullptr);
  EXPECT_EQ(Grid(g).CellText(2, rate), before);
  EXPECT_EQ(Shown().size(), 2u);
}

// With the program's own message boxes the refusal is shown once: the box takes the
// focus from the editor while it is up, which must not hand the text over again.
TEST_F(GridViewTest, ARefusalShowsOneMessageBox) {
  OpenSample(false);
  const std::string_view g = "DataViewJZGC";
  GridView& view = ShowView(g);
  const int rate = Col(g, "CxTLCJzgc_Rate");
  QtUi qtUi;
  InstallUi(&qtUi);
  std::vector<std::string> boxes;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes.push_back(box->text().toStdString());
      box->buttons().front()->click();
    }
  });
  answer.start(10);
  DoubleClick(view, 2, rate);
  QLineEdit* editor = EditorAt(view, 2, rate);
  ASSERT_NE(editor, nullptr);
  editor->clear();
  QTest::keyClicks(editor, "abc");
  QTest::keyClick(editor, Qt::Key_Return);
  for (int i = 0; i < 20; ++i) QTest::qWait(10);
  answer.stop();
  InstallUi(&ui);
  EXPECT_THAT(boxes, ElementsAre("[建筑工程]第3行[建安单价]：“abc”不是有效的数值"));
  EXPECT_EQ(EditorAt(view, 2, rate), editor);
  EXPECT_EQ(editor->text(), "abc");
}

// commitPendingEdit hands an open editor's text to the binding: "12.5" is taken, the
// editor closes and the store writes 12.5; "abc" is refused with its message, the
// editor stays, and false says so.
TEST_F(GridViewTest, CommitPendingEditHandsTheTypedTextOver) {
  OpenSample(false);
  const std::string_view g = "DataViewJZGC";
  GridView& view = ShowView(g);
  const int rate = Col(g, "CxTLCJzgc_Rate");
  EXPECT_TRUE(view.commitPendingEdit());  // no editor

  DoubleClick(view, 3, rate);
  QLineEdit* editor = EditorAt(view, 3, rate);
  ASSERT_NE(editor, nullptr);
  editor->clear();
  QTest::keyClicks(editor, "abc");
  EXPECT_FALSE(view.commitPendingEdit());
  EXPECT_THAT(Shown(), ElementsAre("提示|[建筑工程]第4行[建安单价]：“abc”不是有效的数值"));
  EXPECT_EQ(EditorAt(view, 3, rate), editor);

  editor->clear();
  QTest::keyClicks(editor, "12.5");
  EXPECT_TRUE(view.commitPendingEdit());
  Settle();
  EXPECT_EQ(EditorAt(view, 3, rate), nullptr);
  EXPECT_EQ(Grid(g).CellText(3, rate), "12.5");
  ASSERT_TRUE(grids_->StoreAll());
  EXPECT_EQ(db_->JZGC().Items(3)->Data()->Rate, 12.5);
  EXPECT_EQ(Shown().size(), 1u);
}

// Space and a click on the box toggle a check cell the side may edit (招标提供的材料 on
// the tender side), and nothing else: not the read-only 评审项, not the same column on
// the bid side. No editor opens on a check cell.
TEST_F(GridViewTest, CheckCellsToggleOnlyWhereEditable) {
  const std::string_view g = "DataViewRcjzycl";
  for (bool tender : {true, false}) {
    SCOPED_TRACE(tender ? "tender" : "bid");
    OpenSample(tender);
    GridView& view = ShowView(g);
    for (std::string_view name : {"CxTLCZycl_ZBCL", "CxTLCZycl_PS"}) {
      SCOPED_TRACE(name);
      const int c = Col(g, name);
      const bool editable = tender && name == "CxTLCZycl_ZBCL";
      const bool before = Grid(g).CellFlag(0, c);
      view.setCurrentIndex(view.model()->index(0, c));
      QTest::keyClick(&view, Qt::Key_Space);
      EXPECT_EQ(Grid(g).CellFlag(0, c), editable ? !before : before);
      EXPECT_EQ(view.model()->index(0, c).data(Qt::CheckStateRole).toInt(),
                Grid(g).CellFlag(0, c) ? Qt::Checked : Qt::Unchecked);
      Click(view, 0, c);
      EXPECT_EQ(Grid(g).CellFlag(0, c), before);
      DoubleClick(view, 0, c);
      EXPECT_EQ(view.indexWidget(view.model()->index(0, c)), nullptr);
    }
    EXPECT_TRUE(ui.Messages().empty());
  }
}

// ---- the bill grids and the focused row ----------------------------------------------

// Clicking bill row 2 fills the quota-content and quota-charge views with its records;
// clicking row 1, which has none, empties them.
TEST_F(GridViewTest, ClickingABillRowFillsItsDetailViews) {
  Open(false, [](TMXDataBase& db) {
    using namespace testsupport;
    AddBill(db.JZGC(), "8", 100, 0, "500101001001", "土方开挖");
    TFBFXDataItem& second = AddBill(db.JZGC(), "8", 200, 0, "500102001001", "石方开挖");
    AddBill(db.JZGC(), "8", 300, 0, "500103001001", "砂砾石开挖");
    AddContent(second, "R001", "人工", 12);
    AddContent(second, "J001", "挖掘机", 3);
    AddCharge(second, "1", "措施费", 10);
    AddCharge(second, "2", "管理费", 20);
    AddCharge(second, "3", "利润", 30);
  });
  GridView& bill = ShowView("DataViewJZGC");
  GridView& content = ShowView("DataViewJZ_DEHL");
  GridView& charge = ShowView("DataViewJZ_DEQF");
  const int name = Col("DataViewJZGC", "CxTLCJzgc_Name");
  Click(bill, 1, name);
  EXPECT_EQ(Grid("DataViewJZGC").FocusedRow(), 1);
  auto texts = [&](GridView& view, std::string_view column) {
    std::vector<std::string> out;
    const int c = view.Grid().FindColumnByName(column);
    for (int r = 0; r < view.model()->rowCount(); ++r)
      out.push_back(view.model()->index(r, c).data().toString().toStdString());
    return out;
  };
  EXPECT_THAT(texts(content, "CxTLCJzDehl_Name"), ElementsAre("人工", "挖掘机"));
  EXPECT_THAT(texts(content, "CxTLCJzDehl_Quantity"), ElementsAre("12", "3"));
  EXPECT_THAT(texts(charge, "CxTLCJzDeqf_Name"), ElementsAre("措施费", "管理费", "利润"));
  EXPECT_THAT(texts(charge, "CxTLCJzDeqf_Total"), ElementsAre("10", "20", "30"));
  Click(bill, 0, name);
  EXPECT_EQ(content.model()->rowCount(), 0);
  EXPECT_EQ(charge.model()->rowCount(), 0);
}

// The view's current row and the grid's focused row follow each other: a click and the
// arrow keys move the focus, the grid's SetFocusedRow moves the current and selected
// row, removing the focused row lands both on the row the grid chose, and a refill
// leaves neither.
TEST_F(GridViewTest, CurrentRowAndFocusedRowFollowEachOther) {
  OpenSample(true);
  const std::string_view g = "DataViewJZGC";
  GridModel& grid = Grid(g);
  GridView& view = ShowView(g);
  auto selectedRows = [&] {
    std::vector<int> rows;
    for (const QModelIndex& i : view.selectionModel()->selectedRows()) rows.push_back(i.row());
    return rows;
  };
  Click(view, 3, Col(g, "CxTLCJzgc_Name"));
  EXPECT_EQ(grid.FocusedRow(), 3);
  QTest::keyClick(&view, Qt::Key_Down);
  EXPECT_EQ(grid.FocusedRow(), 4);
  EXPECT_THAT(selectedRows(), ElementsAre(4));

  grid.SetFocusedRow(7);
  EXPECT_EQ(view.currentIndex().row(), 7);
  EXPECT_THAT(selectedRows(), ElementsAre(7));
  grid.RemoveRow(7);
  EXPECT_EQ(grid.FocusedRow(), 7);
  EXPECT_EQ(view.currentIndex().row(), 7);
  grid.SetFocusedRow(grid.RowCount() - 1);
  grid.RemoveRow(grid.RowCount() - 1);
  EXPECT_EQ(view.currentIndex().row(), grid.RowCount() - 1);
  EXPECT_EQ(grid.FocusedRow(), grid.RowCount() - 1);
  grid.SetFocusedRow(-1);
  EXPECT_FALSE(view.currentIndex().isValid());
  EXPECT_TRUE(selectedRows().empty());

  grid.SetFocusedRow(2);
  Binding(g).LoadToGrid();
  EXPECT_EQ(grid.FocusedRow(), -1);
  EXPECT_FALSE(view.currentIndex().isValid());
}

// entered() tells that the view took the focus.
TEST_F(GridViewTest, EnteredOnFocus) {
  OpenSample(true);
  GridView& first = ShowView("DataViewJZGC");
  QSignalSpy entered(&first, &GridView::entered);
  QLineEdit other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_EQ(entered.count(), 0);
  first.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
  EXPECT_EQ(entered.count(), 1);
}

// ---- the adapter against every change of a grid ----------------------------------------

// Random row operations, cell changes, update-mode batches, focus moves and column
// rearrangements on a grid model, with Qt's model tester on its adapter (any
// inconsistency of its notifications ends the run) and a shown view: after each step
// the adapter and the view agree with the grid on rows, cells, captions and the focus.
TEST_F(GridViewTest, AdapterFollowsEveryChangeOfTheGrid) {
  OpenSample(true);
  const std::string_view g = "DataViewflsz";
  GridModel& grid = Grid(g);
  GridView& view = ShowView(g);
  QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  std::mt19937 random(20240517);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  for (int step = 0; step < 600; ++step) {
    const int rows = grid.RowCount();
    switch (pick(9)) {
      case 0: grid.InsertRows(pick(rows + 1), 1 + pick(3)); break;
      case 1: if (rows > 0) grid.RemoveRow(pick(rows)); break;
      case 2: {
        std::vector<int> gone;
        for (int r = 0; r < rows; ++r)
          if (pick(4) == 0) gone.push_back(r);
        grid.RemoveRows(gone);
        break;
      }
      case 3: if (rows > 1) grid.MoveRow(pick(rows), pick(rows)); break;
      case 4: if (rows > 0) grid.SetCellText(pick(rows), pick(grid.ColumnCount()), std::to_string(step)); break;
      case 5: grid.SetFocusedRow(pick(rows + 1) - 1); break;
      case 6: {
        grid.BeginUpdate();
        grid.InsertRows(0, 2);
        grid.SetCellText(0, 0, "batch");
        grid.RemoveRow(grid.RowCount() - 1);
        grid.EndUpdate();
        break;
      }
      case 7: {
        std::vector<int> from(static_cast<std::size_t>(grid.ColumnCount()));
        std::iota(from.begin(), from.end(), 0);
        std::shuffle(from.begin(), from.end(), random);
        std::vector<GridColumn> columns;
        for (int f : from) columns.push_back(grid.Column(f));
        grid.ArrangeColumns(std::move(columns), from);
        break;
      }
      case 8: if (pick(10) == 0) grid.Clear(); break;
    }
    ASSERT_EQ(view.model()->rowCount(), grid.RowCount()) << "step " << step;
    const QModelIndex current = view.currentIndex();
    ASSERT_EQ(current.isValid() ? current.row() : -1, grid.FocusedRow()) << "step " << step;
    for (int c = 0; c < grid.ColumnCount(); ++c)
      ASSERT_EQ(view.model()->headerData(c, Qt::Horizontal).toString().toStdString(),
                grid.Column(c).caption);
    if (grid.RowCount() > 0) {
      const int r = pick(grid.RowCount()), c = pick(grid.ColumnCount());
      ASSERT_EQ(view.model()->index(r, c).data().toString().toStdString(), grid.CellText(r, c))
          << "step " << step;
    }
  }
}

}  // namespace
}  // namespace morvex
