// The document side of the RTF reader: runs, paragraphs and tables through a cursor.
#include "platform/rtf/rtf_builder.h"

#include <algorithm>

#include <QTextDocument>
#include <QTextLength>
#include <QTextTable>
#include <QTextTableFormat>

#include "platform/rtf/rtf_common.h"

namespace morvex::rtf {
namespace {

// Turns a stream of text runs, paragraph ends, cell ends and row ends into blocks and tables of a
// QTextDocument. Text collects in runText_ while its format stays the same and flushRun() inserts
// it, so cursor_ must not move while a run is pending. For new content sync() first starts or
// leaves the table, enterCell() then puts the cursor into cell (row_, col_), and
// openBlockIfNeeded() adds the block that an earlier paragraph end only noted in needNewBlock_. A
// table starts with one row and grows as cells arrive.
QTextTableFormat TableFormat(const RowDefinition& row, int columns) {
  QTextTableFormat f;
  f.setBorder(1);
  f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  f.setBorderCollapse(true);
  f.setCellSpacing(0);
  f.setCellPadding(2);
  QList<QTextLength> widths;
  int previous = row.left;
  for (int i = 0; i < columns; ++i) {
    if (i < static_cast<int>(row.edges.size())) {
      // Edges are absolute positions, so a width is the distance to the previous edge: left 0 with
      // edges 1500 and 4500 gives 100 and 200 units. An edge that does not advance gives 0 and a
      // variable width.
      const int w = std::max(row.edges[i] - previous, 0);
      previous = row.edges[i];
      widths.append(w > 0 ? QTextLength(QTextLength::FixedLength, w / kTwipsPerUnit)
                          : QTextLength(QTextLength::VariableLength, 0));
    } else {
      widths.append(QTextLength(QTextLength::VariableLength, 0));
    }
  }
  f.setColumnWidthConstraints(widths);
  return f;
}

}  // namespace

// The edit block has its own cursor because cursor_ is reassigned whenever a cell is entered or a
// table is left.
DocBuilder::DocBuilder(QTextDocument& doc) : editBlock_(&doc), cursor_(&doc) {
  editBlock_.beginEditBlock();
  cursor_.movePosition(QTextCursor::End);
}

DocBuilder::~DocBuilder() { editBlock_.endEditBlock(); }

void DocBuilder::flushRun() {
  if (runText_.isEmpty()) return;
  cursor_.insertText(runText_, runFormat_);
  runText_.clear();
}

void DocBuilder::openBlockIfNeeded() {
  if (!needNewBlock_) return;
  flushRun();
  cursor_.insertBlock();
  needNewBlock_ = false;
}

void DocBuilder::sync(bool inTable, const RowDefinition& row) {
  if (inTable) {
    if (!table_) startTable(row);
  } else if (table_) {
    leaveTable();
  }
}

void DocBuilder::startTable(const RowDefinition& row) {
  flushRun();
  // A row without any \cellx still gets one column.
  const int columns = std::clamp(static_cast<int>(row.edges.size()), 1, kMaxColumns);
  if (needNewBlock_) {
    // The table follows the paragraph that ended last.
    cursor_.movePosition(QTextCursor::EndOfBlock);
  }
  table_ = cursor_.insertTable(1, columns, TableFormat(row, columns));
  cells_ = columns;
  row_ = col_ = 0;
  inCell_ = false;
  needNewBlock_ = false;
}

void DocBuilder::leaveTable() {
  flushRun();
  cursor_ = table_->lastCursorPosition();
  // The block behind the table already exists, so needNewBlock_ is cleared below; otherwise an
  // empty paragraph would follow the table.
  cursor_.movePosition(QTextCursor::NextBlock);
  table_ = nullptr;
  row_ = col_ = 0;
  inCell_ = false;
  needNewBlock_ = false;
  cells_ = 0;
}

void DocBuilder::enterCell() {
  flushRun();
  bool joined = false;
  if (row_ >= table_->rows()) {
    // With 64 columns, 62 rows make 3968 cells and fit; a 63rd would make 4032, so its content
    // goes into the last row instead.
    if ((row_ + 1) * table_->columns() <= kMaxCells) {
      table_->insertRows(table_->rows(), row_ - table_->rows() + 1);
      cells_ = table_->rows() * table_->columns();
    } else {
      row_ = table_->rows() - 1;
      joined = true;
    }
  }
  if (col_ >= table_->columns()) {
    // Growth stops at kMaxColumns: from there `add` is 0, and col_ falls back to the last column
    // below.
    const int wanted = std::min(col_ + 1, kMaxColumns);
    const int add = wanted - table_->columns();
    if (add > 0 && (table_->columns() + add) * table_->rows() <= kMaxCells) {
      table_->insertColumns(table_->columns(), add);
      cells_ = table_->rows() * table_->columns();
    }
    if (col_ >= table_->columns()) {
      col_ = table_->columns() - 1;
      joined = true;
    }
  }
  const QTextTableCell cell = table_->cellAt(row_, col_);
  cursor_ = cell.lastCursorPosition();
  // Joined contents are kept apart by a tab, unless the cell is still empty.
  if (joined && cell.firstPosition() != cell.lastPosition()) cursor_.insertText(QStringLiteral("\t"));
  inCell_ = true;
  needNewBlock_ = false;
}

void DocBuilder::text(const QString& s, const QTextCharFormat& f, bool inTable,
                      const RowDefinition& row) {
  if (s.isEmpty()) return;
  sync(inTable, row);
  if (table_ && !inCell_) enterCell();
  openBlockIfNeeded();
  if (!(f == runFormat_)) {
    flushRun();
    runFormat_ = f;
  }
  runText_ += s;
}

void DocBuilder::paragraphEnd(const QTextBlockFormat& para, bool inTable, const RowDefinition& row) {
  sync(inTable, row);
  if (table_ && !inCell_) enterCell();
  // For "\par\par" this opens the block of the second, empty paragraph before it is closed in
  // turn.
  openBlockIfNeeded();
  flushRun();
  cursor_.setBlockFormat(para);
  needNewBlock_ = true;
}

void DocBuilder::cellEnd(const QTextBlockFormat& para, const RowDefinition& row) {
  sync(true, row);
  if (!inCell_) enterCell();  // an empty cell still makes its row and takes its format
  openBlockIfNeeded();        // "\par\cell": the cell ends in an empty paragraph
  flushRun();
  cursor_.setBlockFormat(para);
  ++col_;
  inCell_ = false;
  needNewBlock_ = false;
}

void DocBuilder::rowEnd() {
  flushRun();
  if (!table_) return;
  ++row_;
  col_ = 0;
  inCell_ = false;
  needNewBlock_ = false;
}

void DocBuilder::finish(const QTextBlockFormat& para) {
  flushRun();
  // length() counts the block separator, so 1 means an empty block. A paragraph already closed by
  // \par keeps the format it got there.
  if (!needNewBlock_ && !table_ && cursor_.block().length() > 1) cursor_.setBlockFormat(para);
}

}  // namespace morvex::rtf
