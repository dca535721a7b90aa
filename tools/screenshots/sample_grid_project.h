// The project the screenshots show: the clean sample project of the tests with rows in
// every other table that has a grid, so that none of the 28 grids is empty.
#pragma once

namespace morvex {
class TMXDataBase;
}

namespace morvex::screenshots {

// The row of each bill grid whose quota contents and charges the detail grids show
// when it is focused (0-based): JZGC, JDGC, JSGC, CSXM.
inline constexpr int kDetailRows[4] = {4, 3, 3, 3};

// Fills the empty lists of `db`: the tests' clean sample project (BuildCleanSample)
// plus basic information, a metal-structure bill, a measures quota, quota contents on
// the rows of kDetailRows, and rows of the labour-material-machine summary, the
// owner-supplied materials and machines, the mix ratios, the machine shifts, the wind,
// water and electricity prices and the sand and gravel prices and processes. Every field
// a grid shows holds a value (0 rather than the empty number of a new record).
void BuildScreenshotProject(TMXDataBase& db);

}  // namespace morvex::screenshots
