// The designed columns of the 28 grids, and the captions that code looks columns up by.
//
// A grid as designed has one column per key of its key list, in list order: what the
// grid shows before "GridColumns.ini" is applied, and the columns that file describes.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace morvex {

// The width of every designed column, in pixels.
inline constexpr int kDesignedColumnWidth = 100;

// One designed column.
struct DesignedColumn {
  // The column's component name, the prefix of its keys in "GridColumns.ini":
  // "CxTLC" + the grid's prefix + "_" + the name of the field its key binds ("UID" for
  // the row-key column, "FlagLock" for the FlagLock column), as in CxTLCJzgc_UID,
  // CxTLCZycl_PS, CxTLCFLSZ_FLID, CxTLCJzDehl_Quantity. The basic-information grid's
  // columns have names of their own: CxTLCXh, CxTLCName, CxTLCUnit, CxTLCContent,
  // CxTLCRemark, CxTLCYyh, CxTLCBtx, CxTLCUID and CxTLCFlagLock.
  std::string name;
  // The caption: the key, except "名称" for CxTLCName, "UID" for the row-key column of
  // every grid, and "措施费（上限）"/"措施费（下限）" (full-width parentheses) for the fee
  // grid's keys "措施费上限"/"措施费下限".
  std::string caption;
  // The field key (the column's "_FlagSave" as designed).
  std::string_view key;
  int width = kDesignedColumnWidth;
};

// The designed columns of the grid of that name (compared exactly), in order; empty for
// a name that is no data view's. 432 columns over the 28 grids, each grid's names
// unique, with one column captioned "UID" and one captioned "FlagLock".
std::span<const DesignedColumn> DesignedColumns(std::string_view grid);

// A caption by which code finds a column of a grid: `grid`'s column keyed `key` is
// captioned `caption`, and no other column of that grid is.
struct LookedUpCaption {
  std::string_view grid;
  std::string_view caption;
  std::string_view key;
};

// Every caption that code looks up: "UID", "主要清单" and "类别" on the four bill grids;
// "UID" and "评审项" on the main-materials grid; "费率ID", "措施费（上限）", "措施费（下限）",
// "管理费", "规费", "利润" and "税金" on the fee grid. The project window's look-ups, the
// column settings dialog and the check of the shipped "GridColumns.ini" read this table.
std::span<const LookedUpCaption> LookedUpCaptions();

}  // namespace morvex
