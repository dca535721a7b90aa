// The constant schema of the temporary exchange database "IOTemp.mdb": 30 tables,
// each with its columns, SQL types and widths. The one list behind the table
// creation, the inserts, the reader and the data sets named after the columns.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

struct ColumnDef {
  const char* name;
  ColumnType type;
  std::int32_t width;  // characters of a Varchar column, else 0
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

}  // namespace morvex
