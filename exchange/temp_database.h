// The temporary exchange database "IOTemp.mdb": an SQLite file with the 30 tables
// of the exchange schema, a running row handle, inserts through one prepared
// statement per table and reads in Handle order.
//
// No value ever enters the text of a statement: table and column names come from
// the constant schema only, values are bound.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shared/exchange_schema.h"

struct sqlite3;
struct sqlite3_stmt;

namespace morvex::exchange {

// One value handed to InsertRow. Texts are referenced, not copied: they must live
// until InsertRow returns.
struct SqlValue {
  enum class Kind : std::uint8_t { kNull, kNumber, kWhole, kBoolean, kText, kPassed };
  Kind kind = Kind::kNull;
  double number = 0;
  std::int32_t whole = 0;
  std::string_view text;
  bool rounded = false;  // the number is at 15 significant digits already

  static SqlValue Null() { return {}; }
  // A number; InsertRow rounds it to 15 significant digits.
  static SqlValue Number(double v) { return {Kind::kNumber, v, 0, {}, false}; }
  // A number, or null when there is none, that the exchange value functions
  // (ReadNumber, ReadNumberOr0) made and so is rounded already.
  static SqlValue ReadValue(std::optional<double> v) {
    return v ? SqlValue{Kind::kNumber, *v, 0, {}, true} : Null();
  }
  static SqlValue Whole(std::int32_t v) { return {Kind::kWhole, 0, v, {}, false}; }
  static SqlValue Boolean(bool v) { return {Kind::kBoolean, 0, v ? 1 : 0, {}, false}; }
  static SqlValue Text(std::string_view v) { return {Kind::kText, 0, 0, v, false}; }
  // A key text, or null.
  static SqlValue Key(const std::optional<std::string>& v) {
    return v ? Text(std::string_view(*v)) : Null();
  }
  // A text for a numeric column, converted by InsertRow: blank gives null, a
  // number gives that number, anything else refuses the row.
  static SqlValue Passed(std::string_view v) { return {Kind::kPassed, 0, 0, v, false}; }
};

class TDataBaseFile {
 public:
  // Opens the database file `path`, creating it when it does not exist. Throws
  // morvex::Error when it cannot be opened.
  explicit TDataBaseFile(std::string path);
  ~TDataBaseFile();
  TDataBaseFile(const TDataBaseFile&) = delete;
  TDataBaseFile& operator=(const TDataBaseFile&) = delete;

  const std::string& FileName() const { return path_; }

  // Creates the 30 tables of the schema, and their 30 PHandle indexes. The indexes
  // may come after the rows: building an index over the rows of a table at once costs
  // far less than keeping it up to date with every insert. A failed statement is
  // logged and the next one runs.
  void CreateTables();
  void CreateIndexes();

  // Executes one statement that returns no rows. A failure is logged as
  // "ExcuteSQL: " + the message, never raised (only a failing log raises).
  void ExecSQL(const std::string& statement);

  // Raises the running handle by one and returns it; the first call returns 1.
  std::int32_t NextHandle() { return ++handle_; }

  // What InsertRow did with a row: true when it is in the table; otherwise the
  // column that could not take its value (-1 when the engine refused the statement)
  // and why ("超过255个字符", "不能取值“abc”", or the engine's message).
  struct InsertResult {
    bool inserted = true;
    int column = -1;
    std::string reason;
    explicit operator bool() const { return inserted; }
  };

  // Inserts one row: `values` holds one value per column of the table, Handle,
  // PHandle and UID first. A value the column cannot take (a text longer than a
  // Varchar, a passed text that is not a number, a whole number out of 32 bits)
  // refuses the row, and so does the engine when the statement fails: the row is not
  // in the table, nothing is logged, and the result says why. The caller decides
  // what a refused row means; the import of an exchange file fails on it.
  InsertResult InsertRow(ExchangeTable table, std::span<const SqlValue> values);

  // Opens and commits the one transaction of an import.
  void BeginTransaction();
  void Commit();

  // A forward cursor over the rows of one table in Handle order. Only one cursor
  // per table may be open at a time.
  class Cursor {
   public:
    Cursor(Cursor&& other) noexcept;
    Cursor& operator=(Cursor&&) = delete;
    ~Cursor();
    // Moves to the next row; false after the last. Throws morvex::Error on a
    // database error.
    bool Next();
    bool IsNull(int column) const;
    std::int64_t Integer(int column) const;
    double Float(int column) const;
    std::string_view Text(int column) const;

   private:
    friend class TDataBaseFile;
    Cursor(sqlite3_stmt* stmt, const std::string* path) : stmt_(stmt), path_(path) {}
    sqlite3_stmt* stmt_;
    const std::string* path_;
  };
  // All columns of `table` (schema order), all rows or those whose PHandle equals
  // `parent`. Throws morvex::Error when the query cannot be opened.
  Cursor OpenTable(ExchangeTable table, std::optional<std::int32_t> parent = std::nullopt);

 private:
  sqlite3_stmt* Prepare(const std::string& sql);
  [[noreturn]] void Fail(const std::string& what);

  std::string path_;
  sqlite3* db_ = nullptr;
  std::int32_t handle_ = 0;
  std::array<sqlite3_stmt*, kExchangeTableCount> insert_{};
  std::array<sqlite3_stmt*, kExchangeTableCount> readAll_{};
  std::array<sqlite3_stmt*, kExchangeTableCount> readChildren_{};
};

}  // namespace morvex::exchange
