// Tests of the grid model: what cells show, change marks, row operations with the focus
// rule, update mode and the notifications a view relies on.
#include "app/grid/grid_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/mx_lists.h"
#include "platform/text/gbk.h"

namespace morvex {
namespace {

// Builds small three-column grids, applies one operation or a short run of them, and compares what
// the model then shows, marks and reports. Column A carries a label per row, so a single string
// tells both which rows survived and in what order. Two ways of writing a cell run through the
// tests: the Fill calls load a value without a change mark, while the Set calls count as edits
// when the shown text differs. Notifications are checked as a list of short texts, because their
// order matters as much as their content. The last test reads grids made from the design instead.
std::vector<GridColumn> Columns(std::initializer_list<const char*> names) {
  std::vector<GridColumn> columns;
  for (const char* n : names) {
    GridColumn c;
    c.name = n;
    c.designedCaption = c.caption = std::string("caption ") + n;
    columns.push_back(c);
  }
  return columns;
}

// A grid of `rows` rows with the columns A, B, C; column A of row i shows "r<i>", so
// that a test can follow the rows through the operations.
std::unique_ptr<GridModel> Named(int rows) {
  // The rows have to exist before they can be labelled, since a cell outside the grid is refused.
  // The labels go in through FillRecordText, so a new grid starts with no row marked as changed.
  auto model = std::make_unique<GridModel>("DataViewTest", Columns({"A", "B", "C"}));
  model->InsertRows(0, rows);
  for (int i = 0; i < rows; ++i) model->FillRecordText(i, 0, "r" + std::to_string(i));
  return model;
}

// An empty row still adds its separator, so inserted rows are visible as extra spaces: r0, two
// empty rows and r1 give "r0", three spaces, "r1".
std::string Order(const GridModel& model) {
  std::string s;
  for (int i = 0; i < model.RowCount(); ++i) s += (i ? " " : "") + model.CellText(i, 0);
  return s;
}

// Writes down every notification as a short text.
class Recorder : public GridModelListener {
 public:
  // Kept in the order heard, so a comparison with the whole list also proves that nothing else was
  // told in between.
  std::vector<std::string> events;
  void OnAboutToReset() override { events.push_back("aboutToReset"); }
  void OnReset() override { events.push_back("reset"); }
  void OnRowsAboutToBeInserted(int f, int l) override { Add("aboutToInsert", f, l); }
  void OnRowsInserted(int f, int l) override { Add("inserted", f, l); }
  void OnRowsAboutToBeRemoved(int f, int l) override { Add("aboutToRemove", f, l); }
  void OnRowsRemoved(int f, int l) override { Add("removed", f, l); }
  void OnRowAboutToBeMoved(int f, int t) override { Add("aboutToMove", f, t); }
  void OnRowMoved(int f, int t) override { Add("moved", f, t); }
  // Written as row:first-last, so a change of the one cell in row 1, column 2 reads "cells 1:2-2".
  void OnCellsChanged(int r, int f, int l) override {
    events.push_back("cells " + std::to_string(r) + ":" + std::to_string(f) + "-" +
                     std::to_string(l));
  }
  void OnColumnsChanged() override { events.push_back("columns"); }
  // The pair is the previous and the current row, with -1 for no focus: "focus -1-2" means from
  // none to row 2.
  void OnFocusChanged(int p, int c) override { Add("focus", p, c); }

 private:
  void Add(const char* what, int a, int b) {
    events.push_back(std::string(what) + " " + std::to_string(a) + "-" + std::to_string(b));
  }
};

TEST(GridModelTest, CellsShowTheirValues) {
  GridModel model("DataViewTest", Columns({"A"}));
  model.InsertRows(0, 1);
  Guid key{};
  // Sixteen different bytes, A0 to AF, make the byte order visible in the text: the first group
  // prints its four bytes reversed (A3A2A1A0), the next two groups their two bytes reversed, and
  // the last eight bytes stay in order.
  for (int i = 0; i < 16; ++i)
    key[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xA0 + i);
  // A cell has three readings: the text shown, a number if there is one, and a flag. The text of a
  // number can be shorter than its value: 0.30000000000000004 shows "0.3" but reads back in full.
  // A stored number other than 0 reads as true. For texts the flag is narrower than the number:
  // "-3" is true, yet "12.5" and " 1e3 " are false although both have a number.
  struct Case {
    const char* what;
    std::function<void()> fill;
    std::string text;
    std::optional<double> number;
    bool flag;
  } cases[] = {
      {"empty", [&] { model.FillEmpty(0, 0); }, "", std::nullopt, false},
      {"number", [&] { model.FillNumber(0, 0, 1234567.125); }, "1234567.125", 1234567.125, true},
      {"number of 17 digits", [&] { model.FillNumber(0, 0, 0.30000000000000004); }, "0.3",
       0.30000000000000004, true},
      {"empty number", [&] { model.FillNumber(0, 0, -2147483648.0); }, "-2147483648", -2147483648.0,
       true},
      {"zero", [&] { model.FillNumber(0, 0, 0); }, "0", 0.0, false},
      {"integer", [&] { model.FillInteger(0, 0, -7); }, "-7", -7.0, true},
      {"flag on", [&] { model.FillFlag(0, 0, true); }, "True", std::nullopt, true},
      {"flag off", [&] { model.FillFlag(0, 0, false); }, "False", std::nullopt, false},
      {"row key", [&] { model.FillRowKey(0, 0, key); }, "{A3A2A1A0-A5A4-A7A6-A8A9-AAABACADAEAF}",
       std::nullopt, false},
      {"record text", [&] { model.FillRecordText(0, 0, ToGbk("建筑工程")); }, "建筑工程",
       std::nullopt, false},
      {"record text of digits", [&] { model.FillRecordText(0, 0, "12.5"); }, "12.5", 12.5, false},
      {"record text of an integer", [&] { model.FillRecordText(0, 0, "-3"); }, "-3", -3.0, true},
      {"set text", [&] { model.SetCellText(0, 0, " 1e3 "); }, " 1e3 ", 1000.0, false},
      {"set TRUE", [&] { model.SetCellText(0, 0, "TRUE"); }, "TRUE", std::nullopt, true},
      {"set 0", [&] { model.SetCellText(0, 0, "0"); }, "0", 0.0, false},
  };
  // The cases share one cell, so they also prove that a new value replaces the kind, number and
  // flag left by the case before.
  for (const Case& c : cases) {
    c.fill();
    EXPECT_EQ(model.CellText(0, 0), c.text) << c.what;
    // An exact comparison, with no tolerance: a value rounded to the shown "0.3" would fail here.
    EXPECT_EQ(model.CellNumber(0, 0), c.number) << c.what;
    EXPECT_EQ(model.CellFlag(0, 0), c.flag) << c.what;
  }
  // The last case set "0". The cell stays a text even though it can be read as a number.
  EXPECT_EQ(model.Cell(0, 0).content, CellContent::kText);
}

TEST(GridModelTest, ACellRemembersWhetherItChanged) {
  auto owned = Named(2);
  GridModel& model = *owned;
  // A value whose shown text, "0.3", is not its exact value. This lets the test tell an ignored
  // edit from one that stored the text again.
  model.FillNumber(1, 1, 0.30000000000000004);
  model.FillFlag(1, 2, true);
  EXPECT_FALSE(model.IsRowChanged(1));

  model.SetCellText(1, 1, "0.3");  // what the cell shows: no change, the value stays
  EXPECT_FALSE(model.IsCellChanged(1, 1));
  EXPECT_EQ(model.Cell(1, 1).content, CellContent::kNumber);
  // Had the edit been stored, the number would now be 0.3, which differs in the last digits.
  // Leaving a cell editor without typing must not cost precision.
  EXPECT_EQ(model.Cell(1, 1).number, 0.30000000000000004);
  model.SetCellFlag(1, 2, true);
  EXPECT_FALSE(model.IsCellChanged(1, 2));

  // The same number but a different text. The comparison is made on what the cell shows, so this
  // counts as a change.
  model.SetCellText(1, 1, "0.30");
  model.SetCellFlag(1, 2, false);
  EXPECT_TRUE(model.IsCellChanged(1, 1));
  EXPECT_TRUE(model.IsCellChanged(1, 2));
  EXPECT_FALSE(model.IsCellChanged(1, 0));
  EXPECT_TRUE(model.IsRowChanged(1));
  EXPECT_FALSE(model.IsRowChanged(0));
  EXPECT_EQ(model.CellText(1, 1), "0.30");

  model.SetCellText(1, 0, "");  // emptying is a change
  EXPECT_TRUE(model.IsCellChanged(1, 0));
  // An empty text is stored as an empty cell, not as a text of length zero.
  EXPECT_EQ(model.Cell(1, 0).content, CellContent::kEmpty);

  model.FillNumber(1, 1, 0.3);  // filling from a record is no change
  EXPECT_FALSE(model.IsCellChanged(1, 1));
  // Columns 0 and 2 of row 1 are still marked here; only column 1 lost its mark through the refill
  // above.
  model.MarkAllUnchanged();
  EXPECT_FALSE(model.IsRowChanged(1));
  EXPECT_EQ(model.CellText(1, 2), "False");  // what the cells show stays
}

TEST(GridModelTest, TextsLongerAndShorterReplaceEachOther) {
  auto owned = Named(3);
  GridModel& model = *owned;
  // The middle row is rewritten with a longer, a shorter and a multi-byte text. Reading its
  // neighbours as well shows that no text runs into another.
  model.SetCellText(1, 0, "a much longer text than before");
  model.SetCellText(1, 0, "short");
  model.SetCellText(1, 0, "建筑");
  EXPECT_EQ(Order(model), "r0 建筑 r2");
}

// The focus after each row operation: its row when kept, else the next kept row
// below, else the last row, else none.
TEST(GridModelTest, RowOperationsKeepTheFocusRule) {
  // The target of MoveRow is the row's final index: moving row 0 to 2 in r0 r1 r2 r3 gives r1 r2
  // r0 r3. A focus on another row follows that row, so moving row 3 to 1 pushes a focus on r2 from
  // 2 to 3.
  struct Case {
    const char* what;
    int rows, focus;
    std::function<void(GridModel&)> op;
    std::string order;
    int focusAfter;
  } cases[] = {
      {"insert above the focus", 3, 1, [](GridModel& m) { m.InsertRows(1, 2); }, "r0   r1 r2", 3},
      {"insert below the focus", 3, 1, [](GridModel& m) { m.InsertRows(2, 1); }, "r0 r1  r2", 1},
      {"append", 2, -1, [](GridModel& m) { m.InsertRows(2, 1); }, "r0 r1 ", -1},
      {"remove above the focus", 4, 2, [](GridModel& m) { m.RemoveRow(0); }, "r1 r2 r3", 1},
      {"remove below the focus", 4, 2, [](GridModel& m) { m.RemoveRow(3); }, "r0 r1 r2", 2},
      {"remove the focus: the next row", 4, 1, [](GridModel& m) { m.RemoveRow(1); }, "r0 r2 r3", 1},
      {"remove the last focused row", 3, 2, [](GridModel& m) { m.RemoveRow(2); }, "r0 r1", 1},
      {"remove the only row", 1, 0, [](GridModel& m) { m.RemoveRow(0); }, "", -1},
      {"remove a block with the focus", 5, 2,
       [](GridModel& m) {
         // The focused r2 goes with its neighbours. The next kept row below is r4, which now
         // stands at index 1.
         m.RemoveRows(std::vector<int>{1, 2, 3});
       },
       "r0 r4", 1},
      {"remove scattered rows, focus kept", 6, 3,
       [](GridModel& m) {
         // The focused r3 is kept. Two of the removed rows, 0 and 2, lie above it, so its index
         // falls from 3 to 1.
         m.RemoveRows(std::vector<int>{0, 2, 5});
       },
       "r1 r3 r4", 1},
      {"remove scattered rows with the focus", 6, 2,
       [](GridModel& m) {
         // Here r3, just below the focused r2, goes as well, so the focus passes on to r4. Its
         // index 4 less the two rows removed above it gives 2.
         m.RemoveRows(std::vector<int>{2, 3, 5});
       },
       "r0 r1 r4", 2},
      {"remove every row below the focus too", 5, 3,
       [](GridModel& m) {
         // No kept row is left below the focused r3, so the focus falls back to the last row, r2,
         // now at index 1.
         m.RemoveRows(std::vector<int>{1, 3, 4});
       },
       "r0 r2", 1},
      {"move the focused row up", 4, 3, [](GridModel& m) { m.MoveRow(3, 0); }, "r3 r0 r1 r2", 0},
      {"move the focused row down", 4, 0, [](GridModel& m) { m.MoveRow(0, 2); }, "r1 r2 r0 r3", 2},
      {"move a row over the focus", 4, 2, [](GridModel& m) { m.MoveRow(3, 1); }, "r0 r3 r1 r2", 3},
      {"move a row from above the focus", 4, 2, [](GridModel& m) { m.MoveRow(0, 3); },
       "r1 r2 r3 r0", 1},
      {"clear", 3, 1, [](GridModel& m) { m.Clear(); }, "", -1},
  };
  for (const Case& c : cases) {
    auto owned = Named(c.rows);
    GridModel& model = *owned;
    // Must come before the operation, whose effect on the focus is the thing tested. The append
    // case passes -1, which is accepted as no focus.
    model.SetFocusedRow(c.focus);
    c.op(model);
    EXPECT_EQ(Order(model), c.order) << c.what;
    EXPECT_EQ(model.FocusedRow(), c.focusAfter) << c.what;
  }
}

TEST(GridModelTest, ListenersHearEachChangeInPairs) {
  auto owned = Named(4);
  GridModel& model = *owned;
  Recorder rec;
  // Only what happens from here on is recorded; the insertion and filling done by Named are not in
  // the list.
  model.AddListener(&rec);
  model.SetFocusedRow(2);
  model.InsertRows(1, 2);  // focus 2 -> 4
  model.RemoveRow(4);      // the focused row goes: its index stays, another row takes it
  model.MoveRow(0, 2);
  model.SetCellText(1, 2, "x");
  model.SetCellText(1, 2, "x");  // no change, nothing told
  // The same columns again, so no cell moves. A view is still told, once, that the columns are
  // new.
  model.SetColumns(Columns({"A", "B", "C"}));
  model.RemoveRows(std::vector<int>{0, 2});  // scattered: a reset, then the focus anew
  // A focus message follows the pair of the operation that caused it, so a listener hears of a row
  // index only after the rows have settled. "focus 4-4" is told although the index is the same,
  // because another row now stands there. After the reset the previous row is given as -1: two of
  // the five rows are gone and the focus went from 4 to 2.
  EXPECT_EQ(rec.events, (std::vector<std::string>{
                            "focus -1-2",
                            "aboutToInsert 1-2",
                            "inserted 1-2",
                            "focus 2-4",
                            "aboutToRemove 4-4",
                            "removed 4-4",
                            "focus 4-4",
                            "aboutToMove 0-2",
                            "moved 0-2",
                            "cells 1:2-2",
                            "columns",
                            "aboutToReset",
                            "reset",
                            "focus -1-2",
                        }));
  model.RemoveListener(&rec);
  // Clearing would be told as a reset, so an unchanged count of 14 proves that the listener is
  // gone.
  model.Clear();
  EXPECT_EQ(rec.events.size(), 14u);
}

TEST(GridModelTest, UpdateModeTellsOneResetAndTheFocusAfterIt) {
  auto owned = Named(3);
  GridModel& model = *owned;
  Recorder rec;
  model.AddListener(&rec);
  model.BeginUpdate();
  // Update mode nests: a second begin tells nothing more and needs an end of its own.
  model.BeginUpdate();
  EXPECT_TRUE(model.InUpdate());
  model.InsertRows(0, 1);
  model.SetCellText(0, 0, "new");
  model.SetFocusedRow(1);
  model.RemoveRow(3);
  model.EndUpdate();
  // The inner end stays silent, and so do the four changes before it. The listener has heard only
  // the announcement made by the first begin.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"aboutToReset"}));
  model.EndUpdate();
  // The focus set during the update is told once, after the reset, as coming from none.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"aboutToReset", "reset", "focus -1-1"}));
  EXPECT_EQ(Order(model), "new r0 r1");
  // An end without a begin is an error of the caller and throws.
  EXPECT_THROW(model.EndUpdate(), std::logic_error);
}

TEST(GridModelTest, APayloadIsFreedAfterTheListenersHeard) {
  // Declared before the grid so that it outlives it: payloads write here from their destructors.
  std::vector<std::string> log;
  struct Payload : RowPayload {
    std::vector<std::string>* log;
    explicit Payload(std::vector<std::string>* l) : log(l) {}
    ~Payload() override { log->push_back("payload freed"); }
  };
  struct Listener : GridModelListener {
    std::vector<std::string>* log;
    GridModel* model;
    void OnRowsAboutToBeRemoved(int, int) override {
      // Asks the model for the payload while the row is being announced as removed, which shows
      // that a listener can still use it at that moment.
      log->push_back(model->Payload(1) ? "about to remove, payload there" : "about to remove");
    }
    void OnRowsRemoved(int, int) override { log->push_back("removed"); }
    void OnAboutToReset() override { log->push_back("about to reset"); }
    void OnReset() override { log->push_back("reset"); }
  };
  auto owned = Named(3);
  GridModel& model = *owned;
  Listener listener;
  listener.log = &log;
  listener.model = &model;
  model.AddListener(&listener);
  // Two payloads for the two ways of losing a row: row 1 is removed singly, row 2 goes with Clear.
  // In both the payload is freed only after the closing notification.
  model.SetPayload(1, std::make_unique<Payload>(&log));
  model.SetPayload(2, std::make_unique<Payload>(&log));
  model.RemoveRow(1);
  model.Clear();
  EXPECT_EQ(log,
            (std::vector<std::string>{"about to remove, payload there", "removed", "payload freed",
                                      "about to reset", "reset", "payload freed"}));
}

TEST(GridModelTest, ColumnsMoveWithTheirCells) {
  auto owned = Named(2);
  GridModel& model = *owned;
  model.FillNumber(0, 1, 5);
  model.SetCellText(1, 2, "c");
  std::vector<GridColumn> columns = {model.Column(2), model.Column(0), model.Column(1)};
  columns[0].caption = "first";
  // Entry i is the old index of the new column i, so {2, 0, 1} puts C first, then A, then B. It
  // has to list the columns in the same order as the vector beside it.
  const int from[] = {2, 0, 1};
  model.ArrangeColumns(columns, from);
  EXPECT_EQ(model.Column(0).name, "C");
  EXPECT_EQ(model.CellText(1, 0), "c");
  // The change mark travels with its cell, from column 2 to column 0.
  EXPECT_TRUE(model.IsCellChanged(1, 0));
  EXPECT_EQ(model.CellText(0, 1), "r0");
  EXPECT_EQ(model.CellText(0, 2), "5");
  EXPECT_EQ(model.FindColumnByName("B"), 2);
  EXPECT_EQ(model.FindColumnByCaption("first"), 0);
  EXPECT_EQ(model.FindColumnByCaption("caption A"), 1);
  // Captions are matched by case, and a caption is not found by a search for names.
  EXPECT_EQ(model.FindColumnByCaption("CAPTION A"), -1);
  EXPECT_EQ(model.FindColumnByName("caption A"), -1);

  // Old column 0 is used twice and column 2 not at all. Such a list would lose cells, so it is
  // refused, as is a column list of another length.
  const int twice[] = {0, 0, 1};
  EXPECT_THROW(model.ArrangeColumns(columns, twice), std::invalid_argument);
  EXPECT_THROW(model.SetColumns(Columns({"A"})), std::invalid_argument);
  EXPECT_EQ(model.Column(0).name, "C");
}

TEST(GridModelTest, IndexesOutsideTheGridAreRefused) {
  auto owned = Named(2);
  GridModel& model = *owned;
  // The limits differ by call. With two rows, InsertRows accepts 2 (append) but not 3, while
  // MoveRow refuses 2 because the target is a final index. A focus of -1 means none, so -2 is the
  // first refused value below.
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { model.CellText(2, 0); },
           [&] { model.CellText(0, 3); },
           [&] { model.CellText(-1, 0); },
           [&] { model.SetCellText(0, -1, "x"); },
           [&] { model.InsertRows(3, 1); },
           [&] { model.RemoveRow(2); },
           [&] {
             // Both rows exist; the list is refused because it is not in ascending order.
             model.RemoveRows(std::vector<int>{1, 0});
           },
           [&] { model.MoveRow(0, 2); },
           [&] { model.SetFocusedRow(2); },
           [&] { model.SetFocusedRow(-2); },
           [&] { model.Column(3); },
       })
    EXPECT_THROW(call(), std::out_of_range);
  EXPECT_EQ(Order(model), "r0 r1");
}

TEST(GridModelTest, TheEditingSwitchAndTheRowItem) {
  auto owned = Named(1);
  GridModel& model = *owned;
  EXPECT_TRUE(model.Editable());
  model.SetEditable(false);
  EXPECT_FALSE(model.Editable());
  EXPECT_EQ(model.RowItem(0), nullptr);
  TJBXXDataList list;
  TDataItem* item = list.Items(list.Add());
  model.SetRowItem(0, item);
  // The new row pushes the old one down to index 1. The item goes with it, and the new row starts
  // without one.
  model.InsertRows(0, 1);
  EXPECT_EQ(model.RowItem(1), item);
  EXPECT_EQ(model.RowItem(0), nullptr);
}

TEST(GridModelTest, MadeFromTheDesign) {
  const std::unique_ptr<GridModel> model = MakeGridModel("DataViewJZGC");
  EXPECT_EQ(model->Name(), "DataViewJZGC");
  EXPECT_EQ(model->ColumnCount(), 36);
  EXPECT_EQ(model->RowCount(), 0);
  EXPECT_EQ(model->FocusedRow(), -1);
  // Caption and field key are listed separately because they can differ: the UID column is
  // captioned "UID" but has the key "GUID".
  struct Case {
    const char* name;
    const char* caption;
    const char* key;
    ColumnKind kind;
  } cases[] = {
      {"CxTLCJzgc_Name", "项目名称", "项目名称", ColumnKind::kText},
      {"CxTLCJzgc_Rate", "建安单价", "建安单价", ColumnKind::kNumber},
      {"CxTLCJzgc_DEID", "定额ID", "定额ID", ColumnKind::kInteger},
      {"CxTLCJzgc_Mainflag", "主要清单", "主要清单", ColumnKind::kFlag},
      {"CxTLCJzgc_UID", "UID", "GUID", ColumnKind::kRowKey},
      {"CxTLCJzgc_FlagLock", "FlagLock", "FlagLock", ColumnKind::kInteger},
  };
  for (const Case& c : cases) {
    const int i = model->FindColumnByName(c.name);
    // Stops the test on an unknown name, since the -1 returned for it is no index to read a column
    // with.
    ASSERT_GE(i, 0) << c.name;
    const GridColumn& column = model->Column(i);
    EXPECT_EQ(column.caption, c.caption) << c.name;
    EXPECT_EQ(column.designedCaption, c.caption) << c.name;
    EXPECT_EQ(column.fieldKey, c.key) << c.name;
    EXPECT_EQ(column.kind, c.kind) << c.name;
    EXPECT_EQ(column.width, 100) << c.name;
    EXPECT_TRUE(column.visible && column.editable) << c.name;
  }
  EXPECT_EQ(MakeGridModel("DataViewjbxx")->Column(1).name, "CxTLCName");
  EXPECT_EQ(MakeGridModel("DataViewjbxx")->Column(1).caption, "名称");
  // Differs from the name used above only in case, and is refused: design names are matched
  // exactly.
  EXPECT_THROW(MakeGridModel("dataviewjbxx"), std::invalid_argument);
}

}  // namespace
}  // namespace morvex
