// The maintainer's command that writes "GridColumns.ini" from the reviewed column table.
#pragma once

#include <string>

#include "platform/error.h"

namespace morvex::admin {

struct MakeGridColumnsOptions {
  std::string table;   // the column table, normally resources/columns/GridColumns.tsv
  std::string output;  // the file to write, normally <program folder>/GridColumns.ini
};

// A table the command refuses: what() is "<table>:<line>: " + the reason.
class TableRefusal : public Error {
 public:
  using Error::Error;
};

// Checks the column table against the designed columns and key lists of the 28 grids
// and writes "GridColumns.ini" from it: GBK, lines ending CR LF, one section per grid
// in data-view order, and per column, in the column settings dialog's order,
// "_Caption", "_ZBVisibled", "_ZBLock", "_TBVisibled", "_TBLock", "_Type", "_Width",
// "_Alignment", "_Alignment_Vert", "_Order" (the column's place among its grid's
// lines) and "_FlagSave". The file replaces `output` whole, or is not written at all.
//
// The table is UTF-8 text of TAB-separated lines; blank lines and lines starting with
// "#" are skipped. Its first other line is the header "grid column caption key type
// width align valign tender bid"; then one line per column of every grid. Throws
// TableRefusal, writing nothing, for a wrong header or number of fields, a grid or
// column that is not designed, a column given twice or not at all, a key outside the
// grid's key list or on two of its columns, a type other than 0 to 3, a width other
// than 1 to 1000, an alignment other than 0 to 2, a side class other than "edit",
// "read" or "hide", or a caption with a character that has no GBK form. Throws
// morvex::Error when the table cannot be read or the file cannot be written.
void MakeGridColumns(const MakeGridColumnsOptions& options);

}  // namespace morvex::admin
