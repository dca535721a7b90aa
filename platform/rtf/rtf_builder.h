// Writes what the RTF reader finds (runs, paragraphs, table cells and rows) into a
// Qt text document through one cursor at its end.
#pragma once

#include <vector>

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;
class QTextTable;

namespace morvex::rtf {

// The cell layout of the table row being read: \trleft and the \cellx edges (twips).
struct RowDefinition {
  int left = 0;
  std::vector<int> edges;
};

// Paragraphs are closed by paragraphEnd(); a new block is only opened when content
// follows, so a document ending in \par has no empty block after its last paragraph.
// Table rows grow the table as cells arrive; content of a paragraph without \intbl
// leaves the table.
class DocBuilder {
 public:
  // Opens one edit block on `doc` for the whole read, which keeps the cursor from
  // laying out a paragraph after every insertion; the destructor closes it.
  explicit DocBuilder(QTextDocument& doc);
  ~DocBuilder();
  DocBuilder(const DocBuilder&) = delete;
  DocBuilder& operator=(const DocBuilder&) = delete;

  // A run of text in character format `f`, in a paragraph inside a table or not.
  void text(const QString& s, const QTextCharFormat& f, bool inTable, const RowDefinition& row);
  // \par: ends the paragraph with format `para`.
  void paragraphEnd(const QTextBlockFormat& para, bool inTable, const RowDefinition& row);
  // \cell: ends the last paragraph of a cell (an empty one after a \par) and moves to
  // the next cell. The cell is made even when nothing was written into it.
  void cellEnd(const QTextBlockFormat& para, const RowDefinition& row);
  // \row: ends a table row.
  void rowEnd();
  // The end of the input: gives the last paragraph its format.
  void finish(const QTextBlockFormat& para);

  // Most cells and columns one table takes; further cells are joined into the last.
  static constexpr int kMaxColumns = 64;
  static constexpr int kMaxCells = 4000;

 private:
  void flushRun();
  void sync(bool inTable, const RowDefinition& row);
  void startTable(const RowDefinition& row);
  void leaveTable();
  void enterCell();
  void openBlockIfNeeded();

  QTextCursor editBlock_;
  QTextCursor cursor_;
  QString runText_;
  QTextCharFormat runFormat_;
  bool needNewBlock_ = false;

  QTextTable* table_ = nullptr;
  int row_ = 0, col_ = 0;
  bool inCell_ = false;    // the cursor stands in cell (row_, col_)
  int cells_ = 0;          // cells created in this table
};

}  // namespace morvex::rtf
