// Tests of the table-to-grid binding: applying "GridColumns.ini", the FlagLock rules of
// the row operations, the editing guard and the checked edit with its messages.
#include "app/grid/data_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/grid/plain_controls.h"
#include "data/mx_lists.h"
#include "platform/text/gbk.h"
#include "tests/app/grid/grid_fixture.h"
#include "tests/support/files.h"

namespace morvex {
namespace {

using testsupport::BillPageGrids;
using testsupport::BoundGrid;
using testsupport::GridTest;

using GchzGrid = BoundGrid<TGCHZDataControl>;

// A summary grid as designed (every column shown and editable, the FlagLock column where
// it was designed) with one row made in the grid per FlagLock text.
struct CodedRows {
  // The list is declared ahead of the grid because the grid's initializer takes it, and members
  // are built in declaration order.
  TOOUnitDataList list;
  GchzGrid grid{"DataViewgchz", list};
  explicit CodedRows(const IniFile& none, std::initializer_list<const char*> codes) {
    // Binding comes first, since the loop below asks the binding where the FlagLock column stands.
    grid.Bind(none);
    for (const char* code : codes) {
      // Inserting at the row count appends, so the rows keep the order of the codes and row 0
      // holds the first one.
      const int r = grid.grid().RowCount();
      grid.grid().InsertRows(r, 1);
      grid.grid().SetCellText(r, grid->FlagLockColumn(), code);
    }
  }
};

// ---- applying "GridColumns.ini" -----------------------------------------------------

TEST_F(GridTest, ApplyOrdersCaptionsAndSides) {
  TSSLGXDataList list;
  BoundGrid<TSSLGXControl> g("DataViewSSLGX", list);
  g.Bind(NoFile());
  // The names are read before the file is applied. The file's keys are built from column names,
  // and after a reorder an index no longer leads to the same column.
  std::vector<std::string> names;
  for (int i = 0; i < g.grid().ColumnCount(); ++i) names.push_back(g.grid().Column(i).name);
  // The _Order values put names[1] at 0, names[2] at 1 and names[0] at 2, which is why the
  // captions read "BCA" afterwards. The three other columns have no _Order key and count as
  // standing at 3, 4 and 5, so the order as a whole is complete.
  const IniFile ini =
      WriteIni("GridColumns.ini", {{"DataViewSSLGX", names[0] + "_Order", "2"},
                                   {"DataViewSSLGX", names[1] + "_Order", "0"},
                                   {"DataViewSSLGX", names[2] + "_Order", "1"},
                                   {"DataViewSSLGX", names[0] + "_Caption", "A"},
                                   {"DataViewSSLGX", names[1] + "_Caption", "B"},
                                   {"DataViewSSLGX", names[2] + "_Caption", "C"},
                                   {"DataViewSSLGX", names[0] + "_ZBVisibled", "1"},
                                   {"DataViewSSLGX", names[1] + "_ZBVisibled", "1"},
                                   {"DataViewSSLGX", names[2] + "_ZBVisibled", "1"},
                                   {"DataViewSSLGX", names[2] + "_ZBLock", "1"},
                                   {"DataViewSSLGX", names[0] + "_Width", "150"},
                                   {"DataViewSSLGX", names[0] + "_Alignment", "1"},
                                   {"DataViewSSLGX", names[0] + "_Alignment_Vert", "0"}});
  // The two flags are the configuration mode and the tender side, in that order. Here the mode is
  // off, so the _ZB keys decide what is shown and what is locked.
  g.Apply(ini, false, true);
  GridModel& m = g.grid();
  EXPECT_EQ(m.Column(0).caption + m.Column(1).caption + m.Column(2).caption, "BCA");
  EXPECT_TRUE(m.Column(0).visible && m.Column(1).visible && m.Column(2).visible);
  EXPECT_FALSE(m.Column(1).editable);  // C is locked on the tender side
  EXPECT_TRUE(m.Column(0).editable);
  // Width and alignment were given to names[0], which now stands at 2: the settings follow the
  // column's name, not its old index.
  EXPECT_EQ(m.Column(2).width, 150);
  EXPECT_EQ(m.Column(2).alignment, 1);
  EXPECT_EQ(m.Column(2).verticalAlignment, 0);
  // A column without keys is hidden on both sides, shown and editable in the mode.
  EXPECT_FALSE(m.Column(3).visible);
  // On the bid side the _ZBVisibled keys count for nothing, and no column has a _TBVisibled key,
  // so the same file hides the columns that were just shown.
  g.Apply(ini, false, false);
  EXPECT_FALSE(m.Column(0).visible || m.Column(1).visible || m.Column(2).visible ||
               m.Column(3).visible);
  // The mode overrides both kinds of key: column 3, which has none, is shown, and a column hidden
  // a moment ago can be edited.
  g.Apply(ini, true, false);
  EXPECT_TRUE(m.Column(3).visible && m.Column(3).editable && m.Column(1).editable);

  // _Width 0 and alignments outside 0 to 2 keep what the column has.
  const IniFile again =
      WriteIni("Again.ini", {{"DataViewSSLGX", names[0] + "_Order", "2"},
                             {"DataViewSSLGX", names[1] + "_Order", "0"},
                             {"DataViewSSLGX", names[2] + "_Order", "1"},
                             {"DataViewSSLGX", names[0] + "_Width", "0"},
                             {"DataViewSSLGX", names[0] + "_Alignment", "5"},
                             {"DataViewSSLGX", names[0] + "_Alignment_Vert", "-1"}});
  // The grid is already reordered at this point. The same _Order values must lead to the same
  // result again, not shuffle the columns a second time.
  g.Apply(again, false, true);
  EXPECT_EQ(m.Column(2).name, names[0]);
  EXPECT_EQ(m.Column(2).width, 150);
  EXPECT_EQ(m.Column(2).alignment, 1);
  EXPECT_EQ(m.Column(2).verticalAlignment, 0);
  EXPECT_FALSE(testsupport::Exists(dir / "Log.txt"));  // a well-formed order logs nothing
}

TEST_F(GridTest, ABadOrderIsSortedStablyAndLogged) {
  TSSLGXDataList list;
  BoundGrid<TSSLGXControl> g("DataViewSSLGX", list);
  g.Bind(NoFile());
  std::vector<std::string> names;
  for (int i = 0; i < g.grid().ColumnCount(); ++i) names.push_back(g.grid().Column(i).name);
  // The expected order below names six columns by index, so another count has to stop the test
  // here.
  ASSERT_EQ(names.size(), 6u);
  // With 0 given twice and 7 outside the grid, the sort values are 0, 0, 7 for the first three
  // columns and their own places 3, 4, 5 for the rest. Sorted stably, they give 0, 0, 3, 4, 5, 7:
  // names[0] stays ahead of names[1], and names[2] goes last.
  const IniFile ini = WriteIni("GridColumns.ini", {{"DataViewSSLGX", names[0] + "_Order", "0"},
                                                   {"DataViewSSLGX", names[1] + "_Order", "0"},
                                                   {"DataViewSSLGX", names[2] + "_Order", "7"}});
  g.Apply(ini, false, true);
  std::vector<std::string> order;
  for (int i = 0; i < 6; ++i) order.push_back(g.grid().Column(i).name);
  EXPECT_EQ(order,
            (std::vector<std::string>{names[0], names[1], names[3], names[4], names[5], names[2]}));
  // The log is written in GBK while this source compares UTF-8 text, so the bytes are converted
  // before the search.
  const std::string log = FromGbk(testsupport::ReadBytes(dir / "Log.txt"));
  EXPECT_NE(log.find("GridColumns.ini[DataViewSSLGX]的列顺序无效，已按列的当前顺序排列"),
            std::string::npos)
      << log;
  // The UID and FlagLock columns are found where they now stand.
  EXPECT_EQ(g.grid().Column(g->UIDColumn()).designedCaption, "UID");
  EXPECT_EQ(g.grid().Column(g->FlagLockColumn()).designedCaption, "FlagLock");
}

TEST_F(GridTest, AMissingFileChangesNothing) {
  TSSLGXDataList list;
  BoundGrid<TSSLGXControl> g("DataViewSSLGX", list);
  // With no file to apply, even the side and mode flags have no effect: the column stays visible
  // although no _ZBVisibled key says so.
  g.Bind(NoFile()).Apply(NoFile(), false, true);
  EXPECT_TRUE(g.grid().Column(0).visible);
  EXPECT_EQ(g.grid().Column(0).caption, "序号");
  EXPECT_EQ(g->Positions().PositionOf("Code"), kUnbound);  // bound only by an applied file
  // FlagLock and UID are found by binding alone, at their designed places, so the row rules work
  // before a file is applied.
  EXPECT_EQ(g->FlagLockColumn(), 5);
  EXPECT_EQ(g->UIDColumn(), 4);
}

// The shipped file with the FlagLock column moved to the front and every other column
// one place on.
std::string FlagLockInFront(const GridModel& designed) {
  // The shipped file is the base, so its other keys stay as they are and only the _Order values
  // are replaced.
  IniDocument doc = IniDocument::Parse(testsupport::ReadBytes(GridTest::ShippedPath()));
  for (int i = 0; i < designed.ColumnCount(); ++i) {
    const std::string& name = designed.Column(i).name;
    const bool flagLock = designed.Column(i).designedCaption == "FlagLock";
    // The new numbers run without a gap when FlagLock is designed as the last column. With
    // FlagLock at 35, columns 0 to 34 move to 1 to 35 and FlagLock takes 0.
    doc.Set("DataViewJZGC", name + "_Order", flagLock ? "0" : std::to_string(i + 1));
  }
  return doc.Bytes();
}

TEST_F(GridTest, ReappliedColumnsFindTheirFields) {
  TFBFXDataList list;
  // The two codes differ on the bid side: a row coded 11 may be edited there, one coded 6 may not.
  // The checks after the move rely on that difference.
  for (int code : {11, 6}) {
    TFBFXRecord& r = *list.Items(list.Add())->Data();
    r.FlagLock = code;
    r.Remark.Set("kept");
  }
  BillPageGrids page(list, Shipped());
  page.Apply(Shipped(), false, false);
  TFBFXDataControl& bill = *page.billControl;
  EXPECT_EQ(bill.FlagLockColumn(), 35);
  // The rows are loaded before the columns move, so the next Apply has to carry filled cells along
  // with their columns.
  bill.LoadToGrid();

  const IniFile moved = WriteIni("Moved.ini", {}, FlagLockInFront(*MakeGridModel("DataViewJZGC")));
  page.Apply(moved, false, false);
  EXPECT_EQ(bill.FlagLockColumn(), 0);
  // The code was loaded into column 35 and is now read from column 0, so the cell moved with its
  // column without another load.
  EXPECT_EQ(page.bill->CellText(0, 0), "11");
  const int rate = BillPageGrids::Col(*page.bill, "CxTLCJzgc_Rate");
  // The guard reads the code from the column's new place. Had it kept reading column 35, it would
  // take another field's text for the code and could not tell these two rows apart.
  EXPECT_TRUE(bill.CanEditCell(0, rate));
  EXPECT_FALSE(bill.CanEditCell(1, rate));

  // "备注" taken off its column: Remark has no column, and an edit there stores nothing.
  const std::string section = "DataViewJZGC";
  // An empty _FlagSave is written over the shipped key. The column stays in the grid but no longer
  // leads to a field.
  const IniFile noRemark = WriteIni("NoRemark.ini", {{section, "CxTLCJzgc_Remark_FlagSave", ""}},
                                    FlagLockInFront(*MakeGridModel("DataViewJZGC")));
  // Row 1 is coded 6, which is open to editing on the tender side only, so the side has to change
  // before the edit below.
  SetSide(true);
  page.Apply(noRemark, false, true);
  EXPECT_EQ(bill.Positions().PositionOf("Remark"), kUnbound);
  const int remark = BillPageGrids::Col(*page.bill, "CxTLCJzgc_Remark");
  EXPECT_EQ(page.bill->Column(remark).kind, ColumnKind::kText);
  EXPECT_TRUE(bill.EditCell(1, remark, "changed"));
  EXPECT_TRUE(bill.SaveFromGrid());
  // Saving skips a field without a column. Otherwise the record would receive either "changed" or
  // an empty text in place of "kept".
  EXPECT_EQ(list.Items(1)->Data()->Remark.Get(), "kept");
  EXPECT_EQ(page.bill->CellText(1, remark), "changed");  // only the grid keeps it
}

TEST_F(GridTest, PositionsOutsideTheGridAreNeverReadOrWritten) {
  TOOUnitDataList list;
  TOOUnitRecord& r = *list.Items(list.Add())->Data();
  r.Name.Set("name");
  r.Total = 5;
  GchzGrid g("DataViewgchz", list);
  g.Bind(NoFile()).Apply(Shipped(), true, true);
  // Pointers to the slots are kept so that the test can overwrite the stored positions directly,
  // which applying a file would not do.
  FieldSlot* total = nullptr;
  FieldSlot* name = nullptr;
  for (FieldSlot& s : g->Positions().Slots()) {
    if (s.field->name == "Total") total = &s;
    if (s.field->name == "Name") name = &s;
  }
  ASSERT_TRUE(total && name);
  // The real columns are remembered before the positions are overwritten, because the cells to
  // check are still the ones at these places.
  const int nameColumn = name->position;
  const int totalColumn = total->position;
  // This first load proves that both fields reach their cells, so the empty cells seen later come
  // from the changed positions.
  g->LoadToGrid();
  EXPECT_EQ(g.grid().CellText(0, nameColumn), "name");
  EXPECT_EQ(g.grid().CellText(0, totalColumn), "5");
  // The three values are the unbound mark, a negative number and a number beyond the grid's last
  // column. Loading and saving must treat them alike.
  for (int position : {kUnbound, -1, 150}) {
    total->position = position;
    name->position = position;
    // Loading also has to empty what an earlier pass left: "name" and "5" in the first round,
    // "typed" in the later ones.
    g->LoadToGrid();
    EXPECT_EQ(g.grid().CellText(0, nameColumn), "") << position;
    EXPECT_EQ(g.grid().CellText(0, totalColumn), "") << position;
    // The text goes into the column that used to belong to Name. If saving still used that column,
    // the record would take "typed".
    g.grid().SetCellText(0, nameColumn, "typed");
    EXPECT_TRUE(g->SaveFromGrid());
    EXPECT_EQ(list.Items(0)->Data()->Name.Get(), "name") << position;
    EXPECT_EQ(list.Items(0)->Data()->Total, 5) << position;
  }
}

// A grid made without its FlagLock and UID columns: no cell is taken for them, every
// row is free, and a stored row keeps its record's key and code.
TEST_F(GridTest, AGridWithoutFlagLockAndUIDColumns) {
  std::vector<GridColumn> columns;
  const std::unique_ptr<GridModel> designed = MakeGridModel("DataViewgchz");
  // The two columns are left out by their field key, so what remains keeps the designed order
  // without any UID or FlagLock column to find.
  for (int i = 0; i < designed->ColumnCount(); ++i)
    if (designed->Column(i).fieldKey != "GUID" && designed->Column(i).fieldKey != "FlagLock")
      columns.push_back(designed->Column(i));
  GridModel grid("DataViewgchz", columns);
  TOOUnitDataList list;
  TGCHZDataControl binding(list);
  binding.BindGrid(grid, NoFile());
  // -1 stands for "no such column", both after binding and after a file is applied. Code that
  // writes a key or a code has to check for it first.
  EXPECT_EQ(binding.FlagLockColumn(), -1);
  EXPECT_EQ(binding.UIDColumn(), -1);
  // The first column is bound to the field of "序号", which is OrdCode. That gives the saves below
  // one field to carry.
  const IniFile ini =
      WriteIni("GridColumns.ini", {{"DataViewgchz", columns[0].name + "_FlagSave", "序号"},
                                   {"DataViewgchz", columns[0].name + "_Order", "0"}});
  // The file has no visibility keys, so it is applied in the configuration mode, which shows the
  // columns and opens them for editing.
  binding.ApplyGridColumns(ini, true, false);
  EXPECT_EQ(binding.FlagLockColumn(), -1);
  EXPECT_EQ(binding.UIDColumn(), -1);
  for (bool tender : {true, false}) {
    SetSide(tender);
    binding.AppendRow();
    EXPECT_EQ(grid.CellText(grid.RowCount() - 1, 0), "");  // nothing written over the first column
  }
  // The mode opens each row for editing by itself, so it has to be off for the next check to say
  // anything about the missing code column.
  g_ConfigMode = false;
  // Without a FlagLock column the row counts as free. This differs from a grid that has the column
  // with an empty cell in it, where the guard refuses the edit outside the mode.
  EXPECT_TRUE(binding.CanEditCell(0, 0));
  grid.SetCellText(0, 0, "1");
  EXPECT_TRUE(binding.SaveFromGrid());
  // The list started empty, so the save made one record for each of the two appended rows.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0)->Data()->OrdCode.Get(), "1");
  EXPECT_EQ(list.Items(0)->Data()->FlagLock, NullInteger);
  // The grid has no place for a key, yet each new record gets one of its own.
  EXPECT_NE(list.Items(0)->GetText("UID"), list.Items(1)->GetText("UID"));
  const std::string key = list.Items(0)->GetText("UID");
  grid.SetCellText(0, 0, "2");
  EXPECT_TRUE(binding.SaveFromGrid());
  // The second save updates the record made by the first one. A new key here would mean that the
  // record had been replaced.
  EXPECT_EQ(list.Items(0)->GetText("UID"), key);
  grid.SetFocusedRow(0);
  // The answer is queued before the call because the question is asked and answered inside it.
  ui.Answer(kIdYes);
  binding.DeleteSelectedRows();  // free on either side
  EXPECT_EQ(grid.RowCount(), 1);
}

TEST_F(GridTest, OfTwoColumnsKeyedAlikeTheLaterBinds) {
  TOOUnitDataList list;
  TOOUnitRecord& r = *list.Items(list.Add())->Data();
  r.OrdCode.Set("o");
  r.Remark.Set("r");
  GchzGrid g("DataViewgchz", list);
  g.Bind(NoFile());
  const std::string first = g.grid().Column(0).name, later = g.grid().Column(4).name;
  // The first column gives up its designed key "序号" for "备注", so both columns now claim the Remark
  // field and none claims OrdCode.
  const IniFile ini = WriteIni("GridColumns.ini", {{"DataViewgchz", first + "_FlagSave", "备注"},
                                                   {"DataViewgchz", later + "_FlagSave", "备注"}});
  g.Apply(ini, true, true);
  EXPECT_EQ(g->Positions().PositionOf("Remark"), 4);
  EXPECT_EQ(g->Positions().PositionOf("OrdCode"), kUnbound);
  g->LoadToGrid();
  // The earlier column loses the field completely: it stays empty and does not show a second copy
  // of the remark.
  EXPECT_EQ(g.grid().CellText(0, 0), "");
  EXPECT_EQ(g.grid().CellText(0, 4), "r");
}

// ---- row rules ----------------------------------------------------------------------

TEST_F(GridTest, DeleteFollowsTheCodeSideAndMode) {
  // Whether a row coded so is deleted: tender side mode off, tender on, bid off, bid on.
  struct Case {
    // The codes are chosen at the edges of the ranges. 0 and 5 go only in the mode, 6 to 10 only
    // on the tender side, 11 and 20 only on the bid side. An empty text, a text that is no number,
    // a negative number and 21 are deleted in each of the four cases.
    const char* code;
    bool deleted[4];
  } cases[] = {
      {"", {true, true, true, true}},     {"abc", {true, true, true, true}},
      {"-5", {true, true, true, true}},   {"0", {false, true, false, true}},
      {"5", {false, true, false, true}},  {"6", {true, true, false, false}},
      {"8", {true, true, false, false}},  {"10", {true, true, false, false}},
      {"11", {false, false, true, true}}, {"20", {false, false, true, true}},
      {"21", {true, true, true, true}},   {"-2147483648", {true, true, true, true}},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < 4; ++k) {
      // The index k holds both settings: below 2 is the tender side, and an odd number turns the
      // mode on. For example, k = 2 is the bid side with the mode off.
      SetSide(k < 2);
      g_ConfigMode = k % 2 == 1;
      // The row is made anew for each case, since the one before may have been deleted.
      CodedRows rows(NoFile(), {c.code});
      rows.grid.grid().SetFocusedRow(0);
      ui.Answer(kIdYes);
      rows.grid->DeleteSelectedRows();
      EXPECT_EQ(rows.grid.grid().RowCount() == 0, c.deleted[k]) << c.code << " case " << k;
    }
  }
}

// A bill grid on the bid side, set up from the shipped file, with one row per code;
// each row holds a name, a quantity, a price and a total, and a quota id.
struct BidBillRows {
  // The page binds this list, so the list is declared first and outlives it. The page is a pointer
  // because it is made in the constructor's body, after the records exist.
  TFBFXDataList list;
  std::unique_ptr<BillPageGrids> page;
  BidBillRows(std::initializer_list<int> codes, const IniFile& shipped) {
    for (int code : codes) {
      TFBFXRecord& r = *list.Items(list.Add())->Data();
      r.FlagLock = code;
      r.Name.Set("name " + std::to_string(code));
      r.Quantity = 3;
      r.Rate = 5;
      r.Total = 15;
      r.DEID = 9;
    }
    page = std::make_unique<BillPageGrids>(list, shipped);
    // The file is applied before loading because it is what binds the fields to columns. Loaded
    // earlier, the fields would have nowhere to go.
    page->Apply(shipped, false, false);
    page->billControl->LoadToGrid();
  }
  GridModel& grid() { return *page->bill; }
  TFBFXDataControl& bill() { return *page->billControl; }
  std::string Cell(int row, std::string_view column) {
    return grid().CellText(row, BillPageGrids::Col(grid(), column));
  }
};

TEST_F(GridTest, ATenderRowKeptOnTheBidSideLosesItsBidValues) {
  BidBillRows rows({8}, Shipped());
  // The key is noted before the delete, to show afterwards that the row is still the same one and
  // was not replaced by an empty row.
  const std::string key = rows.Cell(0, "CxTLCJzgc_UID");
  rows.grid().SetFocusedRow(0);
  ui.Answer(kIdYes);
  rows.bill().DeleteSelectedRows();
  ASSERT_EQ(rows.grid().RowCount(), 1);
  EXPECT_EQ(rows.Cell(0, "CxTLCJzgc_Rate"), "");  // bid values: emptied
  EXPECT_EQ(rows.Cell(0, "CxTLCJzgc_Total"), "");
  EXPECT_EQ(rows.Cell(0, "CxTLCJzgc_Name"), "name 8");  // texts stay
  EXPECT_EQ(rows.Cell(0, "CxTLCJzgc_Quantity"), "3");   // locked for the bid side
  EXPECT_EQ(rows.Cell(0, "CxTLCJzgc_DEID"), "9");       // hidden
  EXPECT_EQ(rows.Cell(0, "CxTLCJzgc_UID"), key);
  EXPECT_EQ(rows.Cell(0, "CxTLCJzgc_FlagLock"), "8");
  EXPECT_TRUE(rows.bill().SaveFromGrid());
  // An emptied number cell is stored as 0, so the cleared price reaches the record while the
  // quantity keeps its 3.
  EXPECT_EQ(rows.list.Items(0)->Data()->Rate, 0);
  EXPECT_EQ(rows.list.Items(0)->Data()->Quantity, 3);
}

TEST_F(GridTest, DeleteAllOnTheBidSide) {
  // Of the eight codes, 11 and 20 belong to the bid side and 21 and -1 are free, so these four
  // rows go. 0, 5, 6 and 10 stay.
  BidBillRows rows({0, 5, 6, 10, 11, 20, 21, -1}, Shipped());
  ui.Answer(kIdYes);
  rows.bill().DeleteAllRows();
  ASSERT_EQ(rows.grid().RowCount(), 4);
  // The rows that stay are treated in two ways: 0 and 5 keep their price of 5, while the tender
  // rows 6 and 10 lose theirs. The quantity is left alone in both.
  const char* kept[][2] = {{"0", "5"}, {"5", "5"}, {"6", ""}, {"10", ""}};
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(rows.Cell(r, "CxTLCJzgc_FlagLock"), kept[r][0]);
    EXPECT_EQ(rows.Cell(r, "CxTLCJzgc_Rate"), kept[r][1]) << r;
    EXPECT_EQ(rows.Cell(r, "CxTLCJzgc_Quantity"), "3");
  }
}

TEST_F(GridTest, DeleteQuestionsAndAnswers) {
  CodedRows rows(NoFile(), {"", ""});
  TGCHZDataControl& b = *rows.grid;
  GridModel& m = rows.grid.grid();
  b.DeleteSelectedRows();  // no focus: nothing asked
  EXPECT_TRUE(ui.Calls().empty());
  m.SetFocusedRow(1);
  // A "no" to either question must leave both rows in place, which the count after the two calls
  // checks.
  ui.Answer(kIdNo);
  b.DeleteSelectedRows();
  ui.Answer(kIdNo);
  b.DeleteAllRows();
  EXPECT_EQ(m.RowCount(), 2);
  ui.Answer(kIdYes);
  b.DeleteSelectedRows();
  EXPECT_EQ(m.RowCount(), 1);
  // The deleted row was the last one, so the focus moves up to the row that is left.
  EXPECT_EQ(m.FocusedRow(), 0);
  ui.Answer(kIdYes);
  b.DeleteAllRows();
  EXPECT_EQ(m.RowCount(), 0);
  b.DeleteAllRows();  // no rows: nothing asked
  b.DeleteSelectedRows();
  // Seven delete calls lead to only four questions: the one without a focus and the two on the
  // empty grid return before asking.
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "确认删除|确定删除选择行吗？", "确认删除|确定删除全部数据吗？",
                         "确认删除|确定删除选择行吗？", "确认删除|确定删除全部数据吗？"}));
  for (const auto& c : ui.Calls()) EXPECT_EQ(c.msgKind, MsgKind::kYesNo);
}

TEST_F(GridTest, AddedRowsGetAKeyAndTheSidesCode) {
  // ^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}$
  auto braced = [](const std::string& t) {
    // A braced key has 38 characters: 32 hex digits, 4 dashes and 2 braces.
    if (t.size() != 38 || t.front() != '{' || t.back() != '}') return false;
    for (std::size_t i = 1; i < 37; ++i) {
      // With the brace at 0, the first eight digits fill 1 to 8 and the first dash stands at 9.
      // Groups of four put the other dashes at 14, 19 and 24.
      const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
      const bool hex = (t[i] >= '0' && t[i] <= '9') || (t[i] >= 'A' && t[i] <= 'F');
      if (dash ? t[i] != '-' : !hex) return false;
    }
    return true;
  };
  for (bool tender : {true, false}) {
    SetSide(tender);
    CodedRows rows(NoFile(), {});
    TGCHZDataControl& b = *rows.grid;
    GridModel& m = rows.grid.grid();
    b.InsertRow();  // no rows: appends
    b.AppendRow();
    ASSERT_EQ(m.RowCount(), 2);
    EXPECT_EQ(m.FocusedRow(), 1);
    for (int r = 0; r < 2; ++r) {
      EXPECT_TRUE(braced(m.CellText(r, b.UIDColumn()))) << m.CellText(r, b.UIDColumn());
      // The new row gets a code that its own side may both edit and delete: 6 on the tender side,
      // 11 on the bid side.
      EXPECT_EQ(m.CellText(r, b.FlagLockColumn()), tender ? "6" : "11");
    }
    EXPECT_NE(m.CellText(0, b.UIDColumn()), m.CellText(1, b.UIDColumn()));
    // The two rows are marked so that the insert below can be seen to push "second" down from 1 to
    // 2.
    m.SetCellText(0, 0, "first");
    m.SetCellText(1, 0, "second");
    m.SetFocusedRow(1);
    b.InsertRow();  // in front of the focused row
    // The focus index does not change, but it now names the new row that took the place of the old
    // one.
    EXPECT_EQ(m.FocusedRow(), 1);
    EXPECT_EQ(m.CellText(2, 0), "second");
    EXPECT_EQ(m.CellText(1, 0), "");
    m.SetFocusedRow(-1);
    b.InsertRow();  // no focus: appends
    EXPECT_EQ(m.RowCount(), 4);
    EXPECT_EQ(m.FocusedRow(), 3);
  }
}

// ---- the editing guard --------------------------------------------------------------

TEST_F(GridTest, TheEditingGuardByCodeAndSide) {
  // The editing rules are not the delete rules. A row with an empty code or "x" can be deleted
  // anywhere, yet here its cells are closed on both sides. A row coded 5 is open to both sides but
  // is deleted only in the mode.
  struct Case {
    const char* code;
    bool tender, bid;
  } cases[] = {
      {"-1", true, true}, {"0", false, false}, {"1", true, false},  {"2", false, true},
      {"3", true, true},  {"5", true, true},   {"6", true, false},  {"7", true, true},
      {"11", true, true}, {"", false, false},  {"x", false, false},
  };
  for (const Case& c : cases) {
    CodedRows rows(NoFile(), {c.code});
    for (bool tender : {true, false}) {
      SetSide(tender);
      g_ConfigMode = false;
      EXPECT_EQ(rows.grid->CanEditCell(0, 0), tender ? c.tender : c.bid) << c.code << tender;
      // The mode opens the rows whatever their code, including those that neither side may edit.
      g_ConfigMode = true;
      EXPECT_TRUE(rows.grid->CanEditCell(0, 0)) << c.code;
    }
  }
}

TEST_F(GridTest, LockedColumnsTheGridSwitchAndDetachedDetails) {
  TOOUnitDataList list;
  GchzGrid g("DataViewgchz", list);
  g.Bind(NoFile());
  const std::string name = g.grid().Column(0).name;
  // The _TB keys are the bid side's counterpart of _ZB: the column is shown there but locked.
  const IniFile ini = WriteIni("GridColumns.ini", {{"DataViewgchz", name + "_TBVisibled", "1"},
                                                   {"DataViewgchz", name + "_TBLock", "1"}});
  g.Apply(ini, false, false);
  g.grid().InsertRows(0, 1);
  // A row coded -1 is open on both sides, so the refusals below can come only from the column's
  // lock.
  g.grid().SetCellText(0, g->FlagLockColumn(), "-1");
  EXPECT_FALSE(g->CanEditCell(0, 0));
  EXPECT_FALSE(g->EditCell(0, 0, "x"));
  g_ConfigMode = true;
  EXPECT_FALSE(g->CanEditCell(0, 0));  // locked until the file is applied in the mode
  g.Apply(ini, true, false);
  EXPECT_TRUE(g->CanEditCell(0, 0));
  // The grid's own switch outranks the mode and the column settings: with it off, no cell can be
  // edited.
  g.grid().SetEditable(false);
  for (int c = 0; c < g.grid().ColumnCount(); ++c) EXPECT_FALSE(g->CanEditCell(0, c));
  EXPECT_FALSE(g->EditCell(0, 0, "x"));
  EXPECT_EQ(g.grid().CellText(0, 0), "");

  // This binding is made from a grid name in place of a list, so it starts with no records behind
  // it.
  BoundGrid<TDEQFDataControl> detail("DataViewJZ_DEQF", "DataViewJZ_DEQF");
  detail.Bind(NoFile());
  EXPECT_FALSE(detail->HasList());
  detail.grid().InsertRows(0, 1);
  EXPECT_FALSE(detail->CanEditCell(0, 0));
  // Without a list, adding, inserting and deleting do nothing at all: the one row made directly in
  // the grid is still the only one at the end.
  detail->AppendRow();
  detail->InsertRow();
  detail.grid().SetFocusedRow(0);
  detail->DeleteSelectedRows();  // nothing asked
  detail->DeleteAllRows();
  EXPECT_EQ(detail.grid().RowCount(), 1);
  EXPECT_TRUE(ui.Calls().empty());
}

// ---- bad input ----------------------------------------------------------------------

TEST_F(GridTest, ABadTextIsRefusedWithItsMessage) {
  // Three rows are made so that the edits at index 2 show that messages count rows from one:
  // "第3行". Code 11 is open on the bid side, so outside the mode it is the text check that refuses,
  // not the guard.
  BidBillRows rows({11, 11, 11}, Shipped());
  TFBFXDataControl& bill = rows.bill();
  const int rate = BillPageGrids::Col(rows.grid(), "CxTLCJzgc_Rate");
  struct Case {
    const char* column;
    const char* text;
    bool mode;
    // The message names the grid's title, the row, the column's caption and the refused text. A
    // quoted text is cut after 50 characters: the one with 51 is shown as 50 and "…", the one with
    // 50 is shown whole.
    const char* message;  // empty: taken
  } cases[] = {
      {"CxTLCJzgc_Rate", "abc", false, "[建筑工程]第3行[建安单价]：“abc”不是有效的数值"},
      {"CxTLCJzgc_Rate", "12,5", false, "[建筑工程]第3行[建安单价]：“12,5”不是有效的数值"},
      {"CxTLCJzgc_Rate", " 12.5 ", false, ""},
      {"CxTLCJzgc_Rate", "1e3", false, ""},
      {"CxTLCJzgc_Rate", "", false, ""},
      {"CxTLCJzgc_DEID", "1.5", true, "[建筑工程]第3行[定额ID]：“1.5”不是有效的整数"},
      {"CxTLCJzgc_FlagLock", "1.5", true, "[建筑工程]第3行[FlagLock]：“1.5”不是有效的整数"},
      {"CxTLCJzgc_UID", "xyz", true, "[建筑工程]第3行[UID]：“xyz”不是有效的行标识"},
      {"CxTLCJzgc_Mainflag", "yes", true, "[建筑工程]第3行[主要清单]：“yes”不是有效的布尔值"},
      {"CxTLCJzgc_Mainflag", "TRUE", true, ""},
      {"CxTLCJzgc_Name", "😀", true, "[建筑工程]第3行[项目名称]：“😀”中的字符“😀”无法保存"},
      {"CxTLCJzgc_Name", "建筑😀工程", true,
       "[建筑工程]第3行[项目名称]：“建筑😀工程”中的字符“😀”无法保存"},
      {"CxTLCJzgc_Rate",
       "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五"
       "六七八九十一",
       true,
       "[建筑工程]第3行[建安单价]"
       "：“一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四"
       "五六七八九十…”不是有效的数值"},
      {"CxTLCJzgc_Rate",
       "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五"
       "六七八九十",
       true,
       "[建筑工程]第3行[建安单价]"
       "：“一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四"
       "五六七八九十”不是有效的数值"},
  };
  for (const Case& c : cases) {
    // The cases outside the mode come first. Once the file has been applied in the mode, nothing
    // in the loop applies it for the bid side again.
    g_ConfigMode = c.mode;
    // Setting the flag alone would not open the locked columns. The file has to be applied in the
    // mode before they can be edited.
    if (c.mode) rows.page->Apply(Shipped(), true, false);
    const int column = BillPageGrids::Col(rows.grid(), c.column);
    const std::string before = rows.grid().CellText(2, column);
    // Earlier messages are cleared so that the checks see only what this edit shows.
    ui.ClearCalls();
    EXPECT_EQ(bill.EditCell(2, column, c.text), *c.message == '\0') << c.text;
    if (*c.message) {
      EXPECT_EQ(Shown(), std::vector<std::string>{std::string("提示|") + c.message});
      // A refused text leaves the cell exactly as it was, so a bad entry cannot replace a good
      // value.
      EXPECT_EQ(rows.grid().CellText(2, column), before);
    } else {
      EXPECT_TRUE(Shown().empty()) << c.text;
    }
  }
  // The price cell took " 12.5 ", "1e3" and "" in turn. The two long texts after them were refused
  // and left it empty.
  EXPECT_EQ(rows.grid().CellText(2, rate), "");  // the last text taken
}

TEST_F(GridTest, TheLevelAndTheEditedHandler) {
  g_ConfigMode = true;
  TOOUnitDataList list;
  list.Add();
  GchzGrid g("DataViewgchz", list);
  g.Bind(Shipped()).Apply(Shipped(), true, true);
  g->LoadToGrid();
  std::vector<std::string> edited;
  // The handler records row and column of each edit it is told about, so the list shows which of
  // the two edits below were reported.
  g->SetCellEditedHandler(
      [&](int r, int c) { edited.push_back(std::to_string(r) + ":" + std::to_string(c)); });
  const int level = g.Col("CxTLCGchz_Level");
  // A fraction is refused for a whole-number field. The handler must not run for it, which the
  // single entry checked further down confirms.
  EXPECT_FALSE(g->EditCell(0, level, "1.5"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"提示|[工程汇总]第1行[Level]：“1.5”不是有效的整数"});
  // Blanks around the number are accepted: " 2 " is stored as 2, and after the save the cell shows
  // it without them.
  EXPECT_TRUE(g->EditCell(0, level, " 2 "));
  EXPECT_EQ(edited, std::vector<std::string>{"0:" + std::to_string(level)});
  EXPECT_TRUE(g->SaveFromGrid());
  EXPECT_EQ(list.Items(0)->Data()->Level, 2);
  EXPECT_EQ(g.grid().CellText(0, level), "2");  // shows what was stored
}

}  // namespace
}  // namespace morvex
