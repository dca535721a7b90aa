// Test helper: workbooks written by openpyxl and xlwt, hand-made .xlsx archives, and what
// openpyxl reads back from a file.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace morvex::testsupport {

// The Debian system interpreter, which holds python3-openpyxl and python3-xlwt.
inline constexpr const char* kSystemPython = "/usr/bin/python3";

// Writes the sample workbook of write_sample.py: `format` "xlsx" (openpyxl) or "xls"
// (xlwt). Throws std::runtime_error with the script's output when it fails.
void WriteSampleWorkbook(const std::string& format, const std::string& path);

// What dump_cells.py prints for the workbook at `path`: the sheet names, then one line
// per cell of the first sheet ("A1\tn\t12.5"). Throws when the script fails.
std::string DumpCellsWithOpenpyxl(const std::string& path);

// A minimal .xlsx archive (standard zip signatures) of the given parts, by part name.
std::string ZipParts(const std::map<std::string, std::string>& parts);

// The parts of a one-sheet workbook: "_rels/.rels", "xl/workbook.xml" naming the sheet
// "Sheet1", "xl/_rels/workbook.xml.rels", and "xl/worksheets/sheet1.xml" holding
// `sheetData` inside <sheetData>; with `sharedStrings` non-empty also
// "xl/sharedStrings.xml" holding it inside <sst>.
std::map<std::string, std::string> OneSheetParts(const std::string& sheetData,
                                                 const std::string& sharedStrings = {});

// A one-sheet .xlsx at `path` whose rows (from 1) hold `rows`' cells from column A as
// inline strings, or as numbers where a text starts with '#' ("#12.5"); empty texts
// leave their cell out.
void WriteSheet(const std::string& path, const std::vector<std::vector<std::string>>& rows);

}  // namespace morvex::testsupport
