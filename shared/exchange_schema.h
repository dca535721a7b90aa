// The exchange tables: the 30 tables of the temporary exchange database "IOTemp.mdb",
// each with one list of its columns, and for every column what each side of the
// exchange makes of it: the database column, the exchange file's attribute, the
// project's record field, and the width of the data sets named after it.
//
// This is the one list of the exchange columns. The table creation, the inserts and
// reads of the database, the reader of the file, the data sets of the import, of the
// data provider and of the writer are all derived from it; where two sides give a
// column different widths they do so on purpose (a record keeps 30 bytes of a remark
// the database holds 255 characters of, the file carries 100), and each side's width
// is written here beside the others.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shared/mem_data_set.h"

namespace morvex {

// SQL types of the exchange columns.
enum class ColumnType : std::uint8_t {
  kHandle,   // the row's handle, "INTEGER PRIMARY KEY"
  kInt,      // "Int": 32-bit integer
  kDouble,   // "Double"
  kVarchar,  // "Varchar(n)": text of at most n characters
  kText,     // "Text": text of any length
  kBit,      // "Bit": Boolean
  kGuid,     // "GUID": the 38-character key text
};

// How the reader of an exchange file makes a column's value out of a row element.
enum class FileValue : std::uint8_t {
  kNone,                    // not from the file (Handle, PHandle, UID)
  kText,                    // the attribute's text
  kNumber,                  // the attribute as a number; null when it is none
  kWhole,                   // the attribute as a whole number; 0 when it is none
  kNumberOr0,               // the attribute as a number; 0 when it is none
  kBoolean,                 // the attribute as a Boolean
  kPassed,                  // the attribute's text, turned into a number by the database
  kPosition,                // the row's position in its section: "1", "2", ...
  kLevel,                   // the row's level: the attribute when present, else its depth
  kType,                    // the bill row's kind: a heading's depth, else the attribute
  kResourceText,            // a quota content: the attribute of the resource it names
  kResourceNumberOr0,       // a quota content: the resource's attribute as a number or 0
  kOwnOrResourceNumberOr0,  // a quota content: its own attribute when present, else the
                            // resource's, as a number or 0
};

// A text width for a side that keeps a text of any length.
inline constexpr std::int16_t kUnlimited = -1;

// One column of an exchange table and what each side makes of it. Text widths count
// characters in the database and GBK bytes everywhere else; 0 means that the side has
// no text there (a number, or no data set of that kind for the table).
struct ColumnDef {
  // The database: the column's name (also the field of the import's data set), its
  // SQL type and, for a Varchar, its width.
  const char* name;
  ColumnType type;
  std::int32_t width;
  // The exchange file: how the reader makes the value, from which attribute (nullptr
  // when the value is not an attribute's).
  FileValue read;
  const char* attribute;
  // The project: the record field the import stores the value in and the data provider
  // hands over, which also names the field in the library's data sets (nullptr: none).
  const char* field;
  // The record field's capacity: the longest text the project keeps.
  std::int16_t recordWidth;
  // The import's data set, which reads the table back: the longest text it takes.
  std::int16_t importWidth;
  // The library's data set of the project's rows, which the provider fills for the
  // importers that match file rows to project rows.
  std::int16_t providedWidth;
  // The writer's data set, which the provider fills for an exchange file: the longest
  // text the file gets. A Bit column with a width is held there as a text ("True",
  // "False"), as it is in the data set of the project's rows.
  std::int16_t fileWidth;
};

// The tables in creation order.
enum class ExchangeTable : std::uint8_t {
  Project, JBXX,
  JZBF, JZBF_DEHL, JZBF_DEQF,
  JDBF, JDBF_DEHL, JDBF_DEQF,
  JSBF, JSBF_DEHL, JSBF_DEQF,
  CSXM, CSXM_DEHL, CSXM_DEQF,
  QTXM, LXXM, GCHZ, ZYCL, CJHZ, JGCL, JGJX,
  PHB, PHB_CL, JXTB, JXTB_CL,
  FDJ, SDJ, DDJ, SSL, SSLGX,
};
inline constexpr int kExchangeTableCount = 30;

// Column positions every table shares.
inline constexpr int kColumnHandle = 0;
inline constexpr int kColumnPHandle = 1;
inline constexpr int kColumnUid = 2;

struct TableDef {
  ExchangeTable id;
  const char* name;
  std::span<const ColumnDef> columns;  // Handle, PHandle, UID, then the table's own
  const char* record;                  // the project's record struct ("TFBFXRecord"), or nullptr

  // The position of the column named `name` (ASCII letters without case), or -1.
  int FindColumn(std::string_view name) const;
};

// All 30 tables in creation order.
std::span<const TableDef> ExchangeTables();
const TableDef& ExchangeTableDef(ExchangeTable table);
// The table of that exact name, or nullptr.
const TableDef* FindExchangeTable(std::string_view name);

// "Int", "Double", "Varchar(30)" ... as the table creation writes them.
std::string SqlTypeText(const ColumnDef& column);
// "Create Table [T] (Handle INTEGER PRIMARY KEY, PHandle Int, UID GUID, ...)".
std::string CreateTableStatement(const TableDef& table);
// "Create Index [T_PHandle] On [T](PHandle)".
std::string CreateIndexStatement(const TableDef& table);

// One field of a data set named after the exchange columns: name, type and, for a
// text, its width in GBK bytes (0 otherwise).
struct DataSetFieldDef {
  const char* name;
  FieldType type;
  std::int32_t size;
};

// The data sets of `table`, each `Handle` (integer) and `UID` (text) first and then one
// field per column after UID, in column order:
// - the import's, into which the program reads the table back: named like the columns,
//   texts of their import widths;
// - the library's data set of the project's rows, which the provider fills for a
//   matching importer: named like the record fields, texts of their provided widths;
// - the writer's, which the provider fills for the exchange file: named like the record
//   fields, texts of their file widths; the sundry items' has a `Code` (10) after
//   `OrdCode` that no table holds, so their elements carry it empty.
// A list is empty when no such data set is made of the table's columns: the Project
// table has none, the data set of the project's rows is made for the columns of JBXX,
// the bill items, QTXM, GCHZ, ZYCL, JGCL and JGJX only, and the writer writes no quota
// items and no mix-ratio or machine-shift materials.
std::span<const DataSetFieldDef> ImportDataSetFields(ExchangeTable table);
std::span<const DataSetFieldDef> ProvidedDataSetFields(ExchangeTable table);
std::span<const DataSetFieldDef> WriterDataSetFields(ExchangeTable table);

// The record fields the data provider hands over for `table`, after `Handle` and `UID`,
// in column order: one per column after UID.
std::span<const char* const> ProvidedRecordFields(ExchangeTable table);

}  // namespace morvex
