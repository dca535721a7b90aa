// Test helper: sample workbooks through the system's Python and hand-made archives.
#include "tests/support/sheets/sheet_files.h"

#include <ctime>
#include <stdexcept>

#include "platform/zip/zip_output.h"
#include "platform/zip/zip_writer.h"
#include "tests/support/files.h"
#include "tests/support/shell_command.h"

namespace morvex::testsupport {
namespace {

// Produces workbook files for tests in two ways: by running Python scripts through the shell, and
// by assembling the XML parts in memory and zipping them. In the second way WriteSheet turns rows
// into cell XML, OneSheetParts wraps that in the surrounding workbook parts, and ZipParts packs
// them into the bytes written to disk. Tests can also call those two steps themselves to build
// unusual content. A script that exits with a non-zero code becomes a std::runtime_error.
std::string Script(const char* name) {
  return std::string(MORVEX_SOURCE_DIR) + "tests/support/sheets/" + name;
}

std::string RunScript(const std::string& command) {
  // Error output is joined to the normal output so that the exception text carries the script's
  // own message.
  CommandResult r = RunShell(command, StandardError::kJoined);
  if (r.exitCode != 0) throw std::runtime_error(command + " failed: " + r.output);
  return r.output;
}

// Row and column count from 1. Text starting with '#' becomes a numeric cell, so "#12.5" gives the
// value 12.5; what follows the '#' is inserted unescaped and must be valid as it stands.
std::string CellXml(int row, int column, const std::string& text) {
  std::string ref;
  // Column letters have no zero digit, hence the c - 1. For column 28, 27 % 26 = 1 gives 'B', then
  // 27 / 26 = 1 gives 'A', and inserting in front makes "AB".
  for (int c = column; c > 0; c = (c - 1) / 26) ref.insert(ref.begin(), static_cast<char>('A' + (c - 1) % 26));
  ref += std::to_string(row);
  if (!text.empty() && text[0] == '#') return "<c r=\"" + ref + "\"><v>" + text.substr(1) + "</v></c>";
  std::string escaped;
  for (char ch : text) {
    // Each source character is escaped once in a single pass, so the '&' of an inserted "&lt;" is
    // not escaped again.
    if (ch == '&') escaped += "&amp;";
    else if (ch == '<') escaped += "&lt;";
    else escaped += ch;
  }
  // An inline string keeps the text inside the cell, so no shared string table is needed. The
  // space attribute preserves leading and trailing blanks.
  return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + escaped + "</t></is></c>";
}

}  // namespace

void WriteSheet(const std::string& path, const std::vector<std::vector<std::string>>& rows) {
  std::string data;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    data += "<row r=\"" + std::to_string(r + 1) + "\">";
    // Empty strings produce no cell at all. Later cells keep their place because each carries its
    // own reference, and an empty row is still written as a row element.
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty()) data += CellXml(static_cast<int>(r + 1), static_cast<int>(c + 1), rows[r][c]);
    data += "</row>";
  }
  WriteBytes(path, ZipParts(OneSheetParts(data)));
}

void WriteSampleWorkbook(const std::string& format, const std::string& path) {
  RunScript(std::string(kSystemPython) + " " + ShellQuote(Script("write_sample.py")) + " " +
            ShellQuote(format) + " " + ShellQuote(path));
}

std::string DumpCellsWithOpenpyxl(const std::string& path) {
  // Error output is dropped here because the result is the cell dump itself, and warnings mixed
  // into it would upset comparisons.
  CommandResult r = RunShell(std::string(kSystemPython) + " " +
                                 ShellQuote(Script("dump_cells.py")) + " " + ShellQuote(path),
                             StandardError::kDropped);
  if (r.exitCode != 0) throw std::runtime_error("dump_cells.py failed on " + path);
  return r.output;
}

std::string ZipParts(const std::map<std::string, std::string>& parts) {
  MemoryZipOutput out;
  ZipWriter writer(out, kStandardZipSignatures);
  // The map hands out the parts sorted by name, so the order in the archive doesn't depend on how
  // the caller filled it.
  for (const auto& [name, bytes] : parts) writer.AddBytes(name, bytes, 1700000000);
  writer.Finish();
  return out.Bytes();
}

// Both arguments are XML fragments inserted as they are, so the caller must escape their text.
std::map<std::string, std::string> OneSheetParts(const std::string& sheetData,
                                                 const std::string& sharedStrings) {
  const std::string ns = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
                         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  std::map<std::string, std::string> parts;
  parts["_rels/.rels"] =
      R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type=")" + rel + R"(officeDocument" Target="xl/workbook.xml"/></Relationships>)";
  parts["xl/workbook.xml"] = "<?xml version=\"1.0\"?><workbook" + ns +
                             R"(><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
  std::string bookRels =
      R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type=")" + rel + R"(worksheet" Target="worksheets/sheet1.xml"/>)";
  // The relationship and the part are added together, so the workbook doesn't refer to a string
  // table that isn't in the archive.
  if (!sharedStrings.empty()) {
    bookRels += R"(<Relationship Id="rId2" Type=")" + rel + R"(sharedStrings" Target="sharedStrings.xml"/>)";
    parts["xl/sharedStrings.xml"] = "<?xml version=\"1.0\"?><sst" + ns + ">" + sharedStrings + "</sst>";
  }
  // The closing tag is added only here because the optional relationship has to come before it.
  parts["xl/_rels/workbook.xml.rels"] = bookRels + "</Relationships>";
  parts["xl/worksheets/sheet1.xml"] =
      "<?xml version=\"1.0\"?><worksheet" + ns + "><sheetData>" + sheetData + "</sheetData></worksheet>";
  return parts;
}

}  // namespace morvex::testsupport
