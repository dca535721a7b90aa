// Workbooks that must be refused, each with its reason, and within the reading limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "platform/xlsx/workbook_reader.h"
#include "platform/xlsx/xlsx_reader.h"
#include "tests/support/sheets/sheet_files.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::OneSheetParts;
using testsupport::TempDir;
using testsupport::WriteBytes;
using testsupport::ZipParts;

// Opens the file and reads its first sheet, as the dialog's "打开" does; the first refusal.
WorkbookFailure OpenAndReadFirst(const std::string& path) {
  WorkbookFailure failure;
  std::unique_ptr<Workbook> book = OpenWorkbook(path, failure);
  // The opening has put its reason into `failure`. The same object goes on to ReadSheet, so the
  // caller gets one answer whichever step refused.
  if (!book) return failure;
  std::vector<SheetCell> cells;
  // A refused sheet must not leave the cells read up to the fault.
  if (!book->ReadSheet(0, cells, failure)) EXPECT_TRUE(cells.empty());
  return failure;
}

// Both arguments are inner XML: the rows without their sheetData element, and the si items without
// the table around them.
std::string Archive(const std::string& sheetData, const std::string& shared = {}) {
  return ZipParts(OneSheetParts(sheetData, shared));
}

// Writes the lowest byte first, as ZIP fields are stored: 1u << 30 becomes 00 00 00 40. Four bytes
// must exist from `at` on, as the string is not made longer.
void PutLE32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The archive with the uncompressed size of the entry `name` declared as `size` in both
// its local and its central header.
std::string DeclareSize(std::string bytes, const std::string& name, std::uint32_t size) {
  // The third byte of the signature tells a central header from a local one. Both carry the size,
  // and changing only one would leave them in conflict.
  for (const char* sig : {"PK\x03\x04", "PK\x01\x02"}) {
    const bool central = sig[2] == '\x01';
    for (std::size_t at = bytes.find(sig); at != std::string::npos; at = bytes.find(sig, at + 4)) {
      // The name follows the fixed part of the header, 30 bytes in a local one and 46 in a central
      // one. Its length is stored at 26 or 28, and the uncompressed size at 22 or 24.
      const std::size_t nameAt = at + (central ? 46 : 30);
      const std::size_t nameLen = static_cast<unsigned char>(bytes[at + (central ? 28 : 26)]) |
                                  static_cast<unsigned char>(bytes[at + (central ? 29 : 27)]) << 8;
      // Comparing the full stored length keeps out entries whose names merely begin like `name`.
      if (bytes.compare(nameAt, nameLen, name) == 0) PutLE32(bytes, at + (central ? 24 : 22), size);
    }
  }
  return bytes;
}

std::string RandomBytes(std::size_t n, std::uint32_t seed) {
  std::string out(n, '\0');
  // A linear congruential sequence modulo 2^32: the same seed gives the same bytes, so the case is
  // the same on each run. The top byte is used because the low bits of such a sequence repeat
  // after short periods.
  for (char& c : out) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return out;
}

struct BadCase {
  const char* what;
  // The bytes are made when the case's turn comes, as the sample is written only after the table
  // of cases is filled.
  std::function<std::string(const std::string& sample)> bytes;  // from the openpyxl sample
  WorkbookError error;
};

TEST(BadWorkbooks, AreRefusedWithTheirReason) {
  // Each entity holds the one before three times, so lol3 is nine times "lol", 27 characters. An
  // expansion that small meets no size limit; what is refused is the declaration itself.
  const std::string doctype =
      R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;">)"
      R"(<!ENTITY lol3 "&lol2;&lol2;&lol2;">]><worksheet><sheetData><row r="1"><c r="A1" t="inlineStr">)"
      R"(<is><t>&lol3;</t></is></c></row></sheetData></worksheet>)";
  // Some cases lie one step past an edge: XFE is column 16385 where a sheet ends at XFD, 16384,
  // and row 1048577 follows the last row, 1048576.
  const std::vector<BadCase> cases = {
      {"a text file", [](const std::string&) { return std::string("项目编码,名称\n1,2\n"); },
       WorkbookError::kNotWorkbook},
      {"an empty file", [](const std::string&) { return std::string(); }, WorkbookError::kNotWorkbook},
      {"a cut archive", [](const std::string& s) { return s.substr(0, s.size() / 2); },
       WorkbookError::kDamaged},
      {"a missing sheet part",
       [](const std::string&) {
         auto parts = OneSheetParts("");
         parts.erase("xl/worksheets/sheet1.xml");
         return ZipParts(parts);
       },
       WorkbookError::kDamaged},
      {"no workbook relationship",
       [](const std::string&) {
         auto parts = OneSheetParts("");
         parts.erase("_rels/.rels");
         return ZipParts(parts);
       },
       WorkbookError::kDamaged},
      {"a shared-string index past the table",
       [](const std::string&) {
         // The table has one string, so 0 is the only valid index and 1 is the first past its end.
         return Archive(R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)", "<si><t>a</t></si>");
       },
       WorkbookError::kDamaged},
      {"a shared string without a table",
       [](const std::string&) { return Archive(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"); },
       WorkbookError::kDamaged},
      {"a DOCTYPE with nested entities",
       [&](const std::string&) {
         auto parts = OneSheetParts("");
         parts["xl/worksheets/sheet1.xml"] = doctype;
         return ZipParts(parts);
       },
       WorkbookError::kDamaged},
      {"reference XFE1",
       [](const std::string&) { return Archive(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"); },
       WorkbookError::kDamaged},
      {"row 1048577",
       [](const std::string&) { return Archive(R"(<row r="1048577"><c><v>1</v></c></row>)"); },
       WorkbookError::kDamaged},
      {"a number that is none",
       [](const std::string&) { return Archive(R"(<row r="1"><c r="A1"><v>1,5</v></c></row>)"); },
       WorkbookError::kDamaged},
      {"XML cut short",
       [](const std::string&) {
         auto parts = OneSheetParts("");
         parts["xl/worksheets/sheet1.xml"] = "<worksheet><sheetData><row>";
         return ZipParts(parts);
       },
       WorkbookError::kDamaged},
      {"a random compound file",
       [](const std::string&) {
         // The first eight bytes are the signature of a compound file, so the content looks like
         // an .xls until the random part is read.
         return std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + RandomBytes(4096, 7);
       },
       WorkbookError::kDamaged},
      {"an entry declaring 1 GiB",
       [](const std::string&) {
         // The sheet's real content is tiny, so kTooLarge can come only from the declared size.
         return DeclareSize(Archive(R"(<row r="1"><c r="A1"><v>1</v></c></row>)"),
                            "xl/worksheets/sheet1.xml", 1u << 30);
       },
       WorkbookError::kTooLarge},
      {"more shared strings than the limit",
       [](const std::string&) {
         std::string si;
         // The <= makes one item more than the limit. The cell asks for index 0, which exists, so
         // the count alone is at fault.
         for (std::size_t i = 0; i <= kXlsxMaxSharedStrings; ++i) si += "<si/>";
         return Archive(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", si);
       },
       WorkbookError::kTooLarge},
      {"no worksheet, only a chart sheet",
       [](const std::string&) {
         auto parts = OneSheetParts("");
         std::string& rels = parts["xl/_rels/workbook.xml.rels"];
         // The text replaced is 11 characters long with its slash and quote. The quote ties the
         // match to the end of the relationship type and keeps it off a path such as /worksheets/.
         rels.replace(rels.find("/worksheet\""), 11, "/chartsheet\"");
         return ZipParts(parts);
       },
       WorkbookError::kNoWorksheet},
  };
  TempDir dir;
  testsupport::WriteSampleWorkbook("xlsx", dir / "sample.xlsx");
  const std::string sample = testsupport::ReadBytes(dir / "sample.xlsx");
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir / "bad.xlsx", c.bytes(sample));
    const WorkbookFailure failure = OpenAndReadFirst(dir / "bad.xlsx");
    // With a std::string on one side the texts are compared, and a failure shows the reasons in
    // words.
    EXPECT_EQ(WorkbookErrorText(failure.error), std::string(WorkbookErrorText(c.error)));
    EXPECT_FALSE(failure.detail.empty());
  }
}

// A compound file on which libfreexl reads beyond a stack buffer while opening: the read
// happens in the reading process, never in ours. Under AddressSanitizer that process dies
// with its report, which is a refusal here.
TEST(BadWorkbooks, LibfreexlFaultsStayInTheReadingProcess) {
  const std::string path = std::string(MORVEX_FIXTURES_DIR) + "xlsx/freexl_overread.xls";
  const WorkbookFailure failure = OpenAndReadFirst(path);
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer stops the reading process at the fault, so a refusal is certain in such a
  // build. Without it the read may go unnoticed, so success is accepted below and only a different
  // reason fails.
  EXPECT_EQ(failure.error, WorkbookError::kDamaged) << failure.detail;
#else
  if (failure.error != WorkbookError::kNone) EXPECT_EQ(failure.error, WorkbookError::kDamaged);
#endif
  // The process goes on reading workbooks.
  TempDir dir;
  testsupport::WriteSampleWorkbook("xls", dir / "sample.xls");
  WorkbookFailure next;
  EXPECT_TRUE(OpenWorkbook(dir / "sample.xls", next)) << next.detail;
}

// A line there looks like "VmRSS:   1234 kB": stol skips the blanks and stops at the unit. The
// result is -1 if no line starts with the key.
long ProcStatusKiB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
  return -1;
}

TEST(BadWorkbooks, SeventyMiBOfSharedStringsAreRefusedWithoutBeingRead) {
  TempDir dir;
  {
    // The enclosing block frees these large strings before the memory is measured. Each item has
    // 1016 bytes, so about 72,000 of them pass 70 MiB.
    std::string si;
    const std::string item = "<si><t>" + std::string(1000, 'x') + "</t></si>";
    while (si.size() < (70u << 20)) si += item;
    WriteBytes(dir / "big.xlsx", Archive(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", si));
  }
  // Resets the peak resident size to the present one.
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const long start = ProcStatusKiB("VmRSS:");
  const WorkbookFailure failure = OpenAndReadFirst(dir / "big.xlsx");
  const long peak = ProcStatusKiB("VmHWM:");
  EXPECT_EQ(failure.error, WorkbookError::kTooLarge) << failure.detail;
  // Without this, two readings of -1 would differ by 0 and pass the next check.
  ASSERT_GT(start, 0);
  // The limit of 64 MiB is less than the strings alone would take, so holding them all in memory
  // fails the test.
  EXPECT_LT(peak - start, 64 * 1024) << "KiB above the start";
}

}  // namespace
}  // namespace morvex
