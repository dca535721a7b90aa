// Reading workbooks written by openpyxl and xlwt, and hand-made .xlsx archives.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/number_format.h"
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

// A cell as "row,column=n:12.5" or "row,column=t:text".
std::string Show(const SheetCell& c) {
  // Rows and columns count from 1, so A1 shows as "1,1".
  return std::to_string(c.row) + "," + std::to_string(c.column) + "=" +
         (c.isNumber ? "n:" + FormatGeneral(c.number) : "t:" + c.text);
}

std::vector<std::string> Show(const std::vector<SheetCell>& cells) {
  std::vector<std::string> out;
  for (const SheetCell& c : cells) out.push_back(Show(c));
  return out;
}

std::vector<std::string> ReadSheetAt(Workbook& book, std::size_t index) {
  std::vector<SheetCell> cells;
  WorkbookFailure failure;
  // EXPECT_TRUE and not ASSERT_TRUE, because gtest's ASSERT macros return without a value and so
  // need a void function. After a refusal the caller's comparison fails as well.
  EXPECT_TRUE(book.ReadSheet(index, cells, failure)) << failure.detail;
  return Show(cells);
}

std::unique_ptr<Workbook> Open(const std::string& path) {
  WorkbookFailure failure;
  std::unique_ptr<Workbook> book = OpenWorkbook(path, failure);
  // Reports the reason here but still returns null, so callers assert the pointer before they use
  // it.
  EXPECT_TRUE(book) << WorkbookErrorText(failure.error) << ": " << failure.detail;
  return book;
}

// The cells of the sheet "数据" that both sample workbooks hold.
const std::vector<std::string> kDataSheet = {
    "1,1=n:12.5",  "1,2=n:500101001001", "1,3=n:45296",     "1,4=t:文本",
    "2,1=n:-3",    "2,2=t:  带空格 ",    "2,3=n:0.1",       "2,4=n:45296.5",
    "3,27=t:第27列", "3,34=t:第34列",     "4,2=t:500101001001",
};

TEST(WorkbookReader, ReadsTheOpenpyxlSample) {
  TempDir dir;
  testsupport::WriteSampleWorkbook("xlsx", dir / "sample.xlsx");
  std::unique_ptr<Workbook> book = Open(dir / "sample.xlsx");
  ASSERT_TRUE(book);
  // The hidden sheet stays, the chart sheet goes.
  EXPECT_EQ(book->SheetNames(), (std::vector<std::string>{"数据", "其他", "隐藏", "C3起"}));
  EXPECT_EQ(ReadSheetAt(*book, 0), kDataSheet);
  // A boolean, a formula without a cached value (no cell), an error, a merged range's value
  // in its top-left cell only.
  EXPECT_EQ(ReadSheetAt(*book, 1), (std::vector<std::string>{"1,1=t:True", "3,1=t:#N/A", "5,1=t:合并"}));
  // Indexes follow the list of SheetNames, in which the chart sheet has no place; 2 is the hidden
  // sheet.
  EXPECT_EQ(ReadSheetAt(*book, 2), (std::vector<std::string>{"1,1=t:看不见"}));
  // A sheet whose cells start at C3 keeps their places.
  EXPECT_EQ(ReadSheetAt(*book, 3), (std::vector<std::string>{"3,3=t:起点", "7,5=n:5"}));
}

TEST(WorkbookReader, ReadsTheXlwtSampleAsTheOpenpyxlOne) {
  TempDir dir;
  testsupport::WriteSampleWorkbook("xls", dir / "sample.xls");
  std::unique_ptr<Workbook> book = Open(dir / "sample.xls");
  ASSERT_TRUE(book);
  EXPECT_EQ(book->SheetNames(), (std::vector<std::string>{"数据", "第二页"}));
  // The same expected list serves both formats, so the .xls and the .xlsx reader must agree on
  // long numbers, dates as serials, kept blanks and columns past Z.
  EXPECT_EQ(ReadSheetAt(*book, 0), kDataSheet);
  EXPECT_EQ(ReadSheetAt(*book, 1), (std::vector<std::string>{"1,1=t:第二"}));
}

TEST(WorkbookReader, OpensByContentNotByName) {
  TempDir dir;
  // Each content gets the other format's extension. The last sheet name differs between the two
  // samples, so it shows below which of them was read.
  testsupport::WriteSampleWorkbook("xls", dir / "named.xlsx");
  testsupport::WriteSampleWorkbook("xlsx", dir / "named.xls");
  std::unique_ptr<Workbook> xls = Open(dir / "named.xlsx");
  std::unique_ptr<Workbook> xlsx = Open(dir / "named.xls");
  ASSERT_TRUE(xls && xlsx);
  EXPECT_EQ(xls->SheetNames().back(), "第二页");
  EXPECT_EQ(xlsx->SheetNames().back(), "C3起");
}

// The two XML members are inner parts that OneSheetParts wraps into a workbook; `cells` lists the
// result in the form that Show gives.
struct HandMadeCase {
  const char* what;
  std::string sheetData;
  std::string sharedStrings;
  std::vector<std::string> cells;
};

TEST(WorkbookReader, ReadsHandMadeCells) {
  // Escapes are decoded once only: _x005F_ is an underscore, so _x005F_x0041_ ends as _x0041_ and
  // not as A. A row without a reference is the one after the previous row, and a cell without one
  // is the next column: after C3 comes 3,4, and the first cell of a new row is column 1. C1 in the
  // formula case has no cached value and gives no cell. XFD is 24 * 676 + 6 * 26 + 4 = 16384.
  const std::vector<HandMadeCase> cases = {
      {"shared strings: rich runs joined, phonetic runs out, whitespace kept, escapes decoded",
       R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>)"
       R"(<c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c></row>)",
       R"(<si><r><t>甲</t></r><r><rPr><b/></rPr><t>乙</t></r><rPh sb="0" eb="1"><t>こう</t></rPh></si>)"
       R"(<si><t xml:space="preserve">  </t></si><si><t>a_x000D_b</t></si><si><t>_x005F_x0041_</t></si>)",
       {"1,1=t:甲乙", "1,2=t:  ", "1,3=t:a\rb", "1,4=t:_x0041_"}},
      {"inline strings, rich and plain",
       R"(<row r="2"><c r="A2" t="inlineStr"><is><r><t>前</t></r><r><t>后</t></r></is></c>)"
       R"(<c r="B2" t="inlineStr"><is><t>x_x0031_</t></is></c></row>)",
       "", {"2,1=t:前后", "2,2=t:x1"}},
      {"cells and rows without a reference follow the previous",
       R"(<row r="2"><c><v>1</v></c><c><v>2</v></c></row><row><c r="C3"><v>3</v></c><c><v>4</v></c></row>)"
       R"(<row><c><v>5</v></c></row>)",
       "", {"2,1=n:1", "2,2=n:2", "3,3=n:3", "3,4=n:4", "4,1=n:5"}},
      {"formulas: a cached value read, a cached text, none without one",
       R"(<row r="1"><c r="A1"><f>1+1</f><v>2</v></c><c r="B1" t="str"><f>"a"&amp;"b"</f><v>ab</v></c>)"
       R"(<c r="C1"><f>1+2</f></c></row>)",
       "", {"1,1=n:2", "1,2=t:ab"}},
      {"booleans, errors, dates as serials, numbers",
       R"(<row r="1"><c r="A1" t="b"><v>0</v></c><c r="B1" t="e"><v>#DIV/0!</v></c>)"
       R"(<c r="C1" t="d"><v>2024-01-05T12:00:00</v></c><c r="D1" t="n"><v>1.5E-3</v></c>)"
       R"(<c r="XFD1048576"><v>9</v></c></row>)",
       "", {"1,1=t:False", "1,2=t:#DIV/0!", "1,3=n:45296.5", "1,4=n:0.0015", "1048576,16384=n:9"}},
      {"rows out of order come in row order",
       R"(<row r="3"><c r="A3"><v>3</v></c></row><row r="1"><c r="B1"><v>1</v></c></row>)",
       "", {"1,2=n:1", "3,1=n:3"}},
  };
  TempDir dir;
  for (const HandMadeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The same file is written anew for each case; `book` belongs to the loop body, so it is gone
    // before the next writing.
    WriteBytes(dir / "hand.xlsx", ZipParts(OneSheetParts(c.sheetData, c.sharedStrings)));
    std::unique_ptr<Workbook> book = Open(dir / "hand.xlsx");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->SheetNames(), std::vector<std::string>{"Sheet1"});
    // The order counts too: with row 3 ahead of row 1 in the XML, the cells must still come sorted
    // by row.
    EXPECT_EQ(ReadSheetAt(*book, 0), c.cells);
  }
}

TEST(WorkbookReader, ReadsStrictPrefixedPartsWhateverTheirCase) {
  // The base of the relationship types in the Strict form of the format, which differs from the
  // usual schemas.openxmlformats.org one. Types are built from it, so a reader that knows only the
  // usual form finds no workbook part.
  const std::string strict = "http://purl.oclc.org/ooxml/officeDocument/relationships/";
  const std::string ns = R"( xmlns:x="http://purl.oclc.org/ooxml/spreadsheetml/main")"
                         R"( xmlns:r="http://purl.oclc.org/ooxml/officeDocument/relationships")";
  // Names of parts and targets differ in case, as in /XL/Book.XML for xl/book.xml, and have to
  // match all the same. A target with a leading slash counts from the root of the archive, others
  // from the folder of the workbook: ../xl/./one.xml goes up from xl and back to xl/one.xml, and
  // strings.xml is xl/strings.xml. The elements carry the prefix x, so they must be known by their
  // local names or namespace, not by the tag as written.
  const std::map<std::string, std::string> parts = {
      {"_rels/.rels", R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                      R"(<Relationship Id="a" Type=")" + strict + R"(officeDocument" Target="/XL/Book.XML"/></Relationships>)"},
      {"xl/book.xml", "<x:workbook" + ns + R"(><x:sheets><x:sheet name="二" sheetId="2" r:id="s2"/>)"
                      R"(<x:sheet name="一" sheetId="1" r:id="s1"/></x:sheets></x:workbook>)"},
      {"xl/_rels/Book.xml.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="s1" Type=")" + strict + R"(worksheet" Target="../xl/./one.xml"/>)"
       R"(<Relationship Id="s2" Type=")" + strict + R"(worksheet" Target="/xl/sheets/two.xml"/>)"
       R"(<Relationship Id="t" Type=")" + strict + R"(sharedStrings" Target="strings.xml"/></Relationships>)"},
      {"xl/one.xml", "<x:worksheet" + ns + R"(><x:sheetData><x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c>)"
                     R"(</x:row></x:sheetData></x:worksheet>)"},
      {"XL/SHEETS/TWO.XML", "<x:worksheet" + ns + R"(><x:sheetData><x:row r="2"><x:c r="B2"><x:v>2</x:v></x:c>)"
                            R"(</x:row></x:sheetData></x:worksheet>)"},
      {"xl/strings.xml", "<x:sst" + ns + "><x:si><x:t>共享</x:t></x:si></x:sst>"},
  };
  TempDir dir;
  WriteBytes(dir / "strict.xlsx", ZipParts(parts));
  std::unique_ptr<Workbook> book = Open(dir / "strict.xlsx");
  ASSERT_TRUE(book);
  // The order is that of the sheet elements, neither that of sheetId nor that of the
  // relationships: 二 has the id 2 and still comes first.
  EXPECT_EQ(book->SheetNames(), (std::vector<std::string>{"二", "一"}));
  // The first sheet points to s2 and thus to two.xml, whose one cell is B2.
  EXPECT_EQ(ReadSheetAt(*book, 0), std::vector<std::string>{"2,2=n:2"});
  EXPECT_EQ(ReadSheetAt(*book, 1), std::vector<std::string>{"1,1=t:共享"});
}

TEST(WorkbookReader, DateTexts) {
  // Serials count days from 1899-12-30, which is 0, and a time is a fraction of a day: 06:00:00
  // alone is 0.25, and 18:00:00.5 adds 0.75 and half a second out of 86400. Refused are a 29
  // February outside a leap year, a month 13, an hour 25, text left over after the date, and an
  // empty text.
  const struct {
    const char* text;
    bool ok;
    double serial;
  } cases[] = {
      {"2024-01-05", true, 45296},     {"2024-01-05 12:00:00", true, 45296.5},
      {"1899-12-30", true, 0},         {"06:00:00", true, 0.25},
      {"2024-01-05T18:00:00.5", true, 45296.75 + 0.5 / 86400},
      {"2023-02-29", false, 0},        {"2024-13-01", false, 0},
      {"2024-01-05X", false, 0},       {"25:00:00", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects -1, so a call that returns true without setting the serial fails the
    // comparison.
    double serial = -1;
    EXPECT_EQ(DateTextToSerial(c.text, serial), c.ok);
    // For refused texts only the return value is checked; what the serial holds then is left open.
    if (c.ok) EXPECT_DOUBLE_EQ(serial, c.serial);
  }
}

}  // namespace
}  // namespace morvex
