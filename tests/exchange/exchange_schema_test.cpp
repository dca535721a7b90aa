// The one column list of the exchange tables against a second description of them
// (tests/fixtures/exchange/columns.csv), and every list derived from it: the table
// creation, the data sets of the import, of the provider and of the writer, the record
// fields the provider hands over, and the project's record layouts.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/record_layouts.h"
#include "platform/text/number_format.h"
#include "shared/exchange_schema.h"

namespace morvex {
namespace {

using E = ExchangeTable;

// One line of the fixture: a column of one table.
struct Column {
  std::string name, sql, read, attribute, field;
  // Text widths, 0 where a column has none. Being numbers, they can never match a schema width
  // that prints as "memo"; the file width is a string because it may.
  int record = 0, import = 0, provided = 0;
  std::string file;  // a width or "memo"
};

// The fixture's columns by table name, in order.
std::map<std::string, std::vector<Column>> ReadFixture() {
  std::ifstream in(std::string(MORVEX_FIXTURES_DIR) + "exchange/columns.csv");
  EXPECT_TRUE(in);
  std::map<std::string, std::vector<Column>> tables;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    // Comment and blank lines are dropped before the header is looked for, so they may stand above
    // it.
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> f;
    std::stringstream cells(line);
    // Cells are split at bare commas without quoting, so a cell cannot contain one. An empty last
    // cell would be lost and fail the count of 10.
    for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
    EXPECT_EQ(f.size(), 10u) << line;
    // The failed expectation does not stop the test, so a short line is padded to keep the indexes
    // below in range; std::stoi still throws on an empty width.
    f.resize(10);
    const Column c{f[1], f[2], f[3], f[4], f[5], std::stoi(f[6]), std::stoi(f[7]), std::stoi(f[8]), f[9]};
    // The first cell may name several tables separated by blanks. With "JZBF JDBF" the same column
    // is appended to both, each table keeping the order of the lines.
    std::stringstream names(f[0]);
    for (std::string table; names >> table;) tables[table].push_back(c);
  }
  return tables;
}

const std::map<std::string, std::vector<Column>>& Fixture() {
  // Read once, at the first call; the tests of this program then share the same map.
  static const auto tables = ReadFixture();
  return tables;
}

// The names must be spelled as in the third column cell of the fixture, since they are compared as
// text. A new FileValue without a case here comes out as "?".
const char* ReadName(FileValue v) {
  switch (v) {
    case FileValue::kNone: return "none";
    case FileValue::kText: return "text";
    case FileValue::kNumber: return "number";
    case FileValue::kWhole: return "whole";
    case FileValue::kNumberOr0: return "number-or-0";
    case FileValue::kBoolean: return "boolean";
    case FileValue::kPassed: return "passed";
    case FileValue::kPosition: return "position";
    case FileValue::kLevel: return "level";
    case FileValue::kType: return "type";
    case FileValue::kResourceText: return "resource text";
    case FileValue::kResourceNumberOr0: return "resource number-or-0";
    case FileValue::kOwnOrResourceNumberOr0: return "own or resource number-or-0";
  }
  return "?";
}

std::string Width(int w) { return w == kUnlimited ? "memo" : std::to_string(w); }

// A schema column as a fixture line.
std::string Line(const ColumnDef& c) {
  // The cells and their order must stay those of the overload for Column below, because the two
  // results are compared as strings. The table name is left out of both.
  return std::string(c.name) + "," + SqlTypeText(c) + "," + ReadName(c.read) + "," +
         (c.attribute ? c.attribute : "-") + "," + (c.field ? c.field : "-") + "," +
         Width(c.recordWidth) + "," + Width(c.importWidth) + "," + Width(c.providedWidth) + "," +
         Width(c.fileWidth);
}

std::string Line(const Column& c) {
  return c.name + "," + c.sql + "," + c.read + "," + c.attribute + "," + c.field + "," +
         std::to_string(c.record) + "," + std::to_string(c.import) + "," +
         std::to_string(c.provided) + "," + c.file;
}

// Gives name, type and size, as in "UID text 38", so that a failed comparison of whole lists shows
// readable entries.
std::string Text(const DataSetFieldDef& f) {
  const char* type = "?";
  switch (f.type) {
    case FieldType::kInteger: type = "integer"; break;
    case FieldType::kFloat: type = "float"; break;
    case FieldType::kText: type = "text"; break;
    case FieldType::kMemo: type = "memo"; break;
    case FieldType::kBoolean: type = "boolean"; break;
  }
  return std::string(f.name) + " " + type + " " + std::to_string(f.size);
}

std::vector<std::string> Texts(std::span<const DataSetFieldDef> fields) {
  std::vector<std::string> out;
  for (const DataSetFieldDef& f : fields) out.push_back(Text(f));
  return out;
}

// Searching backwards from position 0 makes rfind a prefix test, so a type with its length, such
// as Varchar(50), counts as text.
bool IsText(const Column& c) { return c.sql == "Text" || c.sql.rfind("Varchar", 0) == 0; }

// The field a data set of the library holds for `c` when its text width there is `width`.
std::string LibraryField(const Column& c, const std::string& width) {
  // Fields are named by c.field here, whereas the import's data sets use c.name. Numbers ignore
  // the width; a Bit is a boolean only at width 0 and otherwise a text of that width.
  if (c.sql == "Double") return c.field + " float 0";
  if (c.sql == "Int") return c.field + " integer 0";
  if (c.sql == "Bit") return width == "0" ? c.field + " boolean 0" : c.field + " text " + width;
  if (width == "memo") return c.field + " memo 0";
  return c.field + " text " + width;
}

// The tables whose UID is 100 wide in the provider's and the writer's data sets instead of 38.
bool IsBill(const std::string& table) {
  return table == "JZBF" || table == "JDBF" || table == "JSBF" || table == "CSXM";
}

TEST(ExchangeSchemaTest, EveryTableHasTheColumnsOfTheSecondDescription) {
  EXPECT_EQ(ExchangeTables().size(), 30u);
  EXPECT_EQ(Fixture().size(), 29u);  // every table but Project
  for (const TableDef& t : ExchangeTables()) {
    SCOPED_TRACE(t.name);
    // An assertion that stops the test, because the three leading columns are indexed next and the
    // loop below starts at 3.
    ASSERT_GE(t.columns.size(), 3u);
    EXPECT_EQ(Line(t.columns[kColumnHandle]), "Handle,INTEGER PRIMARY KEY,none,-,-,0,0,0,0");
    EXPECT_EQ(Line(t.columns[kColumnPHandle]), "PHandle,Int,none,-,-,0,0,0,0");
    const bool bill = IsBill(t.name);
    // For a bill only the provided and the file width grow to 100; the import width stays 38.
    EXPECT_EQ(Line(t.columns[kColumnUid]),
              bill ? "UID,GUID,none,-,UID,0,38,100,100" : "UID,GUID,none,-,UID,0,38,38,38");
    std::vector<std::string> schema, fixture;
    for (std::size_t i = 3; i < t.columns.size(); ++i) schema.push_back(Line(t.columns[i]));
    // Project is not in the fixture, so its expected list stays empty and it may have no column
    // beyond the leading three.
    if (auto it = Fixture().find(t.name); it != Fixture().end())
      for (const Column& c : it->second) fixture.push_back(Line(c));
    EXPECT_EQ(schema, fixture);
    // Comparing addresses shows that both lookups return the entry of the list itself and not a
    // copy.
    EXPECT_EQ(FindExchangeTable(t.name), &t);
    EXPECT_EQ(&ExchangeTableDef(t.id), &t);
  }
}

TEST(ExchangeSchemaTest, TheTableCreationWritesTheColumnsAndTheirTypes) {
  for (const auto& [table, columns] : Fixture()) {
    std::string sql = "Create Table [" + table + "] (Handle INTEGER PRIMARY KEY, PHandle Int, UID GUID";
    for (const Column& c : columns) sql += ", " + c.name + " " + c.sql;
    sql += ")";
    EXPECT_EQ(CreateTableStatement(*FindExchangeTable(table)), sql);
    EXPECT_EQ(CreateIndexStatement(*FindExchangeTable(table)),
              "Create Index [" + table + "_PHandle] On [" + table + "](PHandle)");
  }
  EXPECT_EQ(CreateTableStatement(ExchangeTableDef(E::Project)),
            "Create Table [Project] (Handle INTEGER PRIMARY KEY, PHandle Int, UID GUID)");
}

TEST(ExchangeSchemaTest, TheDerivedDataSetsHaveTheirSidesWidths) {
  const std::set<std::string> provided = {"JBXX", "JZBF", "JDBF", "JSBF", "CSXM", "QTXM",
                                          "GCHZ", "ZYCL", "JGCL", "JGJX"};
  const std::set<std::string> written = {"JBXX", "JZBF", "JDBF", "JSBF", "CSXM", "QTXM",
                                         "LXXM", "GCHZ", "ZYCL", "CJHZ", "JGCL", "JGJX",
                                         "PHB",  "JXTB", "FDJ",  "SDJ",  "DDJ",  "SSL", "SSLGX"};
  for (const auto& [table, columns] : Fixture()) {
    SCOPED_TRACE(table);
    const E id = FindExchangeTable(table)->id;
    const std::string uid = IsBill(table) ? "100" : "38";

    // The import takes UID at 38 for bills as well, and a Bit is always a boolean here. PHandle is
    // in none of the expected lists.
    std::vector<std::string> import = {"Handle integer 0", "UID text 38"};
    for (const Column& c : columns) {
      if (IsText(c)) import.push_back(c.name + " text " + std::to_string(c.import));
      else if (c.sql == "Double") import.push_back(c.name + " float 0");
      else if (c.sql == "Int") import.push_back(c.name + " integer 0");
      else import.push_back(c.name + " boolean 0");
    }
    EXPECT_EQ(Texts(ImportDataSetFields(id)), import);

    // Left empty for a table outside the provided set, which makes the comparison demand an empty
    // field list; the writer's list below works the same way.
    std::vector<std::string> rows;
    if (provided.count(table)) {
      rows = {"Handle integer 0", "UID text " + uid};
      for (const Column& c : columns) rows.push_back(LibraryField(c, std::to_string(c.provided)));
    }
    EXPECT_EQ(Texts(ProvidedDataSetFields(id)), rows);

    std::vector<std::string> file;
    if (written.count(table)) {
      file = {"Handle integer 0", "UID text " + uid};
      for (const Column& c : columns) {
        file.push_back(LibraryField(c, c.file));
        // The writer's LXXM has a Code field directly after OrdCode that is no column of the
        // table, so the fixture cannot supply it.
        if (table == "LXXM" && c.name == "OrdCode") file.push_back("Code text 10");
      }
    }
    EXPECT_EQ(Texts(WriterDataSetFields(id)), file);

    std::vector<std::string> fields;
    // Checked for each fixture table, even one without provided rows. Handle and UID are not among
    // these names.
    for (const Column& c : columns) fields.push_back(c.field);
    const std::span<const char* const> provider = ProvidedRecordFields(id);
    EXPECT_EQ(std::vector<std::string>(provider.begin(), provider.end()), fields);
  }
  EXPECT_TRUE(ImportDataSetFields(E::Project).empty());
  EXPECT_TRUE(ProvidedDataSetFields(E::Project).empty());
  EXPECT_TRUE(WriterDataSetFields(E::Project).empty());
}

TEST(ExchangeSchemaTest, EveryColumnHasItsRecordFieldOfTheRecordLayout) {
  std::map<std::string, const RecordLayout*> layouts;
  for (const RecordLayout* layout : AllRecordLayouts()) layouts[std::string(layout->name)] = layout;
  EXPECT_EQ(ExchangeTableDef(E::Project).record, nullptr);
  for (const TableDef& t : ExchangeTables()) {
    if (t.id == E::Project) continue;
    SCOPED_TRACE(t.name);
    ASSERT_NE(t.record, nullptr);
    // Checked before the map is indexed, since operator[] would insert a null pointer for an
    // unknown name and the next line dereferences it.
    ASSERT_EQ(layouts.count(t.record), 1u) << t.record;
    const RecordLayout& layout = *layouts[t.record];
    for (const Column& c : Fixture().at(t.name)) {
      SCOPED_TRACE(c.name);
      const FieldDesc* f = layout.Find(c.field);
      ASSERT_NE(f, nullptr);
      // Compares the exact spelling, whatever way Find matched the name.
      EXPECT_EQ(f->name, c.field);
      // A record width above 0 marks a text column, whose capacity must equal it; with 0 the SQL
      // type decides the kind, and only Bit may remain for the last branch.
      if (c.record > 0) {
        EXPECT_TRUE(f->kind == FieldKind::Text || f->kind == FieldKind::ZText);
        EXPECT_EQ(f->capacity, c.record);
      } else if (c.sql == "Double") {
        EXPECT_EQ(f->kind, FieldKind::Float);
      } else if (c.sql == "Int") {
        EXPECT_EQ(f->kind, FieldKind::Int32);
      } else {
        EXPECT_EQ(c.sql, "Bit");
        EXPECT_EQ(f->kind, FieldKind::Flag);
      }
    }
    // UID is one of the leading columns the fixture omits, so its kind is checked apart from the
    // loop.
    EXPECT_EQ(layout.Find("UID")->kind, FieldKind::Guid);
  }
}

}  // namespace
}  // namespace morvex
